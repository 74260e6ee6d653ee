/*
 * Rounds the start up and the end down to 2 MiB boundaries and passes what lies between to
 * madvise.
 */
#include "io/package/memory_advice.h"

#include <sys/mman.h>

#include <cstdint>

namespace lumicel::io {

void adviseHugePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kHugePage - 1);
    // A range inside one huge page can put end below start, where the unsigned difference would
    // wrap.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace lumicel::io
