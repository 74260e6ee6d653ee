#pragma once

// Asks the kernel to back the whole 2 MiB pages inside the range with huge
// pages: filling a tree of a large part touches hundreds of megabytes, and
// page faults dominate at 4 KiB. Only advice: ignored where unsupported.

#include <cstddef>

namespace lumicel::io {

void adviseHugePages(const void* data, std::size_t bytes);

}  // namespace lumicel::io
