#pragma once

// What a worksheet keeps outside its own part: its page setup, and the
// tables and notes its relationships name.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/xml_document.h"
#include "io/package/zip_archive.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_table_import.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

struct SheetPartsContext {
    zip::Archive* archive = nullptr;
    std::uint64_t maxNodes = 0;
    TableStyleBudget* tableBudget = nullptr;
};

void readSheetParts(const xml::Node& worksheet, std::string_view partName, const SheetPartsContext& context,
                    model::Sheet& sheet, WarningList& warnings);

// Entries this reader consumes, so the workbook reader does not call them
// unsupported; `folder` is the workbook part's.
bool isSheetPartEntry(std::string_view name, std::string_view folder = "xl/");
// The drawing parts of these worksheets that look discarded but lose nothing,
// each with its relationships part: the VML shapes of a sheet's notes, and
// drawings without any shape.
std::set<std::string> drawingsThatLoseNothing(zip::Archive& archive, const std::vector<std::string>& worksheetParts,
                                              std::uint64_t maxNodes);
// A target of a worksheet's relationship as a package part name.
std::string resolveSheetTarget(std::string_view partName, std::string_view target);

}  // namespace lumicel::io::xlsx
