/*
 * Checks shownExtent on small sheets built in code. Each case fills a new sheet through its
 * function and names the box expected back, or none. Most start from values in A1:B3, so a result
 * of {1, 1, 3, 2} means that what the case added counted for nothing.
 */
#include "layout/print_extent.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "layout/test_json.h"

namespace lumicel::layout {
namespace {

using model::Cell;
using model::CellRange;
using testing::json;

struct Case {
    const char* name;
    std::function<void(model::Sheet&)> fill;
    std::optional<CellRange> extent;
};

// Stores the style and gives the id that cells refer to it by.
int styleOf(model::Sheet& sheet, const char* text) { return static_cast<int>(sheet.styles.intern(json(text))); }

void valuesInA1ToB3(model::Sheet& sheet) {
    for (int row = 1; row <= 3; ++row) {
        sheet.setCell(row, 1, Cell::makeString("fila", 0));
        sheet.setCell(row, 2, Cell::makeNumber(row, 0));
    }
}

TEST(ShownExtent, OnlyValuesFormulasAndDrawnStylesCount) {
    const Case cases[] = {
        {"empty sheet", [](model::Sheet&) {}, std::nullopt},
        {"styled blanks alone",
         [](model::Sheet& s) {
             // A bold font marks nothing without text, so a full row of such blanks leaves the
             // sheet without an extent.
             const int bold = styleOf(s, R"({"font": {"bold": true}})");
             for (int col = 1; col <= model::kMaxColumns; ++col) s.setCell(1048574, col, Cell::makeEmpty(bold));
         },
         std::nullopt},
        {"a whole row of default blanks far below the values",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             for (int col = 1; col <= model::kMaxColumns; ++col) s.setCell(1048574, col, Cell::makeEmpty(0));
         },
         CellRange{1, 1, 3, 2}},
        {"a blank with a font colour and a number format",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             s.setCell(50, 30, Cell::makeEmpty(styleOf(s, R"({"font": {"color": "#FF0000"}, "numFmt": "0.00"})")));
         },
         CellRange{1, 1, 3, 2}},
        {"an empty text is no value",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             // Stored as a string, yet the cell counts as blank, and style 0 draws nothing either.
             s.setCell(9, 9, Cell::makeString("", 0));
         },
         CellRange{1, 1, 3, 2}},
        {"a formula without its value yet",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             Cell cell = Cell::makeEmpty(0);
             // The formula alone makes the cell count, although its value is still empty.
             cell.formula = std::string("=A1");
             s.setCell(7, 5, cell);
         },
         CellRange{1, 1, 7, 5}},
        {"a blank with a border",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             s.setCell(10, 4, Cell::makeEmpty(styleOf(s, R"({"border": {"bottom": {"style": "thin"}}})")));
         },
         CellRange{1, 1, 10, 4}},
        {"a blank with a solid fill",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             // H2 widens the box to column 8, while the last row stays 3 from the values.
             s.setCell(2, 8, Cell::makeEmpty(styleOf(s, R"({"fill": {"type": "solid", "color": "#FFFF00"}})")));
         },
         CellRange{1, 1, 3, 8}},
        {"a blank with a pattern fill or a border side without a line",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             s.setCell(20, 20, Cell::makeEmpty(styleOf(s, R"({"fill": {"type": "pattern", "color": "#FFFF00"}})")));
             // Neither a pattern fill nor a side with an empty line style counts as a mark.
             s.setCell(30, 30, Cell::makeEmpty(styleOf(s, R"({"border": {"top": {"style": ""}}})")));
         },
         CellRange{1, 1, 3, 2}},
        {"a merged area that starts inside reaches past the last value",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             s.merged.push_back("B3:F9");
         },
         CellRange{1, 1, 9, 6}},
        {"a merged area written from its far corner",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             // Normalized this is A3:D6, which starts on the value in A3. Read as written it would
             // start at D6, outside the values.
             s.merged.push_back("D6:A3");
         },
         CellRange{1, 1, 6, 4}},
        {"merged areas starting outside, even inside a widening one, add nothing",
         [](model::Sheet& s) {
             // A3:C5 starts on a value and widens the box to C5. C5:H12 starts in the widened box
             // only, and K1:L2 outside both, so the result stays A1:C5.
             valuesInA1ToB3(s);
             s.merged.push_back("A3:C5");
             s.merged.push_back("C5:H12");
             s.merged.push_back("K1:L2");
         },
         CellRange{1, 1, 5, 3}},
        {"a style id the table does not hold reads as style 0",
         [](model::Sheet& s) {
             valuesInA1ToB3(s);
             // 9999 is past the end of the table, so the verdict of style 0 applies.
             s.setCell(40, 1, Cell::makeEmpty(9999));
         },
         CellRange{1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        // A new sheet per case keeps styles and merged areas from leaking into the next one.
        model::Sheet sheet("s1", "Hoja1");
        c.fill(sheet);
        EXPECT_EQ(shownExtent(sheet), c.extent) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::layout
