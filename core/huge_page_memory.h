#pragma once

// Memory for large buffers, in blocks aligned to huge pages that the kernel
// is asked to back with them: where every small page costs a fault, the
// first touch of megabytes of fresh memory costs more than filling it.

#include <cstddef>
#include <memory>

namespace lumicel::core {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct FreeHugePageMemory {
    void operator()(std::byte* block) const noexcept;
};
using HugePageMemory = std::unique_ptr<std::byte, FreeHugePageMemory>;

// At least `bytes` (rounded up to whole huge pages), not cleared; throws
// std::bad_alloc. Without huge pages the block serves all the same.
HugePageMemory allocateHugePageMemory(std::size_t bytes);

// `bytes` rounded up to whole huge pages.
constexpr std::size_t wholeHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace lumicel::core
