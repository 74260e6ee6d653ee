/*
 * Checks what the print renderer draws by giving it a surface that writes calls down as text in
 * place of painting. A test fills the fixture's sheet; draw() then builds a print model from it,
 * renders one page and returns the recording, which is searched by prefix or position. Transforms
 * and clips are recorded but not applied, so cell coordinates count from the top left of the
 * printed cells, while paper, header and footer use paper coordinates. The sheet outlives a draw()
 * call, so a test can change it and draw again.
 */
#include "render/print/print_renderer.h"

#include "model/workbook.h"
#include "render/text/text_measure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace lumicel::render {
namespace {

using model::Cell;

core::Json json(const std::string& text) { return std::get<core::Json>(core::Json::parse(text)); }

// Prints three decimals and strips what is not needed: 1122.5197 gives "1122.52", and 64 goes from
// "64.000" over "64." to "64". The zeros stop at the decimal point at the latest, so 20 does not
// shrink to 2. A tiny negative such as -0.0001 ends as "-0" and is turned into "0", so rounding
// noise cannot break a comparison.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string rect(juce::Rectangle<float> r) {
    return num(r.getX()) + " " + num(r.getY()) + " " + num(r.getWidth()) + " " + num(r.getHeight());
}

// The flag includes the alpha byte, so opaque black reads FF000000.
std::string hex(juce::Colour c) { return c.toDisplayString(true).toStdString(); }

// Every call as one line of text, so a test reads what a page would contain.
class RecordingSurface final : public DrawingSurface {
public:
    std::vector<std::string> calls;
    // Layouts are also kept whole, for tests that need the hashes flag, a line's position or the
    // font, which the recorded string leaves out.
    std::vector<TextLayout> layouts;

    void saveState() override { calls.push_back("save"); }
    void restoreState() override { calls.push_back("restore"); }
    // Writes the two scale factors and then the two shifts. The shear terms are not recorded.
    void addTransform(const juce::AffineTransform& t) override {
        calls.push_back("transform " + num(t.mat00) + " " + num(t.mat11) + " " + num(t.mat02) + " " + num(t.mat12));
    }
    void clipToRectangle(juce::Rectangle<float> r) override { calls.push_back("clip " + rect(r)); }
    void fillRect(juce::Colour c, juce::Rectangle<float> r) override { calls.push_back("fill " + hex(c) + " " + rect(r)); }
    void drawLine(juce::Colour c, const std::vector<float>& dash, float x1, float y1, float x2, float y2,
                  float t) override {
        std::string d;
        // A solid line shows as [] and a dashed one as, say, [3,3], so a single string comparison
        // covers pattern, position and thickness.
        for (float v : dash) d += (d.empty() ? "" : ",") + num(v);
        calls.push_back("line " + hex(c) + " [" + d + "] " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) +
                        " " + num(t));
    }
    void drawTextLayout(const TextLayout& layout) override {
        std::string text;
        for (const auto& line : layout.lines) text += (text.empty() ? "" : "|") + line.text.toStdString();
        calls.push_back("layout " + text + " clip " + rect(layout.clip) + " " + hex(layout.colour));
        layouts.push_back(layout);
    }
    void drawText(const juce::String& text, const juce::Font&, juce::Colour c, float x, float baseline) override {
        calls.push_back("text " + text.toStdString() + " " + hex(c) + " " + num(x) + " " + num(baseline));
    }
    void drawImage(const juce::Image&, juce::Rectangle<float> target) override { calls.push_back("image " + rect(target)); }
    double rasterScale() const override { return 1; }
    void fillPath(juce::Colour c, const juce::Path& path) override {
        // A path is reduced to its bounding box, which is enough to locate an icon's disc but
        // tells nothing of its shape.
        calls.push_back("path " + hex(c) + " " + rect(path.getBounds()));
    }
    void strokePath(juce::Colour c, const juce::Path& path, float t, bool) override {
        calls.push_back("stroke " + hex(c) + " " + rect(path.getBounds()) + " " + num(t));
    }
    void fillRectWithGradient(const juce::ColourGradient& g, juce::Rectangle<float> r) override {
        calls.push_back("gradient " + hex(g.getColour(0)) + " " + rect(r));
    }

    // Keeps drawing order, so a position in the result also tells which cell was painted first.
    // Searching backwards from position 0 can match at the start of the string alone, which makes
    // this a prefix test.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }
    // Gives the first match, or calls.size() if there is none, so a missing call ranks behind
    // every recorded one.
    std::size_t indexOf(const std::string& call) const {
        return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
    }
};

class PrintRendererTest : public ::testing::Test {
protected:
    FontCache fonts = FontCache::loadSystemFamilies();
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);

    int style(const std::string& text) { return static_cast<int>(sheet.styles.intern(json(text))); }

    RecordingSurface draw(const std::string& options = "{}", PrintRenderOptions renderOptions = {}, int page = 0) {
        // Rebuilt on each call so that changes to the sheet since the last one count. The fixture
        // owns the model, which keeps it alive while the renderer works. No formula engine is
        // involved, as the cells here hold plain values.
        model = std::make_unique<layout::PrintModel>(layout::buildPrintModel(sheet, nullptr, json(options)));
        PrintRenderer renderer(fonts, *model, sheet, &book, nullptr, renderOptions);
        RecordingSurface surface;
        renderer.renderPage(surface, page);
        return surface;
    }

    std::unique_ptr<layout::PrintModel> model;
};

