/*
 * Checks Text and TextArena from outside. Sharing is shown by comparing data() addresses;
 * emptiness, order and hashes are compared by value. The larger tests drop an arena or join
 * threads first and read the surviving texts afterwards, against expected strings held or built
 * apart from them, so a block freed too early would show as wrong bytes.
 */
#include "model/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumicel::model {
namespace {

TEST(Text, CopiesShareTheBytesAndReadAsTheText) {
    const std::string bytes(40000, 'x');
    Text original(bytes);
    Text copy = original;
    Text assigned;
    assigned = copy;
    // Equal addresses, not just equal bytes, show that copying and assigning took a reference
    // instead of duplicating the 40000 bytes.
    EXPECT_EQ(copy.data(), original.data());
    EXPECT_EQ(assigned.data(), original.data());
    EXPECT_EQ(assigned, bytes);
    EXPECT_EQ(assigned.size(), bytes.size());
    Text moved = std::move(copy);
    EXPECT_EQ(moved.data(), original.data());
    // copy was emptied by the move, so after this assigned and moved are what keep the block
    // alive.
    original = Text();
    EXPECT_EQ(moved.view(), bytes);
}

TEST(Text, EmptyTextsHoldNothing) {
    for (const Text& text : {Text(), Text(""), Text(std::string()), TextArena().make("")}) {
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.size(), 0u);
        EXPECT_EQ(text, "");
        EXPECT_EQ(text.hash(), Text().hash());
    }
}

TEST(Text, ComparesAndOrdersByItsBytes) {
    const Text a("añil"), b("azul");
    EXPECT_EQ(a, Text("añil"));
    EXPECT_NE(a, b);
    EXPECT_LT(a, "b");
    // As unsigned bytes, like std::string: the lead byte of "ñ" is above "z".
    EXPECT_GT(a, b);
    EXPECT_EQ("azul", b);
    EXPECT_EQ(b.str(), std::string("azul"));
}

TEST(Text, EqualTextsHashAlikeWhereverTheyAreMade) {
    TextArena arena;
    for (const char* bytes : {"a", "Ürün", "texto algo más largo que dieciséis"}) {
        const Text alone(bytes);
        const Text pooled = arena.make(bytes);
        EXPECT_EQ(alone, pooled.view());
        EXPECT_EQ(alone.hash(), pooled.hash()) << bytes;
        // Asks again after the line above did, so a hash kept in the shared copy must read back as
        // the one first worked out.
        EXPECT_EQ(alone.hash(), alone.hash());
    }
    EXPECT_NE(Text("a").hash(), Text("b").hash());
}

// Enough texts for the arena to go on from blocks of small pages to blocks of huge ones.
TEST(Text, ArenaTextsOutliveTheArenaAndTheirNeighbours) {
    std::vector<Text> kept;
    std::vector<std::string> expected;
    {
        TextArena arena;
        for (int i = 0; i < 150000; ++i) {
            std::string bytes = "celda " + std::to_string(i);
            // Some too long for a shared block.
            if (i % 997 == 0) bytes.append(5000, 'z');
            Text made = arena.make(bytes);
            // Two texts in three die at the end of their pass while neighbours live on, so a block
            // has to last until its final Text goes. Of 150000 texts 50000 are kept, 51 of them
            // long ones.
            if (i % 3 == 0) {
                kept.push_back(std::move(made));
                expected.push_back(std::move(bytes));
            }
        }
    }
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], expected[i]) << i;
}

TEST(Text, CopiesMayBeMadeAndDroppedOnManyThreads) {
    const Text shared(std::string(1000, 's'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            // Four threads raise and lower one count 10000 times each; a lost update would free
            // the bytes early or leak them.
            std::vector<Text> copies(10000, shared);
            for (Text& copy : copies) copy = Text();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(shared, std::string(1000, 's'));
}

TEST(Text, ThreadArenaTextsOutliveTheirThreads) {
    std::vector<std::optional<Text>> made(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < made.size(); ++t) {
        // Each thread writes its own slot of a vector that does not grow meanwhile, so no lock is
        // needed.
        threads.emplace_back([&made, t] { made[t] = makeArenaText("hilo " + std::to_string(t)); });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < made.size(); ++t) EXPECT_EQ(*made[t], "hilo " + std::to_string(t));
}

}  // namespace
}  // namespace lumicel::model
