/*
 * Classifies code points as letters, numerals or white space: ASCII letters and digits by direct
 * comparison, other letters and numerals by binary search in the range tables, and white space by
 * a fixed list.
 */
#include "core/unicode.h"

#include <algorithm>
#include <iterator>

#include "core/unicode_tables.h"

namespace lumicel::core {
namespace {

bool inRanges(std::span<const CodePointRange> ranges, char32_t codePoint) {
    // The last range starting at or before the code point is the only one that can hold it, so the
    // table must be sorted and free of overlaps. For U+005B that is U+0041..U+005A, which ends too
    // early.
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), codePoint,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != ranges.begin() && std::prev(after)->last >= codePoint;
}

}  // namespace

bool isLetter(char32_t codePoint) {
    if (codePoint < 0x80) {
        return (codePoint >= U'A' && codePoint <= U'Z') || (codePoint >= U'a' && codePoint <= U'z');
    }
    return inRanges(letterRanges(), codePoint);
}

bool isNumeric(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint >= U'0' && codePoint <= U'9';
    return inRanges(numeralRanges(), codePoint);
}

bool isLetterOrNumeric(char32_t codePoint) { return isLetter(codePoint) || isNumeric(codePoint); }

bool isSpace(char32_t codePoint) {
    switch (codePoint) {
        case 0x0020:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return (codePoint >= 0x0009 && codePoint <= 0x000D) ||
                   (codePoint >= 0x2000 && codePoint <= 0x200A);
    }
}

}  // namespace lumicel::core
