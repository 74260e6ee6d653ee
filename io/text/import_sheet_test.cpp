/*
 * Pins the results of the helpers that every importer shares: the style table, column widths,
 * escape decoding, cutting by UTF-16 units and sheet naming. Most tests walk a table of inputs and
 * expected results and stream the input or its size, so a failure tells which row broke. The
 * naming tests also depend on state: the set of used keys grows with each call, so reordering the
 * calls changes the names expected.
 */
#include "io/text/import_sheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/sheet_name.h"

namespace lumicel::io {
namespace {

TEST(DefaultImportStyles, FourStylesOverTheDefault) {
    const model::StyleTable table = defaultImportStyles();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.style(0), model::defaultStyle());
    // The argument passed to asBool is the opposite of the result expected, here and for style 2
    // below, so merely getting it back would fail the test.
    EXPECT_TRUE(table.style(1).get("font").get("bold").asBool(false));
    EXPECT_EQ(table.style(1).get("fill").dump(-1), R"({"type":"solid","color":"#E7E6E6"})");
    EXPECT_EQ(table.style(2).get("numFmt").asString(), "dd/mm/aaaa");
    EXPECT_EQ(table.style(3).get("numFmt").asString(), "dd/mm/aaaa hh:mm");
    EXPECT_FALSE(table.style(2).get("font").get("bold").asBool(true));
}

TEST(ColumnWidthForText, SevenPixelsACodePointWithinBounds) {
    struct Case {
        std::string text;
        int width;
    };
    std::string twoByteTen;
    for (int i = 0; i < 10; ++i) twoByteTen += "é";
    std::string threeByteForty;
    for (int i = 0; i < 40; ++i) threeByteForty += "€";
    // Six letters give 6 * 7 + 16 = 58, raised to 64, and seven give 65, the first width above the
    // floor. Forty give 296, while 41 would give 303 and are held at 300. The mixed row has 1 + 10
    // + 1 + 2 = 14 code points, hence 114, although it takes many more bytes.
    const Case cases[] = {{"", 64},
                          {"abc", 64},
                          {"€€", 64},
                          {std::string(6, 'x'), 64},
                          {std::string(7, 'x'), 65},
                          {"a€b€c€d", 65},
                          {std::string(10, 'x'), 86},
                          {twoByteTen, 86},
                          {"x" + twoByteTen + "\xF0\x9F\x98\x80yz", 114},
                          {threeByteForty, 296},
                          {threeByteForty + "x", 300},
                          {std::string(40, 'x'), 296},
                          {std::string(41, 'x'), 300},
                          {std::string(2000, 'x'), 300}};
    for (const Case& c : cases) EXPECT_EQ(columnWidthForText(c.text), c.width) << c.text.size();
}

TEST(DecodeNameEscapes, ReplacesOnlyValidEscapes) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // NUL and lone surrogates are no usable characters, so their escapes stay as written, as do
    // those without exactly four hex digits. A refused escape keeps its closing underscore, which
    // therefore cannot open the next one: "_x0000_x0041_" stays whole.
    const Case cases[] = {
        {"a_x0020_b", "a b"},          {"_x00e9_", "é"},       {"_x0000_", "_x0000_"},
        {"_xD800_", "_xD800_"},        {"_x20_", "_x20_"},     {"plain", "plain"},
        {"_x0000_x0041_", "_x0000_x0041_"}, {"__x0041_", "_A"}, {"_x00G1_", "_x00G1_"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeNameEscapes(c.text), c.decoded) << c.text;
}

TEST(TruncateToUtf16Units, NeverSplitsAPair) {
    // The emoji takes two units. After "ab" a limit of 3 leaves room for one, so it is dropped
    // whole, and a limit of 4 lets it in.
    EXPECT_EQ(truncateToUtf16Units(U"ab\U0001F600c", 3), U"ab");
    EXPECT_EQ(truncateToUtf16Units(U"ab\U0001F600c", 4), U"ab\U0001F600");
    EXPECT_EQ(truncateToUtf16Units(U"abc", 10), U"abc");
}

TEST(CutToCellText, KeepsWholeCodePointsUpToACellsUnits) {
    const auto repeated = [](std::string_view piece, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += piece;
        return text;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    // The limit counts units, not bytes: 32767 two-byte letters fit. With 32766 letters an emoji
    // would end at unit 32768, so it goes and one unit stays unused; 20000 emoji likewise shrink
    // to 16383, which is 32766 units.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {std::string(32767, 'a'), std::nullopt},
        {std::string(32768, 'a'), std::string(32767, 'a')},
        {repeated("\xC3\xA9", 32767), std::nullopt},
        {repeated("\xC3\xA9", 40000), repeated("\xC3\xA9", 32767)},
        {repeated(emoji, 20000), repeated(emoji, 16383)},
        {std::string(32766, 'a') + emoji, std::string(32766, 'a')},
        {std::string(32764, 'a') + emoji + "b", std::nullopt},
        {std::string(32765, 'a') + emoji + "b", std::string(32765, 'a') + emoji},
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(cutToCellText(text), cut) << text.size() << " bytes";
}

TEST(MakeSheetName, CleansTheProposal) {
    struct Case {
        std::string proposed;
        std::string name;
    };
    // "History" gets a suffix although no name is used yet, so that name itself is refused. Quotes
    // and blanks come off the ends in any mixture, and the last row must not end in the blank that
    // a cut at 31 would leave.
    const Case cases[] = {
        {"Ventas: 2024/Q1", "Ventas_ 2024_Q1"},
        {"'Resumen'", "Resumen"},
        {"   ", "Datos"},
        {"History", "History2"},
        {"a[1]*?\\", "a_1____"},
        {"' 'x' '", "x"},
        {"_x0041_bc", "Abc"},
        {std::string(40, 'n'), std::string(31, 'n')},
        {std::string(30, 'n') + " '", std::string(30, 'n')},
    };
    for (const Case& c : cases) {
        std::unordered_set<std::string> used;
        EXPECT_EQ(makeSheetName(used, c.proposed), c.name) << c.proposed;
        EXPECT_TRUE(used.contains(model::sheetNameKey(c.name)));
    }
}

TEST(MakeSheetName, NumbersRepeatedNames) {
    std::unordered_set<std::string> used;
    // The three spellings share one key, so the later ones are numbered, yet each keeps the casing
    // proposed.
    EXPECT_EQ(makeSheetName(used, "datos"), "datos");
    EXPECT_EQ(makeSheetName(used, "Datos"), "Datos2");
    EXPECT_EQ(makeSheetName(used, "DATOS"), "DATOS3");

    const std::string base(31, 'b');
    std::unordered_set<std::string> long31;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back(makeSheetName(long31, base));
    EXPECT_EQ(names[0], base);
    // The suffix takes the place of trailing characters so that the name stays within 31: one
    // digit leaves 30 letters, and the two digits of the tenth name leave 29.
    EXPECT_EQ(names[1], std::string(30, 'b') + "2");
    EXPECT_EQ(names[9], std::string(29, 'b') + "10");
}

TEST(MakeSheetName, ResumedSuffixSearchFindsTheSameNames) {
    const std::vector<std::string> proposed = {"Datos", "Datos3", "datos", "DATOS", "Datos2", "Otra", "Datos"};
    std::unordered_set<std::string> plain, resumed;
    std::unordered_map<std::string, int> next;
    // Both sets see the same proposals, so the search with a memory must agree with the one that
    // restarts each time. "Datos3" is taken before the numbering reaches it, so "DATOS" has to
    // skip from 2 to 4.
    for (const std::string& name : proposed)
        EXPECT_EQ(makeSheetName(resumed, name, &next), makeSheetName(plain, name)) << name;
    EXPECT_EQ(makeSheetName(resumed, "Datos", &next), "Datos6");
}

}  // namespace
}  // namespace lumicel::io
