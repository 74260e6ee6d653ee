#include "core/first_seen_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumicel::core {
namespace {

// An owner as the index's users are: texts in first-seen order, each hashed
// by a function the case picks, so that colliding hashes can be forced.
struct Owner {
    std::uint32_t (*hash)(std::string_view);
    std::vector<std::string> texts;
    FirstSeenIndex index;

    auto textAt() const {
        return [this](std::size_t position) -> std::string_view { return texts[position]; };
    }

    std::size_t add(const std::string& text) {
        const auto known = index.findOrAdd(text, hash(text), texts.size(), textAt());
        if (known) return *known;
        texts.push_back(text);
        return texts.size() - 1;
    }
    void removeLast() {
        index.remove(texts.back(), hash(texts.back()), textAt());
        texts.pop_back();
    }
};

std::uint32_t sameForAll(std::string_view) { return 7; }
std::uint32_t byFirstByte(std::string_view text) { return text.empty() ? 0 : static_cast<unsigned char>(text[0]); }

struct HashCase {
    const char* name;
    std::uint32_t (*hash)(std::string_view);
};

class FirstSeenIndexTest : public testing::TestWithParam<HashCase> {};

// Enough texts to grow the table several times, each added twice.
TEST_P(FirstSeenIndexTest, FindsEveryTextAtItsFirstPositionAcrossGrowth) {
    Owner owner{GetParam().hash, {}, {}};
    constexpr std::size_t kTexts = 3000;
    for (std::size_t i = 0; i < kTexts; ++i) EXPECT_EQ(owner.add("t" + std::to_string(i)), i);
    for (std::size_t i = kTexts; i-- > 0;) EXPECT_EQ(owner.add("t" + std::to_string(i)), i);
    EXPECT_EQ(owner.texts.size(), kTexts);
    EXPECT_EQ(owner.add(""), kTexts);
    EXPECT_EQ(owner.add(""), kTexts);
}

// Removing the last texts, whose slots a growth may have put ahead of older
// texts in their probe runs, leaves the others found and the removed ones new.
TEST_P(FirstSeenIndexTest, RemovingTheLastTextsKeepsTheOthersFound) {
    Owner owner{GetParam().hash, {}, {}};
    for (int i = 0; i < 3000; ++i) owner.add(std::string(1, static_cast<char>('a' + i % 5)) + std::to_string(i));
    const std::vector<std::string> kept(owner.texts.begin(), owner.texts.begin() + 1000);
    while (owner.texts.size() > kept.size()) owner.removeLast();
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(owner.add(kept[i]), i) << kept[i];
    EXPECT_EQ(owner.add("a1000"), kept.size());
    EXPECT_EQ(owner.texts.size(), kept.size() + 1);
}

TEST_P(FirstSeenIndexTest, ClearedForgetsEveryText) {
    Owner owner{GetParam().hash, {}, {}};
    owner.add("uno");
    owner.add("dos");
    owner.index.clear();
    owner.texts.clear();
    EXPECT_EQ(owner.add("dos"), 0u);
    EXPECT_EQ(owner.add("uno"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hashes, FirstSeenIndexTest,
                         testing::Values(HashCase{"Spread", textHash}, HashCase{"FirstByte", byFirstByte},
                                         HashCase{"SameForAll", sameForAll}),
                         [](const testing::TestParamInfo<HashCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumicel::core
