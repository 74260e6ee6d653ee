#pragma once

// The texts of every text cell of one export, each stored once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/first_seen_index.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "model/text.h"

namespace lumicel::io::xlsx {

// The texts in the order first added.
class SharedStringTable {
public:
    // The position of `text`, added when new; the table shares the cell's text.
    std::size_t add(const model::Text& text);
    std::size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.empty(); }
    const model::Text& at(std::size_t position) const { return texts_[position]; }
    // How many times add was called: the cells that take a shared string.
    std::size_t uses() const { return uses_; }

private:
    std::vector<model::Text> texts_;
    core::FirstSeenIndex index_;
    std::size_t uses_ = 0;
};

// The shared-strings part in chunks of 16,384 texts, written on any thread,
// for a complete table that lives as long as the producer.
PartProducer sharedStringsProducer(std::shared_ptr<const SharedStringTable> table);

}  // namespace lumicel::io::xlsx
