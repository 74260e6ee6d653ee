/*
 * Collects one sheet's cells, styles, sizes, merges and comments, and turns them into the sheet's
 * JSON. The typed setters all end in setCell, which normalises the address, resolves the style to
 * a number and stores the cell in a list with an address index beside it. Row, merge and range
 * helpers build on those setters and share the same index, so the order of calls matters: a later
 * setCell replaces a cell whole, while merging and restyling keep its content. toSheetJson reads
 * the collected state without changing it and derives the page setup from the used width.
 */
#include "templates/sheet_builder.h"

#include <algorithm>
#include <stdexcept>

#include "model/page_setup.h"

namespace lumicel::templates {

namespace {

using core::Json;

// The map is already sorted and its keys are unique, so the members are appended directly, in
// ascending numeric order and without a search for duplicates.
Json numberMap(const std::map<int, double>& sizes) {
    Json object(Json::Type::Object);
    auto& members = object.makeObject();
    members.reserve(sizes.size());
    for (const auto& [index, size] : sizes) members.emplace_back(std::to_string(index), Json(size));
    return object;
}

Json cellObject(const SheetCell& cell) {
    return Json::object({{"t", cell.type}, {"v", cell.value}, {"f", cell.formula}, {"s", cell.style}});
}

constexpr double kDefaultColumnWidth = 64;

}  // namespace

SheetBuilder::SheetBuilder(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}

// Expects an address already in canonical form, since another spelling would create a second entry
// for the same cell. New cells go to the end of the list, which fixes their order in the JSON.
SheetCell& SheetBuilder::cellAt(const std::string& address) {
    auto [found, inserted] = cellIndex.try_emplace(address, cells.size());
    if (inserted) cells.push_back({address, SheetCell{}});
    return cells[found->second].cell;
}

// Returns null instead of creating the cell, and lets the caller edit type or style in place
// without resetting the rest.
SheetCell* SheetBuilder::findCell(std::string_view address) {
    auto found = cellIndex.find(normalizeAddress(address));
    return found == cellIndex.end() ? nullptr : &cells[found->second].cell;
}

const SheetCell* SheetBuilder::findCellChecked(std::string_view address) const {
    auto found = cellIndex.find(checkedAddress(address));
    return found == cellIndex.end() ? nullptr : &cells[found->second].cell;
}

// Overwrites type, value, formula and style together, so writing text over a formula removes the
// formula, and leaving the style out resets it to 0.
SheetBuilder& SheetBuilder::setCell(std::string_view address, std::string type, Json value, Json formula,
                                    const StyleRef& style) {
    // Address and style are resolved before the cell is created, so an exception from either
    // leaves no empty cell behind.
    std::string canonical = checkedAddress(address);
    int styleIdValue = styleIdOf(style);
    SheetCell& cell = cellAt(canonical);
    cell.type = std::move(type);
    cell.value = std::move(value);
    cell.formula = std::move(formula);
    cell.style = styleIdValue;
    return *this;
}

SheetBuilder& SheetBuilder::setText(std::string_view address, std::string text, const StyleRef& style) {
    return setCell(address, "s", Json(std::move(text)), Json(), style);
}

SheetBuilder& SheetBuilder::setNoteText(std::string_view address, std::string text) {
    return setText(address, std::move(text), StyleRef("nota"));
}

SheetBuilder& SheetBuilder::setNumber(std::string_view address, double number, const StyleRef& style) {
    return setCell(address, "n", Json(number), Json(), style);
}

SheetBuilder& SheetBuilder::setBool(std::string_view address, bool value, const StyleRef& style) {
    return setCell(address, "b", Json(value), Json(), style);
}

SheetBuilder& SheetBuilder::setDate(std::string_view address, double serial, const StyleRef& style) {
    return setCell(address, "d", Json(serial), Json(), style);
}

// Stores the formula with a null value and the numeric type, even when its result will be text;
// nothing is calculated here.
SheetBuilder& SheetBuilder::setFormula(std::string_view address, std::string formula, const StyleRef& style) {
    return setCell(address, "n", Json(), Json(std::move(formula)), style);
}

// Chooses the setter that fits the kind of value, so rows can mix texts, numbers, formulas and
// blanks.
SheetBuilder& SheetBuilder::setCellSpec(std::string_view address, const CellSpec& spec, const StyleRef& fallback) {
    using Kind = CellSpec::Kind;
    // A style carried by the value wins over the fallback, but only the formula and raw kinds use
    // this choice; the plain kinds take the fallback.
    const StyleRef& own = spec.style.isNone() ? fallback : spec.style;
    switch (spec.kind) {
        case Kind::Text:
            if (!spec.text.empty()) return setText(address, spec.text, fallback);
            // Empty text is handled as a blank cell.
            [[fallthrough]];
        case Kind::None:
        case Kind::Blank:
            // A blank is written only when it has a visible style to carry. With style 0 nothing
            // happens, so a cell already at that address keeps its content; with another style it
            // is replaced by an empty one.
            if (styleIdOf(fallback) != 0) setCell(address, "s", Json(), Json(), fallback);
            return *this;
        case Kind::Number:
            return setNumber(address, spec.number, fallback);
        case Kind::Boolean:
            return setBool(address, spec.boolean, fallback);
        case Kind::Formula:
            return setFormula(address, spec.text, own);
        case Kind::Raw:
            // A raw value with nothing but a formula string goes through setFormula and becomes
            // numeric, instead of getting the "s" default used below.
            if (spec.rawFormula.isString() && spec.rawValue.isNull() && spec.text.empty()) {
                return setFormula(address, spec.rawFormula.asString(), own);
            }
            // For the raw kind the text field holds the cell type, not content.
            return setCell(address, spec.text.empty() ? "s" : spec.text, spec.rawValue, spec.rawFormula, own);
    }
    return *this;
}

SheetBuilder& SheetBuilder::setLabelValue(std::string_view address, std::string label, const CellSpec& value,
                                          const StyleRef& valueStyle, const StyleRef& labelStyle) {
    auto parsed = model::parseCellAddress(address);
    // The address is parsed before anything is written, so a bad one throws without leaving a
    // label that has no value.
    if (!parsed) throw std::invalid_argument("Dirección inválida: " + std::string(address));
    setText(address, std::move(label), labelStyle);
    return setCellSpec(cellText(parsed->row, parsed->col + 1), value, valueStyle);
}

SheetBuilder& SheetBuilder::writeRow(int row, const std::vector<CellSpec>& rowCells, const RowOptions& options) {
    int first = columnNumber(options.startColumn);
    for (std::size_t i = 0; i < rowCells.size(); ++i) {
        setCellSpec(cellText(row, first + static_cast<int>(i)), rowCells[i], options.style);
    }
    // A height of 0 means the row keeps its current height.
    if (options.height != 0) setRowHeight(row, options.height);
    return *this;
}

SheetBuilder& SheetBuilder::writeRowStyled(int row, const std::vector<CellSpec>& rowCells,
                                           const RowStyleOptions& options) {
    int first = columnNumber(options.startColumn);
    for (std::size_t i = 0; i < rowCells.size(); ++i) {
        StyleRef fallback = options.style;
        // The column callback comes first, then the list of column styles, then the common row
        // style. The index passed on counts from the first cell written, not from column A.
        if (options.styleForColumn) {
            fallback = options.styleForColumn(static_cast<int>(i));
        } else if (options.useColumnStyles) {
            bool given = i < options.columnStyles.size() && !options.columnStyles[i].isNone();
            // In list mode a column without a style of its own gets style 0, not the common row
            // style.
            fallback = given ? options.columnStyles[i] : StyleRef::ofId(0);
        }
        setCellSpec(cellText(row, first + static_cast<int>(i)), rowCells[i], fallback);
    }
    return *this;
}

SheetBuilder& SheetBuilder::setCellStyle(std::string_view address, const StyleRef& style) {
    SheetCell* cell = findCell(address);
    // Only restyles cells already written; use styleRange or merge to style empty ones.
    if (!cell) throw std::invalid_argument("La celda no existe: " + std::string(address));
    cell->style = styleIdOf(style);
    return *this;
}

// No style and style number 0 give the same result, the default look.
int SheetBuilder::styleIdOf(const StyleRef& style) {
    switch (style.kind) {
        case StyleRef::Kind::Id:
            return style.id;
        case StyleRef::Kind::Preset:
            return presetStyleId(style.preset);
        case StyleRef::Kind::Json:
            return styleId(style.style);
        case StyleRef::Kind::None:
            break;
    }
    return 0;
}

int SheetBuilder::styleId(const Json& style) { return static_cast<int>(styles.intern(style)); }

// Remembers the number by preset name, so each preset is built and interned once per sheet however
// many cells use it.
int SheetBuilder::presetStyleId(std::string_view presetName) {
    std::string key(presetName);
    if (auto found = presetIds.find(key); found != presetIds.end()) return found->second;
    int styleIdValue = styleId(stylePreset(presetName));
    presetIds.emplace(std::move(key), styleIdValue);
    return styleIdValue;
}

SheetBuilder& SheetBuilder::setColumnWidths(const std::vector<std::pair<std::string, double>>& widths) {
    for (const auto& [letters, width] : widths) colWidths.set(letters, Json(width));
    return *this;
}

SheetBuilder& SheetBuilder::setColumnWidthList(const std::vector<double>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Position 0 is column A, and a width of 0 leaves that column as it was: {200, 0, 90} sets
        // A and C and does not touch B.
        if (widths[i] != 0) colWidths.set(model::columnLetters(static_cast<int>(i) + 1), Json(widths[i]));
    }
    return *this;
}

