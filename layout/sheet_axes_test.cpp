/*
 * Feeds loadSheetAxes sizes, keys and hidden entries that are odd or out of range and checks what
 * the axes then report. Single sizes show what became of one entry; the totals also show that
 * skipped entries changed nothing elsewhere.
 */
#include "layout/sheet_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::layout {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SheetAxes, DefaultsThatAreNoSizeBecome64And20) {
    for (double bad : {0.0, -3.0, kNaN, kInf}) {
        model::Sheet sheet("s1", "Hoja1");
        sheet.defaultColWidth = bad;
        sheet.defaultRowHeight = bad;
        SheetAxes axes = loadSheetAxes(sheet);
        EXPECT_EQ(axes.columns.size(5), 64) << bad;
        EXPECT_EQ(axes.rows.size(5), 20) << bad;
    }
    model::Sheet huge("s1", "Hoja1");
    huge.defaultRowHeight = 1e300;
    SheetAxes axes = loadSheetAxes(huge);
    EXPECT_EQ(axes.rows.size(1), kMaxSizePx);
    // Even 1048576 rows of the capped 1,000,000 px add up to about 1.05e12, far within a double.
    EXPECT_TRUE(std::isfinite(axes.rows.total()));
}

TEST(SheetAxes, ColumnKeysAreLettersOrUpToSixDigits) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.defaultColWidth = 50;
    // "XFE" is column 16385, one past the last, and "1234567" has a digit too many, so neither may
    // leave a trace.
    sheet.colWidths = {{"3", 30},     {"D", 40},       {"1234567", 9}, {"XFE", 9}, {"A1", 9}, {"", 9},
                       {"16384", 77}, {"000002", 22}, {"E", 0},       {"F", kNaN}, {"G", -5}, {"H", 1e308}};
    SheetAxes axes = loadSheetAxes(sheet);
    EXPECT_EQ(axes.columns.size(1), 50);
    EXPECT_EQ(axes.columns.size(2), 22);
    EXPECT_EQ(axes.columns.size(3), 30);
    EXPECT_EQ(axes.columns.size(4), 40);
    EXPECT_EQ(axes.columns.size(5), 50);
    EXPECT_EQ(axes.columns.size(6), 50);
    EXPECT_EQ(axes.columns.size(7), 0);
    EXPECT_EQ(axes.columns.size(8), kMaxSizePx);
    EXPECT_EQ(axes.columns.size(16384), 77);
    // Six columns leave the default of 50: B, C, D, G, H and 16384. E and F fall back to it and so
    // stay in the first product.
    EXPECT_EQ(axes.columns.total(), 50 * 16384 - 50 * 6 + 22 + 30 + 40 + 0 + kMaxSizePx + 77);
}

TEST(SheetAxes, RowKeysAreOneToEightDigits) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.rowHeights = {{"0", 5}, {"1048577", 5}, {"123456789", 5}, {"1a", 5}, {"A", 5}, {"7", 33}, {"1048576", 44}};
    SheetAxes axes = loadSheetAxes(sheet);
    // The 40 taken off is the default height of rows 7 and 1048576, whose own heights are added
    // back.
    EXPECT_EQ(axes.rows.total(), 20.0 * 1048576 - 40 + 33 + 44);
}

TEST(SheetAxes, HiddenEntriesInsideTheSheetAreMarked) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.hiddenCols = {0, 2, 16385};
    sheet.hiddenRows = {-1, 0, 3, 1048577};
    SheetAxes axes = loadSheetAxes(sheet);
    EXPECT_TRUE(axes.columns.isHidden(2));
    EXPECT_TRUE(axes.rows.isHidden(3));
    EXPECT_EQ(axes.columns.total(), 64.0 * 16383);
    EXPECT_EQ(axes.rows.total(), 20.0 * 1048575);
    EXPECT_EQ(axes.rows.rawSize(3), 20);
}

}  // namespace
}  // namespace lumicel::layout
