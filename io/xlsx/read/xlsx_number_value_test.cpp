/*
 * Holds the direct number readers to the answers of the general parsers they stand in for. Each
 * text goes through both, and the results must agree on whether there is a value and, for doubles,
 * on its very bits. No expected numbers are written down: parseNumberAttribute and
 * parseIntAttribute are the reference. Fixed lists aim at the edges of the direct path, and a
 * seeded random run crosses its digit limits.
 */
#include "io/xlsx/read/xlsx_number_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// Equal as bits: a sign of zero or a last bit rounded the other way would differ.
void expectSameAsGeneral(const std::string& text) {
    const std::optional<double> direct = readNumberValue(text);
    const std::optional<double> general = parseNumberAttribute(text);
    ASSERT_EQ(direct.has_value(), general.has_value()) << text;
    // ASSERT_EQ has already returned on a mismatch, so here both hold a value or neither does, and
    // general can be dereferenced too.
    if (direct) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*direct), std::bit_cast<std::uint64_t>(*general)) << text;
    }
}

TEST(XlsxNumberValueTest, ReadsEveryFormAsTheGeneralParser) {
    const char* const cases[] = {
        // the plain forms read directly, at the edges of what is exact
        "0", "-0", "-0.000", "7", "007", "0.05", "10.05", "1234.5", "-569.66", "0.103940837966068",
        "0.1", "0.3", "2.675", "9007199254740992", "9007199254740993", "-9007199254740993",
        "1234567890123456789", "12345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001",
        "1.0000000000000000000000", "4.35", "123456789012.345", "0.30000000000000004", "17976931348623157",
        // what the general way reads
        "1e5", "1.5E-3", "-2E+22", "+5", " 12 ", "\t3.5\n", "5.", ".5", "-.5", "1e400", "1e-400", "4.9e-324",
        "inf", "nan", "0x10", "1,5", "1.2.3", "--1", "-", "", ".", "1 2", "12a", "+-1", "١٢",
    };
    for (const char* text : cases) expectSameAsGeneral(text);
}

TEST(XlsxNumberValueTest, RandomDecimalsOfEveryLengthMatchTheGeneralParser) {
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        // Whole parts get 1 to 20 digits and fractions 1 to 25, so texts fall on both sides of the
        // 19 digits read directly.
        const int whole = length(random) % 20 + 1;
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + digit(random));
        if (random() % 3 != 0) {
            text += '.';
            const int fraction = length(random) + 1;
            for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + digit(random));
        }
        expectSameAsGeneral(text);
    }
}

TEST(XlsxNumberValueTest, ReadsIntegersAsTheGeneralParser) {
    // Nine digits is the longest text read directly, so "1234567890" goes the general way for its
    // length and "1.9" for its dot.
    for (const char* text : {"0", "7", "0042", "123456789", "1234567890", "99999999999", "-1", "+3", " 5", "5 ", "1.9",
                             "-2.5", "1e3", "x", "", "2147483648", "-2147483649", "٣"})
        EXPECT_EQ(readIntValue(text), parseIntAttribute(text)) << text;
}

}  // namespace
}  // namespace lumicel::io::xlsx
