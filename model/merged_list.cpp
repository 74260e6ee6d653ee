/*
 * Parses the stored texts into a range index when a query needs it and again after a change.
 * Assignments carry over the texts alone, not the other list's index, and mark the index stale so
 * that index() rebuilds it before answering.
 */
#include "model/merged_list.h"

namespace lumicel::model {

MergedList& MergedList::operator=(const MergedList& other) {
    if (this != &other) {
        texts = other.texts;
        touch();
    }
    return *this;
}

MergedList& MergedList::operator=(MergedList&& other) noexcept {
    if (this != &other) {
        texts = std::move(other.texts);
        touch();
        // The source's texts were moved away, so its old index no longer describes them.
        other.touch();
    }
    return *this;
}

const MergedRangeIndex& MergedList::index() const {
    if (built && !indexStale) return *built;
    std::vector<CellRange> parsed;
    parsed.reserve(texts.size());
    for (const std::string& text : texts) {
        // A text that does not parse is left out, so a range's position here can differ from its
        // position in `texts`.
        if (auto range = parseRange(text)) parsed.push_back(*range);
    }
    // Rebuilt in place, so that the index a caller holds stays the one in use.
    if (built) {
        *built = MergedRangeIndex(std::move(parsed));
    } else {
        built = std::make_unique<MergedRangeIndex>(std::move(parsed));
    }
    indexStale = false;
    return *built;
}

std::vector<CellRange> MergedList::ranges() const { return index().ranges(); }

std::optional<CellRange> MergedList::firstContaining(std::int32_t row, std::int32_t col) const {
    // An empty list answers without building an index at all.
    if (texts.empty()) return std::nullopt;
    return index().firstContaining(row, col);
}

}  // namespace lumicel::model
