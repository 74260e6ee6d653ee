/*
 * Stores immutable texts as a small header followed by their bytes, inside reference-counted
 * blocks. A text made directly gets a block of its own, while an arena packs many short ones into
 * a shared block. The arena holds one reference to its current block, so a block is freed only
 * once the arena has moved on or ended and the last text in it is gone.
 */
#include "model/text.h"

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "core/huge_page_memory.h"

namespace lumicel::model {

namespace {

constexpr std::size_t kArenaBlockBytes = 64 * 1024;
// Longer texts take a block of their own, so that a block wastes little at its end.
constexpr std::size_t kLongestArenaText = kArenaBlockBytes / 16;
// An arena that has made this much takes blocks of huge pages: a reader that
// makes millions of texts would otherwise fault in each small page of them.
constexpr std::size_t kBytesBeforeHugeBlocks = std::size_t{1} << 20;

// Folds the upper half into the lower 32 bits. Zero is reserved to mean "not computed yet" in a
// rep, so a hash of 0 becomes 1.
std::uint32_t hashOf(std::string_view text) noexcept {
    const std::size_t full = std::hash<std::string_view>{}(text);
    const auto folded = static_cast<std::uint32_t>(full ^ (full >> 32));
    return folded == 0 ? 1 : folded;
}

}  // namespace

// The bytes follow the header directly, without a terminator. The caller must provide repBytes of
// room.
Text::Rep* Text::placeRep(char* at, Block* block, std::string_view text) noexcept {
    Rep* rep = new (at) Rep{block, static_cast<std::uint32_t>(text.size())};
    std::memcpy(reinterpret_cast<char*>(rep + 1), text.data(), text.size());
    return rep;
}

Text::Text(std::string_view text) {
    if (text.empty()) return;
    // The header keeps the length in 32 bits.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
    char* memory = static_cast<char*>(::operator new(kBlockHead + repBytes(text.size())));
    Block* block = new (memory) Block{};
    rep = placeRep(memory + kBlockHead, block, text);
}

void Text::releaseBlock(Block* block) noexcept {
    // The last release must see what other threads did to the block before it is destroyed, hence
    // acquire and release.
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Read before the destructor ends the block's life; it decides which allocator gets the memory
    // back.
    const bool hugePages = block->hugePages;
    block->~Block();
    if (hugePages) core::FreeHugePageMemory()(reinterpret_cast<std::byte*>(block));
    else ::operator delete(block);
}

void Text::release() noexcept {
    if (rep) releaseBlock(rep->block);
    rep = nullptr;
}

// Computed on first use. Threads may race here, but they store the same value, so relaxed order is
// enough.
std::uint32_t Text::hash() const noexcept {
    if (!rep) return hashOf({});
    std::uint32_t known = rep->hash.load(std::memory_order_relaxed);
    if (known != 0) return known;
    known = hashOf(view());
    rep->hash.store(known, std::memory_order_relaxed);
    return known;
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

TextArena::~TextArena() {
    if (block) Text::releaseBlock(block);
}

Text TextArena::make(std::string_view text) {
    if (text.empty() || text.size() > kLongestArenaText) return Text(text);
    const std::size_t bytes = Text::repBytes(text.size());
    if (static_cast<std::size_t>(limit - next) < bytes) {
        // Drops only the arena's reference; texts already placed there keep the old block alive.
        if (block) Text::releaseBlock(block);
        // Sixteen blocks of 64 KiB reach the 1 MiB threshold.
        const bool hugePages = blockBytes >= kBytesBeforeHugeBlocks;
        const std::size_t size = hugePages ? core::kHugePageBytes : kArenaBlockBytes;
        char* memory = hugePages ? reinterpret_cast<char*>(core::allocateHugePageMemory(size).release())
                                 : static_cast<char*>(::operator new(size));
        block = new (memory) Text::Block{};
        block->hugePages = hugePages;
        blockBytes += size;
        next = memory + Text::kBlockHead;
        limit = memory + size;
    }
    const Text::Rep* rep = Text::placeRep(next, block, text);
    next += bytes;
    return Text(rep);
}

Text makeArenaText(std::string_view text) {
    // One arena per thread, so its position needs no lock.
    thread_local TextArena arena;
    return arena.make(text);
}

}  // namespace lumicel::model