TEST_F(PrintRendererTest, PaperThenCellsInsideTheMarginsThenHeaderAndFooter) {
    sheet.setCell(1, 1, Cell::makeString("Hola", 0));
    sheet.pageSetup = json(R"({"headerFooter": {"header": "page", "footer": "sheet"}})");
    const RecordingSurface page = draw();
    ASSERT_GE(page.calls.size(), 6u);
    // A4, 210 x 297 mm, at 96 dpi.
    EXPECT_EQ(page.calls[0], "fill FFFFFFFF 0 0 793.701 1122.52");
    EXPECT_EQ(page.calls[1], "save");
    // 1.78 cm left and 1.91 cm top at scale 1.
    EXPECT_EQ(page.calls[2], "transform 1 1 67.276 72.189");
    EXPECT_EQ(page.calls[3], "layout Hola clip 0 0 64 20 FF000000");
    // The page transform ends here, so the header and footer that follow are placed in paper
    // coordinates and do not shrink with the print scale.
    EXPECT_EQ(page.calls[4], "restore");
    const juce::Font font = fonts.getFont("Aptos", false, false, 9);
    const float header = textWidth(font, juce::String::fromUTF8("Página 1"));
    const float footer = textWidth(font, juce::String::fromUTF8(sheet.name.c_str()));
    EXPECT_EQ(page.calls[5], "text Página 1 FF444444 " + num(793.7008f / 2 - header / 2) + " " +
                                 num(font.getAscent() + 15.118111f));
    EXPECT_EQ(page.calls[6], "text " + sheet.name + " FF444444 " + num(793.7008f / 2 - footer / 2) + " " +
                                 num(1122.5197f - 15.118111f - font.getDescent()));
    EXPECT_EQ(page.calls.size(), 7u);
}

TEST_F(PrintRendererTest, ScaleAndMarginsMakeThePageTransform) {
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.pageSetup = json(R"({"scale": 50, "margins": "narrow", "orientation": "landscape"})");
    const RecordingSurface page = draw();
    EXPECT_EQ(page.calls[0], "fill FFFFFFFF 0 0 1122.52 793.701");
    // The scale of 50 becomes a factor of 0.5, while the margins in the shift keep their full
    // size: "narrow" brings the left one down to 24.189 px and leaves the top one at 72.189.
    EXPECT_EQ(page.calls[2], "transform 0.5 0.5 24.189 72.189");
}

TEST_F(PrintRendererTest, OnlyCellsWithAFillOrGridlinesDrawInTheFirstPass) {
    const int red = style(R"({"fill": {"type": "solid", "color": "#FF0000"}})");
    sheet.setCell(1, 1, Cell::makeString("a", red));
    sheet.setCell(1, 2, Cell::makeString("b", 0));
    sheet.setCell(2, 3, Cell::makeNumber(5, 0));
    const RecordingSurface page = draw();
    EXPECT_EQ(page.starting("fill"), (std::vector<std::string>{"fill FFFFFFFF 0 0 793.701 1122.52",
                                                               "fill FFFF0000 0 0 64 20"}));
    EXPECT_EQ(page.starting("clip"), (std::vector<std::string>{"clip 0 0 64 20"}));
    // One save is the page's and one is A1's. B1 and C2 have neither a fill nor gridlines and add
    // none.
    EXPECT_EQ(page.starting("save").size(), 2u);
    const std::vector<std::string> texts = page.starting("layout");
    ASSERT_EQ(texts.size(), 3u);
    // The text must come after the fill, or the fill would cover it.
    EXPECT_GT(page.indexOf(texts[0]), page.indexOf("fill FFFF0000 0 0 64 20"));
}

TEST_F(PrintRendererTest, ConditionalFillsAndScaleColoursReplaceTheStyleFill) {
    const int grey = style(R"({"fill": {"type": "solid", "color": "#CCCCCC"}})");
    for (int row = 1; row <= 4; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, grey));
    sheet.conditionalFormatting = json(R"([
        {"type": "cellIs", "operator": "equal", "values": [1], "ranges": ["A1"], "format": {"fill": "#00FF00"}},
        {"type": "cellIs", "operator": "equal", "values": [2], "ranges": ["A2"], "format": {"fontColor": "#0000FF"}},
        {"type": "cellIs", "operator": "equal", "values": [3], "ranges": ["A3"], "format": {"fill": "verde"}},
        {"type": "colorScale", "ranges": ["A4:A5"]}])");
    // Gives the colour scale a second value, 10 against A4's 4. A5 also takes a fill from the
    // scale although its own style has none, which makes six fills: the paper and five cells.
    sheet.setCell(5, 1, Cell::makeNumber(10, 0));
    const RecordingSurface page = draw();
    const std::vector<std::string> fills = page.starting("fill");
    ASSERT_EQ(fills.size(), 6u);
    EXPECT_EQ(fills[1], "fill FF00FF00 0 0 64 20");
    // The rule on A2 matches but sets just a font colour, so the style's grey stays. The blue
    // shows up in the text call checked further down.
    EXPECT_EQ(fills[2], "fill FFCCCCCC 0 20 64 20");
    // An unreadable conditional fill gives way to the style's, as on the grid.
    EXPECT_EQ(fills[3], "fill FFCCCCCC 0 40 64 20");
    // The last 11 characters are the rectangle and the first 13 the call with its colour. The
    // exact scale colour is left open; it must merely differ from the style's grey.
    EXPECT_EQ(fills[4].substr(fills[4].size() - 11), " 0 60 64 20");
    EXPECT_NE(fills[4].substr(0, 13), "fill FFCCCCCC");
    const std::vector<std::string> texts = page.starting("layout");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "layout 2 clip 0 20 64 20 FF0000FF");

    PrintRenderOptions without;
    without.conditionalFormats = false;
    // With conditional formats switched off, A1 goes back from the rule's green to the grey of its
    // style.
    EXPECT_EQ(draw("{}", without).starting("fill")[1], "fill FFCCCCCC 0 0 64 20");
}

