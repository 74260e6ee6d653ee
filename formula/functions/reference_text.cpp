/*
 * Translates between cell positions and reference text in both directions: one handler writes row
 * and column numbers as A1 or R1C1 text, the other reads such text and returns the cells it points
 * at. Reading trims white space, splits off a sheet name and leaves the range itself to the
 * model's parser; what is no A1 reference is tried as a defined name. Text that leads nowhere
 * becomes #REF!, while argument errors are returned or thrown by the conversion helpers. No state
 * outlives a call.
 */
#include "formula/functions/reference_text.h"

#include <optional>
#include <string>
#include <string_view>

#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/whole_number.h"
#include "formula/reference_rewriting.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

// Going through an integer keeps std::to_string from writing 2 as "2.000000". Callers check the
// limits first, so the cast fits.
std::string decimal(double whole) { return std::to_string(static_cast<std::int64_t>(whole)); }

// Bytes of the white-space code point starting at `text` within `length`, or 0.
std::size_t whitespaceLengthAt(std::size_t length, const char* text) {
    // The view need not end in a zero byte, so each further byte is read after a check of
    // `length`.
    if (length == 0) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
    // The bytes C2 A0 are the no-break space; another character led by C2 is no white space.
    if (b0 == 0xC2) return length >= 2 && static_cast<unsigned char>(text[1]) == 0xA0 ? 2 : 0;
    if (length < 3) return 0;
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    // Joins the payload bits of a three-byte UTF-8 character: E3 80 80 gives 0x3000, the
    // ideographic space.
    const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | char32_t(b2 & 0x3F);
    // Without this test, bytes that form no three-byte character could yield the number of a space
    // once masked.
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const bool space = cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                       cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
    return space ? 3 : 0;
}

// The last white-space character ending at the end of the text, in bytes.
std::size_t trailingWhitespaceLength(std::string_view text) {
    for (const std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        if (text.size() < length) break;
        const char* start = text.data() + text.size() - length;
        // The character has to fill the whole tail: for " ab" the three-byte try finds a space of
        // length 1, which does not end the text.
        if (whitespaceLengthAt(length, start) == length) return length;
    }
    return 0;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view trimReferenceText(std::string_view text) {
    while (const std::size_t n = whitespaceLengthAt(text.size(), text.data())) text.remove_prefix(n);
    while (const std::size_t n = trailingWhitespaceLength(text)) text.remove_suffix(n);
    return text;
}

bool holdsWhitespace(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Trying every byte finds no false match, since a UTF-8 continuation byte cannot start any
        // of the accepted sequences.
        if (whitespaceLengthAt(text.size() - i, text.data() + i) != 0) return true;
    }
    return false;
}

// `sheet` stays empty when the text names no sheet.
struct SheetReference {
    std::string sheet;
    model::CellRange range;
};

std::optional<SheetReference> readA1Reference(std::string_view text) {
    text = trimReferenceText(text);
    if (text.empty()) return std::nullopt;
    SheetReference reference;
    std::string_view rangePart;
    if (text.front() == '\'') {
        std::size_t i = 1;
        bool closed = false;
        while (i < text.size()) {
            if (text[i] == '\'') {
                // A doubled apostrophe stands for one in the name, so 'Q1''24'!A1 names the sheet
                // Q1'24.
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    reference.sheet += '\'';
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            reference.sheet += text[i++];
        }
        // After the closing quote `i` must stand on the exclamation mark; 'Hoja2'A1, an unclosed
        // quote and the empty name in ''!A1 are refused.
        if (!closed || reference.sheet.empty() || i >= text.size() || text[i] != '!') return std::nullopt;
        rangePart = text.substr(i + 1);
    } else if (const std::size_t bang = text.find('!'); bang != std::string_view::npos) {
        if (bang == 0) return std::nullopt;
        const std::string_view name = text.substr(0, bang);
        // Such names have to be quoted, so Mi hoja!C5 is no reference while 'Mi hoja'!C5 is.
        if (holdsWhitespace(name) || name.find_first_of("'\"") != std::string_view::npos) return std::nullopt;
        reference.sheet = std::string(name);
        rangePart = text.substr(bang + 1);
    } else {
        rangePart = text;
    }
    // Outer white space is already trimmed, so this refuses a space right after the exclamation
    // mark, as in "Hoja2! A1".
    if (rangePart.empty() || whitespaceLengthAt(rangePart.size(), rangePart.data()) != 0) return std::nullopt;
    auto parsed = model::parseRangeChecked(rangePart);
    if (const auto* range = std::get_if<model::CellRange>(&parsed)) {
        reference.range = *range;
        return reference;
    }
    return std::nullopt;
}

Value readA1(const std::string& text, FunctionContext& context) {
    if (const auto reference = readA1Reference(text)) {
        const model::CellRange& r = reference->range;
        if (r.row1 == r.row2 && r.col1 == r.col2) return context.cellValue(reference->sheet, r.row1, r.col1);
        // Whole columns are recognised by their span, so A1:A1048576 counts as one just as A:A
        // does.
        const bool wholeColumns = r.row1 == 1 && r.row2 == model::kMaxRows;
        const bool wholeRows = r.col1 == 1 && r.col2 == model::kMaxColumns;
        return context.rangeValue(reference->sheet, RangeArea{r, wholeColumns, wholeRows});
    }
    const std::string_view name = trimReferenceText(text);
    if (name.empty()) return ErrorCode::Ref;
    // Reached when the text is no reference, as with "Ventas"; an unknown name gives no value and
    // falls through to #REF!.
    if (auto value = context.evaluateName(name)) return std::move(*value);
    return ErrorCode::Ref;
}

std::optional<double> decimalDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    double value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Adding up in a double lets a long run of digits grow past the sheet limits, where the
        // caller refuses it, instead of overflowing an integer. Leading zeros do no harm: 001 is
        // 1.
        value = value * 10 + (c - '0');
    }
    return value;
}

