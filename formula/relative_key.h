#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "formula/node.h"

// The bytes of position-relative formula keys: absolute coordinates as
// written, relative ones as offsets from the formula's cell, so that keys
// of formulas that differ only by a move are equal.
namespace lumicel::formula {

template <typename T>
void appendKeyRaw(std::string& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Seven bits a byte, the high bit saying another byte follows: the small
// lengths and offsets of keys take one byte, so a short formula's key fits
// in the string itself without an allocation.
void appendKeyCount(std::string& out, std::uint64_t value);
// Length first, so that no two texts run into each other.
void appendKeyText(std::string& out, std::string_view text);
void appendCellRefKey(std::string& out, const CellRefInfo& cell, std::int32_t row, std::int32_t col);
void appendRangeRefKey(std::string& out, const RangeRefInfo& range, std::int32_t row, std::int32_t col);

}  // namespace lumicel::formula
