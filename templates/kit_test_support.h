#pragma once

// Small readers for the kit's tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"

namespace lumicel::templates::testsupport {

inline std::vector<std::string> keysOf(const core::Json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.asObject()) keys.push_back(member.first);
    return keys;
}

// The text of the std::invalid_argument the operation throws.
template <typename Operation>
std::string thrownText(Operation operation) {
    try {
        operation();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no exception)";
}

}  // namespace lumicel::templates::testsupport
