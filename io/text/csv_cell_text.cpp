/*
 * Turns one cell into its text, appended to the line being built, either as displayed or raw.
 * Displayed numbers and dates go through the number format of their style, which is resolved once
 * and kept by style id: General ones take fifteen digits, the others follow their format code. Raw
 * numbers take the shortest form and ignore the style. Quoting is left to the caller.
 */
#include "io/text/csv_cell_text.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "model/numfmt/format_locale.h"
#include "model/numfmt/formatter.h"

namespace lumicel::io {
namespace {

constexpr int kGeneralDigits = 15;

bool isTrueValue(const model::CellValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<double>(&value)) return *number != 0;
    if (const auto* text = std::get_if<model::Text>(&value)) return !text->empty();
    return false;
}

void appendPlainValue(std::string& out, const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) {
        out += text->view();
    } else if (const auto* number = std::get_if<double>(&value)) {
        out += core::numberToString(*number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    }
}

// Fifteen significant digits, with the exponent as General shows it: "5E-11", "1E-07", not "5e-11", "1e-7".
void appendGeneral(std::string& out, double number) {
    const std::size_t from = out.size();
    core::appendSignificant(out, number, kGeneralDigits);
    // Only magnitudes below 1e-6 or from 1e21 on are written with an exponent.
    const double magnitude = std::fabs(number);
    // The test stops at 1e20, not 1e21, because rounding to fifteen digits can carry a number just
    // under 1e21 up to it. Zero gets past this line too and leaves at the search, which finds no
    // 'e'.
    if (magnitude >= 1e-6 && magnitude < 1e20) return;
    const std::size_t e = out.find('e', from);
    if (e == std::string::npos) return;
    out[e] = 'E';
    const std::size_t digits = e + 2;  // past the sign, which the shortest form always writes
    // A single exponent digit is padded: in "1e-7" the digits start at 3 and the size is 4, so it
    // becomes "1E-07", while "5e-11" only gets its capital.
    if (out.size() == digits + 1) out.insert(digits, 1, '0');
}

}  // namespace

const CsvCellTexts::NumberFormat& CsvCellTexts::formatOf(int style) {
    const auto index = static_cast<std::size_t>(style);  // a negative style lies past the table
    if (index < formats.size() && formats[index].resolved) return formats[index];
    return resolveFormat(style);
}

const CsvCellTexts::NumberFormat& CsvCellTexts::resolveFormat(int style) {
    // Styles outside the table share this one entry, resolved by the first of them to come.
    NumberFormat* format = &outOfTable;
    if (style >= 0 && static_cast<std::size_t>(style) < sheet.styles.size()) {
        // Sized in one go, so references handed out earlier stay valid while the style table keeps
        // its size.
        if (formats.size() < sheet.styles.size()) formats.resize(sheet.styles.size());
        format = &formats[static_cast<std::size_t>(style)];
    }
    if (!format->resolved) {
        const core::Json& code = sheet.styles.style(style < 0 ? sheet.styles.size() : style).get("numFmt");
        const std::string_view text = code.isString() ? std::string_view(code.asString()) : "General";
        format->general = model::numfmt::isGeneralCode(text);
        if (!format->general) format->parsed = model::numfmt::getParsedFormat(text, model::numfmt::esES());
        format->resolved = true;
    }
    return *format;
}

void CsvCellTexts::append(std::string& out, const model::Cell& cell) {
    if (raw) {
        appendRaw(out, cell);
    } else {
        appendFormatted(out, cell);
    }
}

void CsvCellTexts::appendFormatted(std::string& out, const model::Cell& cell) {
    const auto* number = std::get_if<double>(&cell.value);
    if (number != nullptr && (cell.kind == model::CellKind::Number || cell.kind == model::CellKind::Date)) {
        const NumberFormat& format = formatOf(cell.style);
        if (format.general) {
            // Not the 11 digits General shows but the 15 a double holds for sure: 0.1 + 0.2 is written
            // "0,3", as other programs write it, and 123456789012 keeps every digit.
            const std::size_t from = out.size();
            appendGeneral(out, *number);
            localizeDecimal(out, from);
        } else {
            // The style goes with the number, since the same number reads differently under
            // another format code.
            out += recentTexts.text(*number, cell.style, [&] {
                return model::numfmt::formatNumber(*number, *format.parsed, model::numfmt::esES()).text;
            });
        }
        return;
    }
    if (cell.kind == model::CellKind::Boolean) {
        out += isTrueValue(cell.value) ? "VERDADERO" : "FALSO";
        return;
    }
    appendPlainValue(out, cell.value);
}

void CsvCellTexts::appendRaw(std::string& out, const model::Cell& cell) const {
    if (cell.kind == model::CellKind::Boolean || std::holds_alternative<bool>(cell.value)) {
        // isTrueValue gives false for a value that is no bool, number or text, so without the
        // index test such a Boolean cell would be written as FALSE.
        if (cell.value.index() != 0) out += isTrueValue(cell.value) ? "TRUE" : "FALSE";
        return;
    }
    if (const auto* number = std::get_if<double>(&cell.value)) {
        const std::size_t from = out.size();
        out += core::numberToString(*number);
        localizeDecimal(out, from);
        return;
    }
    if (const auto* text = std::get_if<model::Text>(&cell.value)) out += text->view();
}

void CsvCellTexts::localizeDecimal(std::string& out, std::size_t from) const {
    // The fields before `from` keep their points. With "," as the delimiter the point stays, so
    // that 0.1 needs no quotes.
    if (delimiter != ',') std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '.', ',');
}

}  // namespace lumicel::io
