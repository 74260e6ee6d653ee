/*
 * Reads a cell range of a workbook into categories and named series for the painters. resolveRange
 * parses the text, chooses the sheet and trims the range; RangeView then gives access in either
 * orientation, and chartDataOf finds the headers, builds the names and fills in the numbers.
 * Counting cells goes through the same resolveRange, so the count matches the range that is read.
 * A range that can't be resolved comes back as a message in the variant, not as an exception.
 */
#include "render/chart/chart_series.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/number_text.h"
#include "formula/engine.h"
#include "model/cell_address.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::render {
namespace {

// NaN and infinities do not count as numbers here; isLabelLike takes them instead.
bool isNumberCell(const model::CellValue& value) {
    const auto* number = std::get_if<double>(&value);
    return number && std::isfinite(*number);
}

// Empty text is no label, so blank cells are neither label nor number.
bool isLabelLike(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return !text->empty();
    if (std::holds_alternative<bool>(value)) return true;
    if (const auto* number = std::get_if<double>(&value)) return !std::isfinite(*number);
    return false;
}

bool isBlank(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return text->empty();
    return std::holds_alternative<std::monostate>(value);
}

// A header holds labels and no numbers.
template <typename CellAt>
bool isHeader(std::size_t first, std::size_t end, CellAt cellAt) {
    bool anyLabel = false;
    for (std::size_t i = first; i < end; ++i) {
        const model::CellValue& value = cellAt(i);
        // A single finite number rules the header out, so a row of numeric years such as 2023 and
        // 2024 is read as data. Blanks are passed over, but blanks alone make no header.
        if (isNumberCell(value)) return false;
        anyLabel = anyLabel || isLabelLike(value);
    }
    return anyLabel;
}

// The sheet named in the range comes first, then the one in the options, then the active one. A
// name or id that finds nothing does not fall through to the next choice.
const model::Sheet* chooseSheet(const model::Workbook& workbook, const model::QualifiedRange& range,
                                const ChartSourceOptions& options) {
    if (range.sheet && !range.sheet->empty()) return workbook.sheetByName(*range.sheet);
    if (!options.sheetId.empty()) return workbook.sheetById(options.sheetId);
    return workbook.activeSheet();
}

// Long ranges are cut to the sheet's data, never before their own start,
// then capped at the chart's row and column limits.
model::CellRange readableRange(const model::Sheet& sheet, model::CellRange range) {
    if (const std::optional<model::CellRange> used = sheet.usedRange()) {
        // Ranges of up to 256 rows keep their blank end. With data down to row 40, rows 1 to 1000
        // become 1 to 40, and rows 100 to 1000 become row 100 alone.
        if (range.row2 - range.row1 > 255) range.row2 = std::min(range.row2, std::max(used->row2, range.row1));
        if (range.col2 - range.col1 > 63) range.col2 = std::min(range.col2, std::max(used->col2, range.col1));
    }
    // These limits count from the range's own start and also hold for a sheet without any used
    // range.
    range.row2 = std::min(range.row2, range.row1 + (kChartMaxRows - 1));
    range.col2 = std::min(range.col2, range.col1 + (kChartMaxColumns - 1));
    return range;
}

// The sheet is borrowed from the workbook, which has to outlive this.
struct SheetRange {
    const model::Sheet* sheet = nullptr;
    model::CellRange range;  // what is read
};

// The sheet and the cells a range reads, or why there are none.
std::variant<SheetRange, std::string> resolveRange(const model::Workbook& workbook, std::string_view rangeText,
                                                   const ChartSourceOptions& options) {
    model::Checked<model::QualifiedRange> parsed = model::parseQualifiedRange(rangeText);
    // The parsed result is not const so that its message can be moved out.
    if (auto* message = std::get_if<std::string>(&parsed)) return std::move(*message);
    const model::QualifiedRange& qualified = std::get<model::QualifiedRange>(parsed);
    const model::Sheet* sheet = chooseSheet(workbook, qualified, options);
    if (!sheet) return "Hoja no encontrada para el rango \"" + std::string(rangeText) + "\"";
    return SheetRange{sheet, readableRange(*sheet, qualified.range)};
}

// The range read in place, rows and columns swapped when transposed: no
// value is copied before it is needed.
class RangeView {
public:
    // Keeps a reference to the sheet and a copy of the range, so a view must not outlive its
    // sheet.
    RangeView(const model::Sheet& sheet, const model::CellRange& range, bool transposed)
        : sheet(sheet), range(range), transposed(transposed) {}

