/*
 * Fills two axes from a sheet in three steps: capped default sizes, explicit sizes by key, then
 * hidden marks. Keys that do not parse or lie outside the sheet are dropped without an error, and
 * sizes are made finite before they reach an axis. Hiding leaves the stored size in place, so it
 * can still be read.
 */
#include "layout/sheet_axes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace lumicel::layout {

namespace {

bool allDigits(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> digitKey(std::string_view key, std::size_t maxDigits) {
    // The length limit comes before the arithmetic so that `n` cannot overflow: with the callers'
    // limits of 6 and 8 digits it stays at or below 99999999. Leading zeros count towards the
    // length, and "000002" gives 2.
    if (!allDigits(key) || key.size() > maxDigits) return std::nullopt;
    int n = 0;
    for (char c : key) n = n * 10 + (c - '0');
    return n;
}

std::optional<int> columnKey(std::string_view key) {
    if (allDigits(key)) return digitKey(key, 6);
    auto letters = model::columnFromLetters(key);
    if (letters.index() != 0) return std::nullopt;
    return std::get<0>(letters);
}

double cappedDefault(double size, double fallback) {
    if (!std::isfinite(size) || !(size > 0)) return fallback;
    return std::min(size, kMaxSizePx);
}

double explicitSize(double size, double fallback) {
    if (size == 0 || !std::isfinite(size)) return fallback;
    return std::clamp(size, 0.0, kMaxSizePx);
}

void loadSizes(model::AxisMetrics& axis, const model::SizeMap& sizes, double fallback, int count,
               std::optional<int> (*indexOf)(std::string_view)) {
    for (const auto& [key, size] : sizes) {
        auto index = indexOf(key);
        if (!index || *index < 1 || *index > count) continue;
        // Two keys may name one index, such as "2" and "B"; the one visited later wins.
        axis.setSize(*index, explicitSize(size, fallback));
    }
}

void hideAll(model::AxisMetrics& axis, const std::set<std::int32_t>& hidden, int count) {
    for (auto it = hidden.lower_bound(1); it != hidden.end() && *it <= count; ++it) axis.hide(*it);
}

}  // namespace

SheetAxes loadSheetAxes(const model::Sheet& sheet) {
    const double width = cappedDefault(sheet.defaultColWidth, 64);
    const double height = cappedDefault(sheet.defaultRowHeight, 20);
    SheetAxes axes{model::AxisMetrics(model::kMaxColumns, width), model::AxisMetrics(model::kMaxRows, height)};
    loadSizes(axes.columns, sheet.colWidths, width, model::kMaxColumns, columnKey);
    loadSizes(axes.rows, sheet.rowHeights, height, model::kMaxRows,
              [](std::string_view key) { return digitKey(key, 8); });
    hideAll(axes.columns, sheet.hiddenCols, model::kMaxColumns);
    hideAll(axes.rows, sheet.hiddenRows, model::kMaxRows);
    return axes;
}

}  // namespace lumicel::layout
