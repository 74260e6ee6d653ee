#pragma once

// XML data files (".xml") as workbooks: lists of repeated elements become
// sheets. Ordinary files are parsed whole in memory, larger ones streamed.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/data_import_limits.h"
#include "model/workbook.h"

namespace lumicel::io {

struct XmlDataImport {
    model::Workbook workbook{""};
    // Each tells of content the mapping left out, cut or flattened into fewer
    // rows: none is a mere notice, so each is a loss.
    std::vector<std::string> warnings;
};

using XmlDataResult = std::variant<XmlDataImport, std::string>;

// The document name names the workbook and is quoted in read errors.
XmlDataResult importXmlInMemory(std::string_view text, std::string_view name, const DataImportLimits& limits);

// Streamed: the input is read twice and never held whole.
XmlDataResult importXmlView(std::string_view text, std::string_view name, const DataImportLimits& limits);
// `inputSize`, when known, sizes the cell maps.
XmlDataResult importXmlStream(std::istream& stream, std::string_view name, const DataImportLimits& limits,
                              std::size_t inputSize = 0);
// Texts larger than `streamThreshold` bytes are streamed.
XmlDataResult importXmlText(std::string_view text, std::string_view name, const DataImportLimits& limits,
                            std::size_t streamThreshold);

// Files larger than `streamThreshold` bytes are not read whole.
XmlDataResult readXmlData(const std::filesystem::path& path, const DataImportLimits& limits,
                          std::size_t streamThreshold);

}  // namespace lumicel::io
