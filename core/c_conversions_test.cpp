/*
 * Checks writing and reading of doubles against literal texts, values and positions. Small helpers
 * write into a local buffer and return the text, and most tests run a table of cases through them
 * or through fromChars. The failure tests fill the output beforehand with a marker, so they also
 * show that nothing is changed on an error. The last test installs a locale with a decimal comma
 * and puts the former one back.
 */
#include "core/c_conversions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace lumicel::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The buffer of 512 bytes holds the longest fixed text of a double without a precision. The cast
// gives both ends of the range the same pointer type, which the string's range constructor needs
// because the result's position is const.
std::string written(double value, CharsFormat format) {
    char buffer[512];
    const CharsResult result = toChars(buffer, buffer + sizeof buffer, value, format);
    EXPECT_EQ(result.error, 0);
    return std::string(static_cast<const char*>(buffer), result.position);
}

// Same as above with a precision, which must stay small: the largest double already takes 309
// characters before its point.
std::string written(double value, CharsFormat format, int precision) {
    char buffer[512];
    const CharsResult result = toChars(buffer, buffer + sizeof buffer, value, format, precision);
    EXPECT_EQ(result.error, 0);
    return std::string(static_cast<const char*>(buffer), result.position);
}

std::string writtenPlain(double value) {
    char buffer[512];
    const CharsResult result = toChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.error, 0);
    return std::string(static_cast<const char*>(buffer), result.position);
}

struct PlainCase {
    double value;
    const char* expected;
};

