/*
 * Exercises the engine through cell inputs and checks the stored kind, value and formula
 * afterwards. Most tests type values and formulas with the fixture's helpers, which calculate at
 * once and bring dependents up to date. Others write to the sheets behind the engine's back and
 * then recalculate, either with the fixture's engine or with a fresh one built over the finished
 * workbook. The cases range from operators and coercions through cycles, shared formula trees and
 * volatile cells to display text and defined names.
 */
#include "formula/engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "formula/engine_test_registry.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

using model::CellKind;
using model::CellValue;

// The engine works on the fixture's own workbook. The workbook is declared before it and so is
// destroyed after it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<Engine>(book, testing::testRegistry()); }

    // Goes through the engine, so the input is interpreted and dependents are recalculated before
    // it returns. The result is a copy of the stored cell, and the input must leave a cell behind
    // because the result is dereferenced unchecked.
    model::Cell input(std::string_view address, CellValue value, model::Sheet* sheet = nullptr) {
        return *engine->setCellInputAt(sheet ? *sheet : first(), address, value).cell;
    }
    // Z100 serves as a scratch cell away from the data the tests set up. Each call overwrites the
    // previous formula there.
    model::Cell formula(const std::string& text) { return input("Z100", text); }
    model::Sheet& first() { return book.sheetAt(0); }
    model::Sheet& second() { return book.sheetAt(1); }

    model::Workbook book = model::Workbook::createDefault("Libro");
    std::unique_ptr<Engine> engine;
};

struct FormulaCase {
    std::string formula;
    CellKind kind;
    CellValue value;
};

// Each formula is typed into the same scratch cell. Several cases come in pairs that fix a
// distinction: SUMA skips the text and the boolean it finds in referenced cells (2), yet converts
// a text written as an argument (5 + 1 = 6). An unknown function gives #NAME? even though its
// argument is a division by zero, and SI does not surface the error of the branch it does not
// take. A1:A1 acts as a single value, while larger ranges outside a function give #VALUE!.
TEST_F(EngineTest, EvaluatesOperatorsReferencesAndCoercions) {
    input("A1", 2.0);
    // The leading apostrophe makes this the text 5. The + operator still converts it, giving 6,
    // whereas SUMA ignores it when reading the cell.
    input("A2", std::string("'5"));
    input("A3", true);
    input("B1", std::string("#N/D"));
    first().patchCell(1, 2, makeErrorCellValue(ErrorCode::NA));
    const std::vector<FormulaCase> cases = {
        {"=1+2*3", CellKind::Number, 7.0},
        {"=A1^3", CellKind::Number, 8.0},
        {"=A2+1", CellKind::Number, 6.0},
        {"=\"a\"=\"A\"", CellKind::Boolean, true},
        {"=1<\"a\"", CellKind::Boolean, true},
        {"=1=VERDADERO", CellKind::Boolean, false},
        {"=C9=0", CellKind::Boolean, true},
        {"=1,5&\"\"", CellKind::String, std::string("1,5")},
        {"=A3&\"\"", CellKind::String, std::string("VERDADERO")},
        {"=50%", CellKind::Number, 0.5},
        {"=-C9", CellKind::Number, 0.0},
        {"=C9", CellKind::Number, 0.0},
        {"=1/0", CellKind::Error, std::string("#DIV/0!")},
        {"=0^0", CellKind::Error, std::string("#NUM!")},
        {"=B1+NOW()", CellKind::Error, std::string("#N/A")},
        {"=A1:A2+1", CellKind::Error, std::string("#VALUE!")},
        {"=A1:B2", CellKind::Error, std::string("#VALUE!")},
        {"=A1:A1", CellKind::Number, 2.0},
        {"=Hoja9!A1", CellKind::Error, std::string("#REF!")},
        {"=NombreDesconocido", CellKind::Error, std::string("#NAME?")},
        {"=NOEXISTE(1/0)", CellKind::Error, std::string("#NAME?")},
        {"=SI(VERDADERO;1;1/0)", CellKind::Number, 1.0},
        {"=SUMA(A1;A2;A3)", CellKind::Number, 2.0},
        {"=SUMA(\"5\";1)", CellKind::Number, 6.0},
        {"=FILA(A5)", CellKind::Number, 5.0},
        {"=SUMA(A1:A3)+hoja2!A1", CellKind::Number, 2.0},
    };
    for (const FormulaCase& c : cases) {
        const model::Cell cell = formula(c.formula);
        EXPECT_EQ(cell.kind, c.kind) << c.formula;
        EXPECT_EQ(cell.value, c.value) << c.formula;
        EXPECT_EQ(cell.formula, c.formula);
    }
}

