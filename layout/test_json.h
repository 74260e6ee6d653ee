#pragma once

// Json from text for the layout tests; a text that does not parse fails the
// test at once.

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/json.h"

namespace lumicel::layout::testing {

inline core::Json json(std::string_view text) {
    auto parsed = core::Json::parse(text);
    if (parsed.index() != 0) throw std::invalid_argument(std::get<1>(parsed));
    return std::get<0>(std::move(parsed));
}

}  // namespace lumicel::layout::testing
