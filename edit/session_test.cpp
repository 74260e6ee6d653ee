/*
 * Checks a Session through its public calls and the events on its bus: construction and repair,
 * switching and deleting sheets, path and flag, replacing documents, selections, and undo. The
 * SessionTest fixture records the events in one log, so the tests compare order as well as
 * content. A change announced on the workbook's own bus passes through the session, which sets the
 * modified flag and then forwards it. SessionEditingTest adds commands that write to column 1 and
 * erase on undo.
 */
#include "edit/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/test_commands.h"
#include "edit/test_events.h"
#include "io/native_document.h"

namespace lumicel::edit {
namespace {

using model::CellRange;
using test_support::EventLog;
using Lines = std::vector<std::string>;

model::Cell formulaCell(std::string formula) {
    model::Cell cell;
    cell.formula = std::move(formula);
    return cell;
}

// One log holds the session's own events beside those forwarded from the workbook, which lets a
// test see which came first.
const std::initializer_list<std::string_view> kSessionEvents{
    "session:modified", "session:path",  "session:active-sheet", "selection:changed", "workbook:loaded",
    "cell:changed",     "sheet:changed", "sheets:changed",       "undo:changed"};

TEST(SessionConstruction, AddsASheetToAnEmptyWorkbookWithoutMarkingItModified) {
    Session session(model::Workbook("Libro"), "");
    ASSERT_EQ(session.workbook().sheets().size(), 1u);
    EXPECT_EQ(session.workbook().sheets().front()->name, "Hoja1");
    EXPECT_EQ(session.workbook().activeSheetId, session.workbook().sheets().front()->id);
    EXPECT_FALSE(session.isModified());
}

// An unset id and an id no sheet has get the same repair. The first sheet is hidden to show that
// the fallback takes it regardless of visibility.
TEST(SessionConstruction, RepairsAnUnsetOrUnknownActiveSheet) {
    for (const std::optional<std::string>& activeId : {std::optional<std::string>(), std::optional<std::string>("s99")}) {
        model::Workbook workbook = model::Workbook::createDefault("Libro");
        workbook.ownedSheets.front()->state = model::SheetVisibility::Hidden;
        const std::string firstId = workbook.ownedSheets.front()->id;
        workbook.activeSheetId = activeId;
        Session session(std::move(workbook), "libro.lumicel");
        EXPECT_EQ(session.workbook().activeSheetId, firstId);
        EXPECT_EQ(session.activeSheetId(), firstId);
        EXPECT_EQ(session.path(), "libro.lumicel");
    }
}

TEST(SessionConstruction, RecalculatesOnceWithTheBusSuspended) {
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.ownedSheets.front();
    sheet.setCell(1, 1, model::Cell::makeNumber(4, 0));
    sheet.setCell(2, 1, formulaCell("=A1*10"));
    // The bus travels with the workbook into the session.
    int recalculations = 0;
    // Subscribed before the move, so a recalculation heard during construction would be counted.
    // The count stays 0 until the explicit recalculateAll raises it to 1.
    workbook.bus->subscribe("cells:changed", [&](const model::Event&) { ++recalculations; });
    Session session(std::move(workbook), "");
    const model::Sheet& first = *session.workbook().sheets().front();
    // A1 * 10 with 4 in A1 gives 40, so the recalculation did run although nothing was heard.
    EXPECT_EQ(first.valueAt(2, 1), model::CellValue(40.0));
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(recalculations, 0);
    session.engine().recalculateAll();
    EXPECT_EQ(recalculations, 1);
    EXPECT_TRUE(session.isModified());
    session.clearModified();

    // The workbook's bus delivers again afterwards.
    EventLog log(session.bus(), {"cell:changed"});
    session.workbook().bus->emitCellChanged(first.id, "A1");
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_TRUE(session.isModified());
}

TEST(SessionConstruction, TheDefaultSessionHoldsThreeSheets) {
    Session session;
    EXPECT_EQ(session.workbook().name, "Libro1.xlsx");
    ASSERT_EQ(session.workbook().sheets().size(), 3u);
    EXPECT_EQ(session.activeSheet().name, "Hoja1");
    EXPECT_EQ(session.path(), "");
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : session(model::Workbook::createDefault("Libro1.xlsx"), "libro.lumicel"), log(session.bus(), kSessionEvents) {}

    model::Workbook& workbook() { return session.workbook(); }
    model::Sheet& sheetAt(std::size_t i) { return *workbook().sheets().at(i); }

    // Declared before the log, which subscribes to its bus; the log is then also destroyed first,
    // while that bus still exists.
    Session session;
    EventLog log;
};

// Two changes give a single "session:modified", published ahead of the first forwarded event; the
// second change finds the flag already set.
TEST_F(SessionTest, TheFirstChangeMarksTheDocumentModifiedBeforeItIsForwarded) {
    workbook().bus->emitCellChanged(sheetAt(0).id, "B2");
    workbook().bus->emitCellChanged(sheetAt(0).id, "B3");
    EXPECT_EQ(log.lines(), (Lines{"session:modified value=1", "cell:changed sheet=s1", "cell:changed sheet=s1"}));
    EXPECT_EQ(log.events[1].addresses, Lines{"B2"});
}

// Zoom and editor mode are view state: forwarded like cell changes, but the flag stays false.
TEST_F(SessionTest, EditorEventsAreForwardedWithoutMarkingTheDocument) {
    EventLog zoom(session.bus(), {"zoom:changed", "editor:mode"});
    workbook().bus->emitZoomChanged(1.5);
    workbook().bus->emitEditorMode("edit");
    EXPECT_EQ(zoom.lines(), (Lines{"zoom:changed value=1.5", "editor:mode text=edit"}));
    EXPECT_FALSE(session.isModified());
}

TEST_F(SessionTest, SwitchingTheActiveSheet) {
    // Choosing the sheet that is already active succeeds and publishes nothing.
    EXPECT_EQ(session.setActiveSheet(sheetAt(0).id), std::nullopt);
    EXPECT_TRUE(log.events.empty());

    EXPECT_EQ(session.setActiveSheet(sheetAt(1).id), std::nullopt);
    EXPECT_EQ(log.lines(), (Lines{"session:active-sheet sheet=s2", "selection:changed sheet=s2 text=A1"}));
    EXPECT_EQ(&session.activeSheet(), &sheetAt(1));
    EXPECT_EQ(session.history().context().selection, session.selection("s2"));

    EXPECT_EQ(session.setActiveSheet("s9"), "No existe la hoja con id \"s9\"");
    EXPECT_EQ(session.activeSheetId(), "s2");
}

TEST_F(SessionTest, DeletingTheActiveSheetMovesTheSessionToTheNewActiveSheet) {
    const std::string deletedId = sheetAt(0).id;
    // Creates the sheet's selection if needed, so that the deletion has one to drop.
    ASSERT_NE(session.selection(deletedId), nullptr);
    auto deleted = workbook().deleteSheet(deletedId);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<model::Sheet>>(deleted));
    const std::string nowActive = workbook().activeSheet()->id;
    // The session has already moved to the new active sheet when "sheets:changed" goes out, so
    // listeners of that event find a sheet that exists.
    EXPECT_EQ(log.lines(), (Lines{"session:active-sheet sheet=" + nowActive,
                                  "selection:changed sheet=" + nowActive + " text=A1", "session:modified value=1",
                                  "sheets:changed"}));
    EXPECT_EQ(session.selection(deletedId), nullptr);
    EXPECT_EQ(session.history().context().selection, session.selection(nowActive));
}

TEST_F(SessionTest, DeletingAnotherSheetDropsItsSelectionFromTheHistoryToo) {
    // Visiting the sheet and returning gives it a selection while the history's context belongs to
    // the first sheet again.
    session.setActiveSheet(sheetAt(1).id);
    session.setActiveSheet(sheetAt(0).id);
    const std::string otherId = sheetAt(1).id;
    ASSERT_NE(session.selection(otherId), nullptr);
    auto deleted = workbook().deleteSheet(otherId);
    EXPECT_EQ(session.selection(otherId), nullptr);
    EXPECT_EQ(session.history().context().selection, session.selection(sheetAt(0).id));
}

TEST_F(SessionTest, PathAndSavedState) {
    // The fixture opened with this path, so setting it again is no change and no event.
    session.setPath("libro.lumicel");
    EXPECT_TRUE(log.events.empty());

    session.markModified();
    session.markSaved("otro.lumicel");
    EXPECT_EQ(log.lines(), (Lines{"session:modified value=1", "session:path text=otro.lumicel",
                                  "session:modified value=0"}));
    log.clear();
    session.markSaved("otro.lumicel");
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(session.path(), "otro.lumicel");

    session.markModified();
    session.clearModified();
    session.clearModified();
    EXPECT_EQ(log.lines(), (Lines{"session:modified value=1", "session:modified value=0"}));
}

TEST_F(SessionTest, ReplacingTheDocumentWithTheSamePath) {
    session.markModified();
    log.clear();
    session.replaceDocument(model::Workbook::createDefault("Nuevo"), "libro.lumicel");
    // An unchanged path publishes no "session:path". The cleared flag is announced after
    // "workbook:loaded", when the new workbook is in place.
    EXPECT_EQ(log.lines(), (Lines{"workbook:loaded", "session:modified value=0"}));
    EXPECT_EQ(session.workbook().name, "Nuevo");
    EXPECT_FALSE(session.isModified());

    // The new workbook's events reach the session.
    session.workbook().bus->emitSheetChanged("s1");
    EXPECT_TRUE(session.isModified());
}

TEST_F(SessionTest, NewDocumentClearsThePath) {
    session.newDocument("Libro2.xlsx");
    // The path event carries no text because the path is now empty; the document was unmodified,
    // so no flag event follows.
    EXPECT_EQ(log.lines(), (Lines{"workbook:loaded", "session:path"}));
    EXPECT_EQ(session.path(), "");
    EXPECT_EQ(session.workbook().name, "Libro2.xlsx");
}

TEST_F(SessionTest, LoadingDocuments) {
    session.markModified();
    log.clear();
    // A text the reader rejects must leave workbook, path and flag as they were, and publish
    // nothing.
    EXPECT_EQ(session.loadDocument("not json", "x.lumicel").has_value(), true);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(session.path(), "libro.lumicel");
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(session.workbook().name, "Libro1.xlsx");

    model::Workbook other = model::Workbook::createDefault("Cargado");
    EXPECT_EQ(session.loadDocument(io::workbookToText(other, -1), "cargado.lumicel"), std::nullopt);
    EXPECT_EQ(session.workbook().name, "Cargado");
    EXPECT_EQ(session.path(), "cargado.lumicel");
    EXPECT_FALSE(session.isModified());
}

TEST(SessionFromJson, BuildsASessionOrPassesTheReadersMessage) {
    auto failed = Session::fromJson("[1,", "x");
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    auto direct = io::workbookFromText("[1,");
    ASSERT_TRUE(std::holds_alternative<std::string>(direct));
    EXPECT_EQ(std::get<std::string>(failed), std::get<std::string>(direct));

    auto built = Session::fromJson(io::workbookToText(model::Workbook::createDefault("Leído"), -1), "a/b.json");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Session>>(built));
    const Session& session = *std::get<std::unique_ptr<Session>>(built);
    EXPECT_EQ(session.workbook().name, "Leído");
    EXPECT_EQ(session.path(), "a/b.json");
}

