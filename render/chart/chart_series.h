#pragma once

// A chart's range read into category texts and named series of values,
// with header rows and columns found from the cells' contents.

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/cell.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {
class Engine;
}

namespace lumicel::render {

// A value the cell did not hold as a finite number is stored as NaN: eight
// bytes a value halve the memory a wide range touches.
struct ChartValue {
    constexpr ChartValue() = default;
    constexpr ChartValue(double number, bool held) : value(held ? number : kMissing) {}
    bool present() const { return !std::isnan(value); }

    static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
    double value = kMissing;
};

struct ChartSeries {
    std::string name;
    std::vector<ChartValue> values;  // one per category
};

struct ChartData {
    std::vector<std::string> categories;
    std::vector<ChartSeries> series;
};

struct ChartSourceOptions {
    bool switchRC = false;
    std::string sheetId;  // the sheet of a range that names none
};

// What a chart object says about where its data comes from.
struct ChartSource {
    std::string range;
    ChartSourceOptions options;
};

// A cell keeps its sheet position through transposition so that its label
// is always written in its own number format.
struct RangeCell {
    model::CellValue value;
    std::int32_t row = 1;
    std::int32_t column = 1;
};

// A range read cell by cell: rows of equal length.
using RangeGrid = std::vector<std::vector<RangeCell>>;

inline constexpr std::int32_t kChartMaxRows = 10000;
inline constexpr std::int32_t kChartMaxColumns = 255;

// The parser's message or "Hoja no encontrada para el rango ..." on failure.
std::variant<ChartData, std::string> collectChartSeries(const model::Workbook& workbook,
                                                        const formula::Engine* engine, std::string_view rangeText,
                                                        const ChartSourceOptions& options);
// How many cells collectChartSeries reads for the range; 0 when it fails.
std::int64_t chartRangeCellCount(const model::Workbook& workbook, std::string_view rangeText,
                                 const ChartSourceOptions& options);
// Numbers through the engine's display text when there is one.
std::string cellLabelText(const formula::Engine* engine, const model::Sheet* sheet, const RangeCell& cell);
// A value as plain text: numbers in the shortest form, "true"/"false", "null" for none.
std::string chartCellValueText(const model::CellValue& value);
// Cell (j, i) of the result is cell (i, j) of the grid, sheet position and all.
RangeGrid transposeGrid(const RangeGrid& grid);

// Accessors the painters read the data through.
std::vector<std::string> seriesNames(const ChartData& data);
std::vector<std::vector<ChartValue>> seriesValueLists(const ChartData& data);
// The category's text, or its 1-based number when the list has none.
std::string categoryLabel(const std::vector<std::string>& categories, std::size_t index);

}  // namespace lumicel::render
