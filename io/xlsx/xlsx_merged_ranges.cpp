/*
 * Picks the merged ranges that can be exported, in their stored order. Each text is parsed,
 * normalized and compared with the ranges already kept; the first of two overlapping ranges wins.
 * `kept` and `refs` grow together, and `bands` holds indexes into `kept`.
 */
#include "io/xlsx/xlsx_merged_ranges.h"

#include <cstdint>
#include <unordered_map>

#include "io/xlsx/xlsx_helpers.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// Kept ranges are disjoint; each is listed under every band of rows it
// touches, so a check looks only at the ranges near it.
constexpr std::int32_t kBandRows = 64;

// Bounds are inclusive, so A1:B2 and B2:C3 intersect through B2.
bool intersects(const model::CellRange& a, const model::CellRange& b) {
    return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
}

}  // namespace

std::vector<std::string> exportableMergedRanges(const std::vector<std::string>& stored,
                                                WarningList* warnings) {
    std::vector<std::string> refs;
    std::vector<model::CellRange> kept;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> bands;
    bool skipped = false;
    for (const std::string& text : stored) {
        std::optional<model::CellRange> parsed = model::parseRange(text);
        std::optional<std::string> ref;
        if (parsed) {
            *parsed = parsed->normalized();
            if (parsed->row1 != parsed->row2 || parsed->col1 != parsed->col2) ref = cellFormRange(*parsed);
        }
        // Without a usable reference, as for unreadable text or a single cell, the range is
        // dropped before any comparison.
        bool clash = !ref;
        // Rows count from 1: rows 60 to 70 give 59 / 64 = 0 and 69 / 64 = 1, so the range is
        // checked and listed under both bands.
        const std::int32_t first = parsed ? (parsed->row1 - 1) / kBandRows : 0;
        const std::int32_t last = parsed ? (parsed->row2 - 1) / kBandRows : -1;
        for (std::int32_t band = first; !clash && band <= last; ++band) {
            auto found = bands.find(band);
            if (found == bands.end()) continue;
            for (std::size_t index : found->second) {
                if (intersects(kept[index], *parsed)) {
                    clash = true;
                    break;
                }
            }
        }
        if (clash) {
            skipped = true;
            continue;
        }
        // `kept.size()` is the index the range is about to take, so this must come before the
        // `push_back` below.
        for (std::int32_t band = first; band <= last; ++band) bands[band].push_back(kept.size());
        kept.push_back(*parsed);
        refs.push_back(std::move(*ref));
    }
    if (skipped) addWarningOnce(warnings, "Rango combinado no válido o superpuesto: no se exporta");
    return refs;
}

}  // namespace lumicel::io::xlsx