TEST_F(SessionTest, ASelectionIsBuiltFromWhatItsSheetStores) {
    model::Sheet& sheet = sheetAt(1);
    sheet.selections = {"A1:B3", "D2:E4"};
    // E4 lies in the last range D2:E4, so it stays active and becomes the anchor too.
    sheet.activeCell = "E4";
    const Selection* selection = session.selection(sheet.id);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->ranges(), (std::vector<CellRange>{CellRange{1, 1, 3, 2}, CellRange{2, 4, 4, 5}}));
    EXPECT_EQ(selection->active(), (CellPosition{4, 5}));
    EXPECT_EQ(selection->anchor(), (CellPosition{4, 5}));
    EXPECT_EQ(Session::selectionText(*selection), "A1:B3,D2:E4");
    // Building a selection on first use is not a change to announce, and an unknown id yields
    // null.
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(session.selection("s42"), nullptr);
}

TEST_F(SessionTest, StoredCellsWithoutParsableRanges) {
    struct Case {
        std::vector<std::string> selections;
        std::string activeCell;
        CellPosition active;
    };
    // " C7 " parses despite its blanks as row 7, column 3; with nothing parsable the selection
    // stays at A1; an empty list leaves B2 to decide.
    const std::vector<Case> cases{{{"zz"}, " C7 ", {7, 3}}, {{"nada"}, "??", {1, 1}}, {{}, "B2", {2, 2}}};
    for (const Case& c : cases) {
        // A selection is built once per sheet and kept, so each case needs a session of its own.
        Session fresh;
        model::Sheet& sheet = *fresh.workbook().sheets().at(1);
        sheet.selections = c.selections;
        sheet.activeCell = c.activeCell;
        const Selection* selection = fresh.selection(sheet.id);
        EXPECT_EQ(selection->active(), c.active) << c.activeCell;
        EXPECT_EQ(selection->ranges(), (std::vector<CellRange>{CellRange{c.active.row, c.active.col, c.active.row,
                                                                            c.active.col}}));
    }
}

