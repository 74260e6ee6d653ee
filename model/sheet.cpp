/*
 * Implements a worksheet's lookups and its changing operations. Lookups by position tolerate
 * places outside the sheet and fall back to null or a default, while setters by position throw
 * before they touch anything. The variants that take an address parse it first, return the
 * parser's message on failure and otherwise hand over to the positional method. Once a change is
 * stored, it is announced through the notify methods at the end, which stay silent without a bus.
 */
#include "model/sheet.h"

#include <algorithm>
#include <stdexcept>

namespace lumicel::model {

namespace {

// A missing cell and a negative style index both fall back to entry 0 of the style table.
const core::Json& styleOf(const StyleTable& styles, const Cell* cell) {
    if (!cell || cell->style < 0) return styles.style(0);
    return styles.style(static_cast<std::size_t>(cell->style));
}

void checkRow(int row) {
    if (row < 1 || row > kMaxRows) throw std::out_of_range("Sheet: row " + std::to_string(row) + " is outside the sheet");
}

void checkColumn(int col) {
    if (col < 1 || col > kMaxColumns) {
        throw std::out_of_range("Sheet: column " + std::to_string(col) + " is outside the sheet");
    }
}

// An absent size removes the entry, which makes columnWidth and rowHeight return the sheet's
// default again.
void setSize(SizeMap& sizes, const std::string& key, std::optional<double> size) {
    if (size) {
        sizes.insert_or_assign(key, *size);
    } else {
        sizes.erase(key);
    }
}

}  // namespace

std::string_view visibilityName(SheetVisibility visibility) {
    switch (visibility) {
        case SheetVisibility::Hidden: return "hidden";
        case SheetVisibility::VeryHidden: return "veryHidden";
        default: return "visible";
    }
}

// The match is exact, including case; unknown names give nullopt, not Visible.
std::optional<SheetVisibility> visibilityFromName(std::string_view name) {
    if (name == "visible") return SheetVisibility::Visible;
    if (name == "hidden") return SheetVisibility::Hidden;
    if (name == "veryHidden") return SheetVisibility::VeryHidden;
    return std::nullopt;
}

std::string addressError(std::string_view text) {
    auto parsed = parseCellAddressChecked(text);
    return parsed.index() == 1 ? std::move(std::get<1>(parsed)) : std::string();
}

Sheet::Sheet(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}

// The gate for writes by position: setCell, setCells and patchCell call it before storing, so a
// throw leaves the sheet as it was.
CellKey Sheet::cellKey(int row, int col) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns) {
        throw std::out_of_range("Sheet: cell (" + std::to_string(row) + ", " + std::to_string(col) +
                                ") is outside the sheet");
    }
    return {row, col};
}

// The key is built without cellKey, so a position outside the sheet is looked up like any other
// instead of throwing.
const Cell* Sheet::findCell(int row, int col) const {
    auto found = cells.find(CellKey{row, col});
    return found == cells.end() ? nullptr : &found->second;
}

// Null covers both an address that does not parse and a valid one with no stored cell;
// addressError tells them apart.
const Cell* Sheet::findCellAt(std::string_view address) const {
    auto parsed = parseCellAddressChecked(address);
    if (parsed.index() != 0) return nullptr;
    const auto& a = std::get<0>(parsed);
    return findCell(a.row, a.col);
}

CellValue Sheet::valueAt(int row, int col) const { return cellValueOf(findCell(row, col)); }

std::vector<CellKey> Sheet::sortedCellKeys() const {
    std::vector<CellKey> keys;
    keys.reserve(cells.size());
    for (const auto& entry : cells) keys.push_back(entry.first);
    // Cells are walked in the order they were stored, which for readers is
    // usually row by row already.
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
    return keys;
}

const core::Json& Sheet::styleAt(int row, int col) const { return styleOf(styles, findCell(row, col)); }

const core::Json& Sheet::styleAtAddress(std::string_view address) const {
    return styleOf(styles, findCellAt(address));
}

std::vector<CellRange> Sheet::mergedRanges() const { return merged.ranges(); }

std::optional<CellRange> Sheet::mergedRangeAt(int row, int col) const { return merged.firstContaining(row, col); }

std::optional<CellRange> Sheet::usedRange() const { return cells.bounds(); }

// Widths are keyed by column letters, so column 3 is looked up as "C". The limits are tested first
// because only real columns have letters.
double Sheet::columnWidth(int col) const {
    if (col < 1 || col > kMaxColumns) return defaultColWidth;
    auto found = colWidths.find(columnLetters(col));
    return found == colWidths.end() ? defaultColWidth : found->second;
}

