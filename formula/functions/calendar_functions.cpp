/*
 * Computes weekdays, week numbers, working days and date differences on day serials held as
 * doubles. Handlers first turn their arguments into serials, then use shared helpers: the weekday
 * arithmetic serves both WEEKDAY and WEEKNUM, and one counting routine serves both NETWORKDAYS
 * forms. Bad input leaves either as a returned error code or as a thrown signal, which the
 * registry's invoke turns into the same kind of value. Serial 1 counts as a Sunday and serial 2 as
 * a Monday, and the offsets in the formulas rest on that.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/date_arguments.h"
#include "formula/functions/date_text.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

constexpr double kMaxTypeMagnitude = 1000000000;
// Far below 2^53, past which adding 1 to a double may leave it unchanged and the day loop in
// countWorkdays would not end.
constexpr double kMaxWorkdaySerial = 1e15;

// Index 0 Monday to 6 Sunday; a set flag is a day not worked.
using WeekendMask = std::array<bool, 7>;
using HolidaySet = std::set<double>;

// Remainder in 0..6.
std::int64_t mod7(double x) {
    // fmod keeps the sign of x, so a negative remainder is moved up by 7: -1 gives 6.
    const double r = std::fmod(x, 7);
    return static_cast<std::int64_t>(r < 0 ? r + 7 : r);
}

// A return type, weekend number or basis; past a billion it is no valid choice.
std::optional<double> modeArgument(const Value* args, std::uint64_t count, std::uint64_t index, double fallback) {
    const Value& arg = argumentAt(args, count, index);
    // Only an omitted argument takes the fallback. A blank cell goes on to be converted like any
    // other value.
    if (std::holds_alternative<Omitted>(arg)) return fallback;
    const double mode = wholeArgument(arg);
    if (std::fabs(mode) > kMaxTypeMagnitude) return std::nullopt;
    return mode;
}

// Types 1 and 2 number the days 1 to 7 from Sunday and from Monday; type 3 counts 0 to 6 from
// Monday. An empty type or any other number raises Num.
double weekdayNumber(std::optional<double> type, double serial) {
    const double x = std::floor(serial);
    if (!type) throwErrorSignal(ErrorCode::Num);
    const double t = *type;
    if (t == 1) return static_cast<double>(mod7(x - 1) + 1);
    if (t == 2) return static_cast<double>(mod7(x - 2) + 1);
    if (t == 3) return static_cast<double>(mod7(x - 2));
    // Types 11 to 17 start the week on Monday through Sunday. For Friday 45366 and type 16, 45366
    // - 1 - 6 = 45359 leaves 6, so the result is 7: the week starts on Saturday.
    if (t >= 11 && t <= 17) return static_cast<double>(mod7(x - 1 - (t - 10)) + 1);
    throwErrorSignal(ErrorCode::Num);
}

// Reads an omitted argument as blank. The blank is static because a reference to it is returned.
const Value& dateArgument(const Value* args, std::uint64_t count, std::uint64_t index) {
    static const Value blank = Blank{};
    const Value& arg = argumentAt(args, count, index);
    return std::holds_alternative<Omitted>(arg) ? blank : arg;
}

Value weekday(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double serial = calendarDateArg(dateArgument(args, count, 0), context);
    if (serial < 0) return ErrorCode::Num;
    return weekdayNumber(modeArgument(args, count, 1, 1), serial);
}

// Narrower than the types of weekdayNumber: type 3 is refused here, and 21 is handled apart from
// the rest.
bool isWeekNumberType(double type) { return type == 1 || type == 2 || type == 21 || (type >= 11 && type <= 17); }

Value weeknum(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double serial = std::floor(calendarDateArg(dateArgument(args, count, 0), context));
    const auto type = modeArgument(args, count, 1, 1);
    if (!type || !isWeekNumberType(*type)) return ErrorCode::Num;
    if (*type == 21) {
        // The date is not used; the call is there for its range check on the serial itself,
        // besides that on its Thursday.
        calendarDate(serial);
        // With type 21 a week belongs to the year of its Thursday. Monday 30/12/2024 has its
        // Thursday on 2/1/2025, one day after January 1, so floor(1 / 7) + 1 = 1.
        const double thursday = serial - weekdayNumber(2.0, serial) + 4;
        const auto year = calendarDate(thursday).year;
        return std::floor((thursday - calendarSerial(year, 1, 1)) / 7) + 1;
    }
    if (serial < 0 || serial >= 2958466) return ErrorCode::Num;
    // Keeps serial 0 in 1900, where it gives week 0: floor((1 - 1 + 0 - 1) / 7) + 1.
    const auto year = std::max(core::dateTimeFromSerial(serial).year, 1900);
    const double january1 = calendarSerial(year, 1, 1);
    // The days before January 1 in its own week are added to the days since. For 7/1/2024 and type
    // 1, January 1 is day 2, so floor((1 + 6) / 7) + 1 = 2.
    return std::floor((weekdayNumber(*type, january1) - 1 + serial - january1) / 7) + 1;
}

// Gathers whole-day serials from one value or a range. Being a set, it drops repeats, so a holiday
// listed twice is subtracted once. Text that does not read as a date is ignored, as are booleans
// and blanks, but an error value ends the calculation with that error.
HolidaySet collectHolidays(const Value& holidays, FunctionContext& context) {
    HolidaySet set;
    if (std::holds_alternative<Blank>(holidays) || std::holds_alternative<Omitted>(holidays)) return set;
    const auto add = [&](const Value& cell) {
        if (const auto* x = std::get_if<double>(&cell)) set.insert(std::floor(*x));
        if (const auto* text = std::get_if<std::string>(&cell)) {
            if (const auto serial = calendarTextToSerial(*text, context)) set.insert(std::floor(*serial));
        }
        if (const auto* error = std::get_if<ErrorCode>(&cell)) throwErrorSignal(*error);
    };
    if (const auto* range = std::get_if<Range>(&holidays)) {
        for (const Value& cell : range->cells()) add(cell);
    } else {
        add(holidays);
    }
    return set;
}

// Counts both ends. Whole weeks are multiplied out and only the remaining days, at most six, are
// walked, so long spans stay cheap. From 1/3/2024 to 31/3/2024 with Saturday and Sunday off, four
// weeks give 20, and the 29th to the 31st add only Friday: 21.
double countWorkdays(const WeekendMask& mask, const HolidaySet& holidays, double start, double end) {
    if (std::fabs(start) >= kMaxWorkdaySerial || std::fabs(end) >= kMaxWorkdaySerial) {
        throwErrorSignal(ErrorCode::Num);
    }
    start = std::floor(start);
    end = std::floor(end);
    // Reversed dates give the same count with a minus sign.
    const double sign = end < start ? -1 : 1;
    const double lo = std::min(start, end);
    const double hi = std::max(start, end);
    const double weeks = std::floor((hi - lo + 1) / 7);
    const auto workedPerWeek = static_cast<double>(std::count(mask.begin(), mask.end(), false));
    double n = weeks * workedPerWeek;
    for (double d = lo + 7 * weeks; d <= hi; ++d) {
        // Serial 2 is a Monday, so subtracting 2 gives index 0 for Monday, as the mask expects.
        if (!mask[static_cast<std::size_t>(mod7(d - 2))]) ++n;
    }
    for (auto it = holidays.lower_bound(lo); it != holidays.end() && *it <= hi; ++it) {
        // A holiday on a day off was never counted, so it must not be subtracted.
        if (!mask[static_cast<std::size_t>(mod7(*it - 2))]) --n;
    }
    return sign * n;
}

constexpr WeekendMask kSaturdaySunday{false, false, false, false, false, true, true};

Value networkdays(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double start = calendarDateArg(dateArgument(args, count, 0), context);
    const double end = calendarDateArg(dateArgument(args, count, 1), context);
    const HolidaySet holidays = collectHolidays(argumentAt(args, count, 2), context);
    return countWorkdays(kSaturdaySunday, holidays, start, end);
}

// Seven characters from Monday to Sunday, where 1 is a day off. A week without any working day is
// refused, and bad text raises Value, while a bad number raises Num in weekendFromNumber.
WeekendMask weekendFromText(const std::string& text) {
    if (text.size() != 7 || text == "1111111") throwErrorSignal(ErrorCode::Value);
    WeekendMask mask{};
    for (std::size_t i = 0; i < 7; ++i) {
        if (text[i] != '0' && text[i] != '1') throwErrorSignal(ErrorCode::Value);
        mask[i] = text[i] == '1';
    }
    return mask;
}

WeekendMask weekendFromNumber(std::optional<double> number) {
    WeekendMask mask{};
    if (number && *number >= 1 && *number <= 7) {
        const auto n = static_cast<std::size_t>(*number);
        // Numbers 1 to 7 name pairs of days: 1 sets indexes 5 and 6, Saturday and Sunday, and 2
        // wraps round to 6 and 0.
        mask[(n + 4) % 7] = true;
        mask[(n + 5) % 7] = true;
        return mask;
    }
    if (number && *number >= 11 && *number <= 17) {
        // Numbers 11 to 17 name one day, from index 6, Sunday, for 11 to index 5, Saturday, for
        // 17. The gap from 8 to 10 ends in Num.
        mask[(static_cast<std::size_t>(*number) - 5) % 7] = true;
        return mask;
    }
    throwErrorSignal(ErrorCode::Num);
}

Value networkdaysIntl(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double start = calendarDateArg(dateArgument(args, count, 0), context);
    const double end = calendarDateArg(dateArgument(args, count, 1), context);
    const Value& weekendArg = argumentAt(args, count, 2);
    const Value weekend =
        std::holds_alternative<Omitted>(weekendArg) ? Value{1.0} : valueOrThrow(toScalar(weekendArg));
    if (const auto* error = std::get_if<ErrorCode>(&weekend)) throwErrorSignal(*error);
    const auto* text = std::get_if<std::string>(&weekend);
    std::optional<double> number;
    if (!text) {
        // A blank weekend means 1 here, the same as an omitted one.
        const double n = std::holds_alternative<Blank>(weekend) ? 1 : wholeArgument(weekend);
        if (std::fabs(n) <= kMaxTypeMagnitude) number = n;
    }
    // Collected before the weekend is decoded, so an error among the holidays wins over a bad
    // weekend number.
    const HolidaySet holidays = collectHolidays(argumentAt(args, count, 3), context);
    const WeekendMask mask = text ? weekendFromText(*text) : weekendFromNumber(number);
    return countWorkdays(mask, holidays, start, end);
}

// Clamps the day to the month, so 29 February falls on the 28th in a common year.
double anniversary(std::int64_t year, int month, int day) {
    return calendarSerial(year, month, std::min(day, gregorianDaysInMonth(year, month)));
}

Value datedif(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double s = std::floor(calendarDateArg(dateArgument(args, count, 0), context));
    const double e = std::floor(calendarDateArg(dateArgument(args, count, 1), context));
    if (s > e) return ErrorCode::Num;
    std::string unit = toTextOrThrow(dateArgument(args, count, 2));
    for (char& c : unit) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const core::DateTime from = calendarDate(s);
    const core::DateTime to = calendarDate(e);
    double months = (12.0 * to.year + to.month) - (12.0 * from.year + from.month);
    // The last month counts only once its day is reached. From 10/5/2020 to 9/3/2024 the
    // difference is 46, less one is 45: 3 years and 9 months.
    if (to.day < from.day) --months;
    if (unit == "y") return std::floor(months / 12);
    if (unit == "m") return months;
    if (unit == "d") return e - s;
    if (unit == "ym") return months - 12 * std::floor(months / 12);
    if (unit == "md") {
        double difference = to.day - from.day;
        if (to.day < from.day) {
            // December has 31 days in every year, so to.year can stay as it is when January wraps
            // back.
            const int before = to.month == 1 ? 12 : to.month - 1;
            // Adds the length of the month before the end date. The result can still be negative:
            // 31/1/2024 to 1/3/2024 gives 1 - 31 + 29 = -1.
            difference += gregorianDaysInMonth(to.year, before);
        }
        return difference;
    }
    if (unit == "yd") {
        double a = anniversary(to.year, from.month, from.day);
        // This year's anniversary has not come yet, so the days run from last year's.
        if (a > e) a = anniversary(to.year - 1, from.month, from.day);
        return e - a;
    }
    return ErrorCode::Num;
}

bool isLastOfFebruary(const core::DateTime& d) {
    return d.month == 2 && d.day == (isGregorianLeap(d.year) ? 29 : 28);
}

// Gives the divisor for basis 1. Dates in one year use that year's length; dates at most a year
// apart use 366 if a 29 February lies between them.
double actualYearLength(const core::DateTime& a, const core::DateTime& b, double lo, double hi) {
    if (a.year == b.year) return isGregorianLeap(a.year) ? 366 : 365;
    if (b.year == a.year + 1 && (b.month < a.month || (b.month == a.month && b.day <= a.day))) {
        const bool firstLeap = isGregorianLeap(a.year) && calendarSerial(a.year, 2, 29) >= lo;
        const bool secondLeap = isGregorianLeap(b.year) && calendarSerial(b.year, 2, 29) <= hi;
        return firstLeap || secondLeap ? 366 : 365;
    }
    // Longer spans use the mean length of all calendar years touched: 2023 to 2025 gives 1096 / 3.
    return (calendarSerial(b.year + 1, 1, 1) - calendarSerial(a.year, 1, 1)) / (b.year - a.year + 1);
}

Value yearfrac(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double first = calendarDateArg(dateArgument(args, count, 0), context);
    const double second = calendarDateArg(dateArgument(args, count, 1), context);
    const auto basis = modeArgument(args, count, 2, 0);
    // Sorting the dates makes the fraction the same in either argument order.
    const double lo = std::floor(std::min(first, second));
    const double hi = std::floor(std::max(first, second));
    const core::DateTime a = calendarDate(lo);
    const core::DateTime b = calendarDate(hi);
    const double yearsPart = (b.year - a.year) * 360.0 + (b.month - a.month) * 30.0;
    double fraction = 0;
    // An empty basis equals none of these numbers, so it falls through to Num like an unknown one.
    if (basis == 0.0) {
        int d1 = a.day;
        int d2 = b.day;
        // A start on the last day of February counts as day 30. Otherwise an end on the 31st
        // becomes 30 only when the start is on the 30th or 31st.
        if (isLastOfFebruary(a)) {
            d1 = 30;
            if (d2 == 31 || isLastOfFebruary(b)) d2 = 30;
        } else {
            if (d2 == 31 && d1 >= 30) d2 = 30;
            if (d1 == 31) d1 = 30;
        }
        fraction = (yearsPart + (d2 - d1)) / 360;
    } else if (basis == 1.0) {
        fraction = (hi - lo) / actualYearLength(a, b, lo, hi);
    } else if (basis == 2.0) {
        fraction = (hi - lo) / 360;
    } else if (basis == 3.0) {
        fraction = (hi - lo) / 365;
    } else if (basis == 4.0) {
        // Caps both days at 30 whatever the other one is: 31/1/2024 to 31/3/2024 is 60 / 360.
        fraction = (yearsPart + (std::min(b.day, 30) - std::min(a.day, 30))) / 360;
    } else {
        return ErrorCode::Num;
    }
    return normalizeTo15Digits(fraction);
}

}  // namespace

// The bounds must match the argument indexes the handlers read; raising one here without changing
// the handler adds an argument that is ignored.
void registerCalendarFunctions(FunctionRegistry& registry) {
    registry.registerFunction("WEEKDAY", 1, 2, weekday);
    registry.registerFunction("WEEKNUM", 1, 2, weeknum);
    registry.registerFunction("NETWORKDAYS", 2, 3, networkdays);
    registry.registerFunction("NETWORKDAYS.INTL", 2, 4, networkdaysIntl);
    registry.registerFunction("DATEDIF", 3, 3, datedif);
    registry.registerFunction("YEARFRAC", 2, 3, yearfrac);
}

}  // namespace lumicel::formula