TEST(SessionSelections, StoreSelectionsWritesTheActiveCellAndRanges) {
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    workbook.ownedSheets.front()->selections = {"A1:B2"};
    // C5 lies outside A1:B2, so the active cell falls back to the top left corner and is stored as
    // A1.
    workbook.ownedSheets.front()->activeCell = "C5";
    workbook.ownedSheets.at(2)->activeCell = "Z9";
    Session session(std::move(workbook), "");
    session.storeSelections();
    const model::Sheet& first = *session.workbook().sheets().front();
    EXPECT_EQ(first.activeCell, "A1");
    EXPECT_EQ(first.selections, Lines{"A1:B2"});
    // Without a selection a sheet keeps what it stores.
    EXPECT_EQ(session.workbook().sheets().at(2)->activeCell, "Z9");

    // C4 is selected, shift extends it to E6, and ctrl adds I9 as a second range, which takes the
    // active cell.
    session.activeSelection().select(4, 3, {});
    session.activeSelection().select(6, 5, {.shift = true});
    session.activeSelection().select(9, 9, {.ctrl = true});
    // No storeSelections call follows the selecting, so the new ranges in the result show that
    // toJson stores them itself.
    const core::Json document = session.toJson();
    const core::Json& stored = document.get("sheets").at(0);
    EXPECT_EQ(stored.get("activeCell").asString(), "I9");
    EXPECT_EQ(stored.get("selections").dump(-1), R"(["C4:E6","I9"])");
}

