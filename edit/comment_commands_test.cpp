/*
 * Runs the comment factories against a default workbook and compares the resulting JSON as compact
 * text, so member order is checked along with the values. Most commands go through a
 * CommandHistory, which lets the tests undo and redo them, while an event log records the sheet
 * changes announced on the workbook's bus. Several tests change the comments behind the history's
 * back to pin down what undo restores. The last test works without the fixture, since it needs a
 * context that has no workbook.
 */
#include "edit/comment_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "edit/cell_comment.h"
#include "edit/command_history.h"
#include "edit/test_events.h"

namespace lumicel::edit {
namespace {

using core::Json;
using Lines = std::vector<std::string>;

// std::get throws when the parse result holds something other than a Json, so a malformed literal
// fails its test at once.
Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

class CommentCommandsTest : public ::testing::Test {
protected:
    CommentCommandsTest()
        : workbook(model::Workbook::createDefault("Libro")),
          sheet(*workbook.ownedSheets.front()),
          history(CommandContext{&workbook, nullptr}, 100),
          log(*workbook.bus, {"sheet:changed"}) {}

    void setComments(std::string_view text) { sheet.comments = parse(text); }
    std::string comments() const { return sheet.comments.dump(-1); }
    std::string commentText(std::string_view address) const {
        const Json* comment = commentJsonAt(sheet, address);
        return comment ? comment->dump(-1) : "<none>";
    }
    // The assertion leaves just this helper when the command is null; the calling test goes on
    // with its own checks.
    void run(std::unique_ptr<Command> command) {
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->label(), "Comentario");
        history.execute(std::move(command));
    }

