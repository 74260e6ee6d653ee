#include "io/text/recent_texts.h"

#include <bit>
#include <utility>

namespace lumicel::io {

bool RecentTexts::Slot::holds(double value, int wanted) const {
    return filled && bits == std::bit_cast<std::uint64_t>(value) && style == wanted;
}

void RecentTexts::Slot::keep(double value, int kept, std::string made) {
    bits = std::bit_cast<std::uint64_t>(value);
    style = kept;
    filled = true;
    text = std::move(made);
}

RecentTexts::Slot* RecentTexts::pairOf(double value, int style) {
    if (slots.empty()) slots.resize(std::size_t{2} << kPairBits);
    // Mixed so that near values and styles spread over the whole table.
    std::uint64_t key = std::bit_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(style) * 0x9E3779B97F4A7C15;
    key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9;
    key = (key ^ (key >> 27)) * 0x94D049BB133111EB;
    return &slots[2 * (key >> (64 - kPairBits))];
}

// Fewer than one value in eight seen again: the table costs more than it saves.
void RecentTexts::giveUpIfRare() {
    if (found * 8 >= asked) return;
    givenUp = true;
    slots = {};
}

}  // namespace lumicel::io
