/*
 * Checks that shared strings read the same whichever road is taken. Each case builds the XML of a
 * part, packs it into an archive in memory and reads it with readSharedStrings under the settings
 * of one road. The result is flattened to a line of text, and the line from the expat road is what
 * every road has to match.
 */
#include "io/xlsx/read/scan/xlsx_shared_strings_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The part's items on each road: expat alone, scanned on one thread, and
// scanned in chunks of a few sizes on every core.
struct Road {
    std::string_view name;
    bool scan;
    std::size_t chunkBytes;
};
// Expat has to stay first, since both tests take their expected result from index 0. With one-byte
// chunks, input of two bytes or more is already long enough to be tried in chunks.
const Road kRoads[] = {
    {"expat", false, 0}, {"one_thread", true, 0}, {"chunks_of_one_byte", true, 1},
    {"chunks_of_200_bytes", true, 200}, {"chunks_as_read", true, XlsxReadOptions{}.chunkBytes},
};

// Brackets around each string keep empty items and blanks at the edges visible when two roads
// differ.
std::string describe(const SharedStrings& read) {
    std::string text = "outcome " + std::to_string(static_cast<int>(read.outcome)) + " cut " +
                       std::to_string(read.cut) + " items " + std::to_string(read.strings.size()) + ":";
    for (std::size_t index = 0; index < read.strings.size(); ++index) text += " [" + read.strings.at(index).str() + "]";
    return text;
}

std::string readOn(const Road& road, const std::string& part, std::size_t maxStrings) {
    const std::string bytes = testsupport::package({{"sst.xml", part}});
    const auto archive = zip::openArchive(bytes, zip::Limits{1u << 30, 1u << 30, 0, 0});
    if (!archive) return "no archive";
    return describe(readSharedStrings(*archive, "sst.xml", maxStrings, road.scan, road.chunkBytes));
}

// Cycles through six forms an item can take, numbering those with a `{}` so that a lost or swapped
// item shows. `between` goes in once, after the item at index count / 2: with 500 items, 251 stand
// before it and 249 after, leaving ordinary items on both sides.
std::string manyItems(int count, std::string_view between = "") {
    const std::vector<std::string> forms = {
        "<si><t>item {}</t></si>",
        "<si><t xml:space=\"preserve\"> spaced {} </t></si>",
        "<si><r><rPr><b/></rPr><t>rich</t></r><r><t> {}</t></r></si>",
        "<si><t>a&amp;b&#233; {}</t><phoneticPr fontId=\"1\" type=\"noConversion\"/></si>",
        "<si/>",
        "\n  <si>\n    <t>indented {}</t>\n  </si>",
    };
    std::string items;
    for (int i = 0; i < count; ++i) {
        std::string item = forms[static_cast<std::size_t>(i) % forms.size()];
        if (const std::size_t at = item.find("{}"); at != std::string::npos) item.replace(at, 2, std::to_string(i));
        items += item;
        if (i == count / 2) items += between;
    }
    return items;
}

TEST(SharedStringsChunksTest, EveryRoadReadsTheSameItems) {
    // The declared counts of 9 match none of the cases, so the roads must also agree when the
    // counts are wrong.
    const std::string sst = "<sst xmlns=\"" + std::string(kMain) + "\" count=\"9\" uniqueCount=\"9\">";
    const struct {
        std::string_view name;
        std::string part;
    } cases[] = {
        {"writers_forms", sst + manyItems(3000) + "</sst>"},
        {"item_cut_to_a_cells_most", sst + manyItems(500, "<si><t>" + std::string(40000, 'y') + "</t></si>") + "</sst>"},
        {"comment_among_items", sst + manyItems(500, "<!-- <si><t>no</t></si> -->") + "</sst>"},
        {"cdata_among_items", sst + manyItems(500, "<si><t><![CDATA[<si>x</si>]]></t></si>") + "</sst>"},
        {"prefixed", "<x:sst xmlns:x=\"" + std::string(kMain) + "\">" + [] {
             std::string items;
             // A prefixed item does not contain the text `<si` that chunks are cut at.
             for (int i = 0; i < 400; ++i) items += "<x:si><x:t>p" + std::to_string(i) + "</x:t></x:si>";
             return items;
         }() + "</x:sst>"},
        {"other_element_among_items", sst + manyItems(500, "<extLst/>") + "</sst>"},
        {"truncated", sst + manyItems(500)},
        {"malformed_after_items", sst + manyItems(500) + "</sst><x>"},
    };
    for (const auto& sample : cases) {
        // No result is written out here, so a case checks agreement with expat, failed outcomes
        // included, and not a fixed list of strings.
        const std::string expected = readOn(kRoads[0], sample.part, kMaxSharedStrings);
        for (const Road& road : kRoads)
            EXPECT_EQ(readOn(road, sample.part, kMaxSharedStrings), expected) << sample.name << " on " << road.name;
    }
}

TEST(SharedStringsChunksTest, TheCapHoldsWhereverTheChunksEnd) {
    const std::string part = "<sst>" + manyItems(600) + "</sst>";
    // The part holds 600 items, so 599 is passed only by the last one, 299 is passed midway and
    // 600 is met exactly.
    for (const std::size_t cap : {std::size_t{1}, std::size_t{299}, std::size_t{599}, std::size_t{600}}) {
        const std::string expected = readOn(kRoads[0], part, cap);
        // Position 0 means the line starts with outcome 0, expected only when the cap admits all
        // 600 items.
        EXPECT_EQ(expected.find("outcome 0"), cap == 600 ? 0 : std::string::npos) << cap;
        for (const Road& road : kRoads) EXPECT_EQ(readOn(road, part, cap), expected) << cap << " on " << road.name;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
