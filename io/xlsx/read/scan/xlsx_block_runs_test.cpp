#include "io/xlsx/read/scan/xlsx_block_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/package/zip_archive.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::uint64_t kPartBytes = std::uint64_t{1} << 30;

struct Fed {
    std::vector<std::size_t> runs;  // the length of each run handed on
    std::string bytes;              // all of them, in order
};

// Blocks of ten bytes, "0123456789" each time with its letter changed, so that order shows.
Fed feedBlocks(std::size_t runBytes, std::size_t blocks, std::size_t wantedRuns = 1000) {
    Fed fed;
    BlockRuns runs(runBytes, kPartBytes, [&](std::string_view run) {
        fed.runs.push_back(run.size());
        fed.bytes.append(run);
        return fed.runs.size() < wantedRuns;
    });
    for (std::size_t i = 0; i < blocks; ++i)
        if (!runs.add(std::string(10, static_cast<char>('a' + i % 26)))) return fed;
    runs.finish();
    return fed;
}

std::string blocksText(std::size_t blocks) {
    std::string text;
    for (std::size_t i = 0; i < blocks; ++i) text += std::string(10, static_cast<char>('a' + i % 26));
    return text;
}

TEST(BlockRunsTest, RunsGrowToTheirLengthAndKeepEveryByteInOrder) {
    struct RunCase {
        std::string_view name;
        std::size_t runBytes;
        std::size_t blocks;
        std::vector<std::size_t> runs;
    };
    const std::vector<RunCase> cases = {
        {"each_block_as_it_comes", 0, 3, {10, 10, 10}},
        {"three_eighths_three_quarters_then_whole", 80, 20, {30, 60, 80, 30}},
        {"blocks_longer_than_runs", 8, 3, {10, 10, 10}},
        {"fewer_bytes_than_a_run", 400, 4, {40}},
        {"no_block", 80, 0, {}},
    };
    for (const RunCase& sample : cases) {
        const Fed fed = feedBlocks(sample.runBytes, sample.blocks);
        EXPECT_EQ(fed.runs, sample.runs) << sample.name;
        EXPECT_EQ(fed.bytes, blocksText(sample.blocks)) << sample.name;
    }
}

// A block longer than the room for a run, which the stream never hands over, still goes on whole and in order.
TEST(BlockRunsTest, ABlockLongerThanTheRoomGoesOnAfterTheRunBeforeIt) {
    std::vector<std::string> fed;
    BlockRuns runs(400, kPartBytes, [&](std::string_view run) {
        fed.emplace_back(run);
        return true;
    });
    const std::string longBlock(zip::kStreamBlockBytes + 500, 'x');
    EXPECT_TRUE(runs.add("abc"));
    EXPECT_TRUE(runs.add(longBlock));
    EXPECT_TRUE(runs.add("def"));
    EXPECT_TRUE(runs.finish());
    EXPECT_EQ(fed, (std::vector<std::string>{"abc", longBlock, "def"}));
}

TEST(BlockRunsTest, AFeedThatWantsNoMoreStopsTheRuns) {
    const Fed fed = feedBlocks(40, 20, 2);
    EXPECT_EQ(fed.runs, (std::vector<std::size_t>{20, 30}));
    EXPECT_EQ(fed.bytes, blocksText(5));
}

}  // namespace
}  // namespace lumicel::io::xlsx
