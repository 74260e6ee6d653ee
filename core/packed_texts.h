#pragma once

// Constant texts packed into one array of characters, each known by where it
// starts. Unlike a table of string_views this holds no pointer, so the loader
// has nothing to relocate in it and its pages are read only when a command
// uses them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumicel::core {

template <std::size_t Count, std::size_t Length>
struct PackedTexts {
    std::array<char, Length> characters{};
    std::array<std::uint32_t, Count + 1> starts{};

    static constexpr std::size_t size() { return Count; }
    constexpr std::string_view operator[](std::size_t index) const {
        return {characters.data() + starts[index], starts[index + 1] - starts[index]};
    }
};

template <std::size_t Count>
constexpr std::size_t packedLength(const std::array<std::string_view, Count>& texts) {
    std::size_t length = 0;
    for (const std::string_view text : texts) length += text.size();
    return length;
}

// Packs a constexpr list of texts; the list itself is only read while compiling.
template <const auto& texts>
constexpr auto packTexts() {
    PackedTexts<texts.size(), packedLength(texts)> packed;
    std::size_t at = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        packed.starts[i] = static_cast<std::uint32_t>(at);
        for (const char c : texts[i]) packed.characters[at++] = c;
    }
    packed.starts[texts.size()] = static_cast<std::uint32_t>(at);
    return packed;
}

}  // namespace lumicel::core
