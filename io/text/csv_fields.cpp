/*
 * Turns one field of delimited text into a typed cell, decides whether the first record is a
 * header and derives a sheet name from a source name. A trimmed field passes through a fixed
 * sequence of readers until one recognises it: day-month-year date, Spanish boolean, number,
 * percent, then inferCellValue. A reader that refuses returns nothing, and the next starts again
 * from the same text. The delimiter matters because a decimal comma is read only when commas do
 * not separate fields. A percent leaves typing with a format code, which becomes a style only when
 * a style table is given.
 */
#include "io/text/csv_fields.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/number_text.h"
#include "io/text/decimal_number.h"
#include "io/text/import_values.h"

namespace lumicel::io {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDateSeparator(char c) { return c == '-' || c == '.' || c == '/'; }

// Reads between `least` and `most` digits at `pos`.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t least, std::size_t most) {
    std::size_t count = 0;
    int value = 0;
    while (pos + count < text.size() && count < most && isDigit(text[pos + count])) {
        value = value * 10 + (text[pos + count] - '0');
        ++count;
    }
    // A digit left over after `most` fails the read instead of being split off, so "123/4/2024"
    // has no day 12. `pos` moves only on success.
    if (count < least || (pos + count < text.size() && isDigit(text[pos + count]))) return std::nullopt;
    pos += count;
    return value;
}

// The numbers in the order they were written: whether `first` is the day or the month is settled
// later by dayMonthYearCell. `second_` holds the seconds, `second` the second number of the date.
struct DayMonthYear {
    int first = 0;
    int second = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second_ = 0;
    bool hasTime = false;
};

std::optional<DayMonthYear> readDayMonthYear(std::string_view text) {
    DayMonthYear parts;
    std::size_t pos = 0;
    auto number = [&](std::size_t least, std::size_t most) { return readNumber(text, pos, least, most); };
    // Each separator is checked on its own, so the two may differ, as in "5.6/2024".
    auto separator = [&] { return pos < text.size() && isDateSeparator(text[pos]) ? (++pos, true) : false; };
    auto expect = [&](char c) { return pos < text.size() && text[pos] == c ? (++pos, true) : false; };

    const std::optional<int> a = number(1, 2);
    if (!a || !separator()) return std::nullopt;
    const std::optional<int> b = number(1, 2);
    if (!b || !separator()) return std::nullopt;
    const std::optional<int> y = number(4, 4);
    if (!y) return std::nullopt;
    parts.first = *a;
    parts.second = *b;
    parts.year = *y;
    // A bare date ends here, which also guarantees that text[pos] exists for the test below.
    if (pos == text.size()) return parts;
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    const std::optional<int> hour = number(1, 2);
    if (!hour || !expect(':')) return std::nullopt;
    const std::optional<int> minute = number(2, 2);
    if (!minute) return std::nullopt;
    parts.hour = *hour;
    parts.minute = *minute;
    parts.hasTime = true;
    // Seconds are optional, but once a second colon is present they need exactly two digits.
    // Anything else after the minutes fails the end-of-text check.
    if (expect(':')) {
        const std::optional<int> second = number(2, 2);
        if (!second) return std::nullopt;
        parts.second_ = *second;
    }
    if (pos != text.size()) return std::nullopt;
    return parts;
}

bool isDayOfMonth(int day, int month, int year) {
    // The month range is tested before daysInMonth is called, so that function never gets a month
    // outside 1 to 12 from here.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= core::daysInMonth(year, month);
}

std::optional<model::Cell> dayMonthYearCell(std::string_view text) {
    if (text.size() < 2 || !isDigit(text.front())) return std::nullopt;
    const std::optional<DayMonthYear> parts = readDayMonthYear(text);
    if (!parts) return std::nullopt;
    int day = parts->first;
    int month = parts->second;
    if (!isDayOfMonth(day, month, parts->year)) {
        // A leap February refuses a day past 29 outright rather than trying month-first.
        if (month == 2 && core::isLeapYear(parts->year) && parts->year >= 1 && day > 29) return std::nullopt;
        // Day-first wins whenever it is a real date, so "04/05/2024" is 4 May. The swap is tried
        // only when that fails: "12/25/2024" has no month 25 and becomes 25 December.
        if (!isDayOfMonth(parts->second, parts->first, parts->year)) return std::nullopt;
        day = parts->second;
        month = parts->first;
    }
    // Checked after the order is settled. A year before 1900 or a time such as 24:00 refuses the
    // whole field, not just the time.
    if (parts->year < 1900 || parts->hour > 23 || parts->minute > 59 || parts->second_ > 59) return std::nullopt;
    core::DateTime moment;
    moment.year = parts->year;
    moment.month = month;
    moment.day = day;
    moment.hour = parts->hour;
    moment.minute = parts->minute;
    moment.second = parts->second_;
    // The style follows whether a time was written, not its value, so a written 0:00 still gets
    // the date-time style.
    return model::Cell::makeDate(moment.toSerial(), parts->hasTime ? kImportDateTimeStyle : kImportDateStyle);
}

