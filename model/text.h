#pragma once

// A cell's text: immutable, and shared by its copies, so twelve thousand
// cells taking one shared string hold one copy of its bytes. It reads as a
// std::string_view; a copy costs one atomic count, so texts may be shared
// between threads.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace lumicel::model {

class TextArena;

class Text {
public:
    Text() noexcept = default;
    Text(std::string_view text);
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const Text& other) noexcept : rep(other.rep) { retain(); }
    Text(Text&& other) noexcept : rep(other.rep) { other.rep = nullptr; }
    Text& operator=(const Text& other) noexcept {
        Text(other).swap(*this);
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        Text(std::move(other)).swap(*this);
        return *this;
    }
    ~Text() { release(); }

    std::string_view view() const noexcept { return rep ? std::string_view(bytes(), rep->size) : std::string_view(); }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return rep ? rep->size : 0; }
    bool empty() const noexcept { return rep == nullptr; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    // Of the bytes, worked out once per shared copy.
    std::uint32_t hash() const noexcept;

    void swap(Text& other) noexcept { std::swap(rep, other.rep); }

    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b) noexcept { return a.view() <=> b; }

private:
    friend class TextArena;
    // A block of memory holding one or more texts, freed with its last Text.
    struct Block {
        std::atomic<std::size_t> refs{1};
        bool hugePages = false;  // taken from core::allocateHugePageMemory
    };
    struct Rep {
        Block* block;
        std::uint32_t size;
        mutable std::atomic<std::uint32_t> hash{0};  // 0 until worked out
    };

    // Every Rep and Block starts on a multiple of the alignment of both.
    static constexpr std::size_t kAlignment = alignof(Rep) > alignof(Block) ? alignof(Rep) : alignof(Block);
    static constexpr std::size_t kBlockHead = (sizeof(Block) + kAlignment - 1) / kAlignment * kAlignment;
    static constexpr std::size_t repBytes(std::size_t textSize) {
        return (sizeof(Rep) + textSize + kAlignment - 1) / kAlignment * kAlignment;
    }

    explicit Text(const Rep* rep) noexcept : rep(rep) { retain(); }
    const char* bytes() const noexcept { return reinterpret_cast<const char*>(rep + 1); }
    void retain() const noexcept {
        if (rep) rep->block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept;
    static void releaseBlock(Block* block) noexcept;
    static Rep* placeRep(char* at, Block* block, std::string_view text) noexcept;

    const Rep* rep = nullptr;
};

std::ostream& operator<<(std::ostream& out, const Text& text);

// Makes many texts in shared blocks of memory instead of one allocation
// each. One arena serves one thread; the texts it makes are like any other.
class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept { swap(other); }
    TextArena& operator=(TextArena&& other) noexcept {
        TextArena(std::move(other)).swap(*this);
        return *this;
    }
    ~TextArena();

    Text make(std::string_view text);

private:
    void swap(TextArena& other) noexcept {
        std::swap(block, other.block);
        std::swap(next, other.next);
        std::swap(limit, other.limit);
        std::swap(blockBytes, other.blockBytes);
    }

    Text::Block* block = nullptr;
    char* next = nullptr;
    char* limit = nullptr;
    std::size_t blockBytes = 0;  // of the blocks taken so far
};

// A text made in this thread's own arena: for readers that make millions of
// small texts, on any number of threads.
Text makeArenaText(std::string_view text);

}  // namespace lumicel::model