SheetBuilder& SheetBuilder::setRowHeight(int row, double height) {
    rowHeights[row] = height;
    return *this;
}

SheetBuilder& SheetBuilder::freeze(int rows, int cols) {
    freezeRows = rows;
    freezeCols = cols;
    return *this;
}

SheetBuilder& SheetBuilder::setTabColor(std::string colour) {
    tabColor = Json(std::move(colour));
    return *this;
}

SheetBuilder& SheetBuilder::setActiveCell(std::string_view address) {
    activeCell = checkedAddress(address);
    return *this;
}

SheetBuilder& SheetBuilder::addComment(std::string_view address, std::string text, std::string author) {
    // One comment per cell: a second one at the same address replaces the first and keeps its
    // place in the output.
    comments.set(checkedAddress(address),
                 Json::object({{"author", std::move(author)}, {"text", std::move(text)}, {"resolved", false}}));
    return *this;
}

// Gives the style to cells that do not exist yet and leaves the others alone, content and style
// included. The skipped row and column name a single cell, not a whole row and column.
void SheetBuilder::fillMissing(const model::CellRange& range, const StyleRef& style, int skipRow, int skipColumn) {
    for (int row = range.row1; row <= range.row2; ++row) {
        for (int column = range.col1; column <= range.col2; ++column) {
            if (row == skipRow && column == skipColumn) continue;
            std::string address = cellText(row, column);
            // The check comes first because setCell would wipe a cell that already has content.
            if (cellIndex.count(address) == 0) setCell(address, "s", Json(), Json(), style);
        }
    }
}

