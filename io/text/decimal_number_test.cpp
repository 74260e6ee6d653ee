#include "io/text/decimal_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/c_conversions.h"

namespace lumicel::io {
namespace {

// The road through the C library: the whole text read into a finite value.
std::optional<double> readThroughFromChars(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const core::CharsResult read = core::fromChars(text.data(), end, value, core::CharsFormat::general);
    if (read.error != 0 || read.position != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Same acceptance, and the same double to the bit (the sign of zero included).
void expectSameRoad(const std::string& text) {
    const std::optional<double> fast = readWholeDecimal(text);
    const std::optional<double> slow = readThroughFromChars(text);
    ASSERT_EQ(fast.has_value(), slow.has_value()) << '"' << text << '"';
    if (!fast) return;
    std::uint64_t fastBits = 0;
    std::uint64_t slowBits = 0;
    std::memcpy(&fastBits, &*fast, sizeof fastBits);
    std::memcpy(&slowBits, &*slow, sizeof slowBits);
    EXPECT_EQ(fastBits, slowBits) << '"' << text << '"';
}

TEST(ReadWholeDecimal, AgreesWithFromCharsOnTheEdges) {
    const std::string longRun(400, '9');
    const std::string longFraction = "0." + std::string(340, '0') + "1";
    const char* texts[] = {
        // Signs and blanks: only a leading "-" belongs to the number.
        "", "-", "+", "+1", "--1", "-+1", " 1", "1 ", "\t1", "1\n", "- 1", "1-",
        // Points and digits.
        "0", "-0", "-0.0", "00012", "5.", ".5", "-.5", ".", "-.", "1.2.3", "1,5", "12a",
        // Exponents.
        "1e5", "1E5", "1e+5", "1e-5", "1.e5", ".5e1", "1e", "1e+", "1e-", "e5", ".e5", "1e5.5", "1ee5", "1e5e",
        "0e999999999", "1e0000000000000000000001", "-1.5E-07", "1,5E+11",
        // Words and other radixes.
        "inf", "-inf", "INF", "infinity", "-Infinity", "nan", "-nan", "NaN", "nan(1)", "nan(", "0x10", "0X1p4",
        "1p4", "0b101",
        // Range: overflow, the largest double, subnormals, underflow and the tie below the least subnormal.
        "1e400", "-1e400", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "2.2250738585072011e-308", "4.9e-324", "-4.9e-324", "2.4703282292062328e-324",
        "2.4703282292062327e-324", "1e-400", "-1e-400", "0.0e-400",
        // Round to nearest even at 2^53, and the classic near-halfway texts.
        "9007199254740993", "9007199254740993.0000000000000001", "9007199254740995", "0.1", "0.30000000000000004",
        "2.2250738585072012e-308", "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
    };
    for (const char* text : texts) expectSameRoad(text);
    // Digit runs past what a 64-bit mantissa holds.
    expectSameRoad(longRun);
    expectSameRoad(longRun + "e-400");
    expectSameRoad("-" + longRun + "." + longRun);
    expectSameRoad(longFraction);
    expectSameRoad(longFraction + "e16");
    expectSameRoad("1" + std::string(320, '0'));
    expectSameRoad("1" + std::string(308, '0'));
}

// Texts from a small alphabet that keeps to the number's grammar most of the
// time, so both roads are compared on many near misses as well as numbers.
TEST(ReadWholeDecimal, AgreesWithFromCharsOnManyTexts) {
    static constexpr char kAlphabet[] = "0123456789012345678901234567890123456789..eE+-";
    std::uint64_t seed = 12345;
    const auto next = [&seed](std::uint64_t bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % bound;
    };
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        const std::size_t length = 1 + next(round % 10 == 0 ? 60 : 24);
        for (std::size_t i = 0; i < length; ++i) text += kAlphabet[next(sizeof kAlphabet - 1)];
        expectSameRoad(text);
    }
    // Shortest texts of random doubles, every exponent, and their neighbours one digit off.
    for (int round = 0; round < 20000; ++round) {
        const std::uint64_t bits = (next(1u << 31) << 33) ^ (next(1u << 31) << 2) ^ next(4);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char buffer[40];
        const core::CharsResult written = core::toChars(buffer, buffer + sizeof buffer, value,
                                                        core::CharsFormat::scientific, 16 + static_cast<int>(next(8)));
        std::string text(static_cast<const char*>(buffer), written.position);
        expectSameRoad(text);
        const std::size_t digit = text.find('e') - 1;
        text[digit] = text[digit] == '9' ? '0' : static_cast<char>(text[digit] + 1);
        expectSameRoad(text);
    }
}

}  // namespace
}  // namespace lumicel::io
