/*
 * Feeds small comment lists to readCommentsPart and compares the whole result as JSON text.
 * notesOf supplies the surrounding part with two fixed authors, so authorId 0 is Contabilidad and
 * 1 is Gerencia. note builds the expected member for one cell, and a case with several notes joins
 * them with commas.
 */
#include "io/xlsx/read/xlsx_comments_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"

namespace lumicel::io::xlsx {
namespace {

std::string notesOf(std::string_view comments) {
    const std::string text =
        "<comments><authors><author>Contabilidad</author><author>Gerencia</author></authors><commentList>" +
        std::string(comments) + "</commentList></comments>";
    xml::ParseOptions options;
    options.keepBlankText = true;
    const xml::ParseResult parsed = xml::parse(text, options);
    EXPECT_NE(parsed.root, nullptr) << text;
    return readCommentsPart(*parsed.root).dump(-1);
}

// Member order must match what the import writes, and text goes in already escaped, hence the
// doubled backslash before n in the cases.
std::string note(std::string_view key, std::string_view author, std::string_view text) {
    return "\"" + std::string(key) + R"(":{"author":")" + std::string(author) + R"(","text":")" + std::string(text) +
           R"(","resolved":false,"kind":"note"})";
}

TEST(XlsxCommentsImportTest, NotesKeyedByAddressWithTheAuthorLineRemoved) {
    // The author line is split over two runs, so it can be found only once the runs are joined.
    const std::string prefixed = "<text><r><t>Contabilidad:</t></r><r><t>\nRevisar total</t></r></text>";
    // The twenty-digit authorId passes 64 bits and falls back to 0, the first author. In the last
    // case a1 repeats A1: the later note replaces the earlier one but keeps its place ahead of B1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<comment ref="b3" authorId="0">)" + prefixed + "</comment>", note("B3", "Contabilidad", "Revisar total")},
        {R"(<comment ref="b3" authorId="1">)" + prefixed + "</comment>",
         note("B3", "Gerencia", "Contabilidad:\\nRevisar total")},
        {R"(<comment ref="$C$10" authorId="0"><text><r><t>Contabilidad: x</t></r></text></comment>)",
         note("C10", "Contabilidad", "Contabilidad: x")},
        {R"(<comment ref=" A1 "><text><t>uno </t><r><rPr/><t>dos</t></r><rPh><t>fon</t></rPh><r><t> tres</t></r></text></comment>)",
         note("A1", "Contabilidad", "uno dos tres")},
        {R"(<comment ref="A1" authorId="1x"><text><t>a</t></text></comment>)", note("A1", "Gerencia", "a")},
        {R"(<comment ref="A1" authorId="-1"><text><t>a</t></text></comment>)", note("A1", "Contabilidad", "a")},
        {R"(<comment ref="A1" authorId="7"/>)", note("A1", "", "")},
        {R"(<comment ref="A1" authorId="99999999999999999999"/>)", note("A1", "Contabilidad", "")},
        {R"(<comment ref="A0"/><comment ref="XFE1"/><comment/>)", ""},
        {R"(<comment ref="A1"><text><t>primera</t></text></comment><comment ref="B1"/>)"
         R"(<comment ref="a1" authorId="1"><text><t>segunda</t></text></comment>)",
         note("A1", "Gerencia", "segunda") + "," + note("B1", "Contabilidad", "")},
    };
    for (const auto& [comments, members] : cases) EXPECT_EQ(notesOf(comments), "{" + members + "}") << comments;
}

}  // namespace
}  // namespace lumicel::io::xlsx
