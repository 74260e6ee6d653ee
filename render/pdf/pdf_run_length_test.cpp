/*
 * Checks the run-length coder in two ways: small inputs against exact bytes, and larger ones by
 * decoding them back with the test support's decoder. The halving form is then tried on both sides
 * of its size limit, where an empty result means the data was not worth coding.
 */
#include "render/pdf/pdf_run_length.h"

#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

std::string encoded(std::string_view data) {
    std::string out;
    appendRunLength(data, out);
    return out;
}

// Builds strings from numbers because a plain literal would end at a zero count byte.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

TEST(PdfRunLength, CodesRunsOfThreeOrMoreAndKeepsTheRestAsLiterals) {
    // A run of n is coded as 257 - n, so 3 gives 254 and 128 gives 129; n literals follow the
    // count n - 1. In the last case the pair "ll" is too short for a run and joins its neighbours:
    // 21 literals, count 20.
    const struct {
        const char* name;
        std::string data;
        std::string expected;
    } cases[] = {
        {"empty", "", bytes({128})},
        {"one byte", "a", bytes({0, 'a', 128})},
        {"a pair stays literal", "aab", bytes({2, 'a', 'a', 'b', 128})},
        {"a run of three", "aaa", bytes({254, 'a', 128})},
        {"literals around a run", "xaaaay", bytes({0, 'x', 253, 'a', 0, 'y', 128})},
        {"a run split at 128", std::string(131, 'z'), bytes({129, 'z', 254, 'z', 128})},
        {"a pair after a full run stays literal", std::string(130, 'q'), bytes({129, 'q', 1, 'q', 'q', 128})},
        {"a pair inside long literals", "abcdefghijkllmnopqrstuuu",
         bytes({20}) + "abcdefghijkllmnopqrst" + bytes({254, 'u', 128})},
    };
    for (const auto& c : cases) EXPECT_EQ(encoded(c.data), c.expected) << c.name;
}

TEST(PdfRunLength, DecodesBackToTheData) {
    std::string pixels;
    for (int row = 0; row < 40; ++row) {
        pixels.append(700, '\xff');
        for (int x = 0; x < 300; ++x) pixels += static_cast<char>(x % 3 == 0 ? 0x44 : x % 3 == 1 ? 0x72 : 0xC4);
    }
    std::string noise;
    // Neighbours differ by 138 or 139 modulo 251, so no two are alike and the data holds no run.
    for (int i = 0; i < 1000; ++i) noise += static_cast<char>((i * 7919 + i / 13) % 251);
    // Literals of 300 split into 128, 128 and 44, and those of 129 into 128 and 1.
    const std::string literalsPastLimit = noise.substr(0, 300) + std::string(1000, '\0') + noise.substr(300, 129);
    for (const std::string& data : {pixels, noise, literalsPastLimit}) {
        const std::string out = encoded(data);
        EXPECT_EQ(test::runLengthDecode(out), data);
        EXPECT_EQ(out.back(), static_cast<char>(128));
    }
}

TEST(PdfRunLength, HalvingFormOnlyForDataItHalves) {
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>((i * 7919 + i / 13) % 251);
    std::string flat(6000, '\xff');
    flat.replace(2000, 300, noise.substr(0, 300));
    // 300 literal bytes and 44 runs: just over half of 600 bytes.
    const std::string overHalf = noise.substr(0, 300) + std::string(300, 'a');
    // The third case takes 303 bytes for its literals, 6 for three runs and 1 for the end marker:
    // 310, over half of 600. Empty data would code to the marker alone, longer than its source, so
    // it stays empty.
    const struct {
        const char* name;
        std::string data;
        bool coded;
    } cases[] = {
        {"mostly flat", flat, true},
        {"noise", noise, false},
        {"just over half", overHalf, false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const std::string runs = halvingRunLength(c.data);
        EXPECT_EQ(!runs.empty(), c.coded) << c.name;
        if (!runs.empty()) {
            EXPECT_EQ(test::runLengthDecode(runs), c.data) << c.name;
        }
    }
}

}  // namespace
}  // namespace lumicel::render
