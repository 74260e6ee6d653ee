#pragma once

// Counts and limits as Spanish messages write them: "." between groups of
// three digits ("3.000.000", "-1.500"). Cell values are never grouped here:
// number formats do that.

#include <cstdint>
#include <string>

namespace lumicel::core {

std::string groupThousands(std::int64_t value);

}  // namespace lumicel::core
