#pragma once

#include "core/date_time.h"
#include "formula/value.h"

// How the date and calendar functions read a date argument: a number, a
// Spanish number text or a date text. Failures throw ErrorSignal.
namespace lumicel::formula {

class FunctionContext;

// Blank is 0, a number is itself (NUM when not finite), text is a number
// or a date text (VALUE otherwise), a boolean is VALUE.
double dateArg(const Value& value, FunctionContext& context);

// Only a recognised date text; anything else is VALUE.
double dateTextArg(const Value& value, FunctionContext& context);

// As dateArg, with the calendar recogniser and no finiteness test.
double calendarDateArg(const Value& value, FunctionContext& context);

// The fields of a serial in 0 <= x < 2958466 (NUM otherwise); serial 0 is
// day 0 of January 1900.
core::DateTime calendarDate(double serial);

}  // namespace lumicel::formula
