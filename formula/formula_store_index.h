#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts filed under small ids in one flat table of 8-byte slots (a hash and
// an id): a probe compares a text only when its hash matches, and no entry
// is its own allocation. The texts sit one after another in one buffer,
// compacted when the removed ones outweigh the rest.
namespace lumicel::formula {

class TextIdIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    static std::uint32_t hashOf(std::string_view text);
    // The id filed under the text, or kNone; the hash is the text's hashOf.
    std::uint32_t find(std::string_view text, std::uint32_t hash) const;
    std::uint32_t find(std::string_view text) const { return find(text, hashOf(text)); }
    // Files an absent text under an id not in use.
    void insert(std::string_view text, std::uint32_t hash, std::uint32_t id);
    void insert(std::string_view text, std::uint32_t id) { insert(text, hashOf(text), id); }
    // Removes the text filed under the id.
    void erase(std::uint32_t id);
    std::string_view textOf(std::uint32_t id) const;

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t id = kNone;
    };
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        bool live = false;
    };

    std::size_t slotOf(std::uint32_t id) const;
    void grow();
    void compact();

    std::vector<Slot> slots;  // a power of two in size, at most half full
    std::vector<Span> spans;  // by id
    std::string texts;
    std::size_t count = 0;
    std::size_t removedBytes = 0;
};

}  // namespace lumicel::formula
