/*
 * Expands "&" codes in a single pass from left to right, writing values straight to the output.
 * Inserted text is therefore not scanned again: a sheet called "R&D &P" prints as it is.
 */
#include "layout/header_footer.h"

#include "core/date_time.h"

namespace lumicel::layout {

namespace {

std::string dateText(double serial) {
    const core::DateTime date = core::dateTimeFromSerial(serial);
    return twoDigitText(date.day) + "/" + twoDigitText(date.month) + "/" + std::to_string(date.year);
}

}  // namespace

std::string twoDigitText(std::int32_t n) { return (n <= 9 ? "0" : "") + std::to_string(n); }

std::string expandHeaderFooter(std::string_view text, const HeaderFooterContext& context) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "&" at the very end has no code after it and is copied like plain text.
        if (text[i] != '&' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Steps over the code as well, so "&&P" gives "&P" and not a page number.
        const char code = text[++i];
        switch (code) {
            case '&':
                out += '&';
                break;
            case 'P':
            case 'p':
                out += std::to_string(context.pageNumber);
                break;
            case 'N':
            case 'n':
                out += std::to_string(context.pageCount);
                break;
            case 'A':
            case 'a':
                out += context.sheetName;
                break;
            case 'D':
            case 'd':
                out += dateText(context.dateSerial);
                break;
            default:
                // Only one byte is taken as the code; the rest of a multi-byte UTF-8 character
                // follows as plain text.
                out += '&';
                out += code;
        }
    }
    return out;
}

std::string headerFooterText(HeaderFooterKind kind, const HeaderFooterContext& context) {
    return expandHeaderFooter(headerFooterPresetText(kind), context);
}

}  // namespace lumicel::layout