// Makes sure the top-left cell exists, since it carries the content of the merged area. An
// existing one keeps its content and changes style only if one is given. Merging the same range
// again with another style restyles just that corner, because the remaining cells exist by then.
SheetBuilder& SheetBuilder::merge(std::string_view rangeText, const StyleRef& style) {
    model::CellRange range = cellRangeOf(rangeText);
    std::string topLeft = cellText(range.row1, range.col1);
    if (SheetCell* existing = findCell(topLeft)) {
        if (!style.isNone()) existing->style = styleIdOf(style);
    } else {
        setCell(topLeft, "s", Json(), Json(), style.isNone() ? StyleRef::ofId(0) : style);
    }
    // The style is resolved to a number once here, so the fill does not resolve it again for every
    // cell.
    if (!style.isNone()) fillMissing(range, StyleRef::ofId(styleIdOf(style)), range.row1, range.col1);
    // Rebuilding the text from the parsed corners gives each range one spelling, which the set
    // relies on to list a repeated merge only once.
    std::string text = topLeft + ":" + cellText(range.row2, range.col2);
    if (mergedTexts.insert(text).second) merged.push_back(std::move(text));
    return *this;
}

SheetBuilder& SheetBuilder::mergeRow(int row, std::string_view firstColumn, std::string_view lastColumn,
                                     const StyleRef& style) {
    int last = columnNumber(lastColumn);
    int first = columnNumber(firstColumn);
    // A single column or a reversed pair has nothing to merge, so neither the merge nor the style
    // is applied.
    if (first >= last) return *this;
    return merge(cellText(row, first) + ":" + cellText(row, last), style);
}

// Unlike the fill used by merge, this changes the style of existing cells too, keeping their
// content, and creates the missing ones empty. Every cell in the range ends up stored, so large
// ranges enlarge the output.
SheetBuilder& SheetBuilder::styleRange(std::string_view rangeText, const StyleRef& style) {
    model::CellRange range = cellRangeOf(rangeText);
    int styleIdValue = styleIdOf(style);
    for (int row = range.row1; row <= range.row2; ++row) {
        for (int column = range.col1; column <= range.col2; ++column) {
            std::string address = cellText(row, column);
            if (auto found = cellIndex.find(address); found != cellIndex.end()) {
                cells[found->second].cell.style = styleIdValue;
            } else {
                setCell(address, "s", Json(), Json(), StyleRef::ofId(styleIdValue));
            }
        }
    }
    return *this;
}