TEST_F(EngineTest, DependentsFollowAnInputInOrder) {
    input("A1", 1.0);
    input("B1", std::string("=A1*10"));
    input("C1", std::string("=B1+A1"));
    // B1 must be calculated before C1, which reads both B1 and A1: 2 * 10 + 2 = 22. The opposite
    // order would add the old B1 and give 12.
    const CellInputResult result = engine->setCellInputAt(first(), "A1", 2.0);
    EXPECT_EQ((std::vector<std::string>{"A1", "B1", "C1"}), result.changed);
    EXPECT_EQ(first().findCell(1, 3)->value, CellValue(22.0));
}

TEST_F(EngineTest, CyclesAreMarkedWithoutEvaluatingAndDependentsComeAfter) {
    input("A1", std::string("=B1"));
    // This input closes the loop, since until now A1 only read an empty B1. Both cells must be
    // marked, including A1, which was not the one typed.
    input("B1", std::string("=A1"));
    input("C1", std::string("=A1&\"x\""));
    EXPECT_EQ(first().findCell(1, 1)->value, CellValue(std::string("#¡CIRCULAR!")));
    EXPECT_EQ(first().findCell(1, 2)->value, CellValue(std::string("#¡CIRCULAR!")));
    EXPECT_EQ(first().findCell(1, 1)->formula, std::optional<std::string>("=B1"));
    EXPECT_EQ(first().findCell(1, 3)->value, CellValue(std::string("#¡CIRCULAR!")));
}

// The engine still knows B1 as part of a cycle when it recalculates, but the cell now holds a
// plain number. Marking must look at the cell as it is, or the 7 would be overwritten with an
// error.
TEST_F(EngineTest, CycleMarkingSparesACellWhoseFormulaWasReplacedBehindTheEngine) {
    input("A1", std::string("=B1"));
    input("B1", std::string("=A1"));
    first().setCell(1, 2, model::Cell::makeNumber(7, 0));  // an edit the engine does not see
    engine->recalculateAll();
    EXPECT_EQ(first().findCell(1, 2)->value, CellValue(7.0));
    EXPECT_EQ(first().findCell(1, 2)->kind, CellKind::Number);
}

// A walk over the dependencies that recursed once per cell would go 20000 levels deep here. Each
// cell of column A adds 1 to the one above, so the last value equals the row number.
TEST_F(EngineTest, LongChainsAndLargeCyclesNeedNoStack) {
    constexpr int kLength = 20000;
    first().setCell(1, 1, model::Cell::makeNumber(1, 0));
    for (int row = 2; row <= kLength; ++row) {
        model::Cell cell;
        cell.formula = "=A" + std::to_string(row - 1) + "+1";
        first().setCell(row, 1, std::move(cell));
    }
    for (int row = 1; row <= 1000; ++row) {
        model::Cell cell;
        // The remainder closes the loop: row 500 reads B501, and row 1000 reads B1 because 1000 %
        // 1000 + 1 = 1.
        cell.formula = "=B" + std::to_string(row % 1000 + 1);
        first().setCell(row, 2, std::move(cell));
    }
    // The cells were written straight to the sheet, so a new engine is built once they are all in
    // place.
    Engine fresh(book, testing::testRegistry());
    fresh.recalculateAll();
    EXPECT_EQ(first().findCell(kLength, 1)->value, CellValue(static_cast<double>(kLength)));
    EXPECT_EQ(first().findCell(500, 2)->value, CellValue(std::string("#¡CIRCULAR!")));
}

// A formula already stored in a cell keeps its text and shows #NAME? when it cannot be parsed, and
// nothing is cached for it. Typing the same text through the engine is handled differently: it is
// stored as text and reported as an error.
TEST_F(EngineTest, UnparsableFormulaFromAFileBecomesNameError) {
    model::Cell cell;
    cell.formula = "=SUMA(";
    first().setCell(1, 1, std::move(cell));
    Engine fresh(book, testing::testRegistry());
    EXPECT_EQ(fresh.cachedFormula("s1", 1, 1), std::nullopt);
    fresh.recalculateAll();
    EXPECT_EQ(first().findCell(1, 1)->value, CellValue(std::string("#NAME?")));
    EXPECT_EQ(first().findCell(1, 1)->formula, std::optional<std::string>("=SUMA("));
}

