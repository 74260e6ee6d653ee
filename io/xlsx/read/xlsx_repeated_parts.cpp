/*
 * Keeps promised_ equal to the known cells of each part times its reads not yet started, which
 * fits() adds to the running total.
 */
#include "io/xlsx/read/xlsx_repeated_parts.h"

namespace lumicel::io::xlsx {

// Must come before the part's first finishRead(), since a later call would not raise promised_.
void RepeatedParts::expect(const std::string& path) { ++uses_[path].readsLeft; }

void RepeatedParts::startRead(const std::string& path) {
    const auto use = uses_.find(path);
    if (use == uses_.end() || use->second.readsLeft == 0) return;
    --use->second.readsLeft;
    // The running total counts this read from here on.
    if (use->second.cells) promised_ -= *use->second.cells;
}

void RepeatedParts::finishRead(const std::string& path, std::int64_t cells) {
    const auto use = uses_.find(path);
    if (use == uses_.end() || use->second.cells) return;
    use->second.cells = cells;
    // With 2 reads left and 100 cells counted, 200 more are promised.
    promised_ += cells * use->second.readsLeft;
}

bool RepeatedParts::fits(const ImportTotals& totals) const { return totals.cells + promised_ <= totals.maxCells; }

}  // namespace lumicel::io::xlsx