TEST_F(SessionTest, SelectionChangesAreAnnouncedWithTheSheetAndText) {
    Selection& selection = session.activeSelection();
    // Row 3, column 2 is B3; adding row 5 with ctrl appends "5:5". Each step is announced, and
    // neither marks the document modified.
    selection.select(3, 2, {});
    selection.selectRow(5, {.ctrl = true});
    EXPECT_EQ(log.lines(),
              (Lines{"selection:changed sheet=s1 text=B3", "selection:changed sheet=s1 text=B3,5:5"}));
    EXPECT_FALSE(session.isModified());
}

class SessionEditingTest : public SessionTest {
protected:
    // The command stays in the history after this call returns, so its functions copy the row,
    // value and sheet id and look the sheet up again on each run.
    void setCell(int row, double value) {
        const std::string sheetId = session.activeSheetId();
        session.execute(makeFunctionCommand(
            "Escribir",
            [=](CommandContext& c) { c.workbook->sheetById(sheetId)->setCell(row, 1, model::Cell::makeNumber(value, 0)); },
            [=](CommandContext& c) { c.workbook->sheetById(sheetId)->eraseCell(row, 1); }));
    }
};

TEST_F(SessionEditingTest, CommandsMarkTheDocumentAndAnnounceTheHistory) {
    setCell(1, 5);
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(session.history().undoLabel(), "Escribir");
    EXPECT_EQ(log.lines().back(), "undo:changed");
    EXPECT_TRUE(session.undo());
    EXPECT_EQ(sheetAt(0).findCell(1, 1), nullptr);
    EXPECT_TRUE(session.redo());
    EXPECT_NE(sheetAt(0).findCell(1, 1), nullptr);
    EXPECT_FALSE(session.redo());
}

TEST_F(SessionEditingTest, UndoReturnsToTheSheetAndSelectionOfTheStep) {
    // Row 4, column 4 is recorded with the step; undo has to switch from the third sheet back to
    // s1 before it can restore D4 there.
    session.activeSelection().select(4, 4, {});
    setCell(1, 5);
    session.setActiveSheet(sheetAt(2).id);
    log.clear();
    EXPECT_TRUE(session.undo());
    EXPECT_EQ(session.activeSheetId(), sheetAt(0).id);
    EXPECT_EQ(session.activeSelection().active(), (CellPosition{4, 4}));
    EXPECT_EQ(log.lines().at(0), "session:active-sheet sheet=s1");
}

TEST_F(SessionEditingTest, TheHistoryKeepsAHundredSteps) {
    // 101 steps exceed the limit of 100 by one, so the oldest is dropped: row 1 keeps its value
    // after the last undo while row 2 is erased.
    for (int row = 1; row <= 101; ++row) setCell(row, row);
    int undone = 0;
    while (session.undo()) ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_NE(sheetAt(0).findCell(1, 1), nullptr);
    EXPECT_EQ(sheetAt(0).findCell(2, 1), nullptr);
}

TEST_F(SessionEditingTest, AFailingCommandLeavesTheDocumentUnmodified) {
    std::vector<int> trace;
    // The exception reaches the caller, and a command that failed to run neither enters the
    // history nor sets the flag.
    EXPECT_THROW(session.execute(std::make_unique<test_support::LogCommand>(trace, 1,
                                                                            test_support::LogCommand::Fails::OnExecute)),
                 std::runtime_error);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.history().undoLabel(), std::nullopt);
}

TEST_F(SessionTest, EngineInputMarksTheDocumentModified) {
    // The text "=2+3" is taken as a formula and gives 5. No command is involved, yet the flag is
    // set.
    const auto result = session.engine().setCellInput(sheetAt(0), 1, 1, model::CellValue(std::string("=2+3")));
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(sheetAt(0).valueAt(1, 1), model::CellValue(5.0));
    EXPECT_TRUE(session.isModified());
}

}  // namespace
}  // namespace lumicel::edit
