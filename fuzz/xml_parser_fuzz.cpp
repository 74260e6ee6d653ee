// The guarded XML parser of the package readers on any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/package/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumicel::io::xml::ParseOptions options;
    options.maxNodes = 100000;
    const auto result = lumicel::io::xml::parse(std::string_view(reinterpret_cast<const char*>(data), size), options);
    if ((result.status == lumicel::io::xml::ParseStatus::Ok) != (result.root != nullptr)) std::abort();
    return 0;
}
