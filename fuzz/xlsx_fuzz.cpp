// Whole XLSX packages: the ZIP reader, the XML parser and every part reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/xlsx/read/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumicel::io::xlsx::XlsxReadOptions options;
    options.maxCells = 20000;
    lumicel::io::readXlsxBytes(std::string_view(reinterpret_cast<const char*>(data), size), options);
    return 0;
}