// B1 and B3 differ only in their relative row, so they share one tree and B3 adds a shift of two
// rows. The shift moves A1 to A3 but leaves $A$1 alone: 3 * 1 + (1 + 2 + 3) = 9. After A1 becomes
// 10 the result is 3 * 10 + 15 = 45.
TEST_F(EngineTest, CopiedFormulasShareOneTreeAndStillReadTheirOwnRows) {
    for (int row = 1; row <= 3; ++row) {
        input("A" + std::to_string(row), static_cast<double>(row));
        input("B" + std::to_string(row), "=A" + std::to_string(row) + "*$A$1+SUMA(A:A)");
    }
    const auto b1 = engine->cachedFormula("s1", 1, 2);
    const auto b3 = engine->cachedFormula("s1", 3, 2);
    ASSERT_TRUE(b1 && b3);
    EXPECT_EQ(b1->tree, b3->tree);
    EXPECT_EQ(b3->shift.rows, 2);
    EXPECT_EQ(first().findCell(3, 2)->value, CellValue(9.0));
    input("A1", 10.0);
    EXPECT_EQ(first().findCell(3, 2)->value, CellValue(45.0));
}

TEST_F(EngineTest, VolatileCellsRecalculateOnEveryInputAndFollowTheClock) {
    engine->setClock([] { return core::LocalTime{2024, 3, 15, 5, 10, 0, 0}; });
    input("A1", std::string("=NOW()"));
    EXPECT_TRUE(engine->isVolatileCell("s1", 1, 1));
    engine->setClock([] { return core::LocalTime{2024, 3, 20, 3, 10, 0, 0}; });
    // A1 does not read C3, yet it is recalculated and listed after the typed cell because it is
    // volatile. Its value moves from day 15 to day 20 of the new clock.
    const CellInputResult result = engine->setCellInputAt(first(), "C3", 1.0);
    EXPECT_EQ((std::vector<std::string>{"C3", "A1"}), result.changed);
    EXPECT_EQ(first().findCell(1, 1)->value, CellValue(20.0));
}

TEST_F(EngineTest, RecalculateAllReportsOtherSheetsByIdAndPublishesOneEventPerSheet) {
    std::vector<std::pair<std::string, std::vector<std::string>>> events;
    book.bus->subscribe("cells:changed", [&](const model::Event& e) { events.emplace_back(e.sheetId, e.addresses); });
    first().setCell(1, 1, [] { model::Cell c; c.formula = "=1"; return c; }());
    second().setCell(1, 1, [] { model::Cell c; c.formula = "=Hoja1!A1+1"; return c; }());
    Engine fresh(book, testing::testRegistry());
    // The order follows the dependency, as s2!A1 reads A1 on the first sheet. Writing the two
    // cells directly publishes no such event, so the two events counted below both come from this
    // call.
    EXPECT_EQ((std::vector<std::string>{"A1", "s2!A1"}), fresh.recalculateAll());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (std::pair<std::string, std::vector<std::string>>{"s2", {"A1"}}));
    EXPECT_EQ(second().findCell(1, 1)->value, CellValue(2.0));
}

TEST_F(EngineTest, InvalidAddressesThrowAndLeaveABatchUnstored) {
    EXPECT_THROW(Engine::parseAddress("A0"), std::invalid_argument);
    // EXPECT_THROW discards the exception, so the call is repeated here to check its message,
    // which quotes the address as given.
    try {
        Engine::parseAddress("A0");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Engine: invalid cell address 'A0'");
    }
    const std::vector<std::pair<std::string, CellValue>> batch = {
        {"A1", 1.0}, {"nope", 2.0}, {"A3", 3.0}};
    // The bad address is second in the batch, and A1 before it must not have been stored either.
    // Addresses therefore have to be checked before the first write.
    EXPECT_THROW(engine->setCellInputs(first(), batch), std::invalid_argument);
    EXPECT_EQ(first().findCell(1, 1), nullptr);
}

