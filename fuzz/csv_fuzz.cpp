// Delimited text import with encoding, delimiter and header detection, under
// caps small enough that the fuzzer meets them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/text/csv_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumicel::io::DataImportLimits limits;
    limits.maxCellsPerSheet = 5000;
    limits.maxRowsPerSheet = 2000;
    limits.maxColumnsPerSheet = 64;
    lumicel::io::readCsv(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv", limits);
    return 0;
}
