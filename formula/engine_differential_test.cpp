/*
 * Checks the engine against a slower second way of getting the same values. Two tests fill a pair
 * of workbooks with the same cells, let the engine recalculate one and recalculatePlainly the
 * other, and compare them cell by cell, first after a full recalculation and then after each edit.
 * On an edit the engine goes first, because the reference copies the cell the engine stored
 * instead of reading the input itself. A last test uses one small sheet with results worked out by
 * hand, for reads the dependency graph does not know of.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <random>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "formula/engine.h"
#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

// Rows per sheet in the first test, and the range that formulaFor draws its free row numbers from.
// The reference recomputes the whole workbook after each edit, so raising this slows the test
// faster than the number of cells grows.
constexpr int kRows = 24;
// Both sides read this one instant, the engine through setClock and the reference through
// clockHook, so the time of day cannot make them differ.
const core::LocalTime kNow{2024, 3, 15, 5, 10, 30, 0};

// Column A holds constants; B formulas over A only; C to F any mix of
// running totals, lookups, criteria, cross-sheet and whole-column reads
// (cycles included); G reads B to F through INDIRECTO and DESREF, and
// nothing reads G, so those reads close no cycle.
class WorkbookMaker {
public:
    // The seed fixes the whole workbook and its edits, since all draws come from this one
    // generator in a set sequence. An added or removed draw changes what each seed produces from
    // there on.
    explicit WorkbookMaker(unsigned seed) : random(seed) {}

    // Both bounds are included. The standard leaves the distribution's algorithm open, so a seed
    // gives the same workbook again only with the same standard library.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Six draws in ten give a number from -3 to 12, one in four of them halved, so 5 may become
    // 2.5. The narrow range repeats values within a column, which gives lookups and counts several
    // matches, and "big" is also a text that column B's SI formulas produce.
    model::Cell constant() {
        switch (pick(0, 9)) {
            case 0: return model::Cell::makeString(pick(0, 1) ? "big" : "t" + std::to_string(pick(1, 4)), 0);
            case 1: return model::Cell::makeBoolean(pick(0, 1) == 1, 0);
            case 2: return model::Cell::makeError(pick(0, 1) ? "#N/A" : "#DIV/0!", 0);
            case 3: return model::Cell::makeEmpty(0);
            default: return model::Cell::makeNumber(pick(-3, 12) * (pick(0, 3) ? 1 : 0.5), 0);
        }
    }

    // Takes the column first, while setCell and findCell take the row first. The letter drawn for
    // `any` stops at F: letting it reach G would let a formula read the INDIRECTO and DESREF cells
    // and close a cycle that the references alone do not show.
    std::string formulaFor(int col, int row) {
        const std::string r = std::to_string(row);
        const std::string k = std::to_string(pick(1, kRows));
        const std::string n = std::to_string(kRows);
        const std::string any(1, static_cast<char>('A' + pick(0, 5)));
        // Reads nothing but column A of its own row. As A holds constants, a B cell can be part of
        // no cycle.
        if (col == 2) {
            const std::vector<std::string> simple = {"A" + r + "*2+1", "SI(A" + r + ">5;\"big\";\"small\")",
                                                     "A" + r + "&\"x\"", "ESNUMERO(A" + r + ")"};
            return "=" + simple[static_cast<std::size_t>(pick(0, 3))];
        }
        // With read C and k 7, INDIRECTO("C"&7) and DESREF($C$1;7-1;0) both land on C7, one
        // through a text and the other by moving six rows down from C1.
        if (col == 7) {
            const std::string read(1, static_cast<char>('B' + pick(0, 4)));
            const std::vector<std::string> dynamic = {
                "INDIRECTO(\"" + read + "\"&" + k + ")", "DESREF($" + read + "$1;" + k + "-1;0)",
                "SUMA(INDIRECTO(\"" + read + "1:" + read + "\"&" + k + "))",
                "INDIRECTO(\"Hoja2!" + read + "\"&" + k + ")&\"\"", "CONTAR(DESREF(" + read + "1;0;0;" + k + ";1))"};
            return "=" + dynamic[static_cast<std::size_t>(pick(0, 4))];
        }
        // Cycles come from the drawn letter and row: SUMA(D:D) placed in D5 reads itself, and so
        // does MAX($D$1:D5). The two volatile entries must still give a steady number, or the
        // reference would never settle: ENTERO takes ALEATORIO, which lies from 0 up to but not
        // including 1, down to 0, and AHORA is multiplied by 0.
        const std::vector<std::string> mixed = {
            "SUMA($A$1:A" + r + ")",
            "CONTAR($B$1:B" + r + ")",
            "PROMEDIO($A$1:A" + r + ")",
            "MAX($" + any + "$1:" + any + r + ")",
            "CONTAR.SI($A$1:A" + r + ";A" + r + ")",
            "BUSCARV(A" + r + ";A:B;2;FALSO)",
            "COINCIDIR(A" + r + ";$A$1:$A$" + n + ";0)",
            "INDICE(B:B;COINCIDIR(A" + r + ";A:A;0))",
            "BUSCARV(A" + r + ";$A$1:$C$" + n + ";3;FALSO)",
            "CONTAR.SI(A:A;A" + r + ")",
            "SUMAR.SI(A:A;A" + r + ";B:B)",
            "CONTAR.SI(A:A;\">\"&A" + r + ")",
            "CONTAR.SI.CONJUNTO(A:A;A" + r + ";D:D;\"big\")",
            any + k + "+1",
            "SUMA(" + any + ":" + any + ")",
            "Hoja2!C" + k + "*2",
            "Hoja1!" + any + k + "&Hoja3!B" + r,
            "ENTERO(ALEATORIO())+A" + r,
            "AHORA()*0+B" + r,
            "SI(B" + r + ">10;\"big\";\"small\")",
        };
        // The upper bound follows the list, so an added formula is drawn without further changes,
        // but every seed then gives a different workbook.
        return "=" + mixed[static_cast<std::size_t>(pick(0, static_cast<int>(mixed.size()) - 1))];
    }

    // Outside column A, one cell in ten is stored empty, so ranges also meet cells that exist and
    // hold nothing. The others get a formula and no value, which leaves every result to the
    // recalculation.
    model::Cell cellFor(int col, int row) {
        if (col == 1 || pick(0, 9) == 0) return col == 1 ? constant() : model::Cell::makeEmpty(0);
        model::Cell cell;
        cell.formula = formulaFor(col, row);
        return cell;
    }

private:
    std::mt19937 random;
};

// The kind comes first so that the number 5 and the text "5" do not compare equal. An absent cell
// gives "none", which differs from a stored empty one. The digit is the enumerator's value, so
// reordering CellKind breaks the literal texts expected in the last test.
std::string cellText(const model::Cell* cell) {
    if (!cell) return "none";
    return std::to_string(static_cast<int>(cell->kind)) + " " + cellValueText(cell->value);
}

using Position = std::tuple<std::size_t, int, int>;  // sheet, row, column

// The plain reference: cycles found by following every cell of every
// rectangle a formula reads, then every other formula evaluated in sheet
// order again and again, with no shared ranges, until nothing changes.
void recalculatePlainly(model::Workbook& book) {
    // Building it indexes the book's formulas but computes nothing, so the cells keep their
    // values.
    Engine references(book);  // only to resolve each formula's references
    // The map's order, by sheet, row and column, is the order of evaluation below.
    std::map<Position, Node> trees;
    std::map<Position, std::vector<Position>> reads;
    for (std::size_t s = 0; s < book.ownedSheets.size(); ++s) {
        model::Sheet& sheet = *book.ownedSheets[s];
        for (const model::CellKey& key : sheet.sortedCellKeys()) {
            const model::Cell& cell = *sheet.findCell(key.row, key.col);
            if (!cell.formula || cell.formula->empty()) continue;
            // The formula must begin with "=", as substr(1) drops the first character whatever it
            // is. One that does not parse makes std::get throw and ends the test.
            auto parsed = parseFormula(std::string_view(*cell.formula).substr(1), FormulaLocale::Spanish);
            Node& tree = trees.emplace(Position{s, key.row, key.col}, std::get<Node>(std::move(parsed))).first->second;
            for (const SheetRange& range : references.collectPrecedents(tree, sheet)) {
                // The comparisons below need ordered corners: a range written C5:A1 would
                // otherwise contain no cell.
                const model::CellRange r = range.range.normalized();
                for (std::size_t t = 0; t < book.ownedSheets.size(); ++t) {
                    const model::Sheet& target = *book.ownedSheets[t];
                    if (target.id != range.sheetId) continue;
                    // Walks only the stored cells, so a whole column such as A:A adds no more
                    // reads than the cells it holds.
                    for (const model::CellKey& other : target.sortedCellKeys()) {
                        if (other.row >= r.row1 && other.row <= r.row2 && other.col >= r.col1 && other.col <= r.col2) {
                            reads[{s, key.row, key.col}].push_back({t, other.row, other.col});
                        }
                    }
                }
            }
        }
    }
    // Holds the cells that lie on a cycle, not those that merely read one. With C1 reading D1, D1
    // reading C1 and E1 reading C1, the walk from E1 never comes back to E1, so E1 is evaluated
    // normally and meets the error as a value.
    std::set<Position> circular;
    for (const auto& [start, tree] : trees) {
        std::set<Position> seen;
        std::vector<Position> work = reads[start];
        while (!work.empty()) {
            const Position at = work.back();
            work.pop_back();
            // Tested before the visited check, so that a formula reading itself is caught at its
            // first step. Constants have no tree and end the walk there, and `seen` keeps it
            // finite when it enters a cycle that does not include the start.
            if (at == start) circular.insert(start);
            if (!trees.contains(at) || !seen.insert(at).second) continue;
            for (const Position& next : reads[at]) work.push_back(next);
        }
    }
    // A chain that runs against the order settles one link per pass. If row 1 reads row 2 and row
    // 2 reads row 3, then row 3 is right after the first pass, row 2 after the second, row 1 after
    // the third, and a fourth finds nothing to change. The limit stops values that would never
    // settle.
    bool changed = true;
    for (int pass = 0; changed && pass < 200; ++pass) {
        changed = false;
        for (const auto& [at, tree] : trees) {
            model::Sheet& sheet = *book.ownedSheets[std::get<0>(at)];
            model::Cell& cell = sheet.cells[model::Sheet::cellKey(std::get<1>(at), std::get<2>(at))];
            // The starting values are those of a cell on a cycle, which skips the evaluation. They
            // also serve the Error case below, which only has to replace the text.
            model::CellKind kind = model::CellKind::Error;
            model::CellValue value = std::string(errorText(ErrorCode::Circular));
            if (!circular.contains(at)) {
                WorkbookContext context(&book, &sheet, std::get<1>(at), std::get<2>(at));
                context.clockHook = [] { return kNow; };
                ComputedValue computed = toComputedCellValue(evaluateFormula(tree, context));
                switch (computed.kind) {
                    case ComputedKind::Number: kind = model::CellKind::Number, value = computed.number; break;
                    case ComputedKind::Text: kind = model::CellKind::String, value = computed.text; break;
                    case ComputedKind::Boolean: kind = model::CellKind::Boolean, value = computed.boolean; break;
                    case ComputedKind::Error: value = std::string(errorText(computed.error)); break;
                }
            }
            if (cell.kind == kind && cell.value == value) continue;
            cell.kind = kind;
            cell.value = std::move(value);
            changed = true;
        }
    }
}

// The reference gets the input as the engine stored it, its formula's value
// left to be computed.
void enterAsTheEngineStoredIt(const model::Sheet& engines, model::Sheet& plain, int row, int col) {
    // Must run after setCellInput, since it reads the result from the engine's sheet. Copying the
    // stored cell keeps the rules that turn an input into a cell out of the comparison.
    const model::Cell* stored = engines.findCell(row, col);
    if (!stored) {
        // An input that removed the engine's cell must remove it here too, or the cell counts
        // would differ.
        plain.eraseCell(row, col);
        return;
    }
    model::Cell copy = *stored;
    // The engine has already written its own result here. Cleared, the cell gets its value from
    // the reference's evaluation alone.
    if (copy.formula) copy.value = std::monostate{};
    plain.setCell(row, col, std::move(copy));
}

// A failed ASSERT leaves this function but not the test that called it, so one difference can be
// reported again after later edits. The first report is the one to start from.
void expectSameCells(const model::Workbook& actual, const model::Workbook& expected, const std::string& when) {
    for (std::size_t s = 0; s < expected.ownedSheets.size(); ++s) {
        const model::Sheet& want = *expected.ownedSheets[s];
        const model::Sheet& got = *actual.ownedSheets[s];
        for (const model::CellKey& key : want.sortedCellKeys()) {
            const model::Cell* cell = want.findCell(key.row, key.col);
            ASSERT_EQ(cellText(got.findCell(key.row, key.col)), cellText(cell))
                << when << " at " << want.name << "!" << cellAddressText(key.row, key.col) << " "
                << cell->formula.value_or("");
        }
        // The loop visits only the expected cells. Equal counts then rule out extra cells on the
        // engine's side.
        ASSERT_EQ(got.cells.size(), want.cells.size()) << when;
    }
}

// Random workbooks recalculated by the engine, then edited cell by cell
// (constants changed and deleted, formulas entered again), every value
// checked against the plain reference after each step.
TEST(EngineDifferentialTest, AgreesWithThePlainEvaluatorOnRandomMixedWorkbooks) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        WorkbookMaker maker(seed);
        model::Workbook book = model::Workbook::createDefault("Libro");
        model::Workbook plain = model::Workbook::createDefault("Libro");
        for (std::size_t s = 0; s < 3; ++s) {
            for (int row = 1; row <= kRows; ++row) {
                for (int col = 1; col <= 7; ++col) {
                    // Drawn once and stored in both books, as a second draw would give a different
                    // cell.
                    model::Cell cell = maker.cellFor(col, row);
                    book.sheetAt(s).setCell(row, col, cell);
                    plain.sheetAt(s).setCell(row, col, std::move(cell));
                }
            }
        }
        // Built only after the sheets are filled: the constructor indexes the formulas it finds,
        // and setCell on a sheet does not tell the engine of later ones.
        Engine engine(book);
        engine.setClock([] { return kNow; });
        engine.recalculateAll();
        recalculatePlainly(plain);
        expectSameCells(book, plain, "seed " + std::to_string(seed));
        for (int edit = 0; edit < 10; ++edit) {
            const auto s = static_cast<std::size_t>(maker.pick(0, 2));
            const int row = maker.pick(1, kRows);
            const int col = maker.pick(1, 7);
            // Stays empty, which deletes the cell, in one edit out of three in column A and one
            // out of four elsewhere. Column A never receives a formula, so its cells remain
            // constants through all edits.
            model::CellValue input;
            if (col == 1 && maker.pick(0, 2) > 0) {
                input = static_cast<double>(maker.pick(-2, 12));
            } else if (col > 1 && maker.pick(0, 3) > 0) {
                input = maker.formulaFor(col, row);
            }
            engine.setCellInput(book.sheetAt(s), row, col, input);
            enterAsTheEngineStoredIt(book.sheetAt(s), plain.sheetAt(s), row, col);
            // Recomputes everything, whereas the engine works from the edited cell, so a dependent
            // that the engine failed to reach shows up as a difference.
            recalculatePlainly(plain);
            expectSameCells(book, plain, "seed " + std::to_string(seed) + " edit " + std::to_string(edit));
        }
    }
}

// Columns long enough for running totals to be answered from prefixes and
// counts, sums and matches from shared indexes: A constants (some texts
// that read as numbers or differ only in case), B formulas over A, C
// running aggregates of A or B, D and E criteria over A or B; edits in A
// and B between the checks.
TEST(EngineDifferentialTest, LongColumnsAgreeWithThePlainEvaluator) {
    constexpr int rows = 300;
    // These are all stored as texts, so "#N/A" and "verdadero" sit beside the real errors and
    // booleans that constant() gives, and "5" beside the number 5.
    const std::vector<std::string> lookalikes = {"5", " 5 ", "T1", "t1", "#N/A", "BIG", "verdadero"};
    WorkbookMaker maker(99);
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Workbook plain = model::Workbook::createDefault("Libro");
    const std::vector<std::string> aggregates = {"SUMA", "CONTAR", "PROMEDIO", "MAX", "MIN"};
    // Columns C to E read only A and B, and B reads only A, so this sheet has no cycles and its
    // chains of formulas are short despite its length.
    const auto formulaFor = [&](int col, int row) {
        const std::string r = std::to_string(row);
        const std::string read = maker.pick(0, 1) ? "A" : "B";
        if (col == 2) return maker.formulaFor(2, row);
        if (col == 3) {
            const std::string& f = aggregates[static_cast<std::size_t>(maker.pick(0, 4))];
            if (maker.pick(0, 9) == 0) return "=" + f + "(" + read + ":" + read + ")";
            return "=" + f + "($" + read + "$1:" + read + r + ")";
        }
        const std::string other = read == "A" ? "B" : "A";
        if (col == 5) {
            switch (maker.pick(0, 6)) {
                case 0: return "=CONTAR.SI($" + read + "$1:" + read + r + ";" + read + r + ")";
                // Starts at row 3, so in row 1 the range is written backwards, as $A$3:A1, and
                // spans rows 1 to 3.
                case 1: return "=CONTAR.SI($" + read + "$3:" + read + r + ";\"big\")";
                case 2: return "=SUMAR.SI(" + read + ":" + read + ";" + read + r + ";" + other + ":" + other + ")";
                case 3: return "=SUMAR.SI($A$1:$A$" + std::to_string(rows) + ";A" + r + ";$B$1:$B$" + std::to_string(rows) + ")";
                case 4: return "=PROMEDIO.SI(" + read + ":" + read + ";" + read + r + ")";
                case 5: return "=CONTAR.SI.CONJUNTO(" + read + ":" + read + ";" + read + r + ";" + other + ":" + other + ";\">0\")";
                default: return "=CONTAR.SI.CONJUNTO(A:A;\"<>1\";B:B;B" + r + ")";
            }
        }
        switch (maker.pick(0, 2)) {
            case 0: return "=CONTAR.SI(" + read + ":" + read + ";" + read + r + ")";
            case 1: return "=CONTAR.SI($" + read + "$1:$" + read + "$" + std::to_string(rows) + ";\">\"&" + read + r + ")";
            default: return "=CONTAR.SI(A:A;\"<>\"&B" + r + ")";
        }
    };
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= 5; ++col) {
            model::Cell cell = col == 1 ? maker.constant() : model::Cell{};
            // Rows 7, 14 and so on up to 294 take a lookalike in place of the constant just drawn.
            if (col == 1 && row % 7 == 0) {
                cell = model::Cell::makeString(lookalikes[static_cast<std::size_t>(maker.pick(0, 6))], 0);
            }
            // Errors only near the end, so that the totals above them are numbers.
            while (col == 1 && row < rows - 20 && cell.kind == model::CellKind::Error) cell = maker.constant();
            if (col > 1) cell.formula = formulaFor(col, row);
            book.sheetAt(0).setCell(row, col, cell);
            plain.sheetAt(0).setCell(row, col, std::move(cell));
        }
    }
    Engine engine(book);
    engine.setClock([] { return kNow; });
    engine.recalculateAll();
    recalculatePlainly(plain);
    expectSameCells(book, plain, "first recalculation");
    // Only A and B are edited, so changes in C to E come from dependencies alone. A new number in
    // A10 concerns the running totals over A from row 10 down and the whole-column formulas in any
    // row.
    for (int edit = 0; edit < 6; ++edit) {
        const int row = maker.pick(1, rows);
        const int col = maker.pick(1, 2);
        model::CellValue input;
        if (col == 1 && maker.pick(0, 3) > 0) input = static_cast<double>(maker.pick(-2, 12));
        if (col == 2) input = formulaFor(2, row);
        engine.setCellInput(book.sheetAt(0), row, col, input);
        enterAsTheEngineStoredIt(book.sheetAt(0), plain.sheetAt(0), row, col);
        recalculatePlainly(plain);
        expectSameCells(book, plain, "edit " + std::to_string(edit));
    }
}

// Z9 comes before B5 in the order (nothing links them in the graph), yet
// its INDIRECTO and DESREF reads see the value this recalculation gives B5,
// also when B5 waits for C1, and also after an edit of C1.
TEST(EngineDifferentialTest, DynamicReadsSeeThisRecalculationsValues) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    // The cell is given no value, so the numbers checked below can only come from the
    // recalculation.
    const auto formula = [](std::string text) {
        model::Cell cell;
        cell.formula = std::move(text);
        return cell;
    };
    // AHORA()*0 adds nothing to the result but makes C1 and B5 volatile. No fixed clock is needed,
    // as the time is multiplied away.
    sheet.setCell(1, 3, formula("=AHORA()*0+D1+1"));
    sheet.setCell(1, 4, model::Cell::makeNumber(2, 0));
    sheet.setCell(5, 2, formula("=AHORA()*0+C1*2"));
    sheet.setCell(9, 26, formula("=INDIRECTO(\"B5\")+DESREF(A1;4;1)*10"));
    Engine engine(book);
    engine.recalculateAll();
    // C1 is 2+1=3 and B5 is 3*2=6. DESREF(A1;4;1) goes four rows down and one column right, also
    // to B5, so Z9 is 6+6*10=66.
    EXPECT_EQ(cellText(sheet.findCell(5, 2)), "2 6");
    EXPECT_EQ(cellText(sheet.findCell(9, 26)), "2 66");
    const CellInputResult edited = engine.setCellInput(sheet, 1, 4, 4.0);
    // With D1 at 4, C1 is 5 and B5 is 10, so Z9 is 10+100=110. A stale B5 would leave it at 66.
    EXPECT_EQ(cellText(sheet.findCell(9, 26)), "2 110");
    // Cells computed ahead are still reported at their turn, once each.
    EXPECT_EQ(edited.changed, (std::vector<std::string>{"D1", "Z9", "C1", "B5"}));
}

}  // namespace
}  // namespace lumicel::formula
