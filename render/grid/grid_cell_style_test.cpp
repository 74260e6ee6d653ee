/*
 * Checks how style JSON and conditional-format results turn into the fill, borders, data bar and
 * icon of a cell. Most tests run a table of small JSON literals through one reader and name the
 * failing literal in the message. The last two go through makeCellDecoration, which combines a
 * style with a CfResult, and so cover the order in which backgrounds are chosen.
 */
#include "render/grid/grid_cell_style.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

// std::get throws if the result does not hold a Json, so a mistyped literal fails the test instead
// of passing as an empty value.
core::Json parse(const char* text) { return std::get<core::Json>(core::Json::parse(text)); }

TEST(GridCellStyleTest, BorderStyleNamesAndPrecedence) {
    struct Case {
        const char* name;
        BorderStyle style;
        int width;
        int precedence;
    };
    // "THIN" and "wavy" both give Thin, because names match exactly and an unknown one falls back
    // to Thin. Precedence is finer than width: dashed, dotted and thin are all 1 wide but rank 12,
    // 11 and 15. mediumDashDot and slantDashDot share 24, so between those two the argument order
    // of strongerBorder decides.
    const Case cases[] = {
        {"none", BorderStyle::None, 0, 0},          {"", BorderStyle::None, 0, 0},
        {"hair", BorderStyle::Hair, 1, 10},         {"thin", BorderStyle::Thin, 1, 15},
        {"THIN", BorderStyle::Thin, 1, 15},         {"wavy", BorderStyle::Thin, 1, 15},
        {"medium", BorderStyle::Medium, 2, 25},     {"thick", BorderStyle::Thick, 3, 35},
        {"double", BorderStyle::Double, 3, 36},     {"dashed", BorderStyle::Dashed, 1, 12},
        {"dotted", BorderStyle::Dotted, 1, 11},     {"mediumDashed", BorderStyle::MediumDashed, 2, 22},
        {"dashDot", BorderStyle::DashDot, 1, 14},   {"mediumDashDot", BorderStyle::MediumDashDot, 2, 24},
        {"dashDotDot", BorderStyle::DashDotDot, 1, 13},
        {"mediumDashDotDot", BorderStyle::MediumDashDotDot, 2, 23},
        {"slantDashDot", BorderStyle::SlantDashDot, 2, 24},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(borderStyleFromName(c.name), c.style) << c.name;
        EXPECT_EQ(borderBaseWidth(c.style), c.width) << c.name;
        EXPECT_EQ(borderPrecedence(c.style), c.precedence) << c.name;
    }
    // A value outside the enum still gets a width of 1, and the same precedence as Hair.
    EXPECT_EQ(borderBaseWidth(static_cast<BorderStyle>(40)), 1);
    EXPECT_EQ(borderPrecedence(static_cast<BorderStyle>(40)), 10);
}

