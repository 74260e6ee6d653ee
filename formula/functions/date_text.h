#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Date and time texts of the date functions ("15.03.2024", "2024-03-15T08:30")
// read into serial numbers of the 1900 system. Both recognisers first try
// the model's own date-text parser with the Spanish locale.
namespace lumicel::formula {

class FunctionContext;

// The recogniser of the date and time functions: years from 1900 on.
std::optional<double> textToSerial(std::string_view text, FunctionContext& context);

// The recogniser of the calendar functions: no lower bound on the year, so
// early dates give serials of 0 and below.
std::optional<double> calendarTextToSerial(std::string_view text, FunctionContext& context);

// Months and days past their ends run on; (1900, 2, 29) is 60.
double calendarSerial(std::int64_t year, int month, std::int64_t day);

struct YearMonth {
    std::int64_t year = 0;
    int month = 1;
};

// Month 0 is December of the year before, month 13 January of the next.
YearMonth normalizedYearMonth(std::int64_t year, std::int64_t month);

bool isGregorianLeap(std::int64_t year);

// Gregorian rule alone: February 1900 has 28 days.
int gregorianDaysInMonth(std::int64_t year, int month);

// As the serials count them: February 1900 has the 29th day of serial 60.
int serialDaysInMonth(std::int64_t year, int month);

}  // namespace lumicel::formula
