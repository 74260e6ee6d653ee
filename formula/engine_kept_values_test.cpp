/*
 * Tests when a formula cell keeps the value it was loaded with and when it is computed again. load
 * writes each case into column A with a doubling formula beside it, then builds the engine and
 * recalculates, so a kept value must also reach its dependent. expectRecalculated goes through the
 * same list in the same order and checks the outcome. The last two tests edit cells after loading,
 * to show that a kept cell ignores changes in what it refers to, and that typing a formula ends
 * the keeping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/engine.h"
#include "formula/engine_test_registry.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

using model::CellKind;
using model::CellValue;

// Fills the cell directly instead of going through setCellInput, because a formula entered that
// way counts as typed here and would not be kept.
model::Cell storedFormula(std::string text, CellKind kind, CellValue value) {
    model::Cell cell;
    cell.kind = kind;
    cell.value = std::move(value);
    cell.formula = std::move(text);
    return cell;
}

// Where kept is true, kind and value repeat the stored pair; where it is false, they are what the
// engine computes by itself.
struct KeptCase {
    std::string formula;
    CellKind storedKind;
    CellValue stored;
    bool kept;
    CellKind kind;  // after recalculation
    CellValue value;
};

// Formula cells as a file holds them, each with the value its writer computed,
// in column A; column B doubles column A.
class KeptValuesTest : public ::testing::Test {
protected:
    void load(const std::vector<KeptCase>& cases) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto row = static_cast<std::int32_t>(i + 1);
            sheet().setCell(row, 1, storedFormula(cases[i].formula, cases[i].storedKind, cases[i].stored));
            // The stored 0 is deliberately wrong for most numeric cases: beside a kept 3.75 this
            // cell must end at 7.5, which proves it was computed from column A.
            sheet().setCell(row, 2, storedFormula("=A" + std::to_string(row) + "*2", CellKind::Number, 0.0));
        }
        // Cells, and any names a test defines, must be in the workbook before this point. The
        // engine pointer is null until load has run.
        engine = std::make_unique<Engine>(book, testing::testRegistry());
        engine->recalculateAll();
    }
    void expectRecalculated(const std::vector<KeptCase>& cases) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto row = static_cast<std::int32_t>(i + 1);
            const KeptCase& c = cases[i];
            EXPECT_EQ(engine->keepsStoredValue(sheet().id, row, 1), c.kept) << c.formula;
            EXPECT_EQ(at(row, 1).kind, c.kind) << c.formula;
            EXPECT_EQ(at(row, 1).value, c.value) << c.formula;
            EXPECT_EQ(*at(row, 1).formula, c.formula);
            // The doubled value is checked for numbers only. For text, booleans and errors, column
            // B just has to be a cell that is not kept.
            if (const auto* number = std::get_if<double>(&c.value)) {
                EXPECT_EQ(at(row, 2).value, CellValue(*number * 2)) << "dependent of " << c.formula;
            }
            EXPECT_FALSE(engine->keepsStoredValue(sheet().id, row, 2));
        }
    }
    model::Sheet& sheet() { return book.sheetAt(0); }
    // The cell must exist, as the result is dereferenced unchecked. load fills columns 1 and 2
    // only.
    const model::Cell& at(std::int32_t row, std::int32_t col) { return *sheet().findCell(row, col); }

    model::Workbook book = model::Workbook::createDefault("Libro");
    std::unique_ptr<Engine> engine;
};

TEST_F(KeptValuesTest, AFormulaThatCannotBeEvaluatedKeepsTheValueItWasReadWith) {
    const std::string name = "#NAME?";
    // The same =FOOBAR(1) keeps a stored 3.75 but gives #NAME? when nothing was stored, so the
    // decision belongs to the cell and not to the text alone. A stored error such as #N/A counts
    // as a value and is kept like the others.
    const std::vector<KeptCase> cases = {
        {"=FOOBAR(1)", CellKind::Number, 3.75, true, CellKind::Number, 3.75},
        {"=SUM(1;MIA(A9))", CellKind::String, std::string("total"), true, CellKind::String, std::string("total")},
        {"=MIA()", CellKind::Boolean, true, true, CellKind::Boolean, true},
        {"=MIA(2)", CellKind::Error, std::string("#N/A"), true, CellKind::Error, std::string("#N/A")},
        {"=SUM(tblIngresos[Importe])", CellKind::Number, 120.0, true, CellKind::Number, 120.0},
        {"=[1]Hoja1!A1", CellKind::Number, 4.0, true, CellKind::Number, 4.0},
        {"='[1]Hoja1'!A1+1", CellKind::Number, 5.0, true, CellKind::Number, 5.0},
        {"=SUM(Ene:Mar!B2)", CellKind::Number, 6.0, true, CellKind::Number, 6.0},
        {"=SUM('Ene 1:Mar 1'!B2)", CellKind::Number, 7.0, true, CellKind::Number, 7.0},
        {"{=SUM(C1:C2*D1:D2)}", CellKind::Number, 8.0, true, CellKind::Number, 8.0},
        // Without a stored value there is nothing to keep.
        {"=FOOBAR(1)", CellKind::Empty, {}, false, CellKind::Error, name},
        {"=SUM(tblIngresos[Importe])", CellKind::Empty, {}, false, CellKind::Error, name},
        // What can be evaluated is, whatever the file stored.
        {"=1+1", CellKind::Number, 5.0, false, CellKind::Number, 2.0},
        {"=Hoja2!A1", CellKind::Number, 5.0, false, CellKind::Number, 0.0},
    };
    load(cases);
    expectRecalculated(cases);
}

TEST_F(KeptValuesTest, AFormulaThatReachesANameThatCannotBeEvaluatedKeepsItsValue) {
    // Definitions may lead through one another: Doble is affected only by way of Total. Ida and
    // Vuelta form a loop, but Vuelta also reaches Total, so =Ida is kept, while Bucle leads to
    // nothing but itself and becomes a circular error. Tasa is 0,5 with a decimal comma, so
    // =Tasa*4 gives 2.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Total", "SUMA(tblIngresos[Importe])"},
        {"Doble", "Total*2"},
        {"Ida", "Vuelta+1"},
        {"Vuelta", "Ida+Total"},
        {"Bucle", "Bucle+1"},
        {"Mia", "MIA(1)"},
        {"Fuera", "'[1]Hoja1'!$A$1"},
        {"Tasa", "0,5"},
        {"Base", "Hoja2!$A$1"},
        {"Bien", "Tasa*Base+Nadie"},
        {"Precio", "2"},
    };
    for (const auto& [name, definition] : names) book.definedNames.set(name, core::Json(definition));
    // Seen from Hoja1 its own name hides the workbook's.
    sheet().definedNames.set("Precio", core::Json("MIA(3)"));
    // The second sheet has no Precio of its own and sees the workbook's 2, so the stored 9 must
    // give way to 2 * 2 = 4.
    book.sheetAt(1).setCell(1, 1, storedFormula("=Precio*2", CellKind::Number, 9.0));
    const std::vector<KeptCase> cases = {
        {"=Total", CellKind::Number, 3750.0, true, CellKind::Number, 3750.0},
        {"=Doble+1", CellKind::Number, 7501.0, true, CellKind::Number, 7501.0},
        {"=Ida", CellKind::Number, 3.0, true, CellKind::Number, 3.0},
        {"=Mia", CellKind::Number, 4.0, true, CellKind::Number, 4.0},
        {"=SUMA(Fuera;1)", CellKind::Number, 5.0, true, CellKind::Number, 5.0},
        {"=Precio", CellKind::Number, 6.0, true, CellKind::Number, 6.0},
        // A name that does not resolve, or leads back to itself, gives its error here.
        {"=Bien*4", CellKind::Number, 7.0, false, CellKind::Error, std::string("#NAME?")},
        {"=Bucle", CellKind::Number, 8.0, false, CellKind::Error, std::string("#¡CIRCULAR!")},
        {"=Tasa*4", CellKind::Number, 7.0, false, CellKind::Number, 2.0},
        // The same text again shares the tree, and the answer.
        {"=Total", CellKind::Number, 12.0, true, CellKind::Number, 12.0},
    };
    load(cases);
    expectRecalculated(cases);
    EXPECT_FALSE(engine->keepsStoredValue(book.sheetAt(1).id, 1, 1));
    EXPECT_EQ(book.sheetAt(1).findCell(1, 1)->value, CellValue(4.0));
}

TEST_F(KeptValuesTest, AKeptCellIsAConstantToEditsAndCycles) {
    // A1 reads C1 and B1 reads A1: were A1 evaluated, they would be a cycle with C1 = B1.
    load({{"=MIA(C1)", CellKind::Number, 5.0, true, CellKind::Number, 5.0}});
    // Entered into C1. With A1 kept at 5, B1 is 5 * 2 = 10 and C1 is 10 + 1 = 11, with no circular
    // error.
    engine->setCellInput(sheet(), 1, 3, std::string("=B1+1"));
    EXPECT_EQ(at(1, 1).value, CellValue(5.0));
    EXPECT_EQ(at(1, 2).value, CellValue(10.0));
    EXPECT_EQ(at(1, 3).value, CellValue(11.0));
    // A1 names C1 in its text, yet a new value there must not cause A1 to be evaluated.
    engine->setCellInput(sheet(), 1, 3, 100.0);
    EXPECT_EQ(at(1, 1).value, CellValue(5.0));
}

TEST_F(KeptValuesTest, AFormulaTypedHereIsNeverKept) {
    load({{"=MIA(1)", CellKind::Number, 5.0, true, CellKind::Number, 5.0}});
    // Typed over the kept cell, the same formula gives what it gives here.
    engine->setCellInput(sheet(), 1, 1, std::string("=MIA(1)"));
    EXPECT_FALSE(engine->keepsStoredValue(sheet().id, 1, 1));
    EXPECT_EQ(at(1, 1).value, CellValue(std::string("#NAME?")));
    EXPECT_EQ(at(1, 2).value, CellValue(std::string("#NAME?")));
    // A full recalculation must not bring the loaded 5 back.
    engine->recalculateAll();
    EXPECT_EQ(at(1, 1).kind, CellKind::Error);
}

}  // namespace
}  // namespace lumicel::formula
