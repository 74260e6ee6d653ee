/*
 * Runs the autofilter commands on a single column of numbers and compares the hidden rows, the
 * session's notes, the JSON record and the published events. The fixture empties its log after
 * filling the sheet, so a test sees only what its own steps publish. The run helper executes a
 * command and hands it back, which lets a test undo several commands later, newest first.
 */
#include "edit/autofilter_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "edit/cf_test_support.h"
#include "edit/test_events.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::edit {
namespace {

using test_support::json;

// Ten data rows under a header: A2..A11 hold 1..10.
struct AutoFilterCommandsTest : ::testing::Test {
    test_support::CfSheet book;
    AutoFilterSession session;
    CommandContext context{&book.workbook, nullptr};
    test_support::EventLog log{*book.workbook.bus, {"filter:changed", "sheet:changed"}};

    AutoFilterCommandsTest() {
        book.text(1, 1, "Valor");
        for (int row = 2; row <= 11; ++row) book.number(row, 1, row - 1);
        log.clear();
    }
    std::set<int> hidden() const { return book.sheet.hiddenRows; }
    std::unique_ptr<Command> run(std::unique_ptr<Command> command) {
        command->execute(context);
        return command;
    }
    void expectFilterEvent(std::optional<std::uint64_t> visible, std::optional<std::uint64_t> total) {
        // ASSERT leaves only this helper, but it does so before back() would read an empty list.
        ASSERT_FALSE(log.events.empty());
        const model::Event& last = log.events.back();
        EXPECT_EQ(last.type, "filter:changed");
        EXPECT_EQ(last.sheetId, book.sheet.id);
        EXPECT_EQ(last.visibleRows, visible);
        EXPECT_EQ(last.totalRows, total);
    }
};

TEST_F(AutoFilterCommandsTest, ToggleOnFilterAndToggleOffKeepRowsTheUserHid) {
    // Row 3 holds 2 and will fail the filter, row 11 holds 10 and will pass it, and row 40 lies
    // below the data.
    book.sheet.hiddenRows = {3, 11, 40};
    auto on = run(toggleAutoFilter(session, book.sheet.id, std::nullopt));
    EXPECT_EQ(on->label(), "Autofiltro");
    EXPECT_EQ(book.sheet.autofilter.dump(-1), R"({"range":{"r1":1,"c1":1,"r2":11,"c2":1},"filters":{}})");
    expectFilterEvent(std::nullopt, std::nullopt);

    auto filter = run(setColumnFilter(session, book.sheet.id, 0, ColumnFilter::makeNumber("gt", 7, std::nullopt)));
    EXPECT_EQ(filter->label(), "Filtrar");
    // A row holds its number less one, so "greater than 7" fails rows 2 to 8; 11 and 40 were
    // hidden before.
    EXPECT_EQ(hidden(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 11, 40}));
    EXPECT_EQ(session.hiddenRows(book.sheet.id), (std::set<int>{2, 4, 5, 6, 7, 8}));  // 3 was the user's
    // Ten rows less the seven that fail. Row 3 counts among the failing ones, and row 11 counts as
    // visible despite being hidden.
    expectFilterEvent(3, 10);

    log.clear();
    auto off = run(toggleAutoFilter(session, book.sheet.id, std::nullopt));
    EXPECT_TRUE(book.sheet.autofilter.isNull());
    EXPECT_EQ(hidden(), (std::set<int>{3, 11, 40}));
    EXPECT_TRUE(session.hiddenBySheet.empty());
    // Six rows reappear, yet there is a single "sheet:changed", sent before the filter event.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"sheet:changed sheet=" + book.sheet.id,
                                                     "filter:changed sheet=" + book.sheet.id}));

    // Undoing the removal must bring back the notes along with the rows, or a later filter change
    // could not tell row 2 from the user's row 3.
    off->undo(context);
    EXPECT_EQ(hidden(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 11, 40}));
    EXPECT_EQ(session.hiddenRows(book.sheet.id), (std::set<int>{2, 4, 5, 6, 7, 8}));
    filter->undo(context);
    EXPECT_EQ(hidden(), (std::set<int>{3, 11, 40}));
    EXPECT_TRUE(session.hiddenBySheet.empty());
    on->undo(context);
    EXPECT_TRUE(book.sheet.autofilter.isNull());
}

TEST_F(AutoFilterCommandsTest, ToggleTakesTheSelectedBlockOrTheUsedRange) {
    Selection selection(&book.sheet);
    context.selection = &selection;
    selection.selectRange({2, 1, 5, 3}, false);
    run(toggleAutoFilter(session, book.sheet.id, std::nullopt));
    EXPECT_EQ(autoFilterRange(book.sheet.autofilter), (model::CellRange{2, 1, 5, 3}));
    // Clearing the record by hand makes the next toggle switch the filter on instead of off.
    book.sheet.autofilter = core::Json();
    // A single selected cell is no block, so the used range A1:A11 is taken.
    selection.selectRange({4, 4, 4, 4}, false);
    run(toggleAutoFilter(session, book.sheet.id, std::nullopt));
    EXPECT_EQ(autoFilterRange(book.sheet.autofilter), (model::CellRange{1, 1, 11, 1}));
    book.sheet.autofilter = core::Json();
    // The named range wins over the selection, and its swapped corners are put in order.
    run(toggleAutoFilter(session, book.sheet.id, model::CellRange{9, 7, 3, 2}));
    EXPECT_EQ(book.sheet.autofilter.get("range").dump(-1), R"({"r1":3,"c1":2,"r2":9,"c2":7})");
}

