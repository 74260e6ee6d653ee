/*
 * Covers the paper table, the margin presets and the conversions of margins from and to JSON and
 * typed texts. Many cases aim at the fallbacks: enum values outside the tables, names in the wrong
 * case and single bad sides.
 */
#include "model/page_setup_paper.h"

#include <gtest/gtest.h>

#include <variant>

namespace lumicel::layout {
namespace {

using core::Json;

// std::get throws when the parse result holds no Json, so a malformed literal stops the test
// instead of passing as some other value.
Json parsed(std::string_view text) { return std::get<Json>(Json::parse(text)); }

void expectMargins(const Margins& m, double top, double right, double bottom, double left) {
    // Exact comparison of doubles works because the sides are copied from a table or a parsed
    // literal, without arithmetic.
    EXPECT_EQ(m.top, top);
    EXPECT_EQ(m.right, right);
    EXPECT_EQ(m.bottom, bottom);
    EXPECT_EQ(m.left, left);
}

TEST(PaperKinds, TableAndLabels) {
    EXPECT_EQ(paperLabel(PaperKind::A4), "A4 (210 \u00D7 297 mm)");
    EXPECT_EQ(paperLabel(PaperKind::Letter), "Carta (215.9 \u00D7 279.4 mm)");
    EXPECT_EQ(paperLabel(PaperKind::Legal), "Oficio (215.9 \u00D7 355.6 mm)");
    EXPECT_EQ(paperLabel(PaperKind::A5), "A5 (148 \u00D7 210 mm)");
    // The enum has a fixed underlying type, so 9 and -1 are legal values that simply have no row.
    EXPECT_EQ(paperInfo(static_cast<PaperKind>(9)).key, "A4");
    EXPECT_EQ(paperInfo(static_cast<PaperKind>(-1)).kind, PaperKind::A4);
}

TEST(PaperKinds, ParsingIsExact) {
    EXPECT_EQ(parsePaperKind("letter"), PaperKind::Letter);
    EXPECT_EQ(parsePaperKind("legal"), PaperKind::Legal);
    EXPECT_EQ(parsePaperKind("A5"), PaperKind::A5);
    // The keys mix cases, "A4" but "letter", and have to match exactly.
    EXPECT_EQ(parsePaperKind("a4"), std::nullopt);
    EXPECT_EQ(parsePaperKind("Letter"), std::nullopt);
    EXPECT_EQ(parsePaperKind(""), std::nullopt);
}

TEST(MarginPresets, NamesAndValues) {
    expectMargins(marginPresetValues(MarginPreset::Narrow), 1.91, 0.64, 1.91, 0.64);
    expectMargins(marginPresetValues(MarginPreset::Wide), 2.54, 2.54, 2.54, 2.54);
    expectMargins(marginPresetValues(static_cast<MarginPreset>(7)), 1.91, 1.78, 1.91, 1.78);
    EXPECT_EQ(marginPresetName(static_cast<MarginPreset>(-4)), "normal");
    EXPECT_EQ(parseMarginPreset("wide"), MarginPreset::Wide);
    EXPECT_EQ(parseMarginPreset("Wide"), std::nullopt);

    EXPECT_EQ(marginsPresetKey(Json("narrow")), "narrow");
    EXPECT_EQ(marginsPresetKey(Json("Narrow")), "custom");
    EXPECT_EQ(marginsPresetKey(parsed("{\"top\":1}")), "custom");
    EXPECT_EQ(marginsPresetKey(Json()), "custom");
}

// Each side is judged alone: in the third case top becomes 3, while the negative left keeps 1.78.
// The text "2" counts as a number, and null counts as 0.
TEST(ReadMargins, PresetsObjectsAndFallbacks) {
    const struct {
        const char* json;
        Margins expected;
    } cases[] = {
        {"\"narrow\"", {1.91, 0.64, 1.91, 0.64}},
        {"\"custom\"", {1.91, 1.78, 1.91, 1.78}},
        {"{\"top\":3,\"left\":-1}", {3, 1.78, 1.91, 1.78}},
        {"{\"right\":\"2\"}", {1.91, 2, 1.91, 1.78}},
        {"{\"top\":null}", {0, 1.78, 1.91, 1.78}},
        {"{\"bottom\":25,\"left\":\"x\"}", {1.91, 1.78, 25, 1.78}},
        {"12", {1.91, 1.78, 1.91, 1.78}},
        {"null", {1.91, 1.78, 1.91, 1.78}},
    };
    for (const auto& c : cases) {
        // The checks sit in a helper, so the trace is what names the failing case.
        SCOPED_TRACE(c.json);
        const Margins& e = c.expected;
        expectMargins(readMargins(parsed(c.json)), e.top, e.right, e.bottom, e.left);
    }
}

TEST(MarginsFromTexts, OutOfRangeSidesFallBackToNormal) {
    // 0 and 10 are the accepted limits. "1,5" with a decimal comma is no number, so left stays at
    // 1.78.
    expectMargins(marginsFromTexts("2", "0", "10", "1,5"), 2, 0, 10, 1.78);
    // The empty last text gives 0, not the normal value.
    expectMargins(marginsFromTexts("-1", "10.01", "Infinity", ""), 1.91, 1.78, 1.91, 0);
}

TEST(MarginsToJson, MemberOrder) {
    // Four different numbers make a swapped pair of sides show up in the text.
    EXPECT_EQ(marginsToJson({1, 2, 3, 4}).dump(-1), "{\"top\":1,\"bottom\":3,\"left\":4,\"right\":2}");
}

}  // namespace
}  // namespace lumicel::layout
