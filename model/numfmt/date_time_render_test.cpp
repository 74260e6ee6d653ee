/*
 * Pins the text that date and time sections produce, mostly through tables of code, serial and
 * expected text. The cases cover calendar fields, the range limits, rounding with its carries, the
 * twelve-hour clock, elapsed totals and the detection of date codes.
 */
#include "model/numfmt/date_time_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {
namespace {

struct DateCase {
    std::string_view code;
    double serial;
    std::string_view text;
};

// The same locale tokenizes and renders, since it decides both how the code is read and which
// names and signs are shown.
void expectAll(const std::vector<DateCase>& cases, const FormatLocale& locale) {
    for (const DateCase& c : cases) {
        EXPECT_EQ(renderDateTimeSection(tokenizeSection(c.code, locale), locale, c.serial), c.text)
            << c.code << " " << c.serial;
    }
}

// Carries into the next minute at zero or one fraction digit, but stays at second 59 with two.
constexpr double kNoonFiftyNine = (12 * 3600 + 59.96) / 86400.0;  // 12:00:59.96

// Serials 0, 60 and 61 pin the start of the 1900 system, including its 29 February 1900.
// "hhh:mmm:sss" shows that three m's mean a month name even between hours and seconds.
TEST(DateTimeRender, CalendarFields) {
    expectAll(
        {
            {"dddd d \\d\\e mmmm \\d\\e aaaa", 45000.5, "miércoles 15 de marzo de 2023"},
            {"ddd mmm mmmmm", 45000.5, "mié mar M"},
            {"d/m/aa hh:mm:ss", 45000.5, "15/3/23 12:00:00"},
            {"dd/mm/aaaa dddd", 0, "31/12/1899 sábado"},
            {"dd/mm/aaaa dddd", 60, "29/02/1900 miércoles"},
            {"dd/mm/aaaa dddd", 61, "01/03/1900 jueves"},
            {"dd/mm/aaaa dddd", 1, "01/01/1900 domingo"},
            {"dd/mm/aaaa dddd", 2958465, "31/12/9999 viernes"},
            {"a aa aaa", 0.5, "99 99 1899"},
            {"yy/yyyy", 45000, "23/2023"},
            {"hhh:mmm:sss", 45000.5, "12:mar:00"},
            {"dd.mm.aa", 45000, "15.03.23"},
            {"mmmmm", 45108, "J"},
        },
        esES());
    // The comma is not the decimal sign in enUS, so it is shown as it stands and the 0 after it
    // prints nothing.
    expectAll({{"dddd, mmmm d, yyyy", 45000.5, "Wednesday, March 15, 2023"}, {"mm:ss,0", 0, "00:00,"}}, enUS());
}

TEST(DateTimeRender, OutOfRange) {
    // The first serial is below the limit and fails only after rounding up to midnight.
    for (double serial : {2958465.9999999, 2958466.0, -0.0001, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(renderDateTimeSection(tokenizeSection("dd/mm/aaaa", esES()), esES(), serial), "#####") << serial;
    }
}

// 45000.99999537 is about 0.4 s before midnight: whole seconds carry into the next day, while one
// digit keeps 23:59:59,6.
TEST(DateTimeRender, RoundsOnceToTheShownPrecision) {
    expectAll(
        {
            {"hh:mm:ss", kNoonFiftyNine, "12:01:00"},
            {"hh:mm:ss,0", kNoonFiftyNine, "12:01:00,0"},
            {"hh:mm:ss,00", kNoonFiftyNine, "12:00:59,96"},
            {"ss,0 ss,00", kNoonFiftyNine, "59,9 59,96"},
            {"mm:ss,0000", kNoonFiftyNine, "00:59,960"},
            {"dd/mm hh:mm:ss", 45000.99999537, "16/03 00:00:00"},
            {"dd/mm hh:mm:ss,0", 45000.99999537, "15/03 23:59:59,6"},
            {"ss,#", kNoonFiftyNine, "00,"},
        },
        esES());
}

// 0.05 of a day is 72 minutes or 4320 seconds. The mixed-case markers show that the first letter
// decides the case of the output.
TEST(DateTimeRender, TwelveHourClockAndElapsedTime) {
    expectAll(
        {
            {"h AM/PM", 0, "12 AM"},
            {"h:mm am/pm", 0.75, "6:00 pm"},
            {"hh A/P", 0.75, "06 P"},
            {"AM/PM h", 0, "AM 12"},
            {"h Am/Pm", 0.25, "6 AM"},
            {"h aM/PM", 0.25, "6 am"},
            {"h a/p", 0.5, "12 p"},
            {"[h]:mm:ss", 1.5, "36:00:00"},
            {"[hh]:mm", 0.05, "01:12"},
            {"[hhh]", 0.05, "001"},
            {"[m]:ss", 0.05, "72:00"},
            {"[s]", 0.05, "4320"},
            {"[h]:mm", 0.75, "18:00"},
        },
        esES());
}

TEST(DateTimeRender, IsDateTimeCode) {
    for (std::string_view code : {"#.##0;dd", "[h]", "AM/PM", "hh:mm:ss,000", "0 d", "dd/mm/aaaa"}) {
        EXPECT_TRUE(isDateTimeCode(code)) << code;
    }
    // A quoted or escaped d is literal text and does not make a date code.
    for (std::string_view code : {"General", " general ", "GENERAL", "", "   ", "\"dd\"", "\\d0", "0,00", "@"}) {
        EXPECT_FALSE(isDateTimeCode(code)) << code;
    }
}

}  // namespace
}  // namespace lumicel::model::numfmt
