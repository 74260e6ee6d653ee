/*
 * Recognises an HTML page by its first markup, and recognises the fixed refusal texts for files of
 * other programs. isHtmlHead strips what may come before the root element and hands the remainder
 * to opensElement, which ignores ASCII case. Neither entry point keeps state.
 */
#include "io/file_kinds.h"

#include <array>
#include <cstddef>

namespace lumicel::io {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so lowerPrefix must already be in lower case or it can never match.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

// The tag name ends there: "<tables>" is no table.
bool opensElement(std::string_view text, std::string_view lowerStart) {
    if (!startsWithNoCase(text, lowerStart)) return false;
    // A head cut right after the name still counts as the element.
    if (text.size() == lowerStart.size()) return true;
    const char after = text[lowerStart.size()];
    return isBlank(after) || after == '>' || after == '/';
}

}  // namespace

bool isHtmlHead(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    // Each turn drops blanks and then one declaration or comment, so any number of them in a row
    // is passed.
    for (;;) {
        std::size_t start = 0;
        while (start < head.size() && isBlank(head[start])) ++start;
        head.remove_prefix(start);
        std::string_view skipped;
        if (head.starts_with("<?")) skipped = "?>";
        else if (head.starts_with("<!--")) skipped = "-->";
        else break;
        const std::size_t end = head.find(skipped);
        // An unclosed declaration or comment hides whatever follows, so no element can be
        // recognised.
        if (end == std::string_view::npos) return false;
        head.remove_prefix(end + skipped.size());
    }
    return opensElement(head, "<!doctype html") || opensElement(head, "<html") || opensElement(head, "<table");
}

bool namesFileKind(std::string_view message) {
    constexpr std::array<std::string_view, 5> kTexts{kHtmlPageText, kOpenDocumentSpreadsheetText,
                                                     kOldBinaryWorkbookText, kWordDocumentText, kPowerPointText};
    for (std::string_view text : kTexts) {
        // The whole message must be equal; a text with a prefix added is not recognised.
        if (message == text) return true;
    }
    return false;
}

}  // namespace lumicel::io
