/*
 * Reads date texts into serials and supplies the calendar arithmetic beneath them. A text goes
 * first to the model's parser, then through a one-pass scanner that fills DateFields, and the
 * fields go to one of two checks that decide which dates are accepted and compute the serial. The
 * two public recognisers differ in that check and in the blanks allowed before a time. The
 * arithmetic counts Gregorian days, with 29 February 1900 treated apart as serial 60.
 */
#include "formula/functions/date_text.h"

#include "core/date_time.h"
#include "formula/function_context.h"
#include "model/model_dates.h"

namespace lumicel::formula {

namespace {

// The fields of a date text as written; absent time parts are 0.
struct DateFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isTrimmedBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isTrimmedBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmedBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Left to right over the text; every step either consumes what it expects or
// fails, and nothing is ever re-read, so the scan is linear in the text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text(text) {}

    // A maximal run of digits whose length lies in [fewest, most].
    bool digits(std::size_t fewest, std::size_t most, int& value) {
        // The whole run is measured before anything is consumed, so a run that is too long fails
        // instead of being cut: the year of "1.1.12345" has five digits and is refused. The
        // callers allow at most four digits, which keeps value far from overflow.
        std::size_t end = at;
        while (end < text.size() && isDigit(text[end])) ++end;
        const std::size_t length = end - at;
        if (length < fewest || length > most) return false;
        value = 0;
        for (; at < end; ++at) value = value * 10 + (text[at] - '0');
        return true;
    }
    bool oneOf(std::string_view accepted) {
        if (at >= text.size() || accepted.find(text[at]) == std::string_view::npos) return false;
        ++at;
        return true;
    }
    // One or more of the accepted bytes.
    bool runOf(std::string_view accepted) {
        if (!oneOf(accepted)) return false;
        // oneOf advances the position itself, hence the empty body; a loop keeps the stack flat
        // over long runs of blanks.
        while (oneOf(accepted)) {
        }
        return true;
    }
    bool atEnd() const { return at == text.size(); }

private:
    std::string_view text;
    std::size_t at = 0;
};

// h{1,2}:m{1,2}(:s{1,2})? up to the end of the text.
bool scanTime(Scanner& scan, DateFields& fields) {
    if (!scan.digits(1, 2, fields.hour) || !scan.oneOf(":") || !scan.digits(1, 2, fields.minute)) return false;
    // Seconds are optional, but a colon after the minutes must be followed by them: "10:30:"
    // fails.
    if (scan.atEnd()) return true;
    return scan.oneOf(":") && scan.digits(1, 2, fields.second) && scan.atEnd();
}

// d{1,2}[/-.]m{1,2}[/-.]y{2,4}, optionally blanks and a time.
std::optional<DateFields> scanDayFirst(std::string_view text, std::string_view blanks) {
    Scanner scan(text);
    DateFields fields;
    if (!scan.digits(1, 2, fields.day) || !scan.oneOf("/-.") || !scan.digits(1, 2, fields.month) ||
        !scan.oneOf("/-.") || !scan.digits(2, 4, fields.year)) {
        return std::nullopt;
    }
    if (scan.atEnd()) return fields;
    if (!scan.runOf(blanks) || !scanTime(scan, fields)) return std::nullopt;
    return fields;
}

// yyyy-m{1,2}-d{1,2}, optionally "T" or one space and a time.
std::optional<DateFields> scanIso(std::string_view text) {
    Scanner scan(text);
    DateFields fields;
    if (!scan.digits(4, 4, fields.year) || !scan.oneOf("-") || !scan.digits(1, 2, fields.month) ||
        !scan.oneOf("-") || !scan.digits(1, 2, fields.day)) {
        return std::nullopt;
    }
    if (scan.atEnd()) return fields;
    if (!scan.oneOf("T ") || !scanTime(scan, fields)) return std::nullopt;
    return fields;
}

// Two-digit years pivot at 30: 29 becomes 2029, 30 becomes 1930. A year such as 123 stays as it
// is, and ISO years do not come through here.
int withCentury(int year) {
    if (year >= 100) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

bool timeInRange(const DateFields& f) { return f.hour <= 23 && f.minute <= 59 && f.second <= 59; }

std::optional<double> checkedSerial(const DateFields& f) {
    // The month is tested first because the length lookup below indexes a table with it.
    if (f.month < 1 || f.month > 12 || f.year < 1900 || f.day < 1) return std::nullopt;
    if (f.day > serialDaysInMonth(f.year, f.month) || !timeInRange(f)) return std::nullopt;
    return model::serialFromDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::optional<double> checkedCalendarSerial(const DateFields& f) {
    if (f.month < 1 || f.month > 12 || f.day < 1 || !timeInRange(f)) return std::nullopt;
    const double time = (f.hour * 3600 + f.minute * 60 + f.second) / 86400.0;
    // Must precede the Gregorian length test, which gives February 1900 28 days and would refuse
    // the text.
    if (f.year == 1900 && f.month == 2 && f.day == 29) return 60 + time;
    if (f.day > gregorianDaysInMonth(f.year, f.month)) return std::nullopt;
    return calendarSerial(f.year, f.month, f.day) + time;
}

// The model's parser first, then the day-first and ISO forms on the trimmed text.
template <typename Check>
std::optional<double> recognise(std::string_view text, FunctionContext& context, std::string_view blanks,
                                Check check) {
    // The parser gets the untrimmed text, and its answer is returned without passing through
    // check.
    if (const auto serial = model::parseDateText(text, "es-ES", context.clock())) return serial;
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty()) return std::nullopt;
    if (auto fields = scanDayFirst(trimmed, blanks)) {
        fields->year = withCentury(fields->year);
        // A day-first match is final, even if check refuses it. The ISO form could not match
        // anyway: it needs four leading digits, and day-first takes at most two.
        return check(*fields);
    }
    if (const auto fields = scanIso(trimmed)) return check(*fields);
    return std::nullopt;
}

}  // namespace

YearMonth normalizedYearMonth(std::int64_t year, std::int64_t month) {
    // Months are counted from January of year 0, so (2024, 0) is 24287, giving year 2023 and month
    // 12.
    const std::int64_t months = 12 * year + month - 1;
    std::int64_t normalizedYear = months / 12;
    // Integer division truncates toward zero, so a negative count needs one year less to keep the
    // month in 1 to 12: (0, 0) is -1, which gives year -1, month 12.
    if (months % 12 < 0) --normalizedYear;
    return {normalizedYear, static_cast<int>(months - 12 * normalizedYear + 1)};
}

bool isGregorianLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int gregorianDaysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isGregorianLeap(year)) return 29;
    // month must be 1 to 12, as it is used as an index unchecked.
    return kDays[month - 1];
}

int serialDaysInMonth(std::int64_t year, int month) {
    return year == 1900 && month == 2 ? 29 : gregorianDaysInMonth(year, month);
}

std::optional<double> textToSerial(std::string_view text, FunctionContext& context) {
    return recognise(text, context, " \t", checkedSerial);
}

std::optional<double> calendarTextToSerial(std::string_view text, FunctionContext& context) {
    return recognise(text, context, " \t\n\v\f\r", checkedCalendarSerial);
}

double calendarSerial(std::int64_t year, int month, std::int64_t day) {
    if (year == 1900 && month == 2 && day == 29) return 60;
    const YearMonth normalized = normalizedYearMonth(year, month);
    // Counting from the first of the month lets day fall outside it: day 0 of January 2024 is 31
    // December 2023.
    const core::DateTime date =
        core::civilFromDays(core::daysFromCivil(normalized.year, normalized.month, 1) + day - 1);
    return model::serialFromDateTime(date.year, date.month, date.day, 0, 0, 0);
}

}  // namespace lumicel::formula