// The error names A1 although the input said $a$1, because the address is rebuilt from its row and
// column. The rejected formula stays in the cell as plain text, so B2 can read it like any other
// text.
TEST_F(EngineTest, BatchInputReportsParseErrorsWithRebuiltAddresses) {
    const CellInputBatchResult result = engine->setCellInputs(
        first(), {{"$a$1", std::string("=SUMA(")}, {"B2", std::string("=A1")}});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].address, "A1");
    EXPECT_EQ(first().findCell(1, 1)->value, CellValue(std::string("=SUMA(")));
    EXPECT_EQ(first().findCell(2, 2)->value, CellValue(std::string("=SUMA(")));
}

TEST_F(EngineTest, ClearingKeepsAStyledCellAndErasesAPlainOne) {
    input("A1", 5.0);
    engine->clearCellAt(first(), "A1");
    EXPECT_EQ(first().findCell(1, 1), nullptr);
    input("A2", 5.0);
    // Only the last field, the style, is given, so the value 5 stays as it was. That style is what
    // keeps the cell in place when it is cleared, now as an empty text cell.
    first().patchCell(2, 1, model::CellPatch{std::nullopt, std::nullopt, std::nullopt, 3});
    const CellInputResult cleared = engine->clearCellAt(first(), "A2");
    ASSERT_TRUE(cleared.cell);
    EXPECT_EQ(cleared.cell->kind, CellKind::String);
    EXPECT_EQ(cleared.cell->style, 3);
    EXPECT_EQ(cleared.cell->value, CellValue());
    // Clearing a cell that was never stored creates nothing.
    EXPECT_FALSE(engine->clearCellAt(first(), "H8").cell);
    // A lone equals sign is stored as text and not treated as a formula.
    EXPECT_EQ(engine->setCellInputAt(first(), "A3", std::string("=")).cell->value, CellValue(std::string("=")));
}

// A formula using NOW() gives its cell a date format only if the cell has no number format of its
// own. A2 already has one when its formula arrives and must keep it.
TEST_F(EngineTest, DateFormulasGetADateFormatOnlyOnGeneralCells) {
    input("A1", std::string("=NOW()+1"));
    EXPECT_EQ(first().styleAt(1, 1).get("numFmt").asString(), "dd/mm/aaaa hh:mm");
    input("A2", 1.0);
    const std::size_t money = first().styles.derive(0, core::Json::object({{"numFmt", core::Json("#.##0,00")}}));
    first().patchCell(2, 1, model::CellPatch{std::nullopt, std::nullopt, std::nullopt, static_cast<std::int32_t>(money)});
    input("A2", std::string("=NOW()"));
    EXPECT_EQ(first().styleAt(2, 1).get("numFmt").asString(), "#.##0,00");
}

struct DisplayCase {
    model::Cell cell;
    std::string text;
    std::string align;
};

// Alignment comes from the kind unless the style sets one, and the setting "general" counts as
// none: numbers go right, texts left, booleans and errors to the centre. Several cells pair a kind
// with a value of another type. A boolean holding 2 reads as VERDADERO and one holding NaN as
// FALSO, while a number kept in a text cell shows a point and not a comma.
TEST_F(EngineTest, DisplayTextFollowsKindFormatAndAlignment) {
    const auto styled = [&](core::Json style) { return static_cast<std::int32_t>(first().styles.intern(style)); };
    const std::int32_t grouped = styled(core::Json::object({{"numFmt", core::Json("#.##0,00")}}));
    const std::int32_t centred = styled(core::Json::object({{"align", core::Json::object({{"h", core::Json("center")}})}}));
    const std::int32_t general = styled(core::Json::object({{"align", core::Json::object({{"h", core::Json("general")}})}}));
    const std::vector<DisplayCase> cases = {
        {model::Cell::makeNumber(1234.5, grouped), "1.234,50", "right"},
        {model::Cell::makeNumber(1234.5, centred), "1234,5", "center"},
        {model::Cell::makeBoolean(true, general), "VERDADERO", "center"},
        {{CellKind::Boolean, 0, 2.0, std::nullopt}, "VERDADERO", "center"},
        {{CellKind::Boolean, 0, std::nan(""), std::nullopt}, "FALSO", "center"},
        {model::Cell::makeError("#VALUE!", 0), "#VALUE!", "center"},
        {{CellKind::Number, 0, std::string("abc"), std::nullopt}, "abc", "right"},
        {{CellKind::String, 0, 0.1, std::nullopt}, "0.1", "left"},
        {{CellKind::String, 0, CellValue(), std::nullopt}, "", "left"},
    };
    for (const DisplayCase& c : cases) {
        first().setCell(4, 4, c.cell);
        const CellDisplay display = engine->displayTextAt(first(), "D4");
        EXPECT_EQ(display.text, c.text);
        EXPECT_EQ(display.align, c.align) << c.text;
    }
}

