/*
 * Follows a page setup from stored JSON to the sizes the print layout needs: reading it, writing
 * it back, completing it with defaults and computing paper, printable area and title rows. Most
 * reading tests go through readSheetObject, which passes no options, so a value can come only from
 * the sheet's object. Expected values are written out in full, so a changed default or rounding
 * rule shows up here.
 */
#include "model/page_setup.h"

#include "model/sheet.h"

#include <gtest/gtest.h>

#include <variant>

namespace lumicel::layout {
namespace {

using core::Json;

// Throws if the text does not parse, so a typing error in a literal cannot pass as an empty setup.
Json parsed(std::string_view text) { return std::get<Json>(Json::parse(text)); }

// Null options have no members, so each key is looked up in the sheet's object.
PageSetup readSheetObject(std::string_view sheetJson) { return readPageSetup(Json(), parsed(sheetJson)); }

TEST(ReadPageSetup, NullGivesDefaultsThatWriteAsDefaultJson) {
    const PageSetup setup = readPageSetup(Json(), Json());
    EXPECT_EQ(setup.orientation, 0);
    EXPECT_EQ(setup.paper, PaperKind::A4);
    EXPECT_EQ(setup.scale, 100);
    EXPECT_FALSE(setup.fitToWidth);
    EXPECT_EQ(setup.margins, Json("normal"));
    EXPECT_EQ(setup.printArea, std::nullopt);
    EXPECT_EQ(setup.titleRows, std::nullopt);
    EXPECT_FALSE(setup.gridlines);
    EXPECT_EQ(setup.header, HeaderFooterKind::None);
    EXPECT_EQ(setup.footer, HeaderFooterKind::None);
    // Ties the two sets of defaults together: what is read from nothing must write out as the
    // default object.
    EXPECT_EQ(pageSetupToJson(setup), defaultPageSetupJson());
    // The dumped text also pins the names and order of the members, so a new member has to be
    // added here too.
    EXPECT_EQ(defaultPageSetupJson().dump(-1),
              "{\"orientation\":\"portrait\",\"paperSize\":\"A4\",\"scale\":100,\"fitToWidth\":false,"
              "\"margins\":\"normal\",\"printArea\":null,\"titleRows\":null,\"gridlines\":false,"
              "\"headerFooter\":{\"header\":\"none\",\"footer\":\"none\"}}");
}

// A member present in the options wins even when it is null: orientation becomes portrait although
// the sheet says landscape. Paper and scale are absent from the options and come from the sheet.
TEST(ReadPageSetup, OptionsHideSheetMembersEvenWhenNull) {
    const Json sheet = parsed(R"({"orientation":"landscape","paperSize":"letter","scale":50})");
    const PageSetup setup = readPageSetup(parsed(R"({"orientation":null,"fitToWidth":true})"), sheet);
    EXPECT_EQ(setup.orientation, 0);
    EXPECT_EQ(setup.paper, PaperKind::Letter);
    EXPECT_EQ(setup.scale, 50);
    EXPECT_TRUE(setup.fitToWidth);
}

// "Landscape" with a capital is not recognised and gives portrait. A paper size that is not text
// gives A4.
TEST(ReadPageSetup, TextsAreCaseSensitive) {
    const PageSetup setup = readSheetObject(R"({"orientation":"Landscape","paperSize":"a4"})");
    EXPECT_EQ(setup.orientation, 0);
    EXPECT_EQ(setup.paper, PaperKind::A4);
    EXPECT_EQ(readSheetObject(R"({"paperSize":5})").paper, PaperKind::A4);
    EXPECT_EQ(readSheetObject(R"({"paperSize":"legal"})").paper, PaperKind::Legal);
}

// The value is converted to a number, rounded and held in 10..400: 9.4 rounds to 9 and rises to
// 10, 99.5 rounds to 100, and true counts as 1 and gives 10. A one-element array reads as its
// element, while [1,2] is no number. Whatever converts to 0 or to no number gives 100, not the
// minimum.
TEST(ReadPageSetup, ScaleFromAnyValue) {
    const struct {
        const char* value;
        std::int32_t scale;
    } cases[] = {
        {"0", 100},   {"\"abc\"", 100}, {"[1,2]", 100}, {"9.4", 10},   {"99.5", 100},
        {"\"150\"", 150}, {"1000", 400}, {"true", 10},  {"[120]", 120}, {"null", 100},
        {"-20", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readSheetObject(std::string("{\"scale\":") + c.value + "}").scale, c.scale) << c.value;
    }
}

// Flags follow jsonTruthy, so the text "no" and an empty object both switch a flag on.
TEST(ReadPageSetup, FlagsByTruthiness) {
    EXPECT_TRUE(readSheetObject(R"({"fitToWidth":"no"})").fitToWidth);
    EXPECT_FALSE(readSheetObject(R"({"fitToWidth":0})").fitToWidth);
    EXPECT_TRUE(readSheetObject(R"({"fitToWidth":{}})").fitToWidth);
    EXPECT_TRUE(readSheetObject(R"({"gridlines":1})").gridlines);
    EXPECT_FALSE(readSheetObject(R"({"gridlines":""})").gridlines);
}

// Falsy values give no text at all; others are kept as text without trimming, so the blanks around
// A1:F30 survive. An empty array is truthy but has an empty text, which leaves an empty string
// instead of nullopt.
TEST(ReadPageSetup, PrintAreaAndTitleRowsAsText) {
    const struct {
        const char* value;
        std::optional<std::string> text;
    } cases[] = {
        {"\" A1:F30 \"", " A1:F30 "}, {"0", std::nullopt}, {"\"\"", std::nullopt}, {"false", std::nullopt},
        {"null", std::nullopt},       {"5", "5"},          {"[]", ""},             {"true", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readSheetObject(std::string("{\"printArea\":") + c.value + "}").printArea, c.text) << c.value;
        EXPECT_EQ(readSheetObject(std::string("{\"titleRows\":") + c.value + "}").titleRows, c.text) << c.value;
    }
}

// Even the meaningless 7 is kept, because margins are interpreted later by readMargins. Only null
// is replaced by "normal" at this point.
TEST(ReadPageSetup, MarginsKeptAsFound) {
    EXPECT_EQ(readSheetObject(R"({"margins":{"top":3}})").margins, parsed(R"({"top":3})"));
    EXPECT_EQ(readSheetObject(R"({"margins":7})").margins, Json(7));
    EXPECT_EQ(readSheetObject(R"({"margins":null})").margins, Json("normal"));
}

TEST(ReadPageSetup, HeaderAndFooterKinds) {
    PageSetup setup = readSheetObject(R"({"headerFooter":{"header":"page"}})");
    EXPECT_EQ(setup.header, HeaderFooterKind::Page);
    EXPECT_EQ(setup.footer, HeaderFooterKind::None);
    setup = readSheetObject(R"({"headerFooter":{"header":"PAGE","footer":"sheet"}})");
    EXPECT_EQ(setup.header, HeaderFooterKind::None);
    EXPECT_EQ(setup.footer, HeaderFooterKind::Sheet);
    // A headerFooter that is not an object has no members to read, so the text "page" sets
    // nothing.
    EXPECT_EQ(readSheetObject(R"({"headerFooter":"page"})").header, HeaderFooterKind::None);

    EXPECT_EQ(headerFooterPresetText(HeaderFooterKind::Page), "Página &P");
    EXPECT_EQ(headerFooterPresetText(HeaderFooterKind::Sheet), "&A");
    EXPECT_EQ(headerFooterPresetText(HeaderFooterKind::None), "");
    // A kind outside the enum is named like None.
    EXPECT_EQ(headerFooterKindName(static_cast<HeaderFooterKind>(5)), "none");
}

// Both overloads taking a sheet must read its pageSetup member; the second call also passes
// options, whose fitToWidth the sheet lacks.
TEST(ReadPageSetup, FromSheetMember) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.pageSetup = parsed(R"({"orientation":"landscape","printArea":"A1:B2"})");
    const PageSetup plain = readPageSetup(sheet);
    EXPECT_EQ(plain.orientation, 1);
    EXPECT_EQ(plain.printArea, "A1:B2");
    EXPECT_TRUE(readPageSetup(parsed(R"({"fitToWidth":true})"), sheet).fitToWidth);
}

// Each field gets a value other than its default, so a member the reader ignored would come back
// as the default and break the last comparison. Header and footer differ so that a swap is
// noticed.
TEST(PageSetupJson, RoundTripsEveryField) {
    PageSetup setup;
    setup.orientation = 1;
    setup.paper = PaperKind::A5;
    setup.scale = 250;
    setup.fitToWidth = true;
    setup.margins = parsed(R"({"top":1,"right":2,"bottom":3,"left":4})");
    setup.printArea = "A1:C9";
    setup.titleRows = "1:2";
    setup.gridlines = true;
    setup.header = HeaderFooterKind::Sheet;
    setup.footer = HeaderFooterKind::Page;
    const Json json = pageSetupToJson(setup);
    EXPECT_EQ(json.get("orientation"), Json("landscape"));
    EXPECT_EQ(json.get("paperSize"), Json("A5"));
    EXPECT_EQ(pageSetupToJson(readPageSetup(Json(), json)), json);
}

// Normalising completes but does not check: the scale "x" stays as it is. Unknown members are kept
// after the default ones, and headerFooter is merged member by member, so the missing header still
// gets "none".
TEST(NormalisePageSetupJson, CompletesTheDefaults) {
    const Json result =
        normalisePageSetupJson(parsed(R"({"scale":"x","extra":1,"headerFooter":{"footer":"page","x":2}})"));
    EXPECT_EQ(result.dump(-1),
              "{\"orientation\":\"portrait\",\"paperSize\":\"A4\",\"scale\":\"x\",\"fitToWidth\":false,"
              "\"margins\":\"normal\",\"printArea\":null,\"titleRows\":null,\"gridlines\":false,"
              "\"headerFooter\":{\"header\":\"none\",\"footer\":\"page\",\"x\":2},\"extra\":1}");
    EXPECT_EQ(normalisePageSetupJson(Json(3)), defaultPageSetupJson());
    // A headerFooter that is no object cannot be merged, and the default pair stays.
    EXPECT_EQ(normalisePageSetupJson(parsed(R"({"headerFooter":5})")), defaultPageSetupJson());
}

// For A4 with normal margins the width is 210 - 2 * 17.8 = 174.4 mm, and 174.4 / 25.4 * 72 gives
// about 494.36 points. Landscape swaps the paper sides first, so the wide margins come off 297 by
// 210.
TEST(PageSetupSizes, PaperAndPrintableArea) {
    const struct {
        const char* json;
        double paperWidth;
        double paperHeight;
        double width;
        double height;
    } cases[] = {
        {"{}", 210, 297, 494.3622047244095, 733.6062992125985},
        {R"({"orientation":"landscape","margins":"wide"})", 297, 210, 697.8897637795277, 451.27559055118115},
        {R"({"paperSize":"letter"})", 215.9, 279.4, 511.08661417322844, 683.7165354330709},
    };
    for (const auto& c : cases) {
        const PageSetup setup = readSheetObject(c.json);
        const auto [paperWidth, paperHeight] = setup.paperSizeMm();
        EXPECT_EQ(paperWidth, c.paperWidth) << c.json;
        EXPECT_EQ(paperHeight, c.paperHeight) << c.json;
        const auto [width, height] = setup.printableSizePt();
        // The comparison is exact, so even a reordering of the arithmetic that changes the last
        // bit fails here.
        EXPECT_EQ(width, c.width) << c.json;
        EXPECT_EQ(height, c.height) << c.json;
    }
    // Left and right take 400 mm from a 210 mm page, so the width goes negative. Top and bottom
    // are not given and stay normal, which keeps the height positive.
    const auto [width, height] = readSheetObject(R"({"margins":{"left":20,"right":20}})").printableSizePt();
    EXPECT_LT(width, 0);
    EXPECT_GT(height, 0);
}

TEST(PageSetupSizes, TitleRowRange) {
    EXPECT_EQ(readSheetObject("{}").titleRowRange(), std::nullopt);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(readSheetObject(R"({"titleRows":"$1:$2"})").titleRowRange(), (std::pair{1, 2}));
    EXPECT_EQ(readSheetObject(R"({"titleRows":"x"})").titleRowRange(), std::nullopt);
}

}  // namespace
}  // namespace lumicel::layout