    // Declared first because the members below refer to it: they are initialized after it and
    // destroyed before it.
    model::Workbook workbook;
    model::Sheet& sheet;
    CommandHistory history;
    test_support::EventLog log;
};

TEST_F(CommentCommandsTest, FactoriesWithNothingToDoGiveNoCommand) {
    setComments(R"({"B2":{"kind":"thread","text":"hilo"}})");
    EXPECT_EQ(deleteComment(sheet, "A1"), nullptr);
    EXPECT_EQ(toggleCommentResolved(sheet, "A1"), nullptr);
    // Each character here is a blank, and A1 has no note to remove.
    EXPECT_EQ(setNote(sheet, "A1", " \t\u00a0\ufeff", "Ana"), nullptr);
    // The lower-case address still finds the thread at B2, which a note must not replace.
    EXPECT_EQ(setNote(sheet, "b2", "nota", "Ana"), nullptr);
    EXPECT_EQ(setNote(sheet, "B2", "  ", "Ana"), nullptr);
    // A blank reply gives no command even though the thread exists.
    EXPECT_EQ(replyToComment(sheet, "B2", "\u3000\n", "Ana", std::nullopt), nullptr);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(CommentCommandsTest, ABlankNoteRemovesTheNote) {
    setComments(R"({"A1":{"author":"Ana","text":"x"},"C3":{"text":"y"}})");
    run(setNote(sheet, "a1", "\u00a0 \ufeff", "Luis"));
    EXPECT_EQ(comments(), R"({"C3":{"text":"y"}})");
    history.undo();
    EXPECT_EQ(comments(), R"({"A1":{"author":"Ana","text":"x"},"C3":{"text":"y"}})");
}

// Covers a usable author, an empty one, a number and a missing one. Just the first survives; the
// other three fall back to "Luis". The first case also shows that date and kind are dropped.
TEST_F(CommentCommandsTest, SettingANoteKeepsOnlyANonEmptyExistingAuthor) {
    struct Case {
        const char* existing;
        const char* expected;
    };
    const std::vector<Case> cases{
        {R"({"author":"Ana","text":"x","date":"d","kind":"note"})", R"({"author":"Ana","text":"Nuevo","resolved":false})"},
        {R"({"author":"","text":"x"})", R"({"author":"Luis","text":"Nuevo","resolved":false})"},
        {R"({"author":4,"text":"x"})", R"({"author":"Luis","text":"Nuevo","resolved":false})"},
        {R"({"text":"x"})", R"({"author":"Luis","text":"Nuevo","resolved":false})"},
    };
    for (const Case& c : cases) {
        sheet.comments = Json(Json::Type::Object);
        sheet.comments.set("D4", parse(c.existing));
        run(setNote(sheet, "D4", "  Nuevo\t", "Luis"));
        EXPECT_EQ(commentText("D4"), c.expected) << c.existing;
    }
    sheet.comments = Json(Json::Type::Object);
    // With no existing comment and an empty author given, the empty author is stored as it is.
    run(setNote(sheet, "E5", "Hola", ""));
    EXPECT_EQ(commentText("E5"), R"({"author":"","text":"Hola","resolved":false})");
}

TEST_F(CommentCommandsTest, TogglingTurnsANoteIntoAResolvedThread) {
    setComments(R"({"A1":{"author":"Ana","text":"x","resolved":false}})");
    run(toggleCommentResolved(sheet, "A1"));
    // "resolved" keeps its place and "kind" is appended, because setting an existing member does
    // not move it.
    EXPECT_EQ(commentText("A1"), R"({"author":"Ana","text":"x","resolved":true,"kind":"thread"})");
    run(toggleCommentResolved(sheet, "A1"));
    EXPECT_EQ(commentText("A1"), R"({"author":"Ana","text":"x","resolved":false,"kind":"thread"})");

    // The string "no" is truthy, so the comment counts as resolved and toggles to false.
    setComments(R"({"A1":{"resolved":"no","kind":"note"}})");
    run(toggleCommentResolved(sheet, "A1"));
    EXPECT_EQ(commentText("A1"), R"({"resolved":false,"kind":"thread"})");

    // A comment that is no object contributes nothing: the thread starts empty, and its missing
    // "resolved" toggles to true.
    setComments(R"({"A1":"suelto"})");
    run(toggleCommentResolved(sheet, "A1"));
    EXPECT_EQ(commentText("A1"), R"({"kind":"thread","resolved":true})");
}

TEST_F(CommentCommandsTest, ReplyingAppendsToTheThread) {
    setComments(R"({"A1":{"author":"Ana","text":"x","resolved":false}})");
    // The text loses its outer blanks while the author keeps them.
    run(replyToComment(sheet, "A1", " Hecho ", " Luis ", std::string("2024-05-01T09:30:00.000Z")));
    EXPECT_EQ(commentText("A1"), R"({"author":"Ana","text":"x","resolved":false,"kind":"thread",)"
                                 R"("replies":[{"author":" Luis ","text":"Hecho","date":"2024-05-01T09:30:00.000Z"}]})");

    // The string under "replies" gives way to an array in the same position, and the empty date is
    // not replaced by the current time.
    setComments(R"({"A1":{"kind":"note","replies":"x","text":"t"}})");
    run(replyToComment(sheet, "A1", "R", "Eva", std::string()));
    EXPECT_EQ(commentText("A1"), R"({"kind":"thread","replies":[{"author":"Eva","text":"R","date":""}],"text":"t"})");
}

TEST_F(CommentCommandsTest, ReplyingToAnEmptyCellStartsAThread) {
    run(replyToComment(sheet, "F6", "Primero", "Ana", std::string("d1")));
    EXPECT_EQ(commentText("F6"),
              R"({"kind":"thread","author":"Ana","text":"Primero","date":"d1","replies":[],"resolved":false})");
}

TEST_F(CommentCommandsTest, AReplyWithoutADateIsStampedInUtc) {
    run(replyToComment(sheet, "A1", "x", "Ana", std::nullopt));
    const std::string date = commentJsonAt(sheet, "A1")->get("date").asString();
    // The value depends on the clock, so just its shape is checked. In 2024-05-01T09:30:00.000Z
    // the T is at index 10, the dot at 19 and the Z closes the 24 characters.
    ASSERT_EQ(date.size(), 24u) << date;
    EXPECT_EQ(date[10], 'T');
    EXPECT_EQ(date[19], '.');
    EXPECT_EQ(date.back(), 'Z');
}

TEST_F(CommentCommandsTest, ReplyTextIsTrimmedAndInvalidUtf8Replaced) {
    run(replyToComment(sheet, "A1", "\u2003 a\xff b \u205f", "\xff", std::string("d")));
    // Trimming decodes the text, so its stray byte turns into U+FFFD; the author is not decoded
    // and keeps the raw byte.
    EXPECT_EQ(commentJsonAt(sheet, "A1")->get("text").asString(), "a\uFFFD b");
    EXPECT_EQ(commentJsonAt(sheet, "A1")->get("author").asString(), "\xff");
}

TEST_F(CommentCommandsTest, UndoPutsCommentsBackAtTheirPlace) {
    const std::string five = R"({"A1":{"text":"1"},"A2":{"text":"2"},"A3":{"text":"3"},"A4":{"text":"4"},)"
                             R"("A5":{"text":"5"}})";
    setComments(five);
    run(setNote(sheet, "A3", "tres", "Ana"));
    // Overwriting leaves A3 at index 2. Undo erases it and inserts the old value at 2 again,
    // between A2 and A4.
    EXPECT_EQ(sheet.comments.asObject()[2].first, "A3");
    history.undo();
    EXPECT_EQ(comments(), five);

    // B9 had no earlier entry, so undo has nothing to insert after erasing it.
    run(setNote(sheet, "B9", "nueva", "Ana"));
    history.undo();
    EXPECT_EQ(comments(), five);

    run(deleteComment(sheet, "A4"));
    EXPECT_EQ(commentText("A4"), "<none>");
    history.undo();
    EXPECT_EQ(comments(), five);

    // Fewer members than the old position: the comment goes to the end.
    run(deleteComment(sheet, "A4"));
    // A4 was saved with index 3. Once these three are gone just A5 remains, so the index is cut to
    // 1 and A4 lands behind it.
    sheet.comments.erase("A1");
    sheet.comments.erase("A2");
    sheet.comments.erase("A3");
    history.undo();
    EXPECT_EQ(comments(), R"({"A5":{"text":"5"},"A4":{"text":"4"}})");
}

TEST_F(CommentCommandsTest, ExecuteReplacesCommentsThatAreNoObject) {
    sheet.comments = Json(Json::Type::Array);
    run(makeCommentCommand(sheet, "A1", parse(R"({"text":"x"})")));
    EXPECT_EQ(comments(), R"({"A1":{"text":"x"}})");
    // A null comment removes the entry but leaves the object itself in place.
    run(makeCommentCommand(sheet, "A1", Json()));
    EXPECT_EQ(comments(), "{}");
}

TEST_F(CommentCommandsTest, EachRunAnnouncesOneSheetChange) {
    run(setNote(sheet, "A1", "x", "Ana"));
    history.undo();
    history.redo();
    // One line each for execute, undo and redo.
    EXPECT_EQ(log.lines(), (Lines{"sheet:changed sheet=s1", "sheet:changed sheet=s1", "sheet:changed sheet=s1"}));

    log.clear();
    // Without a bus the undo still changes the comments; it just announces nothing.
    sheet.bus = nullptr;
    history.undo();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(comments(), "{}");
}

TEST_F(CommentCommandsTest, RedoRemembersTheStateFoundAtThatMoment) {
    run(setNote(sheet, "A1", "x", "Ana"));
    history.undo();
    // The first run found no comment at A1. The redo finds this one at index 1 and saves it, so
    // the second undo brings it back behind Z1.
    setComments(R"({"Z1":{},"A1":{"text":"entretanto"}})");
    history.redo();
    history.undo();
    EXPECT_EQ(comments(), R"({"Z1":{},"A1":{"text":"entretanto"}})");
}

// The command keeps the sheet's id, so a deleted sheet is found missing
// instead of being used after it was freed.
TEST_F(CommentCommandsTest, RunningAfterTheSheetIsDeletedFailsCleanly) {
    model::Sheet& second = *workbook.ownedSheets.at(1);
    // Copied because the reference to the sheet dangles once the sheet is destroyed below.
    const std::string secondId = second.id;
    run(setNote(second, "A1", "x", "Ana"));
    auto removed = workbook.deleteSheet(secondId);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<model::Sheet>>(removed));
    // Deleting hands the sheet over to the caller; this reset is what destroys it.
    std::get<std::unique_ptr<model::Sheet>>(removed).reset();

    try {
        history.undo();
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "No existe la hoja con id \"" + secondId + "\"");
    }
    // The failed undo leaves the command as the next one to undo.
    EXPECT_EQ(history.undoLabel(), "Comentario");
}

TEST(CommentCommandsWithoutWorkbook, RefuseToRun) {
    // Building the command needs just a sheet; the workbook matters when it runs.
    model::Sheet sheet("s1", "Hoja1");
    auto command = setNote(sheet, "A1", "x", "Ana");
    CommandContext context;
    try {
        command->execute(context);
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Comment command executed without a workbook in the context");
    }
    // The workbook check comes before any write, so the comments stay empty.
    EXPECT_EQ(sheet.comments.dump(-1), "{}");
}

}  // namespace
}  // namespace lumicel::edit
