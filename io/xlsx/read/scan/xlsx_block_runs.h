#pragma once

// Inflated blocks handed on in runs long enough to be cut into chunks for
// several threads. Room for a whole run and the block that completes it is
// taken once, in huge pages when it is megabytes, so that gathering never
// copies a run to grow it nor faults in each small page of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/huge_page_memory.h"

namespace lumicel::io::xlsx {

class BlockRuns {
public:
    // Takes bytes on; false once it wants no more.
    using Feed = std::function<bool(std::string_view bytes)>;

    // Runs of at least `runBytes`, the first two of three eighths and three
    // quarters of it, from a part of at most `partBytes`; 0 hands each block
    // on as it comes.
    BlockRuns(std::size_t runBytes, std::uint64_t partBytes, Feed feed);

    // False once `feed` wants no more.
    bool add(std::string_view block);
    // Hands on what is gathered: false when `feed` wants no more.
    bool finish();
    std::size_t runBytes() const { return runBytes_; }

private:
    bool handOn();

    std::size_t runBytes_;
    std::size_t nextRunBytes_;
    Feed feed_;
    core::HugePageMemory hugeRoom_;
    std::unique_ptr<char[]> smallRoom_;
    char* run_ = nullptr;  // in one of them
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    bool wanted_ = true;
};

// The run length for chunks of `chunkBytes`, several of them: 0, each block
// as it comes, without chunks or a second core to read them on.
std::size_t runBytesFor(std::size_t chunkBytes);

}  // namespace lumicel::io::xlsx
