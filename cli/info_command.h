#pragma once

// The info command: a workbook's sheets, defined names, tables and charts
// summed up as text or JSON, with the warnings its reading gave.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "model/sheet.h"

namespace lumicel::cli {

struct SheetSummary {
    std::string id;
    std::string name;
    std::string state;
    std::string used;  // empty when the sheet stores no cell
    std::int32_t lastRow = 0;
    std::int32_t lastColumn = 0;
    std::uint64_t cells = 0;
    std::uint64_t formulas = 0;
    std::uint64_t errors = 0;
    std::uint64_t merged = 0;
    std::uint64_t comments = 0;
};

struct NameSummary {
    std::string name;
    std::string ref;
    std::string scope;  // empty for a workbook-level name
};

struct TableSummary {
    std::string name;
    std::string sheet;
    std::string range;
    std::string style;
};

void collectDefinedNames(const core::Json& names, const std::string& scope, std::vector<NameSummary>& out);
SheetSummary summarizeSheet(const model::Sheet& sheet);

}  // namespace lumicel::cli
