#include "io/xlsx/read/scan/xlsx_unit_scanner.h"

#include <algorithm>

namespace lumicel::io::xlsx {
namespace {

// A carried unit is read again only once it has doubled, so a huge one costs linear time.
constexpr std::size_t kLeastCarryStep = 4096;
// No cell or item a writer makes comes near this; a larger one is left to expat, which holds none of it.
constexpr std::size_t kMaxCarry = std::size_t{4} << 20;

}  // namespace

UnitScanner::Step UnitScanner::feed(std::string_view bytes) {
    while (!carry_.empty()) {
        if (bytes.empty()) return Step::More;
        if (carry_.size() > kMaxCarry) return Step::Decline;
        const std::size_t take = std::min(bytes.size(), std::max(carry_.size(), kLeastCarryStep));
        carry_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        const Scanned scanned = scanUnits(carry_);
        if (scanned.step == Step::End) {
            tail_.assign(std::string_view(carry_).substr(scanned.consumed));
            tail_.append(bytes);
            return Step::End;
        }
        if (scanned.step != Step::More) return scanned.step;
        const std::size_t left = carry_.size() - scanned.consumed;
        if (left <= take) {
            // The unfinished unit begins within the new bytes: they are read in place from there.
            bytes = std::string_view(bytes.data() - left, bytes.size() + left);
            carry_.clear();
        } else {
            carry_.erase(0, scanned.consumed);
        }
    }
    const Scanned scanned = scanUnits(bytes);
    if (scanned.step == Step::End) tail_.assign(bytes.substr(scanned.consumed));
    if (scanned.step == Step::More) carry_.assign(bytes.substr(scanned.consumed));
    return scanned.step;
}

}  // namespace lumicel::io::xlsx
