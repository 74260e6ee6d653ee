/*
 * Implements the date and time worksheet functions and registers them under their English names.
 * Arguments are read by the shared converters, worked on as serials (whole days plus a day
 * fraction) or calendar fields, and returned as numbers; failures surface as error values or as
 * thrown ErrorSignals. The field functions go through dateParts, and EDATE and EOMONTH through
 * shiftMonths. NOW and TODAY take the time from the context's clock, so a caller can fix it.
 */
#include <cmath>
#include <algorithm>
#include <cstdint>

#include "core/date_time.h"
#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/date_arguments.h"
#include "formula/functions/date_text.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"
#include "model/model_dates.h"

namespace lumicel::formula {

namespace {

// The last serial that DATE, EDATE and EOMONTH may return, 31 December 9999.
constexpr double kLastDateSerial = 2958465;
// Applied before the casts to integers, so that 1E+300 is refused and never cast; the comparisons
// are strict, so 1000000 months still pass.
constexpr double kMaxMonthCount = 1000000;
constexpr double kMaxDayCount = 100000000;
constexpr double kMaxTimePart = 32767;
constexpr double kSecondsPerDay = 86400;

double checkedResult(double serial) {
    if (serial < 0 || serial > kLastDateSerial) throwErrorSignal(ErrorCode::Num);
    return serial;
}

core::DateTime dateParts(const Value& value, FunctionContext& context) {
    return calendarDate(dateArg(value, context));
}

Value now(const Value*, std::uint64_t, FunctionContext& context) { return model::nowSerial(context.clock()); }

Value today(const Value*, std::uint64_t, FunctionContext& context) { return model::todaySerial(context.clock()); }

Value date(const Value* args, std::uint64_t count, FunctionContext&) {
    // All three arguments are converted before any range test, so a conversion error in a later
    // argument wins over NUM for the year.
    double year = truncated(numberArgument(args, count, 0));
    const double monthArg = numberArgument(args, count, 1);
    const double dayArg = numberArgument(args, count, 2);
    if (year < 0 || year > 9999) return ErrorCode::Num;
    // Years 0 to 1899 count from 1900: 99 is 1999 and 1899 is 3799.
    if (year <= 1899) year += 1900;
    const double month = truncated(monthArg);
    if (std::fabs(month) > kMaxMonthCount) return ErrorCode::Num;
    const double day = truncated(dayArg);
    if (std::fabs(day) > kMaxDayCount) return ErrorCode::Num;
    const double first = calendarSerial(static_cast<std::int64_t>(year), static_cast<int>(month), 1);
    // Days are added to the serial, not in the calendar, so the 29 February of 1900 counts: (1900,
    // 3, 0) is 61 + 0 - 1 = 60.
    const double serial = first + day - 1;
    if (serial < 0 || serial > kLastDateSerial) return ErrorCode::Num;
    return serial;
}

Value year(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).year);
}
Value month(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).month);
}
Value day(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).day);
}
Value hour(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).hour);
}
Value minute(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).minute);
}
Value second(const Value* args, std::uint64_t count, FunctionContext& context) {
    return static_cast<double>(dateParts(argumentAt(args, count, 0), context).second);
}

Value time(const Value* args, std::uint64_t count, FunctionContext&) {
    const double h = truncated(numberArgument(args, count, 0));
    const double m = truncated(numberArgument(args, count, 1));
    const double s = truncated(numberArgument(args, count, 2));
    if (h > kMaxTimePart || m > kMaxTimePart || s > kMaxTimePart) return ErrorCode::Num;
    // Parts may be negative as long as the total is not: 1 hour and -30 minutes make 1800 seconds.
    // That is why the upper bounds above have no lower counterpart.
    const double total = s + (m * 60 + h * 3600);
    if (total < 0) return ErrorCode::Num;
    // Whole days drop out: 25 hours are 90000 seconds, which leave 3600.
    return normalizeTo15Digits(std::fmod(total, kSecondsPerDay) / kSecondsPerDay);
}

Value dateValue(const Value* args, std::uint64_t count, FunctionContext& context) {
    return std::floor(dateTextArg(argumentAt(args, count, 0), context));
}

Value timeValue(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double serial = dateTextArg(argumentAt(args, count, 0), context);
    const double fraction = serial - std::floor(serial);
    // Rounding to the nearest second removes the error left by subtracting the large whole part;
    // the fmod below turns a rounded-up 86400 into 0.
    const double seconds = std::floor(fraction * kSecondsPerDay + 0.5);
    return normalizeTo15Digits(std::fmod(seconds, kSecondsPerDay) / kSecondsPerDay);
}

Value days(const Value* args, std::uint64_t count, FunctionContext& context) {
    // Each side loses its time first: 45001.2 and 45000.9 are 1 day apart, though their difference
    // is 0.3.
    const double end = std::floor(dateArg(argumentAt(args, count, 0), context));
    const double start = std::floor(dateArg(argumentAt(args, count, 1), context));
    return end - start;
}

// EDATE and EOMONTH: the start moved by whole months.
double shiftMonths(const Value* args, std::uint64_t count, FunctionContext& context, bool endOfMonth) {
    const double start = std::floor(dateArg(argumentAt(args, count, 0), context));
    const double months = truncated(numberArgument(args, count, 1));
    const core::DateTime parts = calendarDate(start);
    if (std::fabs(months) > kMaxMonthCount) throwErrorSignal(ErrorCode::Num);
    const YearMonth target = normalizedYearMonth(parts.year, parts.month + static_cast<std::int64_t>(months));
    // The Gregorian length is used, so February 1900 ends on day 28, serial 59.
    const int length = gregorianDaysInMonth(target.year, target.month);
    // The day is cut to the target month's length: 31 January 2024 plus one month is 29 February.
    // For start 0 the day is 0 and the offset -1, so one month later gives 31 January 1900.
    const int offset = endOfMonth ? length - 1 : std::min(parts.day, length) - 1;
    const double serial =
        model::dateTimeToSerial(core::civilFromDays(core::daysFromCivil(target.year, target.month, 1) + offset));
    return checkedResult(serial);
}

Value edate(const Value* args, std::uint64_t count, FunctionContext& context) {
    return shiftMonths(args, count, context, false);
}

Value eomonth(const Value* args, std::uint64_t count, FunctionContext& context) {
    return shiftMonths(args, count, context, true);
}

}  // namespace

void registerDateTimeFunctions(FunctionRegistry& registry) {
    // The final true is passed for these two, which take no arguments and depend on the clock
    // alone.
    registry.registerFunction("NOW", 0, 0, now, true);
    registry.registerFunction("TODAY", 0, 0, today, true);
    registry.registerFunction("DATE", 3, 3, date);
    registry.registerFunction("YEAR", 1, 1, year);
    registry.registerFunction("MONTH", 1, 1, month);
    registry.registerFunction("DAY", 1, 1, day);
    registry.registerFunction("HOUR", 1, 1, hour);
    registry.registerFunction("MINUTE", 1, 1, minute);
    registry.registerFunction("SECOND", 1, 1, second);
    registry.registerFunction("TIME", 3, 3, time);
    registry.registerFunction("DATEVALUE", 1, 1, dateValue);
    registry.registerFunction("TIMEVALUE", 1, 1, timeValue);
    registry.registerFunction("EDATE", 2, 2, edate);
    registry.registerFunction("EOMONTH", 2, 2, eomonth);
    registry.registerFunction("DAYS", 2, 2, days);
}

}  // namespace lumicel::formula