Json SheetBuilder::toSheetJson() const {
    Json cellMap(Json::Type::Object);
    auto& cellMembers = cellMap.makeObject();
    cellMembers.reserve(cells.size());
    // Addresses are unique through the index, so the cells are appended directly, in the order
    // they were first written.
    for (const CellEntry& entry : cells) cellMembers.emplace_back(entry.address, cellObject(entry.cell));

    Json mergedList(Json::Type::Array);
    for (const std::string& range : merged) mergedList.push(Json(range));

    Json sheet(Json::Type::Object);
    auto& members = sheet.makeObject();
    // Matches the 24 members added below, so the list does not have to grow.
    members.reserve(24);
    members.emplace_back("id", Json(id));
    members.emplace_back("name", Json(name));
    members.emplace_back("tabColor", tabColor);
    members.emplace_back("state", Json("visible"));
    members.emplace_back("activeCell", Json(activeCell));
    members.emplace_back("selections", jsonStringArray({activeCell}));
    members.emplace_back("freeze", Json::object({{"rows", freezeRows}, {"cols", freezeCols}}));
    members.emplace_back("zoom", Json(1));
    members.emplace_back("gridlines", Json(true));
    members.emplace_back("defaults", Json::object({{"colWidth", kDefaultColumnWidth}, {"rowHeight", 20}}));
    members.emplace_back("colWidths", colWidths.toJson());
    members.emplace_back("rowHeights", numberMap(rowHeights));
    members.emplace_back("hiddenCols", Json(Json::Type::Array));
    members.emplace_back("hiddenRows", Json(Json::Type::Array));
    members.emplace_back("merged", std::move(mergedList));
    members.emplace_back("cells", std::move(cellMap));
    members.emplace_back("styles", styles.toJson());
    members.emplace_back("conditionalFormatting", conditionalFormats);
    members.emplace_back("dataValidations", dataValidations);
    members.emplace_back("pageSetup", pageSetupJson());
    members.emplace_back("tables", Json(Json::Type::Array));
    members.emplace_back("autofilters", Json(Json::Type::Array));
    members.emplace_back("definedNames", Json(Json::Type::Object));
    members.emplace_back("comments", comments.toJson());
    return sheet;
}

// Adds up the widths from the first used column to the last, counting empty columns in between.
// With B to D in use and only B set to 100, the result is 100 + 64 + 64 = 228.
double SheetBuilder::printedWidthPx() const {
    int first = 0;
    int last = 0;
    const auto take = [&](int column) {
        // Columns count from 1, so 0 marks that none has been seen yet.
        first = first == 0 ? column : std::min(first, column);
        last = std::max(last, column);
    };
    for (const CellEntry& entry : cells) {
        const SheetCell& cell = entry.cell;
        // A cell with no value, formula or style prints nothing and must not widen the area.
        if (cell.value.isNull() && cell.formula.isNull() && cell.style == 0) continue;
        if (const auto address = model::parseCellAddress(entry.address)) take(address->col);
    }
    for (const std::string& range : merged) {
        // Merged areas count in full, even where their outer columns have no cells of their own.
        const model::CellRange area = rangeOf(range);
        take(area.col1);
        take(area.col2);
    }
    double width = 0;
    // Without the test on first, an empty sheet would run the loop once for a column 0 that does
    // not exist.
    for (int column = first; first > 0 && column <= last; ++column) {
        const Json* set = colWidths.find(model::columnLetters(column));
        width += set && set->isNumber() ? set->asNumber(kDefaultColumnWidth) : kDefaultColumnWidth;
    }
    return width;
}

Json SheetBuilder::pageSetupJson() const {
    // A pixel prints as 0.75 pt at 100 %.
    layout::PageSetup setup;
    // A sheet that fits gets null in place of a page setup. The savings plan's columns add up to
    // 870 pixels, or 652.5 pt, which is then compared with the printable width.
    if (0.75 * printedWidthPx() <= setup.printableSizePt().first) return Json();
    // Otherwise the last columns would print alone on a second page.
    setup.fitToWidth = true;
    return layout::pageSetupToJson(setup);
}

}  // namespace lumicel::templates
