/*
 * Tests the index in two ways: a long random sequence mirrored in a standard map, and a short
 * scripted one that follows single ids through erasing, reuse and reserving.
 */
#include "formula/cell_index.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace lumicel::formula {
namespace {

TEST(CellIndexTest, AgreesWithAPlainMapUnderRandomInsertsAndErases) {
    CellIndex index;
    std::unordered_map<PackedCellKey, std::uint32_t, PackedCellKeyHash> reference;
    std::vector<bool> inUse;
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    // A small key space, so inserts hit present keys and erases leave gaps
    // inside probe runs.
    std::uniform_int_distribution<int> coordinate(-3, 60);
    std::uniform_int_distribution<std::uint32_t> sheet(0, 2);
    for (int step = 0; step < 60000; ++step) {
        // Negative rows are included: row -3 belongs to the run that starts at -8, with offset 5.
        const PackedCellKey key{sheet(random), coordinate(random), coordinate(random)};
        const auto known = reference.find(key);
        // Erases happen on every third step at most, and only for a present key. Any other present
        // key is inserted again and must give back its old id.
        if (step % 3 == 2 && known != reference.end()) {
            index.erase(known->second);
            inUse[known->second] = false;
            reference.erase(known);
        } else if (known != reference.end()) {
            ASSERT_EQ(index.insert(key), known->second);
        } else {
            const std::uint32_t id = index.insert(key);
            if (id >= inUse.size()) inUse.resize(id + 1, false);
            ASSERT_FALSE(inUse[id]) << "id handed out twice";
            inUse[id] = true;
            reference.emplace(key, id);
        }
        // Comparing the whole map at every step would be slow, so it is done once in a thousand.
        if (step % 1000 == 0) {
            ASSERT_EQ(index.size(), reference.size());
            for (const auto& [k, id] : reference) {
                ASSERT_EQ(index.find(k), id);
                ASSERT_EQ(index.key(id), k);
                ASSERT_TRUE(index.live(id));
            }
        }
    }
    // Sheet 9 lies outside the generated range 0 to 2, so the key was never inserted.
    EXPECT_EQ(index.find({9, 1, 1}), CellIndex::kNone);
}

TEST(CellIndexTest, ErasedIdsAreReusedAndReserveKeepsIds) {
    CellIndex index;
    const std::uint32_t a = index.insert({0, 1, 1});
    const std::uint32_t b = index.insert({0, 2, 1});
    index.erase(a);
    EXPECT_FALSE(index.live(a));
    EXPECT_EQ(index.find({0, 1, 1}), CellIndex::kNone);
    // All three rows share one run, which b keeps alive. The new key takes the id freed by a, so
    // the id limit stays at 2.
    EXPECT_EQ(index.insert({0, 3, 1}), a);
    EXPECT_EQ(index.idLimit(), 2u);
    index.reserve(100000);
    EXPECT_EQ(index.find({0, 2, 1}), b);
    EXPECT_EQ(index.find({0, 3, 1}), a);
}

}  // namespace
}  // namespace lumicel::formula