TEST(GridCellStyleTest, ReadsBorderSides) {
    const BorderLine none{};
    const BorderLine blackThin{BorderStyle::Thin, juce::Colour(0xff000000)};
    struct Case {
        const char* side;
        BorderLine line;
    };
    // A style that is not a string counts by its truth: true, 2 and [1] give Thin, while 0 and
    // false give None. A None line drops its colour, so "none" with red equals a default
    // BorderLine. A colour that is not hex leaves the line black but keeps its style.
    const Case cases[] = {
        {R"({"style": "thin"})", blackThin},
        {R"({"style": "THIN", "color": "#abc"})", {BorderStyle::Thin, juce::Colour(0xffaabbcc)}},
        {R"({"style": "none", "color": "#FF0000"})", none},
        {R"({"style": true})", blackThin},
        {R"({"style": 0})", none},
        {R"({"style": 2})", blackThin},
        {R"({"style": false})", none},
        {R"({"style": [1]})", blackThin},
        {R"({"style": "dashed", "color": "red"})", {BorderStyle::Dashed, juce::Colour(0xff000000)}},
        {R"({"color": "#00FF00"})", none},
        {R"("thin")", none},
    };
    for (const auto& c : cases) EXPECT_EQ(readBorderLine(parse(c.side)), c.line) << c.side;

    // Sides that are absent stay None, and the diagonal sets none of the four sides.
    const CellBorders borders = readCellBorders(parse(
        R"({"border": {"top": {"style": "medium", "color": "#112233"}, "left": {"style": "thick"},
                       "diagonal": {"style": "thin"}}})"));
    EXPECT_EQ(borders.top, (BorderLine{BorderStyle::Medium, juce::Colour(0xff112233)}));
    EXPECT_EQ(borders.left.style, BorderStyle::Thick);
    EXPECT_EQ(borders.right, none);
    EXPECT_EQ(borders.bottom, none);
    EXPECT_FALSE(borders.isEmpty());
    // A border that is not an object reads as no borders at all.
    EXPECT_TRUE(readCellBorders(parse(R"({"border": "thin"})")).isEmpty());
}

TEST(GridCellStyleTest, ReadsSolidFills) {
    struct Case {
        const char* style;
        std::optional<juce::uint32> fill;
    };
    // The type must be exactly "solid", so "Solid" or a missing type gives no fill. Unlike a
    // border, a fill with an unreadable colour is dropped, not turned black. A null style is valid
    // input.
    const Case cases[] = {
        {R"({"fill": {"type": "solid", "color": "#abc"}})", 0xffaabbcc},
        {R"({"fill": {"type": "solid", "color": "#00FF00"}})", 0xff00ff00},
        {R"({"fill": {"type": "Solid", "color": "#00FF00"}})", std::nullopt},
        {R"({"fill": {"color": "#00FF00"}})", std::nullopt},
        {R"({"fill": {"type": "solid", "color": "red"}})", std::nullopt},
        {R"({"fill": "#00FF00"})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fill = readSolidFill(parse(c.style));
        EXPECT_EQ(fill.has_value(), c.fill.has_value()) << c.style;
        // A mismatch in presence is already reported above; the guard only keeps an empty optional
        // from being dereferenced.
        if (fill && c.fill) {
            EXPECT_EQ(fill->getARGB(), *c.fill) << c.style;
        }
    }
}

TEST(GridCellStyleTest, ReadsConditionalBorders) {
    EXPECT_FALSE(readCfBorder(core::Json()));
    // Two empty strings count as no border, while either a style or a colour alone is enough for
    // one.
    EXPECT_FALSE(readCfBorder(parse(R"({"style": "", "color": ""})")));
    EXPECT_EQ(readCfBorder(parse(R"({"style": "dashed", "color": "#FF0000"})")),
              (BorderLine{BorderStyle::Dashed, juce::Colour(0xffff0000)}));
    // A conditional border does not take every style name: "thick" comes out Thin here, though
    // "dashed" above is kept.
    EXPECT_EQ(readCfBorder(parse(R"({"style": "thick"})")), (BorderLine{BorderStyle::Thin, juce::Colour(0xff000000)}));
    EXPECT_EQ(readCfBorder(parse(R"({"color": "#0000FF"})")), (BorderLine{BorderStyle::Thin, juce::Colour(0xff0000ff)}));
    EXPECT_EQ(readCfBorder(parse(R"({"color": "blue"})")), (BorderLine{BorderStyle::Thin, juce::Colour(0xff000000)}));
}

TEST(GridCellStyleTest, StrongerBorderKeepsTheFirstOnATie) {
    const BorderLine thinRed{BorderStyle::Thin, juce::Colour(0xffff0000)};
    const BorderLine thinBlue{BorderStyle::Thin, juce::Colour(0xff0000ff)};
    const BorderLine medium{BorderStyle::Medium, juce::Colour(0xff000000)};
    EXPECT_EQ(strongerBorder(thinRed, medium), medium);
    EXPECT_EQ(strongerBorder(thinRed, thinBlue), thinRed);
    // Dashed and Hair are both 1 wide, so it is precedence, 12 against 10, that settles it.
    // Likewise Double at 36 beats Thick at 35 with equal widths of 3.
    EXPECT_EQ(strongerBorder({BorderStyle::Dashed, {}}, {BorderStyle::Hair, {}}).style, BorderStyle::Dashed);
    EXPECT_EQ(strongerBorder({BorderStyle::Thick, {}}, {BorderStyle::Double, {}}).style, BorderStyle::Double);
}

TEST(GridCellStyleTest, DecorationBackgroundPrecedence) {
    const core::Json green = parse(R"({"fill": {"type": "solid", "color": "#00FF00"}})");
    edit::CfResult cf;
    EXPECT_EQ(makeCellDecoration(green, nullptr).fill->getARGB(), 0xff00ff00u);
    EXPECT_TRUE(makeCellDecoration(core::Json(), nullptr).isEmpty());

    cf.fill = "#FF0000";
    EXPECT_EQ(makeCellDecoration(green, &cf).fill->getARGB(), 0xffff0000u);
    // An unreadable conditional fill does not block the next source, so the scale colour wins.
    // With both unreadable, below, the style's own green shows again.
    cf.fill = "not a colour";
    cf.scaleColor = "#0000FF";
    EXPECT_EQ(makeCellDecoration(green, &cf).fill->getARGB(), 0xff0000ffu);
    cf.scaleColor = "bad";
    EXPECT_EQ(makeCellDecoration(green, &cf).fill->getARGB(), 0xff00ff00u);
}

TEST(GridCellStyleTest, DecorationCopiesBarIconAndBorder) {
    edit::CfResult cf;
    cf.dataBar = edit::CfDataBar{0.25, "#123456", false, true, true, "#654321"};
    cf.icon = edit::CfIcon{"flags", 2, 3};
    cf.border = parse(R"({"style": "dashed"})");
    const CellDecoration d = makeCellDecoration(core::Json(), &cf);
    // Stops the test here if one is missing, since the checks below dereference all three.
    ASSERT_TRUE(d.dataBar && d.icon && d.cfBorder);
    EXPECT_FALSE(d.fill);
    EXPECT_EQ(d.dataBar->fraction, 0.25);
    EXPECT_EQ(d.dataBar->color, "#123456");
    EXPECT_FALSE(d.dataBar->gradient);
    EXPECT_TRUE(d.dataBar->negative);
    EXPECT_TRUE(d.dataBar->axis);
    EXPECT_EQ(d.dataBar->negColor, "#654321");
    EXPECT_EQ(d.icon->set, "flags");
    EXPECT_EQ(d.icon->index, 2);
    EXPECT_EQ(d.icon->count, 3);
    EXPECT_EQ(d.cfBorder->style, BorderStyle::Dashed);
    EXPECT_FALSE(d.isEmpty());
}

}  // namespace
}  // namespace lumicel::render
