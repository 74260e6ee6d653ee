/*
 * Creates, repairs, finds and positions chart records, and announces their changes. Normalising
 * builds a fresh record member by member from loosely typed input, taking the id and sheet from
 * the workbook when the input has none it can use. Lookups and position reads accept malformed
 * Json and fall back to no match or to defaults. The two publish functions read the sheet id from
 * the record they are given.
 */
#include "edit/chart_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace lumicel::edit {

namespace {

using core::Json;

// Type names as stored in a record, each with its label. No label may be empty, because an empty
// label is how an unknown type is recognised.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kChartTypes{{
    {"column", "Columnas agrupadas"},
    {"bar", "Barras agrupadas"},
    {"line", "Líneas"},
    {"pie", "Circular"},
    {"doughnut", "Anillos"},
    {"area", "Áreas"},
    {"scatter", "Dispersión (XY)"},
}};

// Has to list each member that normalizeChart repairs itself; one left out would be overwritten by
// the raw input value in its last loop.
constexpr std::array<std::string_view, 7> kRecordKeys{"id", "sheetId", "type", "range", "pos", "title", "switchRC"};

// The number of a "c<digits>" id of 2 to 16 bytes.
std::optional<std::uint64_t> chartIdNumber(std::string_view id) {
    // Sixteen bytes leave at most 15 digits, so the sum below cannot overflow 64 bits.
    if (id.size() < 2 || id.size() > 16 || id.front() != 'c') return std::nullopt;
    std::uint64_t number = 0;
    for (const char digit : id.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return number;
}

// Zero, NaN, false, null, arrays and objects give empty text; 12.5 gives "12.5" and true gives
// "true".
std::string rangeText(const Json& range) {
    if (range.isString()) return range.asString();
    if (range.isNumber()) {
        const double number = range.asNumber(0.0);
        return number == 0.0 || std::isnan(number) ? std::string() : range.dump(-1);
    }
    if (range.isBool() && range.asBool(false)) return "true";
    return {};
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double value) { return std::floor(value + 0.5); }

double sanitizeSize(double value, double minimum) {
    // NaN and both infinities become the minimum, so an infinite width ends up as 120, not as
    // something huge.
    if (!std::isfinite(value) || value <= minimum) return minimum;
    return std::max(minimum, roundHalfUp(value));
}

double sanitizeCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    return std::max(0.0, roundHalfUp(value));
}

}  // namespace

bool isChartType(std::string_view type) { return !chartTypeLabel(type).empty(); }

std::string_view chartTypeLabel(std::string_view type) {
    for (const auto& [name, label] : kChartTypes) {
        if (name == type) return label;
    }
    return {};
}

std::optional<std::size_t> indexOfChart(const Json& charts, std::string_view id) {
    const Json::Array& records = charts.asArray();
    // The first match wins. An id must be a String: the Number 5 does not match "5".
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json& recordId = records[i].get("id");
        if (recordId.isString() && recordId.asString() == id) return i;
    }
    return std::nullopt;
}

// The pointer refers into the given array, so use it before that array changes.
const Json* findChart(const Json& charts, std::string_view id) {
    const auto index = indexOfChart(charts, id);
    return index ? &charts.asArray()[*index] : nullptr;
}

ChartPos chartPos(const Json& chart) {
    const Json& pos = chart.get("pos");
    const ChartPos defaults;
    return ChartPos{pos.get("x").asNumber(defaults.x), pos.get("y").asNumber(defaults.y),
                    pos.get("w").asNumber(defaults.w), pos.get("h").asNumber(defaults.h)};
}

ChartPos sanitizeChartPos(ChartPos pos) {
    return ChartPos{sanitizeCoordinate(pos.x), sanitizeCoordinate(pos.y), sanitizeSize(pos.w, 120),
                    sanitizeSize(pos.h, 80)};
}

Json chartPosToJson(ChartPos pos) {
    Json json(Json::Type::Object);
    json.set("x", pos.x);
    json.set("y", pos.y);
    json.set("w", pos.w);
    json.set("h", pos.h);
    return json;
}

// Gaps are not filled: c3 and c10 give c11. Without a countable id the result is c1.
std::string newChartId(const Json& charts) {
    std::optional<std::uint64_t> largest;
    for (const Json& record : charts.asArray()) {
        const auto number = chartIdNumber(stringMember(record, "id"));
        if (number && (!largest || *number > *largest)) largest = number;
    }
    return "c" + std::to_string(largest ? *largest + 1 : 1);
}

Json normalizeChart(const Json& chart, const model::Workbook& workbook) {
    Json record(Json::Type::Object);

    const std::string id = stringMember(chart, "id");
    // Any non-empty text that is still free is kept, even one such as "ventas" that does not
    // follow the c-and-number form.
    record.set("id", !id.empty() && !indexOfChart(workbook.charts, id) ? id : newChartId(workbook.charts));

    std::string sheetId = stringMember(chart, "sheetId");
    if (sheetId.empty()) {
        // A sheet id given in the input is kept without checking that the sheet exists; a workbook
        // with no active sheet leaves it empty.
        if (const model::Sheet* active = workbook.activeSheet()) sheetId = active->id;
    }
    record.set("sheetId", std::move(sheetId));

    const std::string type = stringMember(chart, "type");
    record.set("type", isChartType(type) ? type : std::string("column"));
    record.set("range", rangeText(chart.get("range")));

    Json pos = chartPosToJson(ChartPos{});
    // Input members are laid over the defaults unchecked, so "x":"abc" is stored as it is and
    // chartPos falls back to 400 when reading it.
    for (const auto& [key, value] : chart.get("pos").asObject()) pos.set(key, Json(value));
    record.set("pos", std::move(pos));

    record.set("title", stringMember(chart, "title"));
    record.set("switchRC", isTruthy(chart.get("switchRC")));

    // Members handled above are skipped, so raw input cannot replace a repaired value; the rest
    // follow in input order.
    for (const auto& [key, value] : chart.asObject()) {
        if (std::find(kRecordKeys.begin(), kRecordKeys.end(), key) == kRecordKeys.end()) record.set(key, Json(value));
    }
    return record;
}

void publishChartSheetChanged(model::Workbook& workbook, const Json& chart) {
    // Without a bus the change goes unannounced and nothing fails.
    if (workbook.bus) workbook.bus->emitSheetChanged(stringMember(chart, "sheetId"));
}

void publishChartsChanged(model::Workbook& workbook, const Json& chart) {
    if (!workbook.bus) return;
    model::Event event("charts:changed");
    event.sheetId = stringMember(chart, "sheetId");
    workbook.bus->publish(event);
}

void throwChartNotFound(std::string_view id) {
    throw std::invalid_argument("No existe el gráfico con id \"" + std::string(id) + "\"");
}

}  // namespace lumicel::edit
