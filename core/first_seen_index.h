#pragma once

// Finds a text among texts its owner keeps in the order first seen, without
// a scan: one flat table of open addressing whose slots hold each text's hash
// beside its position, so a probe reads a text's bytes only when the hashes
// agree, and growing never reads a text at all. The owner keeps the texts
// (warnings, shared strings, object keys) and says how to read one back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lumicel::core {

// A hash for texts that do not carry one of their own.
inline std::uint32_t textHash(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

class FirstSeenIndex {
public:
    // The position of `text` when known; otherwise `text` is recorded at
    // `next`, the position the owner stores it at, and none is returned.
    // `textAt(position)` reads the owner's text at a position.
    template <class TextAt>
    std::optional<std::size_t> findOrAdd(std::string_view text, std::uint32_t hash, std::size_t next,
                                         const TextAt& textAt) {
        if ((count_ + 1) * 8 > slots_.size() * kMostUsedOfEight) grow();
        const std::size_t place = placeOf(text, hash, textAt);
        if (slots_[place] != 0) return positionOf(slots_[place]);
        slots_[place] = slotFor(hash, next);
        ++count_;
        return std::nullopt;
    }

    // Records a text known to be new, at `position`.
    void add(std::uint32_t hash, std::size_t position) {
        if ((count_ + 1) * 8 > slots_.size() * kMostUsedOfEight) grow();
        const std::size_t mask = slots_.size() - 1;
        std::size_t place = homeOf(hash, mask);
        while (slots_[place] != 0) place = (place + 1) & mask;
        slots_[place] = slotFor(hash, position);
        ++count_;
    }

    // Forgets `text`, which must be recorded. Later slots
    // shift back into the hole, so no probe run breaks.
    template <class TextAt>
    void remove(std::string_view text, std::uint32_t hash, const TextAt& textAt) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t hole = placeOf(text, hash, textAt);
        for (std::size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
            const std::size_t home = homeOf(hashOf(slots_[next]), mask);
            // The slot may move back into the hole when its home is not within (hole, next].
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = 0;
        --count_;
    }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    // Grown past this share of slots in use, so that probe runs stay short.
    static constexpr std::size_t kMostUsedOfEight = 6;
    static constexpr std::size_t kFirstSlots = 16;

    // (hash << 32) | (position + 1); 0 is a free slot.
    static std::uint64_t slotFor(std::uint32_t hash, std::size_t position) {
        return (std::uint64_t{hash} << 32) | (position + 1);
    }
    static std::uint32_t hashOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
    static std::size_t positionOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
    // The hash, spread, picks the first slot: a weak hash's low bits alone would cluster.
    static std::size_t homeOf(std::uint32_t hash, std::size_t mask) {
        return static_cast<std::size_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    }

    // The slot holding `text`, or the free slot where it would go.
    template <class TextAt>
    std::size_t placeOf(std::string_view text, std::uint32_t hash, const TextAt& textAt) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t place = homeOf(hash, mask);; place = (place + 1) & mask) {
            const std::uint64_t slot = slots_[place];
            if (slot == 0 || (hashOf(slot) == hash && std::string_view(textAt(positionOf(slot))) == text)) {
                return place;
            }
        }
    }

    void grow() {
        std::vector<std::uint64_t> old =
            std::exchange(slots_, std::vector<std::uint64_t>(slots_.empty() ? kFirstSlots : slots_.size() * 2));
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t slot : old) {
            if (slot == 0) continue;
            std::size_t place = homeOf(hashOf(slot), mask);
            while (slots_[place] != 0) place = (place + 1) & mask;
            slots_[place] = slot;
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace lumicel::core
