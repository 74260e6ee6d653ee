#pragma once

#include <algorithm>
#include <cstddef>

// Room for at least `wanted` elements, at least doubling when it grows:
// callers that ask for a little more on each of many calls (one per sheet,
// one per row) stay linear instead of reallocating every time.
namespace lumicel::core {

template <typename Container>
void reserveGrowing(Container& container, std::size_t wanted) {
    if (wanted > container.capacity()) container.reserve(std::max(wanted, 2 * container.capacity()));
}

}  // namespace lumicel::core
