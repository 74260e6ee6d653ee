/*
 * Checks the comment lookup, the thread rule and the conversion to and from JSON, mostly with
 * malformed or partial records. Reading should fall back to defaults instead of failing, and
 * writing should give an exact member order, which is why whole JSON texts are compared.
 */
#include "edit/cell_comment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::edit {
namespace {

using core::Json;

// std::get throws when the text does not parse, so a typing slip in a test's JSON fails that test.
Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

TEST(CommentKey, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(commentKey("b7"), "B7");
    // Blanks, dollar signs and the non-ASCII letter stay as they are.
    EXPECT_EQ(commentKey(" $aa$10 ñ"), " $AA$10 ñ");
}

TEST(CommentLookup, FindsTheUpperCaseKeyOnly) {
    model::Sheet sheet("s1", "Hoja1");
    // The lower-case "c3" can't be reached, since every lookup is upper-cased, and "B7 " with its
    // blank is a different key from "B7".
    sheet.comments = parse(R"({"B7":{"text":"uno"},"c3":{"text":"oculto"},"B7 ":{"text":"otro"}})");
    for (const char* address : {"B7", "b7"}) {
        const Json* found = commentJsonAt(sheet, address);
        ASSERT_NE(found, nullptr) << address;
        EXPECT_EQ(found->get("text").asString(), "uno");
    }
    for (const char* address : {" B7", "$B$7", "c3", "C3"}) EXPECT_EQ(commentJsonAt(sheet, address), nullptr) << address;
    EXPECT_EQ(commentAt(sheet, "B7")->text, "uno");
    EXPECT_EQ(commentAt(sheet, "D1"), std::nullopt);

    // With comments that are not an object, a lookup finds nothing.
    sheet.comments = Json(Json::Type::Array);
    EXPECT_EQ(commentJsonAt(sheet, "B7"), nullptr);
}

TEST(CommentLookup, AValueThatIsNoObjectGivesTheDefaults) {
    model::Sheet sheet("s1", "Hoja1");
    // A bare text still counts as a comment at A1, but its content is not taken over as the
    // comment's text.
    sheet.comments = parse(R"({"A1":"texto suelto"})");
    const std::optional<CellComment> comment = commentAt(sheet, "a1");
    ASSERT_TRUE(comment.has_value());
    EXPECT_EQ(comment->text, "");
    EXPECT_FALSE(comment->resolved);
    EXPECT_FALSE(comment->isThread());
    EXPECT_FALSE(isThreadComment(*commentJsonAt(sheet, "A1")));
}

TEST(ThreadTest, TheJsonAndTheTypedFormAgree) {
    struct Case {
        const char* json;
        bool thread;
    };
    // "note" beats a reply list. "Thread" with a capital and the number 3 are no known kinds, so
    // there the replies decide, and only an array counts.
    const std::vector<Case> cases{
        {R"({"kind":"thread"})", true},
        {R"({"kind":"note","replies":[]})", false},
        {R"({"kind":"Thread"})", false},
        {R"({"kind":"Thread","replies":[]})", true},
        {R"({"replies":[]})", true},
        {R"({"replies":{}})", false},
        {R"({"kind":3,"replies":[1]})", true},
        {R"({})", false},
        {R"([1])", false},
    };
    for (const Case& c : cases) {
        const Json json = parse(c.json);
        EXPECT_EQ(isThreadComment(json), c.thread) << c.json;
        // The same cases run through the record, so the two versions of the rule cannot drift
        // apart.
        EXPECT_EQ(commentFromJson(json).isThread(), c.thread) << c.json;
    }
}

TEST(CommentFromJson, ReadsResolvedByTruth) {
    // The value is judged by truthiness, not by its type: the text "false" is true because it is
    // not empty, and so are an empty array and an empty object.
    const std::vector<std::pair<const char*, bool>> cases{
        {R"("false")", true}, {R"("")", false}, {"0", false}, {"null", false},
        {"-1", true},         {"[]", true},     {"{}", true}, {"true", true},
    };
    for (const auto& [value, resolved] : cases) {
        const Json comment = parse(std::string(R"({"resolved":)") + value + "}");
        EXPECT_EQ(commentFromJson(comment).resolved, resolved) << value;
    }
    EXPECT_FALSE(commentFromJson(parse("{}")).resolved);
}

TEST(CommentFromJson, DatesAndReplies) {
    EXPECT_EQ(commentFromJson(parse(R"({"date":5})")).date, std::nullopt);
    // An empty date is kept as a date, unlike the number above, which gives none.
    EXPECT_EQ(commentFromJson(parse(R"({"date":""})")).date, std::string());
    EXPECT_EQ(commentFromJson(parse(R"({"replies":{"a":1}})")).replies, std::nullopt);

    // The number given as text is read as empty, and the reply that is just 3 stays in the list as
    // a blank one.
    const CellComment read = commentFromJson(
        parse(R"({"kind":"thread","author":"Ana","text":7,"replies":[3,{"author":"Luis","text":"sí","date":"d"}]})"));
    EXPECT_EQ(read.kind, CommentKind::Thread);
    EXPECT_EQ(read.author, "Ana");
    EXPECT_EQ(read.text, "");
    ASSERT_TRUE(read.replies.has_value());
    ASSERT_EQ(read.replies->size(), 2u);
    EXPECT_EQ((*read.replies)[0].author, "");
    EXPECT_EQ((*read.replies)[0].date, "");
    EXPECT_EQ((*read.replies)[1].text, "sí");
    EXPECT_EQ((*read.replies)[1].date, "d");
}

TEST(CommentToJson, WritesTheMembersInOrder) {
    // The optional members are left out when unset, while these three are always written.
    EXPECT_EQ(commentToJson(CellComment{}).dump(-1), R"({"author":"","text":"","resolved":false})");

    CellComment thread;
    thread.kind = CommentKind::Thread;
    thread.author = "Ana";
    thread.text = "Revisar";
    thread.resolved = true;
    thread.date = "2024-05-01T09:30:00.000Z";
    thread.replies = std::vector<CommentReply>{{"Luis", "Hecho", ""}};
    EXPECT_EQ(commentToJson(thread).dump(-1),
              R"({"author":"Ana","text":"Revisar","resolved":true,"kind":"thread","date":"2024-05-01T09:30:00.000Z",)"
              R"("replies":[{"author":"Luis","text":"Hecho","date":""}]})");

    CellComment note;
    note.kind = CommentKind::Note;
    // An empty reply list is written as an empty array, so it stays distinct from no list.
    note.replies = std::vector<CommentReply>{};
    EXPECT_EQ(commentToJson(note).dump(-1), R"({"author":"","text":"","resolved":false,"kind":"note","replies":[]})");
}

TEST(CommentRoundTrip, NormalisesTheRecord) {
    // The unknown member goes, the mistyped replies, date and author fall back, "sí" reads as
    // true, and the order becomes the fixed one.
    const Json messy = parse(R"({"extra":1,"replies":"x","resolved":"sí","date":2,"author":["a"],"text":"t","kind":"note"})");
    EXPECT_EQ(commentToJson(commentFromJson(messy)).dump(-1),
              R"({"author":"","text":"t","resolved":true,"kind":"note"})");
}

}  // namespace
}  // namespace lumicel::edit