TEST_F(PrintRendererTest, DataBarsAndIconsArePaintedInTheirCellsAsOnTheGrid) {
    for (int row = 1; row <= 2; ++row) {
        sheet.setCell(row, 1, Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, Cell::makeNumber(row, 0));
    }
    sheet.conditionalFormatting = json(R"([
        {"type": "dataBar", "ranges": ["A1:A2"], "bar": {"color": "#FF0000", "gradient": false}},
        {"type": "iconSet", "ranges": ["B1:B2"], "icons": {"set": "traffic"}}])");
    const RecordingSurface page = draw();
    // The largest value's bar fills its cell but 1 px all round; the smallest has none.
    const std::vector<std::string> bars = page.starting("fill FFFF0000");
    ASSERT_FALSE(bars.empty());
    // Row 2's bar is the first red fill in the list, which is how the test sees that row 1 got
    // none. The rectangle is the cell 0 20 64 20 drawn in by 1 px on each side.
    EXPECT_EQ(bars[0], "fill FFFF0000 1 21 62 18");
    // A disc at the left of each icon cell, 2 px in and centred in the row.
    const std::vector<std::string> discs = page.starting("path");
    ASSERT_EQ(discs.size(), 2u);
    // 68.4 is 64 + 2 + 2.4: a disc of 11.2 px in the middle of a 16 px box that starts 2 px inside
    // the cell. Vertically the box starts at (20 - 16) / 2 = 2, and 2.4 more gives 4.4.
    EXPECT_TRUE(discs[0].ends_with(" 68.4 4.4 11.2 11.2")) << discs[0];
    EXPECT_TRUE(discs[1].ends_with(" 68.4 24.4 11.2 11.2")) << discs[1];
    // Inside the cell's clip, with the state kept around it.
    const std::size_t at = page.indexOf(discs[1]);
    ASSERT_GE(at, 2u);
    EXPECT_EQ(page.calls[at - 2], "clip 64 20 64 20");
    EXPECT_EQ(page.calls[at - 1], "save");
    // The offset of two leaves room for one more call of the icon between its disc and the
    // restore.
    EXPECT_EQ(page.calls[at + 2], "restore");
}

// A value too wide to stand beside its icon prints in the whole cell, without the icon.
TEST_F(PrintRendererTest, AnIconLeavesTheValueItsRoom) {
    // A fixed format keeps the number from being shortened to fit, as a General one would be. What
    // remains is the icon, no icon, or hashes.
    const int whole = style(R"({"numFmt": "0"})");
    sheet.setCell(1, 1, Cell::makeNumber(123456, whole));
    sheet.conditionalFormatting = json(R"([{"type": "iconSet", "ranges": ["A1"], "icons": {"set": "traffic"}}])");
    const struct {
        double width;
        bool icon;
        bool hashes;
    } cases[] = {{90, true, false}, {60, false, false}, {30, false, true}};
    // At 90 px the number fits into the 72 px right of the icon. At 60 px it fits the cell but not
    // the 42 px beside the icon, so the icon gives way. At 30 px it does not fit even without the
    // icon and turns into hashes.
    for (const auto& c : cases) {
        sheet.colWidths["1"] = c.width;
        const RecordingSurface page = draw();
        const std::string where = "width " + num(static_cast<float>(c.width));
        EXPECT_EQ(page.starting("path").size(), c.icon ? 1u : 0u) << where;
        ASSERT_EQ(page.layouts.size(), 1u) << where;
        const TextLayout& value = page.layouts[0];
        ASSERT_EQ(value.lines.size(), 1u) << where;
        EXPECT_EQ(value.hashes, c.hashes) << where;
        if (!c.hashes) {
            EXPECT_EQ(value.lines[0].text, "123456") << where;
        }
        // 18 px is the icon's 2 px inset plus its 16 px box. Without an icon the value has the
        // cell from its left edge on.
        EXPECT_EQ(value.clip.getX(), c.icon ? 18 : 0) << where;
    }
}