TEST(ToChars, PlainStyleTakesTheShorterForm) {
    // The cases sit around the switch between forms. 1e4 is a tie at five characters and stays
    // fixed, while 1e5 is one character shorter as "1e+05". Likewise 0.001 ties with "1e-03", but
    // 0.0001 is longer than "1e-04". Both zeros and both NaN signs are there to show that the sign
    // bit is kept.
    const PlainCase cases[] = {
        {100, "100"},
        {1e4, "10000"},
        {1e5, "1e+05"},
        {1e22, "1e+22"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {123.456, "123.456"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {-kInf, "-inf"},
        {kInf, "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writtenPlain(c.value), c.expected) << c.expected;
        // General and hex must match the overload without a format, because everything but fixed
        // and scientific falls back to the plain style.
        EXPECT_EQ(written(c.value, CharsFormat::general), c.expected) << c.expected;
        EXPECT_EQ(written(c.value, CharsFormat::hex), c.expected) << c.expected;
    }
}

struct FormatCase {
    double value;
    CharsFormat format;
    const char* expected;
};

TEST(ToChars, FixedAndScientificStyles) {
    // 1e23 has no exact double, so its fixed form shows the integer that is really stored, not a 1
    // followed by zeros. 1.5e-7 appears in both styles to check the zeros after the point and the
    // two-digit exponent.
    const FormatCase cases[] = {
        {1e23, CharsFormat::fixed, "99999999999999991611392"},
        {1.5e-7, CharsFormat::fixed, "0.00000015"},
        {123.456, CharsFormat::fixed, "123.456"},
        {-0.0, CharsFormat::fixed, "-0"},
        {1.5e-7, CharsFormat::scientific, "1.5e-07"},
        {0.0, CharsFormat::scientific, "0e+00"},
        {-0.0, CharsFormat::scientific, "-0e+00"},
        {1e100, CharsFormat::scientific, "1e+100"},
        {-123.456, CharsFormat::scientific, "-1.23456e+02"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.value, c.format), c.expected) << c.expected;
}

struct PrecisionCase {
    double value;
    CharsFormat format;
    int precision;
    const char* expected;
};

TEST(ToChars, WithPrecisionUsesThePrintfPatterns) {
    // Hex writes no hexadecimal digits here: like general, it gives the same text as scientific.
    // Values that are not finite ignore the precision.
    const PrecisionCase cases[] = {
        {1.5, CharsFormat::fixed, 2, "1.50"},
        {1.5, CharsFormat::scientific, 2, "1.50e+00"},
        {1.5, CharsFormat::general, 2, "1.50e+00"},
        {1.5, CharsFormat::hex, 2, "1.50e+00"},
        {-0.0, CharsFormat::fixed, 1, "-0.0"},
        {std::numeric_limits<double>::quiet_NaN(), CharsFormat::fixed, 3, "nan"},
        {-kInf, CharsFormat::scientific, 3, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.value, c.format, c.precision), c.expected) << c.expected;
}

TEST(ToChars, FixedPrecisionHoldsTheLargestIntegers) {
    const std::string text = written(std::numeric_limits<double>::max(), CharsFormat::fixed, 3);
    // The largest double has 309 integer digits; the point and three decimals add 4. This guards
    // the room that the formatter reserves beyond the precision.
    EXPECT_EQ(text.size(), 309u + 4u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    EXPECT_EQ(text.substr(309), ".000");
}

TEST(ToChars, ReportsOverflowWithoutWriting) {
    // The x marks show whether a failed call wrote part of its text before giving up.
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // The range ends one character short of "123.456", the closest miss. The position must then be
    // the end of the range passed in, not the end of the buffer.
    const CharsResult plain = toChars(buffer, buffer + 6, 123.456);  // needs 7
    EXPECT_EQ(plain.error, EOVERFLOW);
    EXPECT_EQ(plain.position, buffer + 6);
    EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx");

    const CharsResult precise = toChars(buffer, buffer + 3, 1.5, CharsFormat::fixed, 2);  // needs 4
    EXPECT_EQ(precise.error, EOVERFLOW);
    EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx");

    // A range of exactly seven characters must succeed, and the eighth byte must keep its mark
    // because no terminator follows the text.
    const CharsResult exact = toChars(buffer, buffer + 7, 123.456);
    EXPECT_EQ(exact.error, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), exact.position), "123.456");
    EXPECT_EQ(buffer[7], 'x');  // no NUL terminator
}

TEST(ToChars, ShortestTextReadsBack) {
    // Includes values that need many digits, such as one third, and the subnormal 1e-310.
    // 9007199254740993 is 2 to the 53rd plus 1, which no double holds, so the literal is already
    // rounded and the test compares against that rounded value.
    const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-310, 6.02214076e23, 9007199254740993.0, 0.3};
    for (double value : values) {
        const std::string text = writtenPlain(value);
        double back = 0;
        const CharsResult result = fromChars(text.data(), text.data() + text.size(), back, CharsFormat::general);
        EXPECT_EQ(result.error, 0) << text;
        EXPECT_EQ(back, value) << text;
    }
}

struct ReadCase {
    std::string text;
    CharsFormat format;
    double expected;
    // Characters read from the start of the text; what follows them must be left alone.
    std::size_t consumed;
};

TEST(FromChars, ReadsNumbersAndWords) {
    // Several cases stop early on purpose. "infinit" gives up after "inf", "1e+" drops its
    // unfinished exponent, and "0x10" reads one zero because hex takes no prefix. "ff.8" is 255
    // plus 8/16, so 255.5. The last two are subnormals, which must be accepted even if strtod
    // reports a range error for them.
    const ReadCase cases[] = {
        {"-inf", CharsFormat::general, -kInf, 4},
        {"INFINITY", CharsFormat::general, kInf, 8},
        {"infinit", CharsFormat::general, kInf, 3},
        {"InF!", CharsFormat::fixed, kInf, 3},
        {"5.", CharsFormat::general, 5, 2},
        {".5", CharsFormat::general, 0.5, 2},
        {"-2.5e3x", CharsFormat::general, -2500, 6},
        {"1e5", CharsFormat::fixed, 1, 1},
        {"1e5", CharsFormat::scientific, 100000, 3},
        {"1e", CharsFormat::general, 1, 1},
        {"1e+", CharsFormat::general, 1, 1},
        {"1p4", CharsFormat::hex, 16, 3},
        {"0x10", CharsFormat::hex, 0, 1},
        {"ff.8", CharsFormat::hex, 255.5, 4},
        {"-a", CharsFormat::hex, -10, 2},
        {"1p", CharsFormat::hex, 1, 1},
        {"4.9e-324", CharsFormat::general, 5e-324, 8},
        {"1e-310", CharsFormat::general, 1e-310, 6},
    };
    for (const auto& c : cases) {
        double value = 0;
        const CharsResult result = fromChars(c.text.data(), c.text.data() + c.text.size(), value, c.format);
        EXPECT_EQ(result.error, 0) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
        EXPECT_EQ(result.position, c.text.data() + c.consumed) << c.text;
    }
}

TEST(FromChars, ReadsNaNWithOptionalPayload) {
    struct NanCase {
        std::string text;
        std::size_t consumed;
        bool negative;
    };
    // The bracketed part counts only when closed and made of letters, digits or underscores.
    // "nan(abc" lacks the closing bracket and "nan(a-b)" has a dash, so both end after three
    // characters, while the empty "NaN()" is taken whole.
    const NanCase cases[] = {
        {"nan(abc)", 8, false}, {"nan(abc", 3, false}, {"NaN()", 5, false}, {"-nan", 4, true}, {"nan(a-b)", 3, false},
    };
    for (const auto& c : cases) {
        double value = 0;
        const CharsResult result = fromChars(c.text.data(), c.text.data() + c.text.size(), value, CharsFormat::general);
        EXPECT_EQ(result.error, 0) << c.text;
        // NaN is unequal even to itself, so the value is tested by kind and by sign bit instead of
        // by comparison.
        EXPECT_TRUE(std::isnan(value)) << c.text;
        EXPECT_EQ(std::signbit(value), c.negative) << c.text;
        EXPECT_EQ(result.position, c.text.data() + c.consumed) << c.text;
    }
}

TEST(FromChars, RefusesTextWithoutANumber) {
    // Each text fails for want of a part: "." and "e5" have no mantissa digit, "-in" is too short
    // to be a word, and "1" lacks the exponent that scientific demands. "+1" fails because a plus
    // sign is not accepted in front.
    const std::pair<std::string, CharsFormat> cases[] = {
        {"", CharsFormat::general},   {"+1", CharsFormat::general}, {".", CharsFormat::general},
        {"-in", CharsFormat::general}, {"-", CharsFormat::general}, {"e5", CharsFormat::general},
        {"1", CharsFormat::scientific}, {"g", CharsFormat::hex},    {"x1", CharsFormat::hex},
    };
    for (const auto& [text, format] : cases) {
        // 42 is produced by none of these texts, so finding it afterwards shows that the value was
        // not written.
        double value = 42;
        const CharsResult result = fromChars(text.data(), text.data() + text.size(), value, format);
        EXPECT_EQ(result.error, EINVAL) << text;
        EXPECT_EQ(result.position, text.data()) << text;
        EXPECT_EQ(value, 42) << text;
    }
}

TEST(FromChars, ReportsOutOfRangeAndKeepsTheValue) {
    const std::string cases[] = {"1e400", "1e-400", "-1e400"};
    for (const auto& text : cases) {
        double value = 42;
        const CharsResult result = fromChars(text.data(), text.data() + text.size(), value, CharsFormat::general);
        EXPECT_EQ(result.error, ERANGE) << text;
        // The position is past the number, unlike for text without one, where it stays at the
        // start. A caller can thus skip a number that is too large or too small.
        EXPECT_EQ(result.position, text.data() + text.size()) << text;
        EXPECT_EQ(value, 42) << text;
        // The errno set by strtod is still visible after the call, since fromChars clears it
        // before parsing but not afterwards.
        EXPECT_EQ(errno, ERANGE) << text;
    }
}

// A process locale with a decimal comma must not leak into the primitives.
TEST(CConversions, IgnoreTheProcessLocale) {
    // Passing null only queries the locale. The name is copied into a string because later
    // setlocale calls may overwrite the returned text.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Which locales exist depends on the machine, so the first that can be installed is used, and
    // the test is skipped when there is none.
    const char* commaLocales[] = {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8"};
    bool installed = false;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            installed = true;
            break;
        }
    }
    if (!installed) GTEST_SKIP() << "no locale with a decimal comma is installed";

    EXPECT_EQ(writtenPlain(1.25), "1.25");
    EXPECT_EQ(written(1.5, CharsFormat::fixed, 2), "1.50");
    const std::string text = "2.75";
    double value = 0;
    const CharsResult result = fromChars(text.data(), text.data() + text.size(), value, CharsFormat::general);
    // Restored before the last checks so that later tests run under the former locale. The
    // expectations above do not end the test when they fail, so this line is still reached.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(value, 2.75);
}

}  // namespace
}  // namespace lumicel::core
