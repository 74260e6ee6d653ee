#pragma once

// The chart record: one Json Object per chart in the workbook's "charts"
// Array, with "id", "sheetId", "type", "range", "pos", "title" and
// "switchRC", and the helpers that create, repair, find and place it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "edit/json_members.h"
#include "model/workbook.h"

namespace lumicel::edit {

inline constexpr std::string_view kChartWithoutWorkbook = "Chart command executed without a workbook in the context";

// Pixels: top-left corner, width and height.
struct ChartPos {
    double x = 400;
    double y = 150;
    double w = 480;
    double h = 300;
};

// "column", "bar", "line", "pie", "doughnut", "area" and "scatter", exactly.
bool isChartType(std::string_view type);
// The Spanish label of a type; empty for any other text.
std::string_view chartTypeLabel(std::string_view type);

std::optional<std::size_t> indexOfChart(const core::Json& charts, std::string_view id);
const core::Json* findChart(const core::Json& charts, std::string_view id);

// Each member missing or not a Number falls back to the defaults.
ChartPos chartPos(const core::Json& chart);
// Whole pixels, never left of or above the origin, at least 120 by 80.
ChartPos sanitizeChartPos(ChartPos pos);
core::Json chartPosToJson(ChartPos pos);

// "c" and one more than the largest number of the "c<digits>" ids.
std::string newChartId(const core::Json& charts);
// The record with every member repaired and in order, its own extra members
// after them; the workbook is only read.
core::Json normalizeChart(const core::Json& chart, const model::Workbook& workbook);

void publishChartSheetChanged(model::Workbook& workbook, const core::Json& chart);
void publishChartsChanged(model::Workbook& workbook, const core::Json& chart);

[[noreturn]] void throwChartNotFound(std::string_view id);

}  // namespace lumicel::edit
