#pragma once

// The shared strings of a package in one block of text: an item costs its
// bytes and one offset, so a table of millions of short items stays small.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::xlsx {

class SharedStringPool {
public:
    void add(std::string_view text) {
        pool_.append(text);
        ends_.push_back(pool_.size());
    }
    std::size_t size() const { return ends_.size(); }
    // The item at `index`, which must be below size(); valid while the table lives unchanged.
    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(pool_).substr(begin, ends_[index] - begin);
    }

private:
    std::string pool_;
    std::vector<std::uint64_t> ends_;
};

}  // namespace lumicel::io::xlsx
