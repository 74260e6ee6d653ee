// A worksheet part read with its cells scanned and by expat alone: the two
// roads must give the same workbook, warnings and error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/xlsx/read/xlsx_roads_test_support.h"
#include "io/xlsx/read/xlsx_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace support = lumicel::io::xlsx::testsupport;
    const std::string worksheet(reinterpret_cast<const char*>(data), size);
    auto parts = support::workbookParts({{"Hoja1", worksheet}});
    parts.emplace_back("xl/sharedStrings.xml",
                       R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si>)"
                       R"(<si><r><t>b</t></r></si></sst>)");
    // Small limits, so the cell and node budgets are reached too.
    lumicel::io::xlsx::XlsxReadOptions options;
    options.maxCells = 200;
    const std::string difference = support::roadsDiffer(support::readAllRoads(support::package(parts, 1), options));
    if (!difference.empty()) {
        std::fprintf(stderr, "the roads differ %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