// Counts the digits from `pos`. A `pos` equal to the text's size gives 0, which lets callers look
// one past a point or comma without a check.
std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - pos;
}

// "E+11", "e-7": an exponent that ends the text.
bool isExponentTail(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || (text[pos] != 'e' && text[pos] != 'E')) return false;
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t digits = digitRun(text, pos);
    // Needs at least one digit and nothing after the digits, which refuses "1,5E+" and "1,5E+11x".
    return digits > 0 && pos + digits == text.size();
}

// The field in the "." thousands, "," decimal convention rewritten for the
// plain-number reader; nothing when it is not in that form.
std::optional<std::string> spanishNumberText(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (pos == text.size()) return std::nullopt;
    const std::size_t lead = digitRun(text, pos);
    if (lead == 0) return std::nullopt;

    std::size_t groupsEnd = pos + lead;
    std::size_t groups = 0;
    // Points count as grouping only after one to three leading digits and with exactly three
    // digits behind each. "1234.567" and "1.2345" therefore have no groups and are left to the
    // plain form.
    if (lead <= 3) {
        while (groupsEnd < text.size() && text[groupsEnd] == '.' && digitRun(text, groupsEnd + 1) == 3) {
            // Steps over the point and its three digits.
            groupsEnd += 4;
            ++groups;
        }
    }
    auto decimalTailAt = [&](std::size_t at) {
        return at == text.size() || (text[at] == ',' && at + 1 < text.size() && digitRun(text, at + 1) == text.size() - at - 1);
    };
    std::string converted;
    // With groups the rest must be empty or a comma and digits up to the end. "-12.345.678,9"
    // becomes "-12345678.9", while "1.234.5" stops at its second point and is refused.
    if (groups > 0 && decimalTailAt(groupsEnd)) {
        for (char c : text) {
            if (c == '.') continue;
            converted += c == ',' ? '.' : c;
        }
        return converted;
    }
    // Without groups a comma must follow the leading digits directly. A text such as "1.5" returns
    // nothing here, and numberCell goes on to try it as written.
    const std::size_t comma = pos + lead;
    if (comma < text.size() && text[comma] == ',' && comma + 1 < text.size()) {
        // Scientific forms as formats and General write them ("1,5E+11", "-1,5E-07"),
        // and as other programs do ("-1,5e-7").
        const std::size_t fractionEnd = comma + 1 + digitRun(text, comma + 1);
        if (fractionEnd == comma + 1) return std::nullopt;
        // After the fraction only an exponent may follow, so the second comma of "1,2,3" refuses
        // it.
        if (fractionEnd != text.size() && !isExponentTail(text, fractionEnd)) return std::nullopt;
        converted = std::string(text);
        converted[comma] = '.';
        return converted;
    }
    return std::nullopt;
}

// A number written with all the digits it needs to read back ("0.30000000000000004"):
// past the plain-number digit cap, only a text with a fraction or an exponent
// that is exactly the shortest text of its value, so long digit codes stay text.
std::optional<model::Cell> roundTripNumberCell(std::string_view text) {
    // A number starts with a digit, a point or "-": most texts stop here, before any scan.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.' || text.front() == '-')) return std::nullopt;
    // One pass over the text: find_first_of looks each byte up in the set with a call of its own.
    const auto marksFractionOrExponent = [](char c) { return c == '.' || c == 'e' || c == 'E'; };
    if (std::none_of(text.begin(), text.end(), marksFractionOrExponent)) return std::nullopt;
    const std::optional<double> value = readWholeDecimal(text);
    // Comparing texts, not values, is what refuses "0.300000000000000040": it reads as the same
    // double, but the shortest text has no trailing zero.
    if (!value || core::numberToString(*value) != text) return std::nullopt;
    return model::Cell::makeNumber(*value, 0);
}

// A number by the delimiter's conventions: Spanish grouping and decimal comma
// unless "," delimits, then the plain form.
std::optional<model::Cell> numberCell(std::string_view text, char delimiter) {
    // This decides what a point means: "1.234" is 1234 in a file split on ";" and 1.234 in one
    // split on ",".
    if (delimiter != ',') {
        if (std::optional<std::string> converted = spanishNumberText(text)) {
            std::optional<model::Cell> number = inferCellValue(*converted);
            if (number && number->kind == model::CellKind::Number) return number;
            // A converted text that inferCellValue does not type as a number gets the exact
            // round-trip test. If that fails too, the original text is still tried below.
            if (std::optional<model::Cell> exact = roundTripNumberCell(*converted)) return exact;
        }
    }
    if (isPlainNumberText(text)) return plainNumberTextCell(text);
    return roundTripNumberCell(text);
}

