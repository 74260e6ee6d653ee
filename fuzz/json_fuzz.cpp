// The JSON parser and writer on any bytes: the text a parsed value writes
// parses back to a value that writes the same text (a number too large for
// a double is read as infinite and written as null, so the values may differ).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = lumicel::core::Json::parse(text);
    const auto* value = std::get_if<lumicel::core::Json>(&parsed);
    if (!value) return 0;
    for (int indent : {-1, 2}) {
        const std::string written = value->dump(indent);
        auto again = lumicel::core::Json::parse(written);
        const auto* reread = std::get_if<lumicel::core::Json>(&again);
        if (!reread || reread->dump(indent) != written) std::abort();
    }
    return 0;
}