Value readR1C1(const std::string& text, FunctionContext& context) {
    const std::string_view trimmed = trimReferenceText(text);
    // The shortest text accepted is R1C1, four characters.
    if (trimmed.size() < 4 || (trimmed[0] != 'R' && trimmed[0] != 'r')) return ErrorCode::Ref;
    const std::size_t c = trimmed.find_first_of("Cc", 1);
    if (c == std::string_view::npos) return ErrorCode::Ref;
    // Everything between R and C must be digits, so a relative R[1]C[1] or a missing row number
    // ends in #REF!.
    const auto row = decimalDigits(trimmed.substr(1, c - 1));
    const auto column = decimalDigits(trimmed.substr(c + 1));
    if (!row || !column || *row < 1 || *row > model::kMaxRows || *column < 1 || *column > model::kMaxColumns) {
        return ErrorCode::Ref;
    }
    return context.cellValue("", static_cast<std::int32_t>(*row), static_cast<std::int32_t>(*column));
}

}  // namespace

Value address(const Value* args, std::uint64_t count, FunctionContext&) {
    const double row = truncated(toNumberOrThrow(argumentAt(args, count, 0)));
    const double column = truncated(toNumberOrThrow(argumentAt(args, count, 1)));
    const double kind = truncated(toNumberOrThrow(argOrDefault(args, count, 2, Value{1.0})));
    const bool a1 = toBooleanOrThrow(argOrDefault(args, count, 3, Value{true}));
    // Tested before the sheet argument is looked at, so row 0 gives #VALUE! even when the sheet is
    // an error.
    if (row < 1 || row > model::kMaxRows || column < 1 || column > model::kMaxColumns || kind < 1 || kind > 4) {
        return ErrorCode::Value;
    }
    // Kind 1 fixes both parts, 2 the row, 3 the column and 4 neither: row 2 and column 3 give
    // $C$2, C$2, $C2 and C2.
    const bool absoluteRow = kind == 1 || kind == 2;
    const bool absoluteColumn = kind == 1 || kind == 3;
    std::string text;
    if (a1) {
        if (absoluteColumn) text += '$';
        text += model::columnLetters(static_cast<std::int32_t>(column));
        if (absoluteRow) text += '$';
        text += decimal(row);
    } else {
        // The relative form brackets the given number as it stands, so kind 4 for row 2 and column
        // 3 is R[2]C[3].
        text += absoluteRow ? "R" + decimal(row) : "R[" + decimal(row) + "]";
        text += absoluteColumn ? "C" + decimal(column) : "C[" + decimal(column) + "]";
    }
    const Value& sheet = argumentAt(args, count, 4);
    // A blank or omitted sheet adds no prefix, unlike an empty text, which still gets the
    // exclamation mark.
    if (std::holds_alternative<Blank>(sheet) || std::holds_alternative<Omitted>(sheet)) return text;
    const std::string sheetText = toTextOrThrow(sheet);
    return (sheetText.empty() ? std::string() : quoteSheetName(sheetText)) + "!" + text;
}

Value indirect(const Value* args, std::uint64_t count, FunctionContext& context) {
    const Value reference = valueOrThrow(toScalar(argumentAt(args, count, 0)));
    if (const auto* error = std::get_if<ErrorCode>(&reference)) return *error;
    const auto* text = std::get_if<std::string>(&reference);
    // Numbers and booleans are not turned into text here, so =INDIRECTO(5) is #REF!.
    if (!text) return ErrorCode::Ref;
    const bool a1 = toBooleanOrThrow(argOrDefault(args, count, 1, Value{true}));
    return a1 ? readA1(*text, context) : readR1C1(*text, context);
}

}  // namespace lumicel::formula