    std::size_t rows() const { return transposed ? columnCount() : rowCount(); }
    std::size_t columns() const { return transposed ? rowCount() : columnCount(); }
    void transpose() { transposed = !transposed; }

    const model::CellValue& value(std::size_t row, std::size_t column) const {
        // Static because the function returns a reference, which must stay valid after the call
        // for positions without a cell.
        static const model::CellValue none;
        const auto [r, c] = position(row, column);
        const model::Cell* cell = sheet.findCell(r, c);
        return cell ? cell->value : none;
    }
    // This one copies the value, and chartDataOf calls it for labels only. Row and column are
    // those of the sheet, also in a transposed view.
    RangeCell cell(std::size_t row, std::size_t column) const {
        const auto [r, c] = position(row, column);
        return {value(row, column), r, c};
    }
    // Every stored cell of the range with its (row, column) in the view,
    // column by column of the sheet: empty positions cost nothing.
    template <typename Visit>
    void forEachStored(Visit visit) const {
        for (std::int32_t c = range.col1; c <= range.col2; ++c) {
            const model::CellMap::ColumnCells stored = sheet.cells.columnCells(c, range.row1, range.row2);
            const auto j = static_cast<std::size_t>(c - range.col1);
            for (std::size_t k = 0; k < stored.size(); ++k) {
                const auto i = static_cast<std::size_t>(stored.row(k) - range.row1);
                // i and j are offsets in the sheet's own rows and columns, so a transposed view
                // receives them the other way round.
                if (transposed) {
                    visit(j, i, stored.cell(k).value);
                } else {
                    visit(i, j, stored.cell(k).value);
                }
            }
        }
    }

private:
    std::size_t rowCount() const { return static_cast<std::size_t>(range.row2 - range.row1 + 1); }
    std::size_t columnCount() const { return static_cast<std::size_t>(range.col2 - range.col1 + 1); }
    std::pair<std::int32_t, std::int32_t> position(std::size_t row, std::size_t column) const {
        // Example: in B2:D5 transposed, view position (0, 2) becomes offset (2, 0), which is sheet
        // row 4, column 2.
        if (transposed) std::swap(row, column);
        return {range.row1 + static_cast<std::int32_t>(row), range.col1 + static_cast<std::int32_t>(column)};
    }

    const model::Sheet& sheet;
    model::CellRange range;
    bool transposed;
};

ChartData chartDataOf(const RangeView& grid, const formula::Engine* engine, const model::Sheet& sheet) {
    const std::size_t rows = grid.rows();
    const std::size_t columns = grid.columns();
    ChartData data;
    if (columns == 0) return data;

    bool headerRow = false;
    bool headerColumn = false;
    // A single row is never taken as a header, since no data would be left under it.
    if (rows > 1) {
        // The corner cell is left out because it may hold anything above a header column. With one
        // column it is the only cell there is to judge.
        const std::size_t firstLooked = columns == 1 ? 0 : 1;
        headerRow = isHeader(firstLooked, columns, [&](std::size_t c) -> const model::CellValue& {
            return grid.value(0, c);
        });
        if (columns > 1) {
            headerColumn = isHeader(1, rows, [&](std::size_t r) -> const model::CellValue& {
                return grid.value(r, 0);
            });
        }
    }
    // A header row needs a second row and a header column a second column, so the subtractions
    // below can't wrap and at least one row and one column of data remain.
    const std::size_t firstRow = headerRow ? 1 : 0;
    const std::size_t firstColumn = headerColumn ? 1 : 0;

    data.categories.reserve(rows - firstRow);
    for (std::size_t r = firstRow; r < rows; ++r) {
        // Without a header column the categories are numbered from 1 at the first data row, not at
        // the first row of the range.
        data.categories.push_back(headerColumn ? cellLabelText(engine, &sheet, grid.cell(r, 0))
                                               : std::to_string(r - firstRow + 1));
    }

    data.series.resize(columns - firstColumn);
    for (std::size_t c = firstColumn; c < columns; ++c) {
        ChartSeries& series = data.series[c - firstColumn];
        // A blank cell within the header gets a numbered name: after "Ventas" an empty header cell
        // yields "Serie2".
        if (headerRow && !isBlank(grid.value(0, c))) {
            series.name = cellLabelText(engine, &sheet, grid.cell(0, c));
        } else {
            series.name = "Serie" + std::to_string(c - firstColumn + 1);
        }
        // New values start out absent, so the pass below only has to write the numbers it finds.
        series.values.resize(rows - firstRow);
    }
    grid.forEachStored([&](std::size_t r, std::size_t c, const model::CellValue& value) {
        // This check has to come before the subtractions, which are unsigned and would wrap for
        // header cells. With both headers in A1:C5, cell C3 at view position (2, 2) goes to series
        // 1, value 1.
        if (r < firstRow || c < firstColumn || !isNumberCell(value)) return;
        data.series[c - firstColumn].values[r - firstRow] = {std::get<double>(value), true};
    });
    return data;
}

}  // namespace

