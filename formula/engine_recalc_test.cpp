/*
 * Checks what a recalculation returns, what it publishes on the workbook's bus and what it leaves
 * in the cells. One shared workbook is filled directly through its sheets, an engine is then built
 * over it, and the results are compared with fixed lists. The parameterised suite repeats the full
 * recalculation with different subscribers and requires the same cells and the same returned list
 * each time. The remaining tests cover a removed sheet, an exception that must escape, a
 * recalculation started from given cells, and the grouping of changes by sheet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formula/engine.h"
#include "formula/engine_test_registry.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

// Sets the formula text alone and leaves kind and value at their defaults, so a correct result in
// the dump can only come from a recalculation.
model::Cell formulaCell(std::string text) {
    model::Cell cell;
    cell.formula = std::move(text);
    return cell;
}

// Three sheets reading each other, a self-reference, a two-cell cycle and a
// cell reading it, an unparsable formula, errors, texts, booleans, a whole
// column and volatile cells that are also start cells a second time.
void fillWorkbook(model::Workbook& book) {
    // The cells are written straight into the sheets, without going through an engine. An engine
    // must therefore be told to recalculate before the formula cells hold results.
    model::Sheet& first = book.sheetAt(0);
    first.setCell(1, 1, model::Cell::makeNumber(1, 0));
    first.setCell(2, 1, model::Cell::makeNumber(2, 0));
    first.setCell(1, 2, formulaCell("=A1*2"));
    first.setCell(2, 2, formulaCell("=SUMA(A:A)"));
    first.setCell(1, 3, formulaCell("=C1"));
    first.setCell(2, 3, formulaCell("=D2"));
    first.setCell(2, 4, formulaCell("=C2"));
    first.setCell(1, 5, formulaCell("=C2&\"x\""));
    first.setCell(1, 6, formulaCell("=SUMA("));
    first.setCell(2, 6, formulaCell("=1/0"));
    first.setCell(1, 7, formulaCell("=\"n\"&Hoja2!A1"));
    first.setCell(2, 7, formulaCell("=A1>0"));
    first.setCell(1, 8, formulaCell("=NOW()+Hoja3!A1"));
    first.setCell(2, 8, formulaCell("=A1:B2"));
    model::Sheet& second = book.sheetAt(1);
    second.setCell(1, 1, formulaCell("=Hoja1!B1+1"));
    second.setCell(1, 2, formulaCell("=Hoja3!A1*2"));
    second.setCell(3, 3, model::Cell::makeNumber(5, 0));
    model::Sheet& third = book.sheetAt(2);
    third.setCell(1, 1, formulaCell("=Hoja1!A2+Hoja2!C3"));
    third.setCell(2, 1, formulaCell("=NOW()"));
}

// Every stored cell of every sheet: "s1!A1 2 1 =formula" (kind, value, formula).
std::vector<std::string> cellDump(const model::Workbook& book) {
    std::vector<std::string> lines;
    for (const auto& sheet : book.ownedSheets) {
        // The keys come sorted by row and then by column, so the dump has a fixed order that can
        // be compared line by line with the expected list.
        for (const model::CellKey& key : sheet->sortedCellKeys()) {
            const model::Cell& cell = *sheet->findCell(key.row, key.col);
            lines.push_back(sheet->id + "!" + cellAddressText(key.row, key.col) + " " +
                            std::to_string(static_cast<int>(cell.kind)) + " " + cellValueText(cell.value) + " " +
                            cell.formula.value_or("-"));
        }
    }
    return lines;
}

// The clock is set to day 15 and the test registry's NOW() yields 15, so every value can be worked
// out by hand: s3!A1 = 2 + 5 = 7, s2!B1 = 7 * 2 = 14, s1!H1 = 15 + 7 = 22. E1 is not part of the
// C2/D2 cycle but reads C2, so it ends with the same error.
const std::vector<std::string> kRecalculatedCells = {
    "s1!A1 2 1 -",
    "s1!B1 2 2 =A1*2",
    "s1!C1 4 #¡CIRCULAR! =C1",
    "s1!E1 4 #¡CIRCULAR! =C2&\"x\"",
    "s1!F1 4 #NAME? =SUMA(",
    "s1!G1 1 n3 =\"n\"&Hoja2!A1",
    "s1!H1 2 22 =NOW()+Hoja3!A1",
    "s1!A2 2 2 -",
    "s1!B2 2 3 =SUMA(A:A)",
    "s1!C2 4 #¡CIRCULAR! =D2",
    "s1!D2 4 #¡CIRCULAR! =C2",
    "s1!F2 4 #DIV/0! =1/0",
    "s1!G2 3 true =A1>0",
    "s1!H2 4 #VALUE! =A1:B2",
    "s2!A1 2 3 =Hoja1!B1+1",
    "s2!B1 2 14 =Hoja3!A1*2",
    "s2!C3 2 5 -",
    "s3!A1 2 7 =Hoja1!A2+Hoja2!C3",
    "s3!A2 2 15 =NOW()",
};

// The returned list holds formula cells only, grouped by sheet. Sheets appear in the order in
// which each first had a cell calculated (s3, s2, s1), and cells keep their calculation order
// within the sheet. Cells of the active sheet, s1, carry no prefix.
const std::vector<std::string> kChangedList = {
    "s3!A1", "s3!A2", "s2!B1", "s2!A1", "G2", "F2", "D2", "C2", "B2", "F1", "E1", "C1", "B1", "G1", "H2", "H1",
};

// One event per cell, in calculation order across sheets. Outside cycles a cell follows the
// formula cells it reads: s1 B1 comes before s2 A1, which comes before s1 G1. This is why the
// sheets interleave here but not in the grouped list.
const std::vector<std::string> kCellEvents = {
    "cell:changed s3 A1", "cell:changed s2 B1", "cell:changed s1 G2", "cell:changed s1 F2",
    "cell:changed s1 D2", "cell:changed s1 C2", "cell:changed s1 B2", "cell:changed s1 F1",
    "cell:changed s1 E1", "cell:changed s1 C1", "cell:changed s1 B1", "cell:changed s2 A1",
    "cell:changed s1 G1", "cell:changed s1 H2", "cell:changed s3 A2", "cell:changed s1 H1",
};

// The same sixteen cells as one event per sheet, with the same grouping as the returned list.
const std::vector<std::string> kCellsEvents = {
    "cells:changed s3 A1,A2",
    "cells:changed s2 B1,A1",
    "cells:changed s1 G2,F2,D2,C2,B2,F1,E1,C1,B1,G1,H2,H1",
};

// One combination of subscribers. The label becomes part of the test's name, so it must be unique
// and contain only letters and digits.
struct Listening {
    const char* label;
    bool cellEvents;
    bool cellsEvents;
    bool suspended;
};

class RecalculateAllTest : public ::testing::TestWithParam<Listening> {
protected:
    // Subscribing and suspending both happen before the test body builds its engine, so the
    // recalculation runs entirely under the chosen conditions.
    void SetUp() override {
        fillWorkbook(book);
        const Listening& listening = GetParam();
        if (listening.cellEvents) listen("cell:changed");
        if (listening.cellsEvents) listen("cells:changed");
        if (listening.suspended) book.bus->suspend();
    }

    void listen(const char* type) {
        book.bus->subscribe(type, [this](const model::Event& event) {
            std::string line = event.type + " " + event.sheetId + " ";
            for (std::size_t i = 0; i < event.addresses.size(); ++i) line += (i ? "," : "") + event.addresses[i];
            events.push_back(line);
        });
    }

    std::vector<std::string> expectedEvents() const {
        const Listening& listening = GetParam();
        std::vector<std::string> expected;
        // A suspended bus delivers nothing during the test, even with both kinds of subscriber
        // present. The returned list and the cells must still be complete.
        if (listening.suspended) return expected;
        if (listening.cellEvents) expected = kCellEvents;
        // With both subscribers, every single-cell event is expected before the first per-sheet
        // event, so the per-sheet list is appended and not interleaved.
        if (listening.cellsEvents) expected.insert(expected.end(), kCellsEvents.begin(), kCellsEvents.end());
        return expected;
    }

    model::Workbook book = model::Workbook::createDefault("Libro");
    std::vector<std::string> events;
};

TEST_P(RecalculateAllTest, ReportsPublishesAndWritesEveryCellInTheGraphsOrder) {
    Engine engine(book, testing::testRegistry());
    // A fixed clock keeps the volatile cells, and H1 which adds to NOW(), at the same values on
    // every run.
    engine.setClock([] { return core::LocalTime{2024, 3, 15, 5, 10, 0, 0}; });
    EXPECT_EQ(engine.recalculateAll(), kChangedList);
    EXPECT_EQ(events, expectedEvents());
    EXPECT_EQ(cellDump(book), kRecalculatedCells);
}

INSTANTIATE_TEST_SUITE_P(Listeners, RecalculateAllTest,
                         ::testing::Values(Listening{"Nobody", false, false, false},
                                           Listening{"CellsOnly", false, true, false},
                                           Listening{"CellOnly", true, false, false},
                                           Listening{"Both", true, true, false},
                                           Listening{"BothSuspended", true, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RecalculateTest, ActiveSheetAddressesArePlainAndARemovedSheetIsSkipped) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    fillWorkbook(book);
    book.activeSheetId = "s3";
    Engine engine(book, testing::testRegistry());
    engine.setClock([] { return core::LocalTime{2024, 3, 15, 5, 10, 0, 0}; });
    // The sheet is removed after the engine was built over three sheets, so the engine must cope
    // with a sheet it once knew. The returned variant owns the removed sheet until the test ends.
    const auto removed = book.deleteSheet("s2");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<model::Sheet>>(removed));
    std::vector<std::string> events;
    book.bus->subscribe("cells:changed", [&](const model::Event& event) {
        events.push_back(event.sheetId + " " + std::to_string(event.addresses.size()));
    });
    // With s3 active, its cells are the plain ones and those of s1 get the prefix. The two
    // formulas of s2 drop out, leaving 14 of the 16.
    EXPECT_EQ(engine.recalculateAll(), (std::vector<std::string>{"A1", "A2", "s1!G2", "s1!F2", "s1!D2", "s1!C2",
                                                                  "s1!B2", "s1!F1", "s1!E1", "s1!C1", "s1!B1",
                                                                  "s1!G1", "s1!H2", "s1!H1"}));
    EXPECT_EQ(events, (std::vector<std::string>{"s3 2", "s1 12"}));
    // The sheet is gone, so its formula no longer reads a number.
    EXPECT_EQ(book.sheetAt(0).findCell(1, 7)->value, model::CellValue(std::string("#REF!")));
}

// An exception of this kind must leave recalculateAll and not be turned into an error value in the
// cell, as a failed division would be.
TEST(RecalculateTest, RunningOutOfMemoryEndsTheRecalculation) {
    FunctionRegistry registry = testing::testRegistry();
    registry.registerFunction("EXHAUST", 0, 0, [](const Value*, std::uint64_t, FunctionContext&) -> Value {
        throw std::bad_alloc();
    });
    model::Workbook book = model::Workbook::createDefault("Libro");
    book.sheetAt(0).setCell(1, 1, formulaCell("=1+EXHAUST()"));
    Engine engine(book, registry);
    EXPECT_THROW(engine.recalculateAll(), std::bad_alloc);
}

TEST(RecalculateTest, RecalculatingGivenCellsReportsEachOnceAfterTheVolatileCells) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    fillWorkbook(book);
    Engine engine(book, testing::testRegistry());
    engine.recalculateAll();
    // A1 changes from 1 to 4 without the engine seeing it. The recalculation below has to pick up
    // the new value from the sheet.
    book.sheetAt(0).setCell(1, 1, model::Cell::makeNumber(4, 0));
    std::vector<std::string> events;
    book.bus->subscribe("cells:changed", [&](const model::Event& event) {
        std::string line = event.sheetId;
        for (const std::string& address : event.addresses) line += " " + address;
        events.push_back(line);
    });
    // Three spellings of one address give a single A1. H1 and s3!A2 do not read A1 and are listed
    // because they depend on NOW(), while the cycle cells and s3!A1 are left out. The last check
    // follows the chain: B1 = 4 * 2 = 8, so s2!A1 = 8 + 1 = 9.
    EXPECT_EQ(engine.recalculateCells("s1", {"A1", "A1", "$A$1"}),
              (std::vector<std::string>{"A1", "B2", "G2", "B1", "G1", "H2", "H1", "s2!A1", "s3!A2"}));
    EXPECT_EQ(events, (std::vector<std::string>{"s1 A1 B2 G2 B1 G1 H2 H1", "s2 A1", "s3 A2"}));
    EXPECT_EQ(book.sheetAt(1).findCell(1, 1)->value, model::CellValue(9.0));
}

// Repeats are dropped within a sheet, keeping the first occurrence, and A1 on s2 stays distinct
// from A1 on s1.
TEST(PublishChangesTest, RepeatsAreDroppedAndTheExtraAddressJoinsItsSheetOnce) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    Engine engine(book, testing::testRegistry());
    std::vector<std::string> events;
    book.bus->subscribe("cells:changed", [&](const model::Event& event) {
        std::string line = event.sheetId;
        for (const std::string& address : event.addresses) line += " " + address;
        events.push_back(line);
    });
    struct Case {
        std::vector<SheetChanges> groups;
        std::optional<std::string> extra;
        std::vector<std::string> result;
        std::vector<std::string> events;
    };
    // The extra address belongs to s1. In turn it is already present there and not repeated, opens
    // a new group after s2 when s1 has none, and is appended to an existing group. With no groups
    // and no extra address, nothing is published.
    const std::vector<Case> cases = {
        {{{"s2", {"B1", "A1", "B1"}}, {"s1", {"C3", "C3", "A1"}}},
         "A1",
         {"s2!B1", "s2!A1", "C3", "A1"},
         {"s2 B1 A1", "s1 C3 A1"}},
        {{{"s2", {"A1"}}}, "D4", {"s2!A1", "D4"}, {"s2 A1", "s1 D4"}},
        {{{"s1", {"B2", "A1"}}}, "Z9", {"B2", "A1", "Z9"}, {"s1 B2 A1 Z9"}},
        {{}, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        // The subscription lasts for the whole loop, so events of the previous case must be
        // removed first.
        events.clear();
        EXPECT_EQ(engine.publishChanges(c.groups, "s1", c.extra), c.result);
        EXPECT_EQ(events, c.events);
    }
}

}  // namespace
}  // namespace lumicel::formula
