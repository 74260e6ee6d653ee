#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/formula_store_index.h"

namespace lumicel::formula {
namespace {

// Random insertions and removals, ids reused as the store reuses them,
// checked against a plain map: removals move later slots of a probe run
// back, and enough of them compact the texts, both of which must keep
// every other text findable under its own id.
TEST(TextIdIndexTest, AgreesWithAPlainMapThroughInsertionsRemovalsAndReuse) {
    TextIdIndex index;
    std::unordered_map<std::string, std::uint32_t> expected;
    std::vector<std::uint32_t> freeIds;
    std::uint32_t nextId = 0;
    std::mt19937 random(17);
    for (int step = 0; step < 20000; ++step) {
        // Few distinct texts, so inserts and removals meet the same ones often.
        const std::string text = "s" + std::to_string(random() % 3000) + std::string(random() % 40, 'x');
        const auto known = expected.find(text);
        if (known == expected.end()) {
            ASSERT_EQ(index.find(text), TextIdIndex::kNone) << text;
            std::uint32_t id = nextId;
            if (!freeIds.empty()) {
                id = freeIds.back();
                freeIds.pop_back();
            } else {
                ++nextId;
            }
            index.insert(text, id);
            expected.emplace(text, id);
        } else {
            ASSERT_EQ(index.find(text), known->second) << text;
            if (random() % 2) {
                index.erase(known->second);
                freeIds.push_back(known->second);
                expected.erase(known);
                ASSERT_EQ(index.find(text), TextIdIndex::kNone) << text;
            }
        }
    }
    for (const auto& [text, id] : expected) {
        EXPECT_EQ(index.find(text), id) << text;
        EXPECT_EQ(index.textOf(id), text);
    }
}

TEST(TextIdIndexTest, TextsThatArePrefixesOfEachOtherStayApart) {
    TextIdIndex index;
    index.insert("s", 0);
    index.insert("s1", 1);
    index.insert("", 2);
    EXPECT_EQ(index.find("s"), 0U);
    EXPECT_EQ(index.find("s1"), 1U);
    EXPECT_EQ(index.find(""), 2U);
    EXPECT_EQ(index.find("s12"), TextIdIndex::kNone);
    index.erase(0);
    EXPECT_EQ(index.find("s"), TextIdIndex::kNone);
    EXPECT_EQ(index.find("s1"), 1U);
}

}  // namespace
}  // namespace lumicel::formula
