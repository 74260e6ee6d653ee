#pragma once

// The shared strings of a package, made in shared blocks of memory: an item
// costs its bytes and a small head, and every cell that takes it shares it.

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "model/text.h"

namespace lumicel::io::xlsx {

class SharedStringPool {
public:
    void add(std::string_view text) { items_.push_back(arena_.make(text)); }
    // Moves the items of `other` after these, which shares the blocks they were made in.
    void append(SharedStringPool& other) {
        items_.insert(items_.end(), std::make_move_iterator(other.items_.begin()),
                      std::make_move_iterator(other.items_.end()));
        other.items_.clear();
    }
    // The items go; the arena keeps its block for the next ones.
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    // The item at `index`, which must be below size().
    const model::Text& at(std::size_t index) const { return items_[index]; }

private:
    model::TextArena arena_;
    std::vector<model::Text> items_;
};

}  // namespace lumicel::io::xlsx
