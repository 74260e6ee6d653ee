/*
 * Gives an imported text its type by trying one reading after another: boolean, ISO date, plain
 * number and, when all refuse, string. A parser that returns nothing reports no error; it only
 * hands the text on to the next reading. Numbers pass in two steps, a check of the grammar and
 * then the conversion, so that a caller that has already made the check can go straight to the
 * second. The functions keep no state between calls.
 */
#include "io/text/import_values.h"

#include "core/date_time.h"
#include "io/text/decimal_number.h"

namespace lumicel::io {
namespace {

// A double carries any 15 significant decimal digits faithfully, but not every 16-digit number.
// Longer digit runs, such as long identifiers, therefore stay text and lose nothing.
constexpr int kMaxPlainDigits = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits at [pos, pos + count) give, when all are digits.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count) {
    // Callers rely on this bounds check: they pass positions without first making sure that the
    // text reaches so far.
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// Only `text` is folded, so `lowerWord` must already be in lower case.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// The zone offset in minutes at `pos`, which must end the text.
std::optional<int> zoneOffsetAt(std::string_view text, std::size_t pos) {
    // A time without a zone counts as offset 0, the same as "Z".
    if (pos == text.size()) return 0;
    if (text[pos] == 'Z') return pos + 1 == text.size() ? std::optional<int>(0) : std::nullopt;
    if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    const std::optional<int> hours = digitsAt(text, pos + 1, 2);
    if (!hours) return std::nullopt;
    std::size_t minutesAt = pos + 3;
    // The colon is optional: "+02:00" and "+0200" both give 2 * 60 + 0 = 120, and "-0130" gives
    // -90.
    if (minutesAt < text.size() && text[minutesAt] == ':') ++minutesAt;
    const std::optional<int> minutes = digitsAt(text, minutesAt, 2);
    if (!minutes || minutesAt + 2 != text.size()) return std::nullopt;
    return sign * (*hours * 60 + *minutes);
}

// The number of a text isPlainNumberText accepts; none when it is out of range.
std::optional<model::Cell> plainNumberValue(std::string_view text) {
    // A "+" is no part of the decimal grammar; the plain form allows it.
    const std::optional<double> read = readWholeDecimal(text.front() == '+' ? text.substr(1) : text);
    if (!read) return std::nullopt;
    double value = *read;
    // "-0" would read as negative zero. Written as an integer it becomes a plain 0, while "-0.0"
    // and "-0e0" keep their sign.
    if (value == 0 && text.find_first_of(".eE") == std::string_view::npos) value = 0;
    return model::Cell::makeNumber(value, 0);
}

std::optional<model::Cell> plainNumberCell(std::string_view text) {
    // The check must come first: a text it accepts holds at least one digit, so plainNumberValue
    // can look at the first character.
    if (!isPlainNumberText(text)) return std::nullopt;
    return plainNumberValue(text);
}

}  // namespace

void trimBlanks(std::u32string& text) {
    // The range test guards the cast, which keeps only the low byte: U+0120 would otherwise turn
    // into 0x20 and pass for a space.
    auto blank = [](char32_t c) { return c < 0x80 && isBlankByte(static_cast<char>(c)); };
    std::size_t end = text.size();
    while (end > 0 && blank(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && blank(text[start])) ++start;
    // The tail goes first because removing the front would shift `end`. For an all-blank text both
    // indexes are 0 and nothing is left.
    text.erase(end);
    text.erase(0, start);
}

bool isPlainNumberText(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t integerStart = pos;
    pos = skipDigits(text, pos);
    const std::size_t integerDigits = pos - integerStart;
    std::size_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionStart = pos + 1;
        pos = skipDigits(text, fractionStart);
        fractionDigits = pos - fractionStart;
        // A point needs a digit after it but none before it: "5." is refused, ".5" is accepted.
        if (fractionDigits == 0) return false;
    }
    if (integerDigits + fractionDigits == 0) return false;
    std::size_t exponentDigits = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        const std::size_t exponentStart = pos;
        pos = skipDigits(text, pos);
        exponentDigits = pos - exponentStart;
        if (exponentDigits == 0) return false;
    }
    if (pos != text.size()) return false;
    // Codes such as "0042" or "01.5" would lose their zeros as numbers. A single zero, as in "0"
    // or "0.25", is fine.
    if (integerDigits >= 2 && text[integerStart] == '0') return false;
    // Exponent digits count as well: "1.5E-3" uses 1 + 1 + 1 = 3 of the 15.
    return integerDigits + fractionDigits + exponentDigits <= kMaxPlainDigits;
}

