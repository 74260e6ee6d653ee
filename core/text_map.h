#pragma once

// Hash maps keyed by text that are searched with a string_view, so a
// lookup needs no std::string of its own.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumicel::core {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

}  // namespace lumicel::core