TEST_F(PrintRendererTest, GridlinesAreTwoThirdPxLinesAThirdInsideEachEdge) {
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(1, 2, Cell::makeNumber(1, 0));
    sheet.pageSetup = json(R"({"gridlines": true})");
    const RecordingSurface page = draw();
    const std::vector<std::string> lines = page.starting("line");
    // Four lines for each of the two cells, in the order top, bottom, left, right, so lines[6] is
    // the left line of B1.
    ASSERT_EQ(lines.size(), 8u);
    // Centred a third of a pixel inside the edge, the line covers y 0 to 0.667 and so touches the
    // edge without crossing it.
    EXPECT_EQ(lines[0], "line FFBFBFBF [] 0 0.333 64 0.333 0.667");
    EXPECT_EQ(lines[1], "line FFBFBFBF [] 0 19.667 64 19.667 0.667");
    EXPECT_EQ(lines[2], "line FFBFBFBF [] 0.333 0 0.333 20 0.667");
    EXPECT_EQ(lines[3], "line FFBFBFBF [] 63.667 0 63.667 20 0.667");
    // The neighbour's left line makes 4/3 px across the shared edge.
    EXPECT_EQ(lines[6], "line FFBFBFBF [] 64.333 0 64.333 20 0.667");
    EXPECT_EQ(page.starting("save").size(), 3u);
}

