// The formula roads of the XLSX reader, which whole packages rarely reach
// intact: the input is the rows of a worksheet and, after the first NUL, the
// workbook's defined names, packed into a valid package around them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/xlsx/read/xlsx_reader.h"
#include "io/xlsx/read/xlsx_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace support = lumicel::io::xlsx::testsupport;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view rows = input.substr(0, cut);
    const std::string_view names = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    const auto parts = support::workbookParts({{"Hoja1", support::rowsXml(rows)}, {"Otra Hoja", support::rowsXml("")}},
                                              "<definedNames>" + std::string(names) + "</definedNames>");
    lumicel::io::xlsx::XlsxReadOptions options;
    options.maxCells = 20000;
    lumicel::io::readXlsxBytes(support::package(parts, 0), options);
    return 0;
}
