// XML data import, in memory and streamed, under small caps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/text/xml_data_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumicel::io::DataImportLimits limits;
    limits.maxCellsPerSheet = 5000;
    limits.maxRowsPerSheet = 2000;
    limits.maxColumnsPerSheet = 64;
    limits.maxSheetsPerBook = 8;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Both imports take the same text and caps. Their results are dropped and not compared, so a
    // difference between the two goes unnoticed here.
    lumicel::io::importXmlInMemory(text, "fuzz.xml", limits);
    lumicel::io::importXmlView(text, "fuzz.xml", limits);
    return 0;
}
