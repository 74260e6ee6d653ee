#pragma once

// The styles part as one model style per cell format, written as what it sets
// over the default style, a date flag per cell format, and one partial style
// per differential format.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/xlsx/read/xlsx_colors.h"

namespace lumicel::io::xlsx {

// What a cell format of the file holds that the model's style cannot.
struct DroppedFormatting {
    bool patternFill = false;  // a fill of another pattern than solid, read as solid
    bool script = false;       // superscript or subscript
    bool any() const { return patternFill || script; }
};

// What a date format shows of its value: a date (with or without its time),
// a time of day without a day, month or year, or a length of time in elapsed
// hours, minutes or seconds.
enum class TimeShown { Date, TimeOfDay, Elapsed };

struct StyleSheet {
    StyleSheet();

    std::vector<core::Json> xfStyles;
    std::vector<DroppedFormatting> xfDropped;  // by xf, as xfStyles
    std::vector<bool> xfIsDate;
    std::vector<TimeShown> xfTimeShown;  // Date for the formats that are no date
    std::vector<core::Json> dxfs;
};

// The cell format at `index` is not the default one (the first): what it styles looks otherwise.
bool setsStyle(const StyleSheet& styles, int index);

// Custom number format codes by id; a later numFmt with the same id wins.
using CustomNumberFormats = std::unordered_map<std::int32_t, std::string>;

struct NumberFormatCodes {
    std::string code;         // the model's Spanish syntax
    std::string openXmlCode;  // decides the date flag
};

// The default style sheet when the text does not parse or is not a styleSheet.
StyleSheet readStyles(std::string_view text, const ThemeColors* theme);
StyleSheet readStyleSheet(const xml::Node& root, const ThemeColors& theme);

core::Json readFont(const xml::Node& font, bool differential, const ThemeColors& theme);
core::Json readFill(const xml::Node& fill, bool differential, const ThemeColors& theme);
core::Json readBorder(const xml::Node& border, const ThemeColors& theme);
core::Json noFill();

NumberFormatCodes builtinNumberFormat(std::int32_t id, const CustomNumberFormats& custom);
bool isDateFormatCode(std::string_view openXmlCode);
TimeShown timeShownBy(std::string_view code);
bool fontFlagValue(const xml::Node& element);

}  // namespace lumicel::io::xlsx
