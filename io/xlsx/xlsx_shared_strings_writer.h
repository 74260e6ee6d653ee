#pragma once

// The texts of every text cell of one export, each stored once.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumicel::io::xlsx {

struct SharedStringTable {
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::size_t> index;
    std::size_t count = 0;

    std::size_t add(std::string_view text);
};

std::string writeSharedStrings(const SharedStringTable& table);

}  // namespace lumicel::io::xlsx
