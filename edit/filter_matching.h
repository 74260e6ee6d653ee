#pragma once

// One column filter made ready for many cells: a values filter looks its
// texts up in a hash set and a text filter lower-cases its text once.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "edit/column_filter.h"
#include "model/cell.h"

namespace lumicel::edit {

class PreparedFilter {
public:
    // The filter must outlive this object.
    explicit PreparedFilter(const ColumnFilter& filter);

    bool matches(const model::CellValue& value, std::optional<std::string_view> text) const;
    // True for filters that pass every cell: unrecognised kinds and text
    // filters with an empty text.
    bool passesEverything() const;

private:
    const ColumnFilter& filter;
    std::unordered_set<std::string_view> accepted;
    std::string loweredText;
};

}  // namespace lumicel::edit
