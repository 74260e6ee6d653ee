#pragma once

// Text and Json helpers shared by the conditional-format, validation and
// autofilter exports.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

// Shortest text with the decimal comma.
std::string numberToNativeText(double value);
// Without blanks, TAB, LF, CR, VT and FF at the ends.
std::string trimText(std::string_view text);
// Numbers shortest ("NAN", "INF", "-INF"), texts as they are, true "1";
// false, null, arrays and objects empty.
std::string jsonToText(const core::Json& value);
// The text of a String, empty for anything else.
std::string jsonStringText(const core::Json& value);
// Native formula text to the attribute or element text of a package formula:
// leading "=" dropped, references to renamed sheets followed, English dialect,
// escaped.
std::string xlsxFormulaText(std::string_view nativeFormula, const SheetRenames* renames);
// Between double quotes, inner quotes doubled.
std::string quoteFormulaText(std::string_view text);

struct Sqref {
    std::string text;
    model::CellRange first;
};

// The ranges that parse, upper-cased and joined by one blank; none when no
// range parses.
std::optional<Sqref> sqrefFromRanges(const std::vector<std::string>& ranges);

// Whether the value is one of the names of an enumeration.
template <std::size_t N>
bool isListed(const std::string_view (&names)[N], std::string_view value) {
    for (std::string_view name : names) {
        if (name == value) return true;
    }
    return false;
}

// The member when it exists and is not null.
const core::Json* presentMember(const core::Json& object, std::string_view key);

}  // namespace lumicel::io::xlsx