// Heights are keyed by the row number as decimal text, the same key setRowHeight writes.
double Sheet::rowHeight(int row) const {
    if (row < 1 || row > kMaxRows) return defaultRowHeight;
    auto found = rowHeights.find(std::to_string(row));
    return found == rowHeights.end() ? defaultRowHeight : found->second;
}

void Sheet::setCell(int row, int col, Cell cell) {
    CellKey key = cellKey(row, col);
    cells.insert_or_assign(key, std::move(cell));
    notifyCellChanged(key);
}

// Works in three passes. Checking all keys first means one bad key stores nothing, and announcing
// last means listeners see the whole batch in place. The parameter hides the member of the same
// name, hence this->cells.
void Sheet::setCells(std::span<std::pair<CellKey, Cell>> cells) {
    for (const auto& [key, cell] : cells) cellKey(key.row, key.col);
    // Only the Cell is moved from; its key stays readable for the announcements below.
    for (auto& [key, cell] : cells) this->cells.insert_or_assign(key, std::move(cell));
    if (cellChangesHeard())
        for (const auto& [key, cell] : cells) notifyCellChanged(key);
}

// Fields unset in the patch keep their value. Indexing creates a missing cell, so even an empty
// patch stores a cell and announces it.
void Sheet::patchCell(int row, int col, const CellPatch& patch) {
    CellKey key = cellKey(row, col);
    Cell& cell = cells[key];
    if (patch.kind) cell.kind = *patch.kind;
    if (patch.value) cell.value = *patch.value;
    if (patch.formula) cell.formula = *patch.formula;
    if (patch.style) cell.style = *patch.style;
    notifyCellChanged(key);
}

// No limits are checked. When nothing was stored the result is false and no event goes out.
bool Sheet::eraseCell(int row, int col) {
    CellKey key{row, col};
    if (cells.erase(key) == 0) return false;
    notifyCellChanged(key);
    return true;
}

std::optional<std::string> Sheet::setCellAt(std::string_view address, Cell cell) {
    auto parsed = parseCellAddressChecked(address);
    if (parsed.index() != 0) return std::move(std::get<1>(parsed));
    setCell(std::get<0>(parsed).row, std::get<0>(parsed).col, std::move(cell));
    return std::nullopt;
}

std::optional<std::string> Sheet::patchCellAt(std::string_view address, const CellPatch& patch) {
    auto parsed = parseCellAddressChecked(address);
    if (parsed.index() != 0) return std::move(std::get<1>(parsed));
    patchCell(std::get<0>(parsed).row, std::get<0>(parsed).col, patch);
    return std::nullopt;
}

// There are three outcomes: true for a removed cell, false when there was none, and a message for
// a bad address.
std::variant<bool, std::string> Sheet::eraseCellAt(std::string_view address) {
    auto parsed = parseCellAddressChecked(address);
    if (parsed.index() != 0) return std::move(std::get<1>(parsed));
    return std::variant<bool, std::string>(std::in_place_index<0>,
                                           eraseCell(std::get<0>(parsed).row, std::get<0>(parsed).col));
}

void Sheet::setRowHidden(int row, bool hidden) {
    checkRow(row);
    // insert and erase report whether the set really changed, so repeating the same request
    // announces nothing.
    bool changed = hidden ? hiddenRows.insert(row).second : hiddenRows.erase(row) > 0;
    if (changed) notifyChanged();
}

void Sheet::setColumnHidden(int col, bool hidden) {
    checkColumn(col);
    bool changed = hidden ? hiddenCols.insert(col).second : hiddenCols.erase(col) > 0;
    if (changed) notifyChanged();
}

// Announces even when the width stays the same, unlike setColumnHidden.
void Sheet::setColumnWidth(int col, std::optional<double> width) {
    checkColumn(col);
    setSize(colWidths, columnLetters(col), width);
    notifyChanged();
}

void Sheet::setRowHeight(int row, std::optional<double> height) {
    checkRow(row);
    setSize(rowHeights, std::to_string(row), height);
    notifyChanged();
}

void Sheet::notifyChanged() {
    if (bus) bus->emitSheetChanged(id);
}

bool Sheet::cellChangesHeard() const { return bus && bus->delivers("cell:changed"); }

// The address text, "C2" for row 2 and column 3, is built only when someone listens, which keeps
// unheard writes cheap.
void Sheet::notifyCellChanged(CellKey key) {
    // Recalculation writes every formula cell.
    if (cellChangesHeard()) bus->emitCellChanged(id, columnLetters(key.col) + std::to_string(key.row));
}

}  // namespace lumicel::model
