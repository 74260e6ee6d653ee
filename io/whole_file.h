#pragma once

// A whole file read into one block of memory that the kernel may back with
// huge pages, not cleared first: for the packages and documents that are
// read whole before they are parsed.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <variant>

#include "core/huge_page_memory.h"

namespace lumicel::io {

class WholeFile {
public:
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(memory_.get()), size_}; }
    operator std::string_view() const noexcept { return view(); }
    std::size_t size() const noexcept { return size_; }

private:
    friend std::variant<WholeFile, int> readWholeFile(const std::filesystem::path& path);

    core::HugePageMemory memory_;
    std::size_t size_ = 0;
};

// The errno of what failed when it cannot be read; a file that grows while
// it is read is read to its end.
std::variant<WholeFile, int> readWholeFile(const std::filesystem::path& path);

}  // namespace lumicel::io