// "21%" and "21,5 %", as percent formats write them, with the code of the format that wrote them.
std::optional<CsvFieldValue> percentValue(std::string_view text, char delimiter) {
    if (text.size() < 2 || text.back() != '%') return std::nullopt;
    std::string_view body = text.substr(0, text.size() - 1);
    const bool spaced = body.back() == ' ';
    if (spaced) body.remove_suffix(1);
    // Only one space was removed, so "21  %" still ends in a space here and is not a percent.
    if (body.empty() || !isDigit(body.back())) return std::nullopt;
    std::optional<model::Cell> number = numberCell(body, delimiter);
    if (!number || number->kind != model::CellKind::Number) return std::nullopt;
    const std::size_t comma = body.find(',');
    // The decimals are counted in the written text, because the numeric value has lost trailing
    // zeros: "21,50%" gives 2 and the code "0,00%".
    const std::size_t decimals = comma == std::string_view::npos ? 0 : body.size() - comma - 1;
    // numberCell accepts an exponent, but a percent does not: "1E+2%" ends up as text.
    if (body.find_first_of("eE") != std::string_view::npos) return std::nullopt;
    number->value = std::get<double>(number->value) / 100;
    std::string code = decimals == 0 ? "0" : "0," + std::string(decimals, '0');
    code += spaced ? " %" : "%";
    return CsvFieldValue{std::move(number), std::move(code)};
}

}  // namespace

CsvFieldValue typeCsvField(std::string_view field, char delimiter) {
    const std::string_view text = trimBlanks(field);
    if (text.empty()) return {};
    if (std::optional<model::Cell> date = dayMonthYearCell(text)) return {std::move(date), {}};
    // The booleans a formatted export writes.
    if (text == "VERDADERO") return {model::Cell::makeBoolean(true, 0), {}};
    if (text == "FALSO") return {model::Cell::makeBoolean(false, 0), {}};
    if (std::optional<model::Cell> number = numberCell(text, delimiter)) return {std::move(number), {}};
    if (std::optional<CsvFieldValue> percent = percentValue(text, delimiter)) return std::move(*percent);
    // Whatever no reader above claimed, such as "true", "2024-05-03" or ordinary words, gets its
    // type here.
    return {inferCellValue(text), {}};
}

int percentStyle(model::StyleTable& styles, const std::string& formatCode) {
    return static_cast<int>(styles.derive(0, core::Json::object({{"numFmt", formatCode}})));
}

std::optional<model::Cell> csvFieldValue(std::string_view field, char delimiter, model::StyleTable* styles) {
    CsvFieldValue typed = typeCsvField(field, delimiter);
    // Typing fills percentFormat only together with a cell, so the dereference holds. With no
    // table the percent keeps its value, divided by 100, but gets no percent style.
    if (styles != nullptr && !typed.percentFormat.empty()) typed.cell->style = percentStyle(*styles, typed.percentFormat);
    return std::move(typed.cell);
}

bool looksLikeHeader(const std::vector<std::vector<std::string>>& rows, char delimiter) {
    if (rows.empty() || rows.front().empty()) return false;
    bool anyText = false;
    for (const std::string& field : rows.front()) {
        const std::optional<model::Cell> cell = csvFieldValue(field, delimiter);
        // Blank fields neither help nor prevent a header. The first typed field that is not a text
        // does prevent it, so "2024", "21%" or a date in row 1 ends the search.
        if (!cell) continue;
        if (cell->kind != model::CellKind::String) return false;
        anyText = true;
    }
    // A first row of blanks, or one with no record after it, is not a header.
    if (!anyText || rows.size() == 1) return false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (const std::string& field : rows[r]) {
            if (!trimBlanks(field).empty()) return true;
        }
    }
    return false;
}

std::string sheetNameFromSource(std::string_view name) {
    // Both slash kinds end a folder, whatever the platform. Without one, the whole name is used.
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.empty()) return "Datos";
    // Cuts at the last point only, so "informe.2024.tsv" gives "informe.2024". With no point,
    // rfind returns npos and substr keeps the whole name.
    const std::string_view stem = last.substr(0, last.rfind('.'));
    if (trimBlanks(stem).empty()) return "Datos";
    // Blanks are trimmed only for the emptiness test; the returned name keeps them, as in " b ".
    return std::string(stem);
}

}  // namespace lumicel::io
