/*
 * Checks where chunkCuts places its offsets, and that readChunksInOrder stores chunks in order,
 * stops at the first one not taken and passes on what a store throws. The reads sleep for set
 * times to make threads finish out of order, so the ordering tests exercise real concurrency.
 */
#include "io/xlsx/read/scan/xlsx_ordered_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lumicel::io::xlsx {
namespace {

TEST(ChunkCutsTest, CutsOnlyBeforeStartTagsOfTheName) {
    struct CutCase {
        std::string_view name;
        std::string run;
        std::string_view tag;
        std::size_t chunks;
        std::vector<std::size_t> cuts;
    };
    const std::string row = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";  // 39 bytes
    const std::string item = "<si><t>ab</t></si>";                         // 18 bytes
    // In "even" the last tag is at 117, so the step is 117 / 2 = 58 and the first tag from there
    // is at 78; 117 closes the list. In "every_row" the step is only 1, and the search moves on
    // from each cut to the next tag. A lone row has its last tag at 0, which yields no cuts.
    const std::vector<CutCase> cases = {
        {"even", row + row + row + row, "<row", 2, {78, 117}},
        {"every_row", row + row + row + row, "<row", 100, {39, 78, 117}},
        {"one_chunk_asked", row + row, "<row", 1, {}},
        {"one_row", row, "<row", 4, {}},
        {"unfinished_last_row", row + row + "<row r=\"3\"><c", "<row", 3, {39, 78}},
        {"look_alike_tags", R"(<row r="1"><rowx/></row><row>)" + std::string("<rows/><row/>"), "<row", 4, {24, 36}},
        {"blank_separated", "<row r=\"1\"/>\n<row\tr=\"2\"/>\r\n<row\nr=\"3\"/>", "<row", 2, {13, 27}},
        {"items", item + item + item + item, "<si", 4, {18, 36, 54}},
        {"items_beside_look_alikes", item + "<sip/>" + item + item, "<si", 3, {24, 42}},
    };
    for (const CutCase& sample : cases)
        EXPECT_EQ(chunkCuts(sample.run, sample.tag, sample.chunks), sample.cuts) << sample.name;
}

// Chunks read on other threads finish in any order; stores must still come in chunk order.
TEST(ReadChunksInOrderTest, StoresInOrderUpToTheFirstChunkNotTaken) {
    struct OrderCase {
        std::string_view name;
        std::size_t count;
        std::size_t declined;    // the chunk whose read fails; count for none
        std::size_t throwing;    // the chunk whose read throws; count for none
        std::size_t refused;     // the chunk store refuses; count for none
        std::size_t stored;
    };
    // An index equal to `count` is never reached, which switches that failure off. A failure at
    // chunk 5 leaves 0 to 4 stored, so `stored` equals the failing index.
    const std::vector<OrderCase> cases = {
        {"all", 12, 12, 12, 12, 12},
        {"declined", 12, 5, 12, 12, 5},
        {"first_declined", 12, 0, 12, 12, 0},
        {"read_throws", 12, 12, 7, 12, 7},
        {"store_refuses", 12, 12, 12, 3, 3},
        {"one", 1, 1, 1, 1, 1},
        {"none", 0, 0, 0, 0, 0},
    };
    for (const OrderCase& sample : cases) {
        // Each read writes only its own element, so the threads need no lock here.
        std::vector<int> readValues(sample.count, 0);
        // Has no lock of its own: it relies on the stores running one at a time, which is what the
        // test checks.
        std::vector<std::size_t> storeOrder;
        const auto read = [&](std::size_t index) {
            if (index == sample.throwing) throw std::runtime_error("unreadable");
            // Early chunks take longest, so later ones are read first.
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (sample.count - index)));
            // The value is index + 1 so that chunk 0 differs from the initial 0, which means "not
            // read yet".
            readValues[index] = static_cast<int>(index) + 1;
            return index != sample.declined;
        };
        std::atomic<int> storing{0};
        // Stores run on whichever thread read the chunk due, one at a time.
        const auto store = [&](std::size_t index) {
            // A second store running at the same time would raise the counter to 2.
            EXPECT_EQ(++storing, 1) << sample.name << " stores overlap";
            EXPECT_EQ(readValues[index], static_cast<int>(index) + 1) << sample.name << " stored before read";
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            // Lowered before the refusal below, so that a refused store leaves the counter
            // balanced too.
            --storing;
            if (index == sample.refused) return false;
            storeOrder.push_back(index);
            return true;
        };
        EXPECT_EQ(readChunksInOrder(sample.count, read, store), sample.stored) << sample.name;
        // The stored chunks must be exactly the first `stored` ones, without gaps or repeats;
        // comparing whole sequences catches a wrong order as well.
        std::vector<std::size_t> expected;
        for (std::size_t index = 0; index < sample.stored; ++index) expected.push_back(index);
        EXPECT_EQ(storeOrder, expected) << sample.name;
    }
}

// The counter is above zero while any thread is inside `read`. Finding it at zero once the
// exception has arrived shows that no reader is still using the test's locals.
TEST(ReadChunksInOrderTest, AStoreThatThrowsPassesItOnAfterTheReadersStop) {
    std::atomic<int> reading{0};
    const auto read = [&](std::size_t) {
        ++reading;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        --reading;
        return true;
    };
    const auto store = [&](std::size_t index) -> bool {
        // Chunk 2 of 20 throws, so chunks 0 and 1 have been stored by then and later reads may
        // still be under way on other threads.
        if (index == 2) throw std::runtime_error("full");
        return true;
    };
    EXPECT_THROW(readChunksInOrder(20, read, store), std::runtime_error);
    EXPECT_EQ(reading.load(), 0);
}

}  // namespace
}  // namespace lumicel::io::xlsx
