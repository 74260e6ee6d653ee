// The JSON parser and writer on any bytes: a parsed value writes back to a
// text that parses to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = lumicel::core::Json::parse(text);
    const auto* value = std::get_if<lumicel::core::Json>(&parsed);
    if (!value) return 0;
    for (int indent : {-1, 2}) {
        auto again = lumicel::core::Json::parse(value->dump(indent));
        const auto* reread = std::get_if<lumicel::core::Json>(&again);
        if (!reread || !(*reread == *value)) std::abort();
    }
    return 0;
}