// The first column is filled down to row 3 and the second down to row 6, but the function needs
// ranges of equal size. Both whole columns must be given the same extent. Rows 1 and 2 satisfy
// both conditions, hence 2.
TEST_F(EngineTest, WholeColumnsOfDifferentSheetsCompareAtOneExtent) {
    for (int row = 1; row <= 3; ++row) input("A" + std::to_string(row), std::string("x"));
    for (int row = 1; row <= 6; ++row) input("B" + std::to_string(row), std::string(row <= 2 ? "y" : "n"), &second());
    EXPECT_EQ(formula("=CONTAR.SI.CONJUNTO(Hoja1!A:A;\"x\";Hoja2!B:B;\"y\")").value, CellValue(2.0));
}

class DefinedNamesInEngineTest : public EngineTest {};

// A name can hold a number, a reference written without an equals sign, or a formula that uses
// other names. Base * Tasa is 3 * 10 * 0.21 = 6.3, and a name that uses itself gives the circular
// error.
TEST_F(DefinedNamesInEngineTest, NamesResolveEvaluateAndRegisterTheirPrecedents) {
    book.definedNames.set("Tasa", core::Json(0.21));
    book.definedNames.set("MiCelda", core::Json("Hoja1!$B$2"));
    book.definedNames.set("Base", core::Json("=MiCelda*10"));
    book.definedNames.set("Total", core::Json("=Total+1"));
    book.definedNames.set("Columna", core::Json("A:A"));
    input("B2", 3.0);
    input("A1", 1.0);
    EXPECT_EQ(formula("=Base*Tasa").value, CellValue(6.3));
    EXPECT_EQ(formula("=Total").value, CellValue(std::string("#¡CIRCULAR!")));
    EXPECT_EQ(formula("=SUMA(Columna)").value, CellValue(1.0));
    input("C1", std::string("=Base+SUMA(Columna)"));
    // C1 mentions only names, so it is updated only if the cells behind them are registered as its
    // precedents: 4 * 10 + 1 = 41.
    input("B2", 4.0);
    EXPECT_EQ(first().findCell(1, 3)->value, CellValue(41.0));
    // A7 was empty when C1 was entered. It still triggers the update because Columna covers the
    // whole column: 40 + 1 + 2 = 43.
    input("A7", 2.0);
    EXPECT_EQ(first().findCell(1, 3)->value, CellValue(43.0));
}

// FILA and ESFORMULA need to know which cell is meant and could not answer from its value 2 alone.
// In arithmetic the same name yields that value, so the product is 4.
TEST_F(DefinedNamesInEngineTest, ANameForOneCellIsPassedAsThatCellsReference) {
    book.definedNames.set("MiCelda", core::Json("Hoja1!B7"));
    input("B7", std::string("=1+1"));
    EXPECT_EQ(formula("=FILA(MiCelda)").value, CellValue(7.0));
    EXPECT_EQ(formula("=ESFORMULA(MiCelda)").value, CellValue(true));
    EXPECT_EQ(formula("=MiCelda*2").value, CellValue(4.0));
}

TEST_F(DefinedNamesInEngineTest, NamesUsingEachOtherManyTimesStayCheap) {
    // Each level uses the one below four times: 4^12 expansions without memoising.
    book.definedNames.set("Nivel_0", core::Json("=1"));
    for (int level = 1; level <= 12; ++level) {
        const std::string below = "Nivel_" + std::to_string(level - 1);
        book.definedNames.set("Nivel_" + std::to_string(level), core::Json("=" + below + "+" + below + "+" + below + "+" + below));
    }
    // Each level is four times the one below, so the values run 1, 4, 16 and so on. Reusing a
    // level's result must not change the sum.
    EXPECT_EQ(formula("=Nivel_12").value, CellValue(16777216.0));
}

}  // namespace
}  // namespace lumicel::formula
