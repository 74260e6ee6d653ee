#pragma once

// XML data files too large to hold whole, in two passes over the input: the
// first finds the tables on a bounded sample of the tree, the second writes
// each table's rows straight into its sheet.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "io/data_import_limits.h"
#include "io/text/byte_source.h"
#include "io/text/xml_data_import.h"
#include "io/text/xml_fields.h"
#include "model/sheet.h"

namespace lumicel::io {

struct StreamTable {
    std::string name;
    std::vector<std::vector<std::string>> paths;
    std::vector<std::pair<std::string, std::string>> renames;
    // Fields every row shares when the root holds no list.
    std::optional<FieldList> fixedContext;
    std::unique_ptr<model::Sheet> sheet;
    std::map<std::string, int> columnIndex;  // column key (the name without "[1]") to column from 0
    std::vector<std::string> columns;        // titles in column order
    std::vector<int> widths;
    int rowsWritten = 0;
    int64_t cellsWritten = 0;
    bool rowLimitReached = false;
    bool columnLimitWarned = false;
    std::size_t firstRowStart = 0;  // where the first row began, in decoded bytes
    bool cellsReserved = false;
};

struct XmlStreamImport {
    ByteSource* source = nullptr;
    std::size_t inputSize = 0;  // the bytes to read when known, else 0; sizes the cell maps
    const DataImportLimits* limits = nullptr;
    MappingWarnings fieldWarnings;  // flattening in both passes
    std::unordered_set<std::string> sheetNameKeys;
    UniqueTexts warnings;
    std::vector<StreamTable> tables;
    bool rootHasNoList = false;
};

// Head checks, both passes, then the sheets with their header rows.
XmlDataResult importXmlSource(XmlStreamImport& import, std::string_view name);
// Each returns the error text that ends the import.
std::optional<std::string> discoverXmlTables(XmlStreamImport& import);
std::optional<std::string> extractXmlTables(XmlStreamImport& import);

}  // namespace lumicel::io
