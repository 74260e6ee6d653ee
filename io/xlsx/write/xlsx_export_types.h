#pragma once

// What the parts of one XLSX export share: the declaration every part starts
// with, namespaces, the workbook-wide part counters and the per-sheet record
// of the parts that belong to one sheet.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/xlsx/common/xlsx_helpers.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Appends the next piece of a part's text to `out`; false once the text is
// complete. Large parts are made this way while the archive is written, so
// their whole text is never held.
using PartProducer = std::function<bool(std::string& out)>;

// What a producer appends per call, about.
inline constexpr std::size_t kStreamPieceBytes = 64 << 10;

// A part of the package: its text, or the producer that makes it.
struct PackageEntry {
    PackageEntry(std::string name, std::string text, PartProducer produce = {})
        : name(std::move(name)), text(std::move(text)), produce(std::move(produce)) {}

    std::string name;
    std::string text;
    PartProducer produce;
};

struct PartCounters {
    std::int32_t nextTableId = 1;
    std::int32_t nextCommentsNumber = 1;
};

// A table header cell the worksheet writes with the table's column name.
struct TableHeaderCell {
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::string name;
};

struct SheetParts {
    std::string pageSetUpPr;
    std::string pageSetupXml;
    std::string legacyDrawing;
    std::string tableParts;
    std::vector<std::string> tableRanges;
    std::vector<PackageEntry> parts;
    std::vector<std::pair<std::string, std::string>> contentTypeOverrides;
    std::string relationshipsXml;
    std::optional<std::string> printArea;
    std::optional<std::string> printTitles;
    bool usesVml = false;
    std::vector<TableHeaderCell> tableHeaders;
};

// The export's list: each text once, in order of first occurrence; a null
// list discards them.
inline void addWarningOnce(WarningList* warnings, std::string text) {
    if (warnings) warnings->add(std::move(text));
}

void appendDecimal(std::string& out, std::int64_t value);

// A range in A1 form with whole columns and rows written up to their last
// cell: other programs refuse "A:C" in merges, sqrefs and filters.
std::optional<std::string> cellFormRange(const model::CellRange& range);

// The text between two `quote` characters, each one inside doubled.
std::string quotedWith(std::string_view text, char quote);
// Always between single quotes, inner quotes doubled.
std::string quotedSheetName(std::string_view name);
// A literal "_xHHHH_" kept literal by escaping its first underscore, as cell
// texts and table column names are read back.
std::string guardEscapes(std::string_view text);
// Cell text for element content: escaped and guarded.
std::string escapeCellText(std::string_view text);
// The same, written at the end of `out` without a text of its own in between.
void appendEscapedCellText(std::string& out, std::string_view text);

}  // namespace lumicel::io::xlsx
