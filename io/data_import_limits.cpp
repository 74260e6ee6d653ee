/*
 * Reads import caps from settings, where a count may be a number or a text. Both forms become a
 * double, which is cut to a whole number, refused below 1 and capped. An unusable setting leaves
 * its cap as it was.
 */
#include "io/data_import_limits.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "core/c_conversions.h"

namespace lumicel::io {
namespace {

// A power of two, so the double holds it exactly and it fits an int64_t.
constexpr double kLargestCount = 4611686018427387904.0;  // 2^62

// The C library's white space, as settings files write counts with it.
bool isCountBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimCountBlanks(std::string_view text) {
    while (!text.empty() && isCountBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCountBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> countTextValue(std::string_view text) {
    text = trimCountBlanks(text);
    // One plus sign is taken off here: "+5" reads as 5, while "+" alone is no count.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const core::CharsResult read = core::fromChars(text.data(), end, value, core::CharsFormat::general);
    // The number must fill the whole text, so "12 rows" is refused rather than read as 12.
    if (read.error != 0 || read.position != end) return std::nullopt;
    return value;
}

void storeCapped(int32_t& field, std::optional<int64_t> count) {
    // Capped before the narrowing cast: 5000000000 is stored as 2147483647.
    if (count) field = static_cast<int32_t>(std::min<int64_t>(*count, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::optional<int64_t> readPositiveCount(const core::Json* value) {
    if (value == nullptr) return std::nullopt;
    std::optional<double> number;
    if (value->isNumber()) number = value->asNumber(0);
    if (value->isString()) number = countTextValue(value->asString());
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Truncated before the test, so 2.7 gives 2 and 0.9 is refused as 0.
    const double whole = std::trunc(*number);
    if (whole < 1) return std::nullopt;
    // Compared while still a double, since casting a value outside the integer's range is
    // undefined.
    if (whole > kLargestCount) return static_cast<int64_t>(kLargestCount);
    return static_cast<int64_t>(whole);
}

void readDataImportLimits(DataImportLimits& limits, const core::Json& settings) {
    if (settings.isObject()) {
        if (std::optional<int64_t> cells = readPositiveCount(settings.find("maxCellsPerSheet"))) {
            limits.maxCellsPerSheet = *cells;
        }
        storeCapped(limits.maxRowsPerSheet, readPositiveCount(settings.find("maxRowsPerSheet")));
        storeCapped(limits.maxColumnsPerSheet, readPositiveCount(settings.find("maxColumnsPerSheet")));
        storeCapped(limits.maxSheetsPerBook, readPositiveCount(settings.find("maxSheetsPerBook")));
    }
    // Outside the branch above, so it also holds for a row cap the caller set when `settings` is
    // not an object.
    if (limits.maxRowsPerSheet > model::kMaxRows) limits.maxRowsPerSheet = model::kMaxRows;
}

}  // namespace lumicel::io
