#pragma once

// Delimited text (".csv" and ".tsv") as a workbook of one sheet, read in
// chunks: encoding and delimiter detected from the head, fields typed into
// cells within the import caps, a header row recognised.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/data_import_limits.h"
#include "io/text/delimited_head.h"
#include "model/workbook.h"

namespace lumicel::io {

struct DelimitedImport {
    model::Workbook workbook{""};
    std::vector<std::string> warnings;
    std::vector<std::string> losses;  // the warnings that tell of cut or dropped content
    int32_t dataRows = 0;  // rows accepted, less the header row
    int64_t cellCount = 0;
    int32_t sheetCount = 0;
    char delimiter = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    bool hasHeader = false;
};

using DelimitedResult = std::variant<DelimitedImport, std::string>;

// The reader fills up to `capacity` bytes and returns how many; 0 ends the
// input. `readFailed`, when given, tells after the end whether the input
// broke off instead of ending. `inputSize`, when known, sizes the cell map.
DelimitedResult parseDelimited(const std::function<std::size_t(char*, std::size_t)>& reader, std::string_view name,
                               const DataImportLimits& limits, const std::function<bool()>& readFailed = {},
                               std::size_t inputSize = 0);

DelimitedResult readCsv(std::string_view text, std::string_view name, const DataImportLimits& limits);
DelimitedResult readCsv(std::istream& in, std::string_view name, const DataImportLimits& limits);
DelimitedResult readCsvFile(const std::filesystem::path& path, const DataImportLimits& limits);

}  // namespace lumicel::io