std::string chartCellValueText(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return text->str();
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* number = std::get_if<double>(&value)) return core::numberToString(*number);
    return "null";
}

std::string cellLabelText(const formula::Engine* engine, const model::Sheet* sheet, const RangeCell& cell) {
    // An empty cell gives an empty label here, while chartCellValueText would write "null".
    if (std::holds_alternative<std::monostate>(cell.value)) return {};
    const auto* number = std::get_if<double>(&cell.value);
    // Engine and sheet may both be null; the number is then written in its plain form, as are NaN
    // and infinities.
    if (number && engine && sheet && std::isfinite(*number)) {
        try {
            return engine->displayText(*sheet, cell.row, cell.column).text;
        } catch (const std::exception&) {
            // The plain number text stands in for a format that failed.
        }
    }
    return chartCellValueText(cell.value);
}

RangeGrid transposeGrid(const RangeGrid& grid) {
    if (grid.empty()) return {};
    // The first row sets the number of result rows. Cells past its length are dropped, and shorter
    // rows leave default cells.
    RangeGrid transposed(grid.front().size(), std::vector<RangeCell>(grid.size()));
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t j = 0; j < grid[i].size() && j < transposed.size(); ++j) transposed[j][i] = grid[i][j];
    return transposed;
}

std::variant<ChartData, std::string> collectChartSeries(const model::Workbook& workbook,
                                                        const formula::Engine* engine, std::string_view rangeText,
                                                        const ChartSourceOptions& options) {
    std::variant<SheetRange, std::string> resolved = resolveRange(workbook, rangeText, options);
    if (auto* message = std::get_if<std::string>(&resolved)) return std::move(*message);
    const auto& [sheet, range] = std::get<SheetRange>(resolved);

    RangeView grid(*sheet, range, options.switchRC);
    // One row becomes one series with many values, not many series of one value. As this runs
    // after switchRC, a range that is a single row or column gives the same series with or without
    // the switch.
    if (grid.rows() == 1 && grid.columns() > 1) grid.transpose();
    return chartDataOf(grid, engine, *sheet);
}

std::int64_t chartRangeCellCount(const model::Workbook& workbook, std::string_view rangeText,
                                 const ChartSourceOptions& options) {
    const std::variant<SheetRange, std::string> resolved = resolveRange(workbook, rangeText, options);
    const auto* found = std::get_if<SheetRange>(&resolved);
    if (!found) return 0;
    const model::CellRange& r = found->range;
    // Widened to 64 bits before subtracting. Empty positions count too, so A1:C5 is 15 whatever
    // its cells hold.
    return (std::int64_t{r.row2} - r.row1 + 1) * (std::int64_t{r.col2} - r.col1 + 1);
}

std::vector<std::string> seriesNames(const ChartData& data) {
    std::vector<std::string> names;
    names.reserve(data.series.size());
    for (const ChartSeries& series : data.series) names.push_back(series.name);
    return names;
}

std::vector<std::vector<ChartValue>> seriesValueLists(const ChartData& data) {
    std::vector<std::vector<ChartValue>> lists;
    lists.reserve(data.series.size());
    // The values are copied, so the lists stay usable after the chart data is gone.
    for (const ChartSeries& series : data.series) lists.push_back(series.values);
    return lists;
}

std::string categoryLabel(const std::vector<std::string>& categories, std::size_t index) {
    // Index 4 in a list of three texts gives "5".
    return index < categories.size() ? categories[index] : std::to_string(index + 1);
}

}  // namespace lumicel::render