TEST_F(AutoFilterCommandsTest, ToggleOnAnEmptySheetFails) {
    model::Sheet& empty = *book.workbook.sheets()[1];
    Selection selection(&empty);
    // A block is selected, but a sheet without a used range has nothing to filter, so the
    // selection does not help.
    selection.selectRange({1, 1, 5, 5}, false);
    context.selection = &selection;
    // The sheet is given by name here, which exercises the lookup that follows a failed search by
    // id.
    auto command = toggleAutoFilter(session, empty.name, std::nullopt);
    EXPECT_THROW(
        {
            try {
                command->execute(context);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "No hay datos para filtrar");
                // Thrown again so that the outer check sees the exception type after the message
                // has been compared.
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_TRUE(empty.autofilter.isNull());
}

TEST_F(AutoFilterCommandsTest, SetColumnWritesAndRemovesItsKey) {
    run(toggleAutoFilter(session, book.sheet.id, model::CellRange{1, 1, 11, 3}));
    run(setColumnFilter(session, book.sheet.id, 2, ColumnFilter::makeText("contains", "x")));
    EXPECT_EQ(book.sheet.autofilter.get("filters").dump(-1), R"({"2":{"type":"text","op":"contains","s":"x"}})");
    // The third column is empty, so no row contains "x" and all ten data rows fail.
    EXPECT_EQ(hidden().size(), 10u);
    run(setColumnFilter(session, book.sheet.id, 2, std::nullopt));
    EXPECT_EQ(book.sheet.autofilter.get("filters").dump(-1), "{}");
    EXPECT_TRUE(hidden().empty());
    // An empty value list and an unrecognised kind both leave no key behind, like an absent
    // filter.
    run(setColumnFilter(session, book.sheet.id, 1, ColumnFilter::makeValues({})));
    ColumnFilter unknown;
    unknown.kind = ColumnFilter::kUnrecognised;
    run(setColumnFilter(session, book.sheet.id, 1, unknown));
    EXPECT_EQ(book.sheet.autofilter.get("filters").dump(-1), "{}");
    // The factory itself throws; nothing has to be executed.
    EXPECT_THROW(setColumnFilter(session, book.sheet.id, -1, std::nullopt), std::invalid_argument);
}

TEST_F(AutoFilterCommandsTest, ClearShowsEverythingAndReappliedFiltersCount) {
    book.sheet.autofilter = json(R"({"range":"A1:A11","filters":{"0":{"type":"num","op":"lt","a":4}}})");
    // The blanks around the name do not prevent the sheet from being found.
    auto apply = run(applyAutoFilter(session, "  " + book.sheet.name + " "));
    // Only 1, 2 and 3 are below 4, which leaves rows 5 to 11 hidden.
    EXPECT_EQ(hidden().size(), 7u);
    expectFilterEvent(3, 10);
    auto clear = run(clearAutoFilter(session, book.sheet.id));
    EXPECT_EQ(clear->label(), "Borrar filtro");
    EXPECT_TRUE(hidden().empty());
    expectFilterEvent(10, 10);
    // Undo brings back the column's filter together with the rows it had hidden.
    clear->undo(context);
    EXPECT_EQ(hidden().size(), 7u);
    EXPECT_EQ(book.sheet.autofilter.get("filters").size(), 1u);

    // A range of one row is all header, so both counts are zero.
    book.sheet.autofilter = json(R"({"range":"A5:A5","filters":{}})");
    run(applyAutoFilter(session, book.sheet.id));
    expectFilterEvent(0, 0);
}

TEST_F(AutoFilterCommandsTest, FailuresLeaveTheSheetAsItWas) {
    // The record is an object, but its range cannot be read, so the commands treat the sheet as
    // having no autofilter.
    book.sheet.autofilter = json(R"({"range":"nope","filters":{"0":1}})");
    book.sheet.hiddenRows = {4};
    const std::string before = book.sheet.autofilter.dump(-1);
    // Both factories have the same signature, so one loop of function pointers covers them.
    for (auto* factory : {&applyAutoFilter, &clearAutoFilter}) {
        auto command = factory(session, book.sheet.id);
        try {
            command->execute(context);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "La hoja no tiene autofiltro");
        }
        EXPECT_EQ(book.sheet.autofilter.dump(-1), before);
        EXPECT_EQ(hidden(), (std::set<int>{4}));
    }
    // The unknown name is accepted when the command is made and reported when it runs.
    auto missing = applyAutoFilter(session, "Otra");
    try {
        missing->execute(context);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Hoja no encontrada: Otra");
    }
    CommandContext noWorkbook;
    // Undo looks the sheet up as well, so it fails without a workbook before it restores anything.
    EXPECT_THROW(missing->undo(noWorkbook), std::invalid_argument);
}

TEST_F(AutoFilterCommandsTest, AdoptingRecordsOnlyRowsAlreadyHidden) {
    // Rows 2 to 9 fail "greater than 8". Of the hidden rows, 10 holds 9 and passes, so it is not
    // adopted.
    book.sheet.autofilter = json(R"({"range":"A1:A11","filters":{"0":{"type":"num","op":"gt","a":8}}})");
    book.sheet.hiddenRows = {2, 3, 10};
    session.adoptHiddenRows(book.sheet);
    EXPECT_EQ(session.hiddenRows(book.sheet.id), (std::set<int>{2, 3}));
    EXPECT_TRUE(log.events.empty());
    session.unhideRows(book.sheet);
    // Row 10 was not noted and therefore stays hidden.
    EXPECT_EQ(hidden(), (std::set<int>{10}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"sheet:changed sheet=" + book.sheet.id});
}

}  // namespace
}  // namespace lumicel::edit