TEST_F(PrintRendererTest, BordersAreDrawnInsideTheCell) {
    // A line is moved inwards by half its thickness so that the cell's clip does not cut it: thin
    // (1 px) lies at 0.5, medium (2 px) at 1 and thick (3 px) at 64 - 1.5 = 62.5. Double is two 1
    // px lines, at 19.5 and 17.5, with 1 px between them. A colour that cannot be read, such as
    // "rosa", comes out black.
    const struct {
        const char* border;
        std::vector<std::string> lines;
    } cases[] = {
        {R"({"top": {"style": "thin"}})", {"line FF000000 [] 0 0.5 64 0.5 1"}},
        {R"({"top": {"style": "medium", "color": "#C00000"}})", {"line FFC00000 [] 0 1 64 1 2"}},
        {R"({"bottom": {"style": "double"}})", {"line FF000000 [] 0 19.5 64 19.5 1", "line FF000000 [] 0 17.5 64 17.5 1"}},
        {R"({"left": {"style": "dashed", "color": "rosa"}})", {"line FF000000 [3,3] 0.5 0 0.5 20 1"}},
        {R"({"right": {"style": "mediumDashDotDot"}})", {"line FF000000 [2,2] 63 0 63 20 2"}},
        {R"({"right": {"style": "thick"}, "left": {"style": "thin"}})",
         {"line FF000000 [] 0.5 0 0.5 20 1", "line FF000000 [] 62.5 0 62.5 20 3"}},
    };
    for (const auto& c : cases) {
        sheet.setCell(1, 1, Cell::makeNumber(1, style(std::string(R"({"border": )") + c.border + "}")));
        const RecordingSurface page = draw();
        EXPECT_EQ(page.starting("line"), c.lines) << c.border;
        EXPECT_EQ(page.starting("clip"), (std::vector<std::string>{"clip 0 0 64 20"})) << c.border;
    }
}

// A1 and its neighbour B1 (or A2), each with its own border; columns 64 px, rows 20 px.
TEST_F(PrintRendererTest, ASharedEdgeIsDrawnOnceWithTheHeavierStyle) {
    // The cases rank double over thick, thick over medium, medium over thin, and solid thin over
    // dashed. On a tie the right or lower cell draws the line inside its own edge, which moves it
    // from 63.5 to 64.5.
    const struct {
        const char* what;
        const char* first;
        const char* second;
        bool below;
        std::vector<std::string> lines;
        const char* merged = nullptr;
    } cases[] = {
        {"equal lines: the right cell's", R"({"right": {"style": "thin"}})", R"({"left": {"style": "thin"}})", false,
         {"line FF000000 [] 64.5 0 64.5 20 1"}},
        {"equal lines: the lower cell's", R"({"bottom": {"style": "thin"}})", R"({"top": {"style": "thin"}})", true,
         {"line FF000000 [] 0 20.5 64 20.5 1"}},
        {"the heavier left one", R"({"right": {"style": "medium"}})", R"({"left": {"style": "thin"}})", false,
         {"line FF000000 [] 63 0 63 20 2"}},
        {"the heavier upper one", R"({"bottom": {"style": "thick"}})", R"({"top": {"style": "medium"}})", true,
         {"line FF000000 [] 0 18.5 64 18.5 3"}},
        {"the heavier right one", R"({"right": {"style": "thin"}})", R"({"left": {"style": "medium"}})", false,
         {"line FF000000 [] 65 0 65 20 2"}},
        {"solid over dashed", R"({"right": {"style": "thin"}})", R"({"left": {"style": "dashed"}})", false,
         {"line FF000000 [] 63.5 0 63.5 20 1"}},
        {"double over thick", R"({"right": {"style": "double"}})", R"({"left": {"style": "thick"}})", false,
         {"line FF000000 [] 63.5 0 63.5 20 1", "line FF000000 [] 61.5 0 61.5 20 1"}},
        {"a side alone is drawn", R"({"right": {"style": "thin"}})", "{}", false, {"line FF000000 [] 63.5 0 63.5 20 1"}},
        {"sides that do not meet both draw", R"({"left": {"style": "thin"}})", R"({"right": {"style": "thin"}})", false,
         {"line FF000000 [] 0.5 0 0.5 20 1", "line FF000000 [] 127.5 0 127.5 20 1"}},
        {"a merged area yields only where its neighbour wins", R"({"right": {"style": "thin"}})",
         R"({"left": {"style": "thin"}})", false,
         {"line FF000000 [] 63.5 20 63.5 40 1", "line FF000000 [] 64.5 0 64.5 20 1"}, "A1:A2"},
    };
    for (const auto& c : cases) {
        // Assigning through the reference replaces the workbook's own sheet together with its
        // style table. Styles therefore have to be interned after this line; an id from the
        // previous case would not belong to the new table.
        sheet = model::Sheet();
        const auto boxed = [&](const char* border) { return style(std::string(R"({"border": )") + border + "}"); };
        sheet.setCell(1, 1, Cell::makeNumber(1, boxed(c.first)));
        sheet.setCell(c.below ? 2 : 1, c.below ? 1 : 2, Cell::makeNumber(2, boxed(c.second)));
        sheet.setCell(2, 2, Cell::makeEmpty(0));
        if (c.merged) {
            sheet.merged.push_back(c.merged);
            // The covered cell along the area's right edge holds that side too.
            sheet.setCell(2, 1, Cell::makeEmpty(boxed(c.first)));
        }
        // In the merged case the area's right side is settled row by row. In row 1 the equal line
        // of B1 wins and lies at 64.5, while B2 has no border, so the area keeps its own line at
        // 63.5 from y 20 to 40.
        EXPECT_EQ(draw().starting("line"), c.lines) << c.what;
    }
}

// A1:C2 merged; each side comes from the cells along it, as workbooks store them.
TEST_F(PrintRendererTest, AMergedAreaDrawsTheSidesOfItsEdgeCells) {
    const std::string thin = R"({"style": "thin"})";
    // Builds one style with a thin line on each named side: {"top", "left"} becomes a border
    // object with those two keys, separated by a comma from the second name on.
    const auto sides = [&](const std::vector<const char*>& names) {
        std::string border;
        for (const char* name : names) border += (border.empty() ? "" : ",") + std::string("\"") + name + "\": " + thin;
        return style(R"({"border": {)" + border + "}}");
    };
    // The area is three columns by two rows, 192 x 40 px, so its right line lies at 191.5 and its
    // bottom line at 39.5. Pieces that adjoin have to be joined: six edge cells give these four
    // lines and not a segment per cell.
    const std::string top = "line FF000000 [] 0 0.5 192 0.5 1", bottom = "line FF000000 [] 0 39.5 192 39.5 1";
    const std::string left = "line FF000000 [] 0.5 0 0.5 40 1", right = "line FF000000 [] 191.5 0 191.5 40 1";
    const struct {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, std::vector<const char*>>> cells;
        std::vector<std::string> lines;
    } cases[] = {
        {"the anchor's own sides reach no further than the anchor",
         {{{1, 1}, {"top", "bottom", "left", "right"}}},
         {"line FF000000 [] 0 0.5 64 0.5 1", "line FF000000 [] 0.5 0 0.5 20 1"}},
        {"every edge cell with its sides gives the whole box",
         {{{1, 1}, {"top", "left"}}, {{1, 2}, {"top"}}, {{1, 3}, {"top", "right"}},
          {{2, 1}, {"bottom", "left"}}, {{2, 2}, {"bottom"}}, {{2, 3}, {"bottom", "right"}}},
         {top, bottom, left, right}},
        {"a side set on part of the edge is drawn there only",
         {{{1, 3}, {"right"}}, {{2, 2}, {"bottom"}}},
         {"line FF000000 [] 64 39.5 128 39.5 1", "line FF000000 [] 191.5 0 191.5 20 1"}},
        {"inner cells' sides are not drawn",
         {{{1, 2}, {"bottom", "left", "right"}}},
         {}},
    };
    for (const auto& c : cases) {
        sheet = model::Sheet();
        sheet.merged.push_back("A1:C2");
        sheet.setCell(1, 1, Cell::makeString("Caja", 0));
        // The pair holds row, then column. A case that names A1 replaces the text cell there with
        // an empty one, which does no harm since just the lines are compared.
        for (const auto& [at, names] : c.cells) sheet.setCell(at.first, at.second, Cell::makeEmpty(sides(names)));
        // The anchor alone gives a top of 64 px and a left of 20 px, as its bottom and right sides
        // lie inside the area. Likewise the right side of C1 covers y 0 to 20, and the bottom of
        // B2 covers x 64 to 128.
        EXPECT_EQ(draw().starting("line"), c.lines) << c.what;
    }
}

TEST_F(PrintRendererTest, RepeatedTitleRowsShareTheirLowerEdgeWithTheFirstBodyRow) {
    sheet.setCell(1, 1, Cell::makeString("Título", style(R"({"border": {"bottom": {"style": "thin"}}})")));
    const int boxed = style(R"({"border": {"top": {"style": "thin"}}})");
    for (int row = 2; row <= 100; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, boxed));
    // The second page repeats row 1 above a body row that is not its neighbour in the sheet, so a
    // shared edge has to be settled by the order on the page. Both lines are thin, so the lower
    // row wins and draws at 20 + 0.5.
    for (int page = 0; page < 2; ++page) {
        const std::vector<std::string> lines = draw(R"({"titleRows": "1:1"})", {}, page).starting("line");
        ASSERT_FALSE(lines.empty()) << page;
        // The body row's top line, and not the title's bottom line beside it.
        EXPECT_EQ(lines[0], "line FF000000 [] 0 20.5 64 20.5 1") << page;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "line FF000000 [] 0 19.5 64 19.5 1"), 0) << page;
    }
}

