/*
 * Turns formula arguments into date serials, and serials into calendar fields. dateArg and
 * calendarDateArg share readDate and differ in the text recogniser and in whether an infinite or
 * NaN number is refused, while dateTextArg takes text alone. The readers do not check the date
 * range; calendarDate does that when a serial is split into fields.
 */
#include "formula/functions/date_arguments.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "formula/argument_conversion.h"
#include "formula/functions/date_text.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

using Recogniser = std::optional<double> (*)(std::string_view, FunctionContext&);

double readDate(const Value& value, FunctionContext& context, Recogniser recognise, bool finiteOnly) {
    const Value scalar = valueOrThrow(toScalar(value));
    if (std::holds_alternative<Blank>(scalar) || std::holds_alternative<Omitted>(scalar)) return 0;
    if (const auto* x = std::get_if<double>(&scalar)) {
        if (finiteOnly && !std::isfinite(*x)) throwErrorSignal(ErrorCode::Num);
        return *x;
    }
    if (const auto* text = std::get_if<std::string>(&scalar)) {
        // Number texts are tried before dates, so "45366" becomes 45366 and the recogniser does
        // not see it.
        if (const auto number = parseNumber(*text)) return *number;
        if (const auto serial = recognise(*text, context)) return *serial;
        throwErrorSignal(ErrorCode::Value);
    }
    if (const auto* error = std::get_if<ErrorCode>(&scalar)) throwErrorSignal(*error);
    throwErrorSignal(ErrorCode::Value);
}

}  // namespace

double dateArg(const Value& value, FunctionContext& context) {
    return readDate(value, context, textToSerial, true);
}

double calendarDateArg(const Value& value, FunctionContext& context) {
    return readDate(value, context, calendarTextToSerial, false);
}

double dateTextArg(const Value& value, FunctionContext& context) {
    const Value scalar = valueOrThrow(toScalar(value));
    if (const auto* error = std::get_if<ErrorCode>(&scalar)) throwErrorSignal(*error);
    if (const auto* text = std::get_if<std::string>(&scalar)) {
        if (const auto serial = textToSerial(*text, context)) return *serial;
    }
    throwErrorSignal(ErrorCode::Value);
}

core::DateTime calendarDate(double serial) {
    // Written as a negated range so that NaN, which fails both comparisons, also ends in NUM;
    // calendarDateArg can let one through.
    if (!(serial >= 0 && serial < 2958466)) throwErrorSignal(ErrorCode::Num);
    core::DateTime parts = core::dateTimeFromSerial(serial);
    // A serial such as 0 or 0.5 converts to a date in 1899; the date is relabelled and the time
    // fields stay as converted.
    if (parts.year < 1900) {
        parts.year = 1900;
        parts.month = 1;
        parts.day = 0;
    }
    return parts;
}

}  // namespace lumicel::formula
