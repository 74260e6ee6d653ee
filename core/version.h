#pragma once

// The program's version, printed by --version and named as the producer of
// the PDF files it writes.

#include <cstdint>
#include <string_view>

namespace lumicel::core {

struct Version {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
};

constexpr std::string_view versionString() { return "0.1.0"; }

constexpr Version version() { return {0, 1, 0}; }

}  // namespace lumicel::core
