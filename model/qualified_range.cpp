/*
 * Splits text such as "Hoja!A1:B2" into an optional sheet name and a range. Text that starts with
 * an apostrophe goes to the quoted parser, other text is cut at its first "!", and both paths end
 * in withSheet, which parses the range part. Failures come back as a message, not as an exception.
 */
#include "core/unicode.h"
#include "model/a1_syntax.h"
#include "model/cell_address.h"

namespace lumicel::model {

namespace {

// A message from the range parser is passed on unchanged. A sheet of nullopt means the text named
// no sheet.
Checked<QualifiedRange> withSheet(std::optional<std::string> sheet, std::string_view rangeText) {
    auto range = parseRangeChecked(rangeText);
    if (range.index() == 1) return std::move(std::get<1>(range));
    return QualifiedRange{std::move(sheet), std::get<0>(range)};
}

// "'name'!range": the name runs to the first apostrophe that is not doubled.
Checked<QualifiedRange> parseQuoted(std::string_view whole, std::string_view t) {
    std::string name;
    std::size_t i = 1;
    bool closed = false;
    while (i < t.size()) {
        if (t[i] == '\'') {
            // A doubled apostrophe stands for one in the name, so 'O''Neil'!A1 yields the name
            // O'Neil.
            if (i + 1 < t.size() && t[i + 1] == '\'') {
                name += '\'';
                i += 2;
                continue;
            }
            closed = true;
            ++i;
            break;
        }
        name += t[i++];
    }
    if (!closed) return "Referencia inválida: comilla simple sin cerrar en " + a1::quoteText(whole);
    if (name.empty()) return "Referencia inválida: nombre de hoja vacío en " + a1::quoteText(whole);
    // Here i is just past the closing apostrophe: in 'a'!B2 it is 3, and the range text starts at
    // 4.
    if (i >= t.size() || t[i] != '!') {
        return "Referencia inválida: falta \"!\" tras el nombre de hoja en " + a1::quoteText(whole);
    }
    return withSheet(std::move(name), t.substr(i + 1));
}

}  // namespace

bool isBareSheetName(std::string_view name) {
    if (name.empty() || !core::isValidUtf8(name)) return false;
    std::u32string points = core::utf8ToUtf32(name);
    // Digits and dots are accepted only after the first character, so 2024!A1 needs quotes while
    // H2024!A1 does not.
    if (points.front() != U'_' && !core::isLetter(points.front())) return false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        char32_t c = points[i];
        if (c != U'_' && c != U'.' && !core::isLetterOrNumeric(c)) return false;
    }
    return true;
}

Checked<QualifiedRange> parseQualifiedRange(std::string_view text) {
    std::string_view t = trimWhitespace(text);
    if (t.empty()) return std::string("Referencia inválida: cadena vacía");
    if (t.front() == '\'') return parseQuoted(text, t);
    auto bang = t.find('!');
    if (bang == std::string_view::npos) return withSheet(std::nullopt, t);
    std::string_view name = t.substr(0, bang);
    if (!isBareSheetName(name)) {
        return "Nombre de hoja inválido: " + a1::quoteText(name) +
               " (use comillas simples si contiene espacios o símbolos)";
    }
    return withSheet(std::string(name), t.substr(bang + 1));
}

}  // namespace lumicel::model
