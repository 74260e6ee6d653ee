/*
 * Gathers blocks into a run and passes it to the feed once it is long enough. `finish` has to
 * follow the last `add`, or a shorter remainder is never handed on.
 */
#include "io/xlsx/xlsx_block_runs.h"

#include <utility>

#include "core/parallel_tasks.h"
#include "io/package/zip_archive.h"

namespace lumicel::io::xlsx {

BlockRuns::BlockRuns(std::size_t runBytes, Feed feed) : runBytes_(runBytes), feed_(std::move(feed)) {
    if (runBytes_ > 0) run_.reserve(runBytes_ + zip::kStreamBlockBytes);
}

bool BlockRuns::add(std::string_view block) {
    if (runBytes_ == 0) return wanted_ = feed_(block);
    run_.append(block);
    if (run_.size() < runBytes_) return true;
    wanted_ = feed_(run_);
    // Clearing keeps the reserved room for the next run.
    run_.clear();
    return wanted_;
}

bool BlockRuns::finish() {
    // A feed that has declined is not called again for the remainder.
    if (wanted_ && !run_.empty()) wanted_ = feed_(run_);
    run_.clear();
    return wanted_;
}

std::size_t runBytesFor(std::size_t chunkBytes) {
    // Enough chunks for every core, and to even out their lengths.
    constexpr std::size_t kChunksPerRun = 8;
    return chunkBytes > 0 && core::parallelThreads(2) > 1 ? chunkBytes * kChunksPerRun : 0;
}

}  // namespace lumicel::io::xlsx
