#pragma once

// XML data files (".xml") as workbooks: lists of repeated elements become
// sheets. Ordinary files are parsed whole in memory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/data_import_limits.h"
#include "model/workbook.h"

namespace lumicel::io {

struct XmlDataImport {
    model::Workbook workbook{""};
    std::vector<std::string> warnings;
};

using XmlDataResult = std::variant<XmlDataImport, std::string>;

// The document name names the workbook and is quoted in read errors.
XmlDataResult importXmlInMemory(std::string_view text, std::string_view name, const DataImportLimits& limits);

// Files larger than `streamThreshold` bytes are not read whole.
XmlDataResult readXmlData(const std::filesystem::path& path, const DataImportLimits& limits,
                          std::size_t streamThreshold);

}  // namespace lumicel::io
