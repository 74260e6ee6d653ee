#pragma once

// What a worksheet's cells are read with, and its other parts from its root:
// views, sizes, merges, rules, validations and the autofilter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/data_import_limits.h"
#include "io/package/xml_document.h"
#include "io/xlsx/read/xlsx_colors.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_shared_string_pool.h"
#include "io/xlsx/read/xlsx_styles.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

inline constexpr std::size_t kMaxFormulaUnits = 8192;
// Of one text as written, what reading keeps: enough for the cell limit even
// when every character is an escape, or for the longest formula.
inline constexpr std::size_t kMaxKeptTextBytes = 7 * kMaxCellTextUnits;
inline constexpr std::size_t kMaxKeptFormulaBytes = 4 * kMaxFormulaUnits;
inline constexpr std::uint64_t kMaxCellTextBytes = std::uint64_t{1} << 30;
// Said once for a workbook with a protected sheet, and once when its structure was protected.
inline constexpr std::string_view kProtectionDroppedWarning =
    "Protección de hojas descartada: el archivo se guarda sin protección";
// Texts whose runs carry their own font, kept as their text alone.
inline constexpr std::string_view kRichTextDropped = "Formato de partes de un texto (texto enriquecido) descartado";
// After "Hoja \"name\": ", for rows and columns alike.
inline constexpr std::string_view kOutlineLevelsDropped = "niveles de esquema de filas o columnas descartados";
inline constexpr std::string_view kLineStylesDropped = "estilos propios de filas o columnas descartados";
inline constexpr std::string_view kStructureProtectionDroppedWarning =
    "Protección de la estructura del libro descartada: el archivo se guarda sin protección";

struct WorksheetContext {
    const SharedStringPool* sharedStrings = nullptr;
    bool sharedStringsRead = true;  // false: the part failed, its cells read empty silently
    const StyleSheet* styles = nullptr;
    const ThemeColors* themeColors = nullptr;
    bool date1904 = false;
    std::int64_t maxCells = kMaxCellsPerSheet;
    const SheetRenames* renames = nullptr;
    std::uint64_t maxOutsideElements = 1000000;  // gathered outside the cells, per worksheet
    bool scanCells = true;  // false: expat reads every cell
    // Scanned sheet data is read on every core in chunks of about this many bytes; 0: on one.
    std::size_t chunkBytes = 512 * 1024;
};

// What one import counts over all its worksheets.
struct ImportTotals {
    std::int64_t cells = 0;
    std::int64_t maxCells = 30000000;
    std::uint64_t textBytes = 0;
    std::uint64_t maxTextBytes = kMaxCellTextBytes;
};

// An A1 range, "A1:B2" or one address, normalised; none when it is neither.
std::optional<model::CellRange> rangeBounds(std::string_view range);
// Its cells; 0 when it is neither.
std::int64_t rangeArea(std::string_view range);

// The error that ends an import past the workbook's cell limit.
std::string workbookCellLimitError(std::int64_t maxCells);

// Everything of the worksheet's root but its cells, which are streamed.
void readWorksheetLayout(const xml::Node& root, model::Sheet& sheet, const WorksheetContext& context,
                         WarningList& warnings);

// UTF-16 units of UTF-8 text.
std::size_t utf16Units(std::string_view text);

// The text cut to the cell limit at a code point boundary; true when cut.
bool cutCellText(std::string& text);

}  // namespace lumicel::io::xlsx