std::optional<IsoDateValue> parseIsoDateText(std::string_view text) {
    // The length test comes first so that reading positions 4 and 7 stays inside the text.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int> year = digitsAt(text, 0, 4);
    const std::optional<int> month = digitsAt(text, 5, 2);
    const std::optional<int> day = digitsAt(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    core::DateTime moment;
    moment.year = *year;
    moment.month = *month;
    moment.day = *day;
    int offset = 0;
    const bool hasTime = text.size() > 10;
    if (hasTime) {
        if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
        const std::optional<int> hour = digitsAt(text, 11, 2);
        const std::optional<int> minute = digitsAt(text, 14, 2);
        // A minute was found only if the text has at least 16 bytes, so position 13 is read last
        // and lies within it.
        if (!hour || !minute || text[13] != ':') return std::nullopt;
        moment.hour = *hour;
        moment.minute = *minute;
        std::size_t pos = 16;
        if (pos < text.size() && text[pos] == ':') {
            const std::optional<int> second = digitsAt(text, pos + 1, 2);
            if (!second) return std::nullopt;
            moment.second = *second;
            pos += 3;
            if (pos < text.size() && text[pos] == '.') {
                // The fraction must have digits but adds nothing to the moment: "10:30:15.250"
                // counts as 10:30:15.
                const std::size_t fractionEnd = skipDigits(text, pos + 1);
                if (fractionEnd == pos + 1) return std::nullopt;
                pos = fractionEnd;
            }
        }
        const std::optional<int> zone = zoneOffsetAt(text, pos);
        if (!zone) return std::nullopt;
        offset = *zone;
    }
    if (moment.month < 1 || moment.month > 12) return std::nullopt;
    // daysInMonth is asked only once the month is known to lie between 1 and 12.
    if (moment.day < 1 || moment.day > core::daysInMonth(moment.year, moment.month)) return std::nullopt;
    if (moment.hour > 24 || moment.minute > 59 || moment.second > 60) return std::nullopt;
    // The time must fall within its own day. 23:58:60 is second 86340 and passes as 23:59:00,
    // while 24:00 and 23:59:60 both come to 86400 and are refused.
    if (moment.hour * 3600 + moment.minute * 60 + moment.second > 86399) return std::nullopt;
    // The year tested is the one written, before any zone offset moves the moment.
    if (moment.year < 1900) return std::nullopt;
    return IsoDateValue{offset == 0 ? moment.toSerial() : moment.toSerialUtc(offset), hasTime};
}

std::optional<model::Cell> inferCellValue(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return std::nullopt;
    if (equalsIgnoringAsciiCase(text, "true")) return model::Cell::makeBoolean(true, 0);
    if (equalsIgnoringAsciiCase(text, "false")) return model::Cell::makeBoolean(false, 0);
    if (std::optional<IsoDateValue> date = parseIsoDateText(text)) {
        // The style follows whether a time was written, not its value, so a date with "00:00"
        // still shows as a date-time.
        return model::Cell::makeDate(date->serial, date->hasTime ? kImportDateTimeStyle : kImportDateStyle);
    }
    if (std::optional<model::Cell> number = plainNumberCell(text)) return number;
    return model::Cell::makeString(model::makeArenaText(text), 0);
}

// The text must already have passed isPlainNumberText, since nothing here trims it or checks its
// grammar.
model::Cell plainNumberTextCell(std::string_view text) {
    if (std::optional<model::Cell> number = plainNumberValue(text)) return std::move(*number);
    return model::Cell::makeString(model::makeArenaText(text), 0);
}

// No type is inferred here, so a heading such as "42" or "2024-01-15" stays text.
std::optional<model::Cell> headerCell(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return std::nullopt;
    return model::Cell::makeString(model::makeArenaText(text), kImportHeaderStyle);
}

}  // namespace lumicel::io
