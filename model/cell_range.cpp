/*
 * Intersects, bounds and clamps rectangles of inclusive rows and columns, and converts them to
 * text or from doubles. Corners may arrive in either order, since the code sorts them before
 * relying on them. No state is shared: results are new values, and failure comes back as nullopt
 * or an error string.
 */
#include "model/cell_range.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace lumicel::model {

std::optional<CellRange> intersectRanges(const CellRange& a, const CellRange& b) {
    CellRange x = a.normalized();
    CellRange y = b.normalized();
    // Bounds are inclusive, so these tests are strict: rows 1-5 and 5-9 share row 5, while 1-5 and
    // 6-9 give nullopt.
    if (x.row1 > y.row2 || x.row2 < y.row1 || x.col1 > y.col2 || x.col2 < y.col1) return std::nullopt;
    return CellRange{std::max(x.row1, y.row1), std::max(x.col1, y.col1), std::min(x.row2, y.row2),
                     std::min(x.col2, y.col2)};
}

CellRange boundingRange(const CellRange& a, const CellRange& b) {
    return {std::min({a.row1, a.row2, b.row1, b.row2}), std::min({a.col1, a.col2, b.col1, b.col2}),
            std::max({a.row1, a.row2, b.row1, b.row2}), std::max({a.col1, a.col2, b.col1, b.col2})};
}

CellRange clampRange(const CellRange& range) {
    CellRange r = range.normalized();
    // A range wholly outside the sheet collapses onto the nearest edge instead of vanishing: rows
    // -5 to -1 both become 1.
    return {std::clamp(r.row1, 1, kMaxRows), std::clamp(r.col1, 1, kMaxColumns), std::clamp(r.row2, 1, kMaxRows),
            std::clamp(r.col2, 1, kMaxColumns)};
}

std::string describeRange(const CellRange& range) {
    auto formatted = formatRangeChecked(range, false);
    if (formatted.index() == 0) return std::move(std::get<0>(formatted));
    CellRange r = range.normalized();
    std::string text = "{";
    for (std::int32_t v : {r.row1, r.col1, r.row2, r.col2}) {
        if (text.size() > 1) text += ',';
        text += std::to_string(v);
    }
    text += '}';
    return text;
}

Checked<CellRange> makeRange(double r1, double c1, double r2, double c2) {
    const std::pair<const char*, double> coordinates[] = {{"r1", r1}, {"c1", c1}, {"r2", r2}, {"c2", c2}};
    for (const auto& [name, value] : coordinates) {
        // The limits must be checked before the casts below, because converting an out-of-range
        // double to int32 is undefined behaviour.
        bool whole = std::isfinite(value) && value == std::floor(value) && value >= -2147483648.0 &&
                     value <= 2147483647.0;
        if (!whole) {
            return std::string("Rango inválido: la coordenada \"") + name + "\" no es un entero (" +
                   core::numberToString(value) + ")";
        }
    }
    return CellRange{static_cast<std::int32_t>(r1), static_cast<std::int32_t>(c1), static_cast<std::int32_t>(r2),
                     static_cast<std::int32_t>(c2)}
        .normalized();
}

}  // namespace lumicel::model
