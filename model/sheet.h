#pragma once

// One worksheet: identity, view state, cells, styles, merged ranges, sizes,
// hidden rows and columns, and the feature data kept as Json. Readers fill
// the public members directly; the changing operations below announce each
// change on the workbook's bus once it is complete.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json.h"
#include "model/cell.h"
#include "model/cell_address.h"
#include "model/cell_map.h"
#include "model/event_bus.h"
#include "model/merged_list.h"
#include "model/size_map.h"
#include "model/style_table.h"

namespace lumicel::model {

enum class SheetVisibility : std::int32_t { Visible = 0, Hidden = 1, VeryHidden = 2 };

// "visible" for every number but 1 ("hidden") and 2 ("veryHidden").
std::string_view visibilityName(SheetVisibility visibility);
std::optional<SheetVisibility> visibilityFromName(std::string_view name);
// The address parser's message, or the empty text for a valid address.
std::string addressError(std::string_view text);

class Sheet {
public:
    Sheet() = default;
    Sheet(std::string id, std::string name);

    // Throws std::out_of_range for a position outside the sheet.
    static CellKey cellKey(int row, int col);

    const Cell* findCell(int row, int col) const;
    // No trimming; "$" markers allowed.
    const Cell* findCellAt(std::string_view address) const;
    CellValue valueAt(int row, int col) const;
    std::vector<CellKey> sortedCellKeys() const;
    const core::Json& styleAt(int row, int col) const;
    const core::Json& styleAtAddress(std::string_view address) const;
    std::vector<CellRange> mergedRanges() const;
    std::optional<CellRange> mergedRangeAt(int row, int col) const;
    // Over every stored cell, whatever it holds; amortised constant time.
    std::optional<CellRange> usedRange() const;
    double columnWidth(int col) const;
    double rowHeight(int row) const;
    // Index into `tables` of the table with this id, or with this name in any case.
    std::optional<std::size_t> findTableIndex(std::string_view idOrName) const;

    void setCell(int row, int col, Cell cell);
    // What setCell does for each in turn, the cells moved from; every key is
    // checked first. Keys ascending above every stored one, as readers store
    // them, cost no look-up.
    void setCells(std::span<std::pair<CellKey, Cell>> cells);
    void patchCell(int row, int col, const CellPatch& patch);
    bool eraseCell(int row, int col);
    std::optional<std::string> setCellAt(std::string_view address, Cell cell);
    std::optional<std::string> patchCellAt(std::string_view address, const CellPatch& patch);
    std::variant<bool, std::string> eraseCellAt(std::string_view address);
    void setRowHidden(int row, bool hidden);
    void setColumnHidden(int col, bool hidden);
    void setColumnWidth(int col, std::optional<double> width);
    void setRowHeight(int row, std::optional<double> height);

    void notifyChanged();
    void notifyCellChanged(CellKey key);
    // Someone listens for each changed cell: most of the time nobody does.
    bool cellChangesHeard() const;

    std::string id;
    std::string name;
    std::optional<std::string> tabColor;
    SheetVisibility state = SheetVisibility::Visible;
    std::string activeCell = "A1";
    std::vector<std::string> selections{"A1"};
    std::int32_t freezeRows = 0;
    std::int32_t freezeCols = 0;
    double zoom = 1.0;
    bool gridlines = true;
    double defaultColWidth = 64;
    double defaultRowHeight = 20;
    // Range texts such as "A1:C2", in the order they were added.
    MergedList merged;
    core::Json conditionalFormatting{core::Json::Type::Array};
    core::Json dataValidations{core::Json::Type::Array};
    core::Json pageSetup;
    core::Json tables{core::Json::Type::Array};
    core::Json autofilter;
    core::Json comments{core::Json::Type::Object};
    core::Json definedNames{core::Json::Type::Object};
    // Members of a native sheet object its reader does not know.
    core::Json extra{core::Json::Type::Object};
    CellMap cells;
    StyleTable styles;
    SizeMap colWidths;
    SizeMap rowHeights;
    std::set<std::int32_t> hiddenRows;
    std::set<std::int32_t> hiddenCols;
    // Not owned; null means changes are published nowhere.
    EventBus* bus = nullptr;
};

}  // namespace lumicel::model
