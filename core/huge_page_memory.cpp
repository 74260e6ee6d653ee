/*
 * Takes large buffers from the C allocator, aligned to huge pages, and hands them out through a
 * smart pointer that returns them with std::free.
 */
#include "core/huge_page_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace lumicel::core {

void FreeHugePageMemory::operator()(std::byte* block) const noexcept { std::free(block); }

HugePageMemory allocateHugePageMemory(std::size_t bytes) {
    // Zero bytes still gives one whole huge page.
    const std::size_t size = wholeHugePages(bytes == 0 ? 1 : bytes);
    auto* block = static_cast<std::byte*>(std::aligned_alloc(kHugePageBytes, size));
    if (block == nullptr) throw std::bad_alloc();
    // Only a hint, given before the first touch.
    madvise(block, size, MADV_HUGEPAGE);
    return HugePageMemory(block);
}

}  // namespace lumicel::core
