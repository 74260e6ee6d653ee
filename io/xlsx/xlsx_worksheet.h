#pragma once

// One worksheet part into a new sheet: views, sizes, cells, merges.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/package/xml_document.h"
#include "io/xlsx/xlsx_colors.h"
#include "io/xlsx/xlsx_formula.h"
#include "io/xlsx/xlsx_helpers.h"
#include "io/xlsx/xlsx_styles.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

inline constexpr std::size_t kMaxCellTextUnits = 32767;
inline constexpr std::size_t kMaxSharedFormulaUnits = 8192;
inline constexpr std::uint64_t kMaxCellTextBytes = std::uint64_t{1} << 30;

struct WorksheetContext {
    const std::vector<std::string>* sharedStrings = nullptr;
    bool sharedStringsRead = true;  // false: the part failed, its cells read empty silently
    const StyleSheet* styles = nullptr;
    const ThemeColors* themeColors = nullptr;
    bool date1904 = false;
    std::int64_t maxCells = 3000000;
    const SheetRenames* renames = nullptr;
};

// What one import counts over all its worksheets.
struct ImportTotals {
    std::int64_t cells = 0;
    std::int64_t maxCells = 30000000;
    std::uint64_t textBytes = 0;
    std::uint64_t maxTextBytes = kMaxCellTextBytes;
};

// An engaged result is the error that ends the import.
std::optional<std::string> readWorksheet(const xml::Node& root, model::Sheet& sheet, const WorksheetContext& context,
                                         ImportTotals& totals, WarningList& warnings);

// The text cut to the cell limit at a code point boundary; true when cut.
bool cutCellText(std::string& text);

}  // namespace lumicel::io::xlsx
