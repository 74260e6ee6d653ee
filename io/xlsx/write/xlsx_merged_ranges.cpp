/*
 * Reduces stored merge texts to disjoint references in two passes. The first parses and normalises
 * them, leaving out unreadable texts and single cells; the second walks the survivors in stored
 * order, so the earlier of two overlapping ranges wins. Whatever the number of losses, one warning
 * is requested at the end.
 */
#include "io/xlsx/write/xlsx_merged_ranges.h"

#include <optional>

#include "io/xlsx/write/xlsx_disjoint_ranges.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

std::vector<std::string> exportableMergedRanges(const std::vector<std::string>& stored,
                                                WarningList* warnings) {
    std::vector<model::CellRange> candidates;
    candidates.reserve(stored.size());
    for (const std::string& text : stored) {
        const std::optional<model::CellRange> parsed = model::parseRange(text);
        if (!parsed) continue;
        const model::CellRange range = parsed->normalized();
        if (range.row1 != range.row2 || range.col1 != range.col2) candidates.push_back(range);
    }
    // A shorter candidate list means the first pass dropped something.
    bool skipped = candidates.size() != stored.size();
    std::vector<std::string> refs;
    refs.reserve(candidates.size());
    // Files hold disjoint merges: only a list with a clash needs the indexes.
    std::optional<DisjointRanges> kept;
    if (!DisjointRanges::allDisjoint(candidates)) kept.emplace(candidates);
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        std::optional<std::string> ref = cellFormRange(candidates[index]);
        if (!ref || (kept && kept->clashes(candidates[index]))) {
            skipped = true;
            continue;
        }
        // Registered only once accepted, so a dropped range never blocks a later one.
        if (kept) kept->add(index);
        refs.push_back(std::move(*ref));
    }
    if (skipped) addWarningOnce(warnings, "Rango combinado no válido o superpuesto: no se exporta");
    return refs;
}

}  // namespace lumicel::io::xlsx
