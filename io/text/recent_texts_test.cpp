#include "io/text/recent_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lumicel::io {
namespace {

std::string made(double value, int style) { return std::to_string(style) + ":" + std::to_string(value) + (std::signbit(value) ? "-" : "+"); }

// Every answer is what make() gives, whether kept, missed or after the table
// gave up: values that collide, -0 beside 0, one value in two styles.
TEST(RecentTexts, AnswersWhatMakeGives) {
    for (const bool repeating : {true, false}) {
        RecentTexts texts;
        std::mt19937_64 random(3);
        std::uniform_int_distribution<int> day(40000, repeating ? 40500 : 1000000);
        int calls = 0;
        for (int i = 0; i < 20000; ++i) {
            const double value = repeating && i % 7 == 0 ? -0.0 : repeating && i % 11 == 0 ? 0.0 : day(random);
            const int style = i % 3;
            const std::string_view text = texts.text(value, style, [&] {
                ++calls;
                return made(value, style);
            });
            ASSERT_EQ(text, made(value, style)) << i;
        }
        if (repeating) {
            EXPECT_LT(calls, 5000);  // some 1,500 distinct keys, made about once each
        } else {
            EXPECT_GT(calls, 19000);  // nearly every value new: none kept once given up
        }
    }
}

}  // namespace
}  // namespace lumicel::io