// Title rows below the first printed rows come between them on the first page.
TEST_F(PrintRendererTest, EveryRowEdgeIsDrawnOnceAroundTitleRowsInsideThePage) {
    const int boxed = style(R"({"border": {"top": {"style": "thin"}, "bottom": {"style": "thin"}}})");
    for (int row = 1; row <= 100; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, boxed));
    for (int page = 0; page < 2; ++page) {
        std::vector<float> edges;
        for (const std::string& line : draw(R"({"titleRows": "3:4"})", {}, page).starting("line")) {
            // The dash list ends at the bracket, and the fields after it begin with x1 and y1.
            std::istringstream fields(line.substr(line.find(']') + 1));
            float x1 = 0, y1 = 0;
            fields >> x1 >> y1;
            // Turns a line into the number of its row edge. The bottom line of the n-th row lies
            // at 20n - 0.5 and the top line of the next at 20n + 0.5; both round to n, so an edge
            // drawn from both sides shows up as a duplicate once sorted.
            edges.push_back(std::round(y1 / 20));
        }
        // Without this, a page with few lines or none would pass the search for duplicates.
        ASSERT_GT(edges.size(), 40u) << page;
        std::sort(edges.begin(), edges.end());
        EXPECT_EQ(std::adjacent_find(edges.begin(), edges.end()), edges.end()) << page;
    }
}

