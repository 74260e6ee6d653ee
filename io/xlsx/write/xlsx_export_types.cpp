/*
 * Writes numbers, ranges, quoted names and cell text in the form the XML parts need. Cell text
 * passes two stages in a fixed order: guardEscapes works on the raw text, then XML escaping runs
 * on its result.
 */
#include "io/xlsx/write/xlsx_export_types.h"

#include <cctype>
#include <charconv>

#include "io/package/xml_escape.h"

namespace lumicel::io::xlsx {
namespace {

// The caller has already matched the underscore at `at`. The length test comes first so that the
// reads up to at + 6 stay inside the text.
bool startsEscape(std::string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

void appendDecimal(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::optional<std::string> cellFormRange(const model::CellRange& range) {
    model::Checked<std::string> text = model::formatRangeChecked(range, true);
    if (text.index() != 0) return std::nullopt;
    return std::move(std::get<0>(text));
}

std::string quotedWith(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote) out += quote;
    }
    return out + quote;
}

std::string quotedSheetName(std::string_view name) { return quotedWith(name, '\''); }

std::string guardEscapes(std::string_view text) {
    std::string guarded;
    guarded.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "_x0041_" becomes "_x005F_x0041_", which reads back as the original seven characters.
        if (text[i] == '_' && startsEscape(text, i)) guarded += "_x005F";
        guarded += text[i];
    }
    return guarded;
}

void appendEscapedCellText(std::string& out, std::string_view text) {
    if (text.find("_x") == std::string_view::npos) {
        xml::appendEscaped(out, text, false);
    } else {
        xml::appendEscaped(out, guardEscapes(text), false);
    }
}

std::string escapeCellText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    appendEscapedCellText(escaped, text);
    return escaped;
}

}  // namespace lumicel::io::xlsx
