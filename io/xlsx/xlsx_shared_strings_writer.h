#pragma once

// The texts of every text cell of one export, each stored once.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/xlsx/xlsx_export_types.h"

namespace lumicel::io::xlsx {

struct SharedStringTable {
    // A deque keeps each text in place, so the index can refer to it.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::size_t> index;
    std::size_t count = 0;

    std::size_t add(std::string_view text);
};

// The shared-strings part in chunks of 16,384 texts, written on any thread,
// for a complete table that lives as long as the producer.
PartProducer sharedStringsProducer(std::shared_ptr<const SharedStringTable> table);

}  // namespace lumicel::io::xlsx
