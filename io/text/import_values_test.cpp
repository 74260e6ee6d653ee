/*
 * Pins how imported texts are typed: which ones become booleans, dates or numbers, and which near
 * misses stay strings. The tables go through inferCellValue, so they also cover the trimming and
 * the order in which the readings are tried. Each test asserts that a cell exists before it looks
 * inside. The number tests run a second list through plainNumberTextCell as well, because the two
 * entry points must give equal cells.
 */
#include "io/text/import_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "io/text/test_serials.h"

namespace lumicel::io {
namespace {

using testsupport::serialOf;

TEST(TrimBlanks, KeepsFormFeedAndDropsNul) {
    using namespace std::string_literals;
    EXPECT_EQ(trimBlanks("\fx \t"), "\fx");
    // The s suffix gives the literal its full length; as a plain C string it would end at the
    // leading NUL and the test would see an empty text.
    EXPECT_EQ(trimBlanks("\0 x\r\n\v\0"s), "x");
    EXPECT_EQ(trimBlanks(" \t "), "");
    std::u32string wide = U"\0 a b\t"s;
    trimBlanks(wide);
    EXPECT_EQ(wide, U"a b");
}

TEST(InferCellValue, BooleansAndTexts) {
    struct Case {
        const char* text;
        model::CellKind kind;
        model::CellValue value;
    };
    // The lower rows each miss a reading by one detail: 2023 has no 29 February, the "t" must be a
    // capital, 1899 lies before the first year accepted, and 1e400 fits the number grammar but not
    // a double. All of them keep their text.
    const Case cases[] = {
        {"  TRUE ", model::CellKind::Boolean, true},
        {"False", model::CellKind::Boolean, false},
        {"verdadero", model::CellKind::String, std::string("verdadero")},
        {" a b ", model::CellKind::String, std::string("a b")},
        {"2023-02-29", model::CellKind::String, std::string("2023-02-29")},
        {"2024-01-15t10:30", model::CellKind::String, std::string("2024-01-15t10:30")},
        {"1899-12-31", model::CellKind::String, std::string("1899-12-31")},
        {"1e400", model::CellKind::String, std::string("1e400")},
    };
    for (const Case& c : cases) {
        const std::optional<model::Cell> cell = inferCellValue(c.text);
        ASSERT_TRUE(cell) << c.text;
        EXPECT_EQ(cell->kind, c.kind) << c.text;
        EXPECT_EQ(cell->value, c.value) << c.text;
        EXPECT_EQ(cell->style, 0) << c.text;
    }
    EXPECT_FALSE(inferCellValue(""));
    EXPECT_FALSE(inferCellValue("   "));
}

TEST(InferCellValue, IsoDatesAndDateTimes) {
    struct Case {
        const char* text;
        double serial;
        int style;
    };
    // A zone shifts the serial to UTC and may change the day: 01:30 at +0200 is 23:30 on the day
    // before. A 60th second rolls over, so 23:58:60 equals 23:59:00.
    const Case cases[] = {
        {"2024-02-29", serialOf(2024, 2, 29), kImportDateStyle},
        {"2024-01-15T10:30", serialOf(2024, 1, 15, 10, 30), kImportDateTimeStyle},
        {"2024-01-15 10:30:15.250Z", serialOf(2024, 1, 15, 10, 30, 15), kImportDateTimeStyle},
        {"2024-01-15T10:30+02:00", serialOf(2024, 1, 15, 8, 30), kImportDateTimeStyle},
        {"2024-01-15T01:30+0200", serialOf(2024, 1, 14, 23, 30), kImportDateTimeStyle},
        {"2024-01-15T10:30-01:00", serialOf(2024, 1, 15, 11, 30), kImportDateTimeStyle},
        {"2024-01-15T23:58:60", serialOf(2024, 1, 15, 23, 59), kImportDateTimeStyle},
    };
    for (const Case& c : cases) {
        const std::optional<model::Cell> cell = inferCellValue(c.text);
        ASSERT_TRUE(cell) << c.text;
        EXPECT_EQ(cell->kind, model::CellKind::Date) << c.text;
        // The tolerance is in days and comes to less than a tenth of a millisecond. The quarter
        // second of "10:30:15.250Z" would exceed it, so this row also shows that fractions are
        // dropped.
        EXPECT_NEAR(std::get<double>(cell->value), c.serial, 1e-9) << c.text;
        EXPECT_EQ(cell->style, c.style) << c.text;
    }
    // These are refused for form, such as a missing minute, a zone without minutes or a point
    // without digits, or for range: 24:00 and 23:59:60 reach the next day, and 1900 was no leap
    // year.
    for (const char* refused : {"2024-01-15T10", "2024-01-15T10:30+01", "2024-01-15T24:00", "2024-01-15T23:59:60",
                                "2024-01-15T10:30:15.", "2024-13-01", "2024-00-10", "2024-04-31", "1900-02-29",
                                "2024-01-15T10:30z", "2024-01-15T10:30Zx", "2024/01/15"}) {
        EXPECT_FALSE(parseIsoDateText(refused)) << refused;
    }
    EXPECT_TRUE(parseIsoDateText("2000-02-29"));
}

TEST(InferCellValue, PlainNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    // The row with 15 digits is the longest that still counts as a number; the list of strings
    // below has the same run with a sixteenth digit.
    const Case numbers[] = {{"42", 42},        {"+42", 42},        {"-3.5", -3.5},
                            {".5", 0.5},       {"-.5", -0.5},      {"1e5", 1e5},
                            {"1.5E-3", 1.5e-3}, {"123456789012345", 123456789012345.0}, {"0.25", 0.25}};
    for (const Case& c : numbers) {
        const std::optional<model::Cell> cell = inferCellValue(c.text);
        ASSERT_TRUE(cell) << c.text;
        EXPECT_EQ(cell->kind, model::CellKind::Number) << c.text;
        EXPECT_EQ(std::get<double>(cell->value), c.value) << c.text;
    }
    // A leading zero, a comma, a percent sign, an inner blank or an unfinished exponent each keep
    // the text as it is. No local number format is guessed, so "1.000,00" is a string too.
    for (const char* text : {"0042", "5.", "1,5", "1.000,00", "50%", "0x1F", "1234567890123456", "+", "-", "1e",
                             "1 000", "01.5", "-0123", "1.5e+", "e5", "12a"}) {
        const std::optional<model::Cell> cell = inferCellValue(text);
        ASSERT_TRUE(cell) << text;
        EXPECT_EQ(cell->kind, model::CellKind::String) << text;
    }
    // The road for callers that already know the text is a plain number gives the same cell.
    for (const char* text : {"42", "+42", "-3.5", ".5", "-.5", "1e5", "1.5E-3", "-0", "-0.0", "0e0", "1e400",
                             "-1e400", "1e-400", "4.9e-324", "123456789012345", "9.99999999999e308"}) {
        // plainNumberTextCell may only be given texts that pass this check, so a row that failed
        // it would prove nothing.
        ASSERT_TRUE(isPlainNumberText(text)) << text;
        const std::optional<model::Cell> inferred = inferCellValue(text);
        const model::Cell known = plainNumberTextCell(text);
        ASSERT_TRUE(inferred) << text;
        EXPECT_EQ(known.kind, inferred->kind) << text;
        EXPECT_EQ(known.style, inferred->style) << text;
        // Negative zero compares equal to zero, so the value comparison below would miss a lost
        // sign. The texts too large for a double become strings, and std::get<double> would throw
        // on them.
        if (known.kind == model::CellKind::Number) {
            EXPECT_EQ(std::signbit(std::get<double>(known.value)), std::signbit(std::get<double>(inferred->value)))
                << text;
        }
        EXPECT_EQ(known.value, inferred->value) << text;
    }
    // An integer text drops the sign of zero, one with a fraction keeps it.
    const double minusZero = std::get<double>(inferCellValue("-0")->value);
    EXPECT_FALSE(std::signbit(minusZero));
    EXPECT_TRUE(std::signbit(std::get<double>(inferCellValue("-0.0")->value)));
}

// The text looks like a number on purpose: a heading must stay a string.
TEST(HeaderCell, TrimmedTextInHeaderStyle) {
    const std::optional<model::Cell> cell = headerCell(" 42 ");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->kind, model::CellKind::String);
    EXPECT_EQ(cell->value, model::CellValue(std::string("42")));
    EXPECT_EQ(cell->style, kImportHeaderStyle);
    EXPECT_FALSE(headerCell("\t "));
}

}  // namespace
}  // namespace lumicel::io
