#include "io/xlsx/read/scan/xlsx_block_runs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "core/parallel_tasks.h"
#include "io/package/zip_archive.h"

namespace lumicel::io::xlsx {

BlockRuns::BlockRuns(std::size_t runBytes, std::uint64_t partBytes, Feed feed)
    : runBytes_(runBytes), nextRunBytes_(runBytes / 8 * 3), feed_(std::move(feed)) {
    if (runBytes_ == 0) return;
    capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(runBytes_ + zip::kStreamBlockBytes, partBytes));
    // A small part's run is one small page or a few: a huge page would be cleared whole.
    if (capacity_ >= core::kHugePageBytes) {
        hugeRoom_ = core::allocateHugePageMemory(capacity_);
        run_ = reinterpret_cast<char*>(hugeRoom_.get());
    } else {
        smallRoom_ = std::make_unique_for_overwrite<char[]>(capacity_);
        run_ = smallRoom_.get();
    }
}

bool BlockRuns::add(std::string_view block) {
    if (runBytes_ == 0) return wanted_ = feed_(block);
    if (size_ + block.size() > capacity_) {
        // Longer than the stream's blocks: what is gathered goes on first.
        if (size_ > 0 && !handOn()) return false;
        if (block.size() > capacity_) return wanted_ = feed_(block);
    }
    std::memcpy(run_ + size_, block.data(), block.size());
    size_ += block.size();
    if (size_ < nextRunBytes_) return true;
    // The first runs are shorter, yet of more than two chunks past what
    // comes before the rows or items: the cores start on the part before
    // much of it is inflated.
    nextRunBytes_ = std::min(runBytes_, 2 * nextRunBytes_);
    return handOn();
}

bool BlockRuns::finish() {
    if (wanted_ && size_ > 0) handOn();
    size_ = 0;
    return wanted_;
}

bool BlockRuns::handOn() {
    wanted_ = feed_(std::string_view(run_, size_));
    size_ = 0;
    return wanted_;
}

std::size_t runBytesFor(std::size_t chunkBytes) {
    // Enough chunks for every core, and to even out their lengths.
    constexpr std::size_t kChunksPerRun = 8;
    return chunkBytes > 0 && core::parallelThreads(2) > 1 ? chunkBytes * kChunksPerRun : 0;
}

}  // namespace lumicel::io::xlsx
