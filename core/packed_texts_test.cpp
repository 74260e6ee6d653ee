/*
 * Checks that texts packed at compile time read back unchanged, empty ones included.
 */
#include "core/packed_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace lumicel::core {
namespace {

constexpr std::array<std::string_view, 5> kTexts = {"", "first", "", "x", "last one"};

TEST(PackedTexts, GiveBackEveryTextInOrderEmptyOnesIncluded) {
    static constexpr auto packed = packTexts<kTexts>();
    static_assert(packed.size() == kTexts.size());
    // 0 + 5 + 0 + 1 + 8 characters: no terminators or separators are stored.
    static_assert(sizeof(packed.characters) == 14);
    for (std::size_t i = 0; i < kTexts.size(); ++i) EXPECT_EQ(packed[i], kTexts[i]) << i;
}

}  // namespace
}  // namespace lumicel::core
