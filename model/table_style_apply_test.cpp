/*
 * Checks the styles that table layers leave in a sheet's cells. The fixture's helper turns a range
 * and options into layers and writes them to its own sheet; the tests then read the resolved style
 * of single cells or count the cells held. Where two layers set the same member, the later one
 * wins, and several expectations pin that order. Each test runs on a fresh fixture, so cells and
 * style ids do not carry over.
 */
#include "model/table_style_apply.h"

#include "model/sheet.h"

#include <gtest/gtest.h>

#include <variant>

namespace lumicel::model {
namespace {

using core::Json;

class TableStyleApply : public ::testing::Test {
protected:
    void apply(const CellRange& range, const TableStyleOptions& options, bool clearing = false) {
        applyTableStyleRegions(sheet, tableStyleRegions(range, findTableStyle("TableStyleMedium2"), options, clearing));
    }

    const Json& styleOf(int row, int col) { return sheet.styleAt(row, col); }

    Sheet sheet{"s1", "Hoja1"};
};

// With every option on, rows 1 to 5 are header, band, plain, band and total.
TEST_F(TableStyleApply, LayersMergeMemberByMember) {
    apply({1, 1, 5, 3}, {true, true, true});
    const Json& header = styleOf(1, 1);
    EXPECT_EQ(header.get("fill").get("color"), Json("#4472C4"));
    EXPECT_EQ(header.get("font").get("color"), Json("#FFFFFF"));
    EXPECT_EQ(header.get("font").get("bold"), Json(true));
    EXPECT_EQ(header.get("font").get("name"), Json("Aptos"));
    // The bottom side comes from the header patch; top and left are added by the edge layers laid
    // after it.
    for (const char* side : {"top", "bottom", "left"}) {
        EXPECT_EQ(header.get("border").get(side).get("style"), Json("thin")) << side;
    }
    // The right edge layer covers column 3 only, so column 1 gets no right side.
    EXPECT_TRUE(header.get("border").get("right").isNull());

    const Json& total = styleOf(5, 3);
    EXPECT_EQ(total.get("fill"), noFill());
    // The double line survives because the top edge layer touches row 1 only.
    EXPECT_EQ(total.get("border").get("top").get("style"), Json("double"));
    EXPECT_EQ(total.get("border").get("bottom").get("style"), Json("thin"));
    EXPECT_EQ(total.get("border").get("right").get("style"), Json("thin"));
    EXPECT_TRUE(total.get("border").get("left").isNull());

    EXPECT_EQ(styleOf(2, 2).get("fill").get("color"), Json("#D9E2F3"));
    // Row 3 is an unbanded data row: only its edge cells are touched.
    EXPECT_EQ(sheet.findCell(3, 2), nullptr);
    EXPECT_EQ(styleOf(3, 1).get("fill"), noFill());
    // Rows 1, 2, 4 and 5 hold three cells each and row 3 only its two edge cells: 12 + 2 = 14.
    EXPECT_EQ(sheet.cells.size(), 14u);
}

// Header and total both cover row 1. The total layer comes later, so its empty fill replaces the
// header colour; the top edge layer then turns its double line thin.
TEST_F(TableStyleApply, OneRowTableTotalWinsOverHeader) {
    apply({1, 1, 1, 3}, {true, true, true});
    const Json& cell = styleOf(1, 2);
    EXPECT_EQ(cell.get("fill"), noFill());
    EXPECT_EQ(cell.get("border").get("top").get("style"), Json("thin"));
    EXPECT_EQ(cell.get("border").get("bottom").get("style"), Json("thin"));
}

TEST_F(TableStyleApply, KeepsValuesAndOtherStyleMembers) {
    const auto percent = static_cast<int>(sheet.styles.intern(Json::object({{"numFmt", Json("0%")}})));
    sheet.cells[CellKey{2, 1}] = Cell::makeNumber(0.5, percent);
    // A negative style id must read as the default style, so this cell still gains the bottom
    // edge.
    sheet.cells[CellKey{4, 1}] = Cell::makeString("x", -3);
    apply({1, 1, 4, 2}, {});
    const Cell* number = sheet.findCell(2, 1);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind, CellKind::Number);
    EXPECT_EQ(std::get<double>(number->value), 0.5);
    EXPECT_EQ(styleOf(2, 1).get("numFmt"), Json("0%"));
    EXPECT_EQ(styleOf(2, 1).get("fill").get("color"), Json("#D9E2F3"));
    EXPECT_EQ(std::get<Text>(sheet.findCell(4, 1)->value), "x");
    EXPECT_EQ(styleOf(4, 1).get("border").get("bottom").get("style"), Json("thin"));
}

// Compares the per-layer cache with one derive call per cell, on two sheets that start out alike.
TEST_F(TableStyleApply, MemoisedIdsMatchDerivingEachCell) {
    Sheet expected("s2", "Hoja2");
    for (int row = 1; row <= 30; ++row) {
        // Sizes run from 8 to 11, so 30 cells share four starting styles and the cache meets
        // repeated ids.
        const Json patch = Json::object({{"font", Json::object({{"size", Json(8 + row % 4)}})}});
        const auto id = static_cast<int>(sheet.styles.intern(patch));
        // The raw ids compared at the end mean the same only if both tables number these styles
        // alike.
        ASSERT_EQ(static_cast<int>(expected.styles.intern(patch)), id);
        sheet.cells[CellKey{row, 2}] = Cell::makeEmpty(id);
        expected.cells[CellKey{row, 2}] = Cell::makeEmpty(id);
    }
    const auto layers = tableStyleRegions({1, 1, 30, 3}, findTableStyle("TableStyleLight4"), {true, true, true}, true);
    applyTableStyleRegions(sheet, layers);
    for (const TableStyleRegion& layer : layers) {
        for (const CellRange& r : layer.ranges) {
            for (int row = r.row1; row <= r.row2; ++row) {
                for (int col = r.col1; col <= r.col2; ++col) {
                    Cell& cell = expected.cells[CellKey{row, col}];
                    cell.style = static_cast<int>(expected.styles.derive(static_cast<std::size_t>(cell.style), layer.style));
                }
            }
        }
    }
    ASSERT_EQ(sheet.cells.size(), expected.cells.size());
    for (const auto& [key, cell] : expected.cells) {
        ASSERT_EQ(sheet.findCell(key.row, key.col)->style, cell.style) << key.row << "," << key.col;
    }
    // Equal ids could still name different styles, so the tables' contents are compared too.
    EXPECT_EQ(sheet.styles.toJson(), expected.styles.toJson());
}

TEST_F(TableStyleApply, SkipsCellsOutsideTheSheet) {
    // The range is 4 by 4, but only its first two rows and columns lie on the sheet, which leaves
    // 2 x 2 cells.
    apply({1048575, 16383, 1048578, 16386}, {});
    EXPECT_EQ(sheet.cells.size(), 4u);
    EXPECT_NE(sheet.findCell(1048576, 16384), nullptr);
}

}  // namespace
}  // namespace lumicel::model
