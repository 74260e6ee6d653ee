/*
 * Computes ISO week numbers, answers how many areas a reference has, and registers some
 * alternative function names. For a week number, isoWeekDate first turns the argument into a date
 * serial, calling DATEVALUE through the registry for date text, and isoWeekNum then counts weeks
 * from the Thursday of that date's week.
 */
#include <cmath>
#include <string>

#include "core/date_time.h"
#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"
#include "model/model_dates.h"

namespace lumicel::formula {

namespace {

// The serial 1 January 1899 would have.
constexpr double kBefore1900YearStart = -364;

// Blank and omitted arguments count as serial 0. Text is tried as a number before it is tried as a
// date, and kinds not handled here, like text that is neither, end in the value error.
double isoWeekDate(const Value& arg, FunctionContext& context) {
    const Value scalar = valueOrThrow(toScalar(arg));
    if (std::holds_alternative<Blank>(scalar) || std::holds_alternative<Omitted>(scalar)) return 0;
    if (const auto* x = std::get_if<double>(&scalar)) return *x;
    if (const auto* error = std::get_if<ErrorCode>(&scalar)) throwErrorSignal(*error);
    if (const auto* text = std::get_if<std::string>(&scalar)) {
        if (const auto number = parseNumber(*text)) return *number;
        const Value dateText = *text;
        const Value serial = context.functions().call("DATEVALUE", &dateText, 1, context);
        if (const auto* x = std::get_if<double>(&serial)) return *x;
    }
    throwErrorSignal(ErrorCode::Value);
}

Value isoWeekNum(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double x = isoWeekDate(argumentAt(args, count, 0), context);
    if (!std::isfinite(x) || x < 0 || x >= 2958466) throwErrorSignal(ErrorCode::Num);
    const double c = std::floor(x);
    // Days since Monday, with Monday as 0. std::fmod keeps the sign of its left operand, so
    // serials 0 and 1 come out negative and need the shift by 7.
    double weekday = std::fmod(c - 2, 7);
    if (weekday < 0) weekday += 7;
    // An ISO week belongs to the year that holds its Thursday. Serial 45292, Monday 1 January
    // 2024, has weekday 0 and Thursday 45295, three days into the year, hence week 1.
    const double thursday = c - (weekday + 1) + 4;
    double yearStart = kBefore1900YearStart;
    if (thursday >= 1) {
        const int year = core::dateTimeFromSerial(thursday).year;
        if (year > 1899) yearStart = model::serialFromDateTime(year, 1, 1, 0, 0, 0);
    }
    return std::floor((thursday - yearStart) / 7) + 1;
}

Value areas(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value& arg = argumentAt(args, count, 0);
    if (const auto* error = std::get_if<ErrorCode>(&arg)) return *error;
    // A range must belong to a sheet to count as a reference; other arguments give the value
    // error.
    if (const auto* range = std::get_if<Range>(&arg); range && range->sheet) return 1.0;
    return ErrorCode::Value;
}

}  // namespace

void registerMiscFunctions(FunctionRegistry& registry) {
    registry.registerFunction("ISOWEEKNUM", 1, 1, isoWeekNum);
    registry.registerFunction("AREAS", 1, 1, areas);
    registry.registerAlias("XO", "XOR");
    registry.registerAlias("NSHORA", "TIME");
    registry.registerAlias("FECHANUMERO", "DATEVALUE");
    registry.registerAlias("HORANUMERO", "TIMEVALUE");
}

}  // namespace lumicel::formula