TEST_F(PrintRendererTest, NumbersTooWideForTheirCellPrintAsHashes) {
    const int whole = style(R"({"numFmt": "0"})");
    const int euros = style(R"({"numFmt": "#,##0.00 \"€\""})");
    const int date = style(R"({"numFmt": "yyyy-mm-dd", "font": {"size": 20}})");
    const struct {
        Cell cell;
        const char* what;
    } cases[] = {
        {Cell::makeNumber(12345678901234.0, whole), "a whole number"},
        {Cell::makeNumber(98765.4321e6, euros), "a currency amount"},
        {Cell::makeDate(45332, date), "a date in a large font"},
    };
    for (const auto& c : cases) {
        sheet.setCell(1, 1, c.cell);
        // Gives the page its second layout. B1 stays empty, and still the clip checked below ends
        // at 64: a number does not spill into a free neighbour the way text does.
        sheet.setCell(1, 3, Cell::makeNumber(1, 0));
        const RecordingSurface page = draw();
        ASSERT_EQ(page.layouts.size(), 2u) << c.what;
        const TextLayout& layout = page.layouts[0];
        EXPECT_TRUE(layout.hashes) << c.what;
        ASSERT_EQ(layout.lines.size(), 1u) << c.what;
        const std::string text = layout.lines[0].text.toStdString();
        EXPECT_FALSE(text.empty()) << c.what;
        EXPECT_EQ(text.find_first_not_of('#'), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(rect(layout.clip), "0 0 64 20") << c.what;
    }
}

TEST_F(PrintRendererTest, GeneralNumbersTooWideShortenToFit) {
    sheet.setCell(1, 1, Cell::makeNumber(12345678901234.0, 0));
    sheet.setCell(1, 3, Cell::makeNumber(1, 0));
    const RecordingSurface page = draw();
    ASSERT_EQ(page.layouts.size(), 2u);
    const TextLayout& layout = page.layouts[0];
    EXPECT_FALSE(layout.hashes);
    ASSERT_EQ(layout.lines.size(), 1u);
    const std::string shown = layout.lines[0].text.toStdString();
    // How many decimals survive depends on the widths of the font, so the test fixes just the
    // beginning and the exponent of something like 1,23E+13.
    EXPECT_TRUE(shown.starts_with("1,2") && shown.ends_with("E+13")) << shown;
    EXPECT_LE(layout.lines[0].width, 64 - 6);
}

TEST_F(PrintRendererTest, ANumberThatFitsIsPrintedRightAlignedWithItsIndent) {
    const int right = style(R"({"align": {"h": "right", "indent": 1}, "font": {"name": "DejaVu Sans", "bold": true}})");
    sheet.setCell(1, 1, Cell::makeNumber(1234, right));
    const RecordingSurface page = draw();
    ASSERT_EQ(page.layouts.size(), 1u);
    EXPECT_EQ(page.starting("layout"), (std::vector<std::string>{"layout 1234 clip 0 0 64 20 FF000000"}));
    const TextLine& number = page.layouts[0].lines[0];
    // 2 px of margin and 9 px of indent from the right edge.
    EXPECT_NEAR(number.x + number.width, 53, 0.01);
    // The recorded string carries no font, so the weight is read from the stored layout.
    EXPECT_TRUE(page.layouts[0].font.isBold());
}

// One row of A:F per case, the text in column C unless said otherwise; columns are 64 px wide.
TEST_F(PrintRendererTest, TextSpillsIntoEmptyNeighboursOnThePage) {
    const std::string wide = "un texto bastante largo que no cabe";
    const struct {
        const char* what;
        const char* align;
        std::vector<std::pair<int, Cell>> others;
        std::string clip;
        int column = 3;
        bool merged = false;
    } cases[] = {
        {"left text runs right to the page's last column", "left", {}, "128 0 256 20"},
        {"right text runs left to the page's first column", "right", {}, "0 0 192 20"},
        {"centred text runs both ways", "center", {}, "0 0 384 20"},
        {"a cell holding only a style is empty", "left", {{4, Cell::makeEmpty(0)}}, "128 0 256 20"},
        {"a cell with content stops it", "left", {{5, Cell::makeNumber(7, 0)}}, "128 0 128 20"},
        {"a cell with content stops it on the left", "right", {{1, Cell::makeString("x", 0)}}, "64 0 128 20"},
        {"a merged area stops it", "left", {}, "128 0 128 20", 3, true},
        {"wrapped text stays in its cell", "wrap", {}, "128 0 64 20"},
        {"at the page's last column it stays", "left", {}, "320 0 64 20", 6},
    };
    // Interned after the table is built, so the loop below puts it into the column 4 entry. An
    // empty cell with a fill then shows that content, and not styling, is what stops a spill.
    const int filled = style(R"({"fill": {"type": "solid", "color": "#FFFF00"}})");
    int row = 0;
    for (const auto& c : cases) {
        ++row;
        // "wrap" is a marker of this table and not a horizontal alignment, so it becomes a wrap
        // style here.
        const std::string align = std::string(c.align) == "wrap" ? R"({"align": {"wrap": true}})"
                                                                  : R"({"align": {"h": ")" + std::string(c.align) + "\"}}";
        sheet.setCell(row, c.column, Cell::makeString(wide, style(align)));
        for (const auto& [column, cell] : c.others)
            sheet.setCell(row, column, column == 4 ? Cell::makeEmpty(filled) : cell);
        if (c.merged) sheet.merged.push_back("E" + std::to_string(row) + ":F" + std::to_string(row));
    }
    // A value in column F, in a row of its own, keeps the page six columns or 384 px wide. That
    // sets the far limit for spilling to the right: from column C at 128 it leaves 256 px.
    sheet.setCell(row + 1, 6, Cell::makeNumber(1, 0));
    const RecordingSurface page = draw();
    std::vector<std::string> clips;
    // Neighbours with content make layouts too, so the long text is picked out by its first
    // letters, which a wrapped text has in its first line.
    for (const TextLayout& layout : page.layouts)
        if (layout.lines[0].text.startsWith("un")) clips.push_back(rect(layout.clip));
    ASSERT_EQ(clips.size(), std::size(cases));
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::string expected = cases[i].clip;
        // The table gives y as 0, but case i stands in row i + 1. The first " 0 " is the y field
        // even in "0 0 192 20", because the x at the start has no space before it; for i = 1 that
        // becomes "0 20 192 20".
        expected.replace(expected.find(" 0 "), 3, " " + std::to_string(20 * i) + " ");
        EXPECT_EQ(clips[i], expected) << cases[i].what;
    }
}

TEST_F(PrintRendererTest, TextKeepsToTheVisiblePartOfAMergedCell) {
    sheet.setCell(1, 2, Cell::makeString("combinada", 0));
    sheet.setCell(120, 1, Cell::makeNumber(1, 0));
    sheet.merged.push_back("A45:B60");
    sheet.setCell(45, 1, Cell::makeString("partida", 0));
    // Page 2 starts at row 49; the merged cell begins 4 rows above it.
    const RecordingSurface page = draw("{}", {}, 1);
    const std::vector<std::string> texts = page.starting("layout");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].substr(0, 15), "layout partida ");
    // Rows 49 to 60 are 12 rows of 20 px, so the clip is 240 px high and starts at the top of the
    // page instead of 80 px above it.
    EXPECT_EQ(texts[0].substr(texts[0].find(" clip ")), " clip 0 0 128 240 FF000000");
}

