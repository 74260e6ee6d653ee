#include "io/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

// Sizes about the block the read first takes: the file's size and one byte, in whole huge pages.
TEST(WholeFile, ReadsEveryByteWhateverItsSize) {
    testsupport::ScratchDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, core::kHugePageBytes - 1, core::kHugePageBytes,
                                   core::kHugePageBytes + 1, 3 * core::kHugePageBytes + 5}) {
        const std::string bytes = patterned(size);
        auto read = readWholeFile(dir.write("f" + std::to_string(size), bytes));
        ASSERT_EQ(read.index(), 0u) << size;
        EXPECT_EQ(std::get<WholeFile>(read).view(), bytes) << size;
    }
}

// A pipe has no size: the block grows as the bytes come, past its first size twice over.
TEST(WholeFile, ReadsAPipeToItsEnd) {
    testsupport::ScratchDir dir;
    const std::filesystem::path pipe = dir.path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string bytes = patterned(5 * core::kHugePageBytes + 17);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
    auto read = readWholeFile(pipe);
    writer.join();
    ASSERT_EQ(read.index(), 0u);
    EXPECT_EQ(std::get<WholeFile>(read).view(), bytes);
}

TEST(WholeFile, GivesTheErrnoOfWhatFailed) {
    testsupport::ScratchDir dir;
    const auto missing = readWholeFile(dir.path("none"));
    ASSERT_EQ(missing.index(), 1u);
    EXPECT_EQ(std::get<int>(missing), ENOENT);
    const auto folder = readWholeFile(dir.root);
    ASSERT_EQ(folder.index(), 1u);
    EXPECT_EQ(std::get<int>(folder), EISDIR);
}

}  // namespace
}  // namespace lumicel::io
