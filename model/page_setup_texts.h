#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Page-setup values typed as text by a person editing the options.
namespace lumicel::layout {

// Percent 10..400; 0 and text that is no number give 100.
std::int32_t parseScale(std::string_view text);
// The same rule for a number already read.
std::int32_t scaleFromNumber(double x);

// "1:2", "$3:$1", " 2 : 5 ": two row numbers joined by ":".
bool isValidTitleRows(std::string_view text);
// First and last repeated row, at most ten rows, 1-based.
std::optional<std::pair<std::int32_t, std::int32_t>> parseTitleRows(std::string_view text);

std::optional<std::string> optionalTrimmedText(std::string_view text);

struct PageSetupIssue {
    std::int32_t field;  // 0 print area, 1 title rows
    std::string message;
};

std::optional<PageSetupIssue> validatePageSetupTexts(std::string_view printArea, std::string_view titleRows);

}  // namespace lumicel::layout