TEST_F(PrintRendererTest, HeadingsLieInTheMarginAroundTheCells) {
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.setCell(2, 2, Cell::makeNumber(1, 0));
    sheet.rowHeights["2"] = 30;
    PrintRenderOptions options;
    options.headings = true;
    const RecordingSurface page = draw("{}", options);
    // The headings have negative coordinates, 18 px above the first row and 32 px left of the
    // first column. The page transform has moved the origin to the corner of the margins, so they
    // fall into the margin and the cells keep their places.
    const std::vector<std::string> fills = page.starting("fill");
    EXPECT_EQ(fills, (std::vector<std::string>{"fill FFFFFFFF 0 0 793.701 1122.52", "fill FFF2F2F2 0 -18 64 18",
                                               "fill FFF2F2F2 64 -18 64 18", "fill FFF2F2F2 -32 0 32 20",
                                               "fill FFF2F2F2 -32 20 32 30"}));
    const std::vector<std::string> lines = page.starting("line");
    // Two lines for each of the four headings, the bottom one and then the right one. Columns come
    // before rows, so the last pair belongs to row 2, which reaches from y 20 to 50.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "line FFBFBFBF [] 0 0 64 0 0.5");
    EXPECT_EQ(lines[1], "line FFBFBFBF [] 64 -18 64 0 0.5");
    EXPECT_EQ(lines[6], "line FFBFBFBF [] -32 50 0 50 0.5");
    EXPECT_EQ(lines[7], "line FFBFBFBF [] 0 20 0 50 0.5");

    const juce::Font font = fonts.getFont("Aptos", false, false, 9);
    // Added to the middle of a heading, this gives the baseline that centres the text vertically.
    // Row 2 has its middle at 20 + 30 / 2 = 35; column B is centred at 64 + 32 = 96 across and -9
    // down.
    const float middle = (font.getAscent() - font.getDescent()) / 2;
    const std::vector<std::string> labels = page.starting("text");
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1], "text B FF000000 " + num(96 - textWidth(font, "B") / 2) + " " + num(middle - 9));
    EXPECT_EQ(labels[3], "text 2 FF000000 " + num(-16 - textWidth(font, "2") / 2) + " " + num(35 + middle));
    // Headings come before the cells, inside the page transform.
    EXPECT_LT(page.indexOf(labels[3]), page.indexOf("restore"));
}

TEST_F(PrintRendererTest, TitleRowsGetHeadingsOnEveryPage) {
    sheet.setCell(1, 1, Cell::makeString("Título", 0));
    sheet.setCell(60, 1, Cell::makeNumber(1, 0));
    sheet.setCell(100, 1, Cell::makeNumber(1, 0));
    PrintRenderOptions options;
    options.headings = true;
    const RecordingSurface second = draw(R"({"titleRows": "1:1"})", options, 1);
    const std::vector<std::string> labels = second.starting("text");
    ASSERT_GE(labels.size(), 3u);
    // labels[0] is the heading of column A. The repeated row 1 follows, and then 49, the first row
    // that belongs to this page itself.
    EXPECT_EQ(labels[1].substr(0, 7), "text 1 ");
    EXPECT_EQ(labels[2].substr(0, 8), "text 49 ");
    EXPECT_EQ(second.starting("layout")[0].rfind("layout Título clip 0 0 ", 0), 0u);
}

TEST_F(PrintRendererTest, HeaderAndFooterTextsFollowThePage) {
    // Something on each of five pages.
    for (int row = 1; row <= 200; row += 40) sheet.setCell(row, 1, Cell::makeNumber(1, 0));
    // With 48 rows to a page, the loop's rows 1 to 161 reach the first four pages. The fifth
    // starts at row 193, so it takes row 200 to put something there.
    sheet.setCell(200, 1, Cell::makeNumber(1, 0));
    sheet.pageSetup = json(R"({"headerFooter": {"header": "page", "footer": "sheet"}})");
    model = std::make_unique<layout::PrintModel>(layout::buildPrintModel(sheet, nullptr, json("{}")));
    PrintRenderer renderer(fonts, *model, sheet, &book, nullptr, {false, true, true, 45000});
    ASSERT_EQ(renderer.pageList().size(), 5u);
    // Page indexes count from 0 and printed numbers from 1, so index 2 reads as page 3. An index
    // before the first or after the last page gives an empty text.
    EXPECT_EQ(renderer.headerText(2), "Página 3");
    EXPECT_EQ(renderer.footerText(4), sheet.name);
    EXPECT_EQ(renderer.headerText(5), "");
    EXPECT_EQ(renderer.headerText(-1), "");

    sheet.pageSetup = json(R"({"headerFooter": {"footer": "page"}})");
    const RecordingSurface page = draw();
    const std::vector<std::string> texts = page.starting("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("text Página 1 FF444444 ", 0), 0u);
    // The last field is the baseline. Beyond 1100 of the 1122.52 px, the page number stands at the
    // foot of the paper and not at its head.
    EXPECT_GT(std::stof(texts[0].substr(texts[0].rfind(' '))), 1100);
}

TEST_F(PrintRendererTest, EveryPageLeavesTheSurfaceStateAsItFoundIt) {
    // Fill, border, gridlines and headings are switched on together so that their saves and
    // restores mix on one page, and 60 rows are enough for two pages.
    const int boxed = style(R"({"border": {"top": {"style": "thin"}}, "fill": {"type": "solid", "color": "#FFFF00"}})");
    for (int row = 1; row <= 60; ++row) sheet.setCell(row, 1, Cell::makeNumber(row, boxed));
    sheet.pageSetup = json(R"({"gridlines": true})");
    PrintRenderOptions options;
    options.headings = true;
    for (int index = 0; index < 2; ++index) {
        const RecordingSurface page = draw("{}", options, index);
        int depth = 0;
        for (const auto& call : page.calls) {
            // A depth below zero would mean a restore that takes away state belonging to the
            // caller. A depth above zero at the end would carry this page's transform or a cell's
            // clip into whatever is drawn next on the same surface.
            depth += call == "save" ? 1 : call == "restore" ? -1 : 0;
            ASSERT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0) << index;
    }
}

}  // namespace
}  // namespace lumicel::render
