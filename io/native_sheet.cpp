/*
 * Converts one model sheet to and from its Json object, writes the same object as streamed text,
 * and tells why an element does not count as a sheet. Both writers take the member order from
 * sheetObject; the streaming one gives it empty cells and styles and writes those two straight
 * from the model. Reading takes the known members with a fallback for a wrong type, then keeps the
 * others in sheet.extra, which the writers add at the end. A key added to sheetObject must also go
 * into kKnownKeys, or reading would carry it as an extra as well.
 */
#include "io/native_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "io/native_members.h"
#include "model/cell.h"
#include "model/cell_address.h"
#include "model/cell_map.h"

namespace lumicel::io {
namespace {

// Only sizes the reserve in sheetObject, so a stale count costs a reallocation and never a member.
constexpr std::size_t kWrittenMembers = 24;

// The 24 written keys and the older "autofilter", which is read only.
constexpr std::array<std::string_view, 25> kKnownKeys{
    "id",         "name",       "tabColor",   "state",        "activeCell",
    "selections", "freeze",     "zoom",       "gridlines",    "defaults",
    "colWidths",  "rowHeights", "hiddenCols", "hiddenRows",   "merged",
    "cells",      "styles",     "conditionalFormatting",      "dataValidations",
    "pageSetup",  "tables",     "autofilters", "autofilter",  "definedNames",
    "comments"};

// The match is exact and minds case: "Name" is not "name", so it travels as an extra member.
bool isKnownKey(std::string_view key) {
    for (std::string_view known : kKnownKeys)
        if (key == known) return true;
    return false;
}

// The stored cells in row-major order, found by one walk over the store
// rather than one lookup per cell.
using PlacedCell = std::pair<model::CellKey, const model::Cell*>;

// The cells in key order, each with its key beside it: sorting through
// pointers alone would read a scattered cell at every comparison.
std::vector<PlacedCell> sortedCells(const model::Sheet& sheet) {
    // The pointers lead into sheet.cells, so the list is good only while that map is left
    // unchanged.
    std::vector<PlacedCell> cells;
    cells.reserve(sheet.cells.size());
    for (const auto& [key, cell] : sheet.cells) cells.emplace_back(key, &cell);
    if (sheet.cells.inKeyOrder()) return cells;
    const auto byKey = [](const PlacedCell& a, const PlacedCell& b) { return a.first < b.first; };
    // A store that does not vouch for its order may still have been walked in order; one linear
    // pass then spares the sort.
    if (!std::is_sorted(cells.begin(), cells.end(), byKey)) std::sort(cells.begin(), cells.end(), byKey);
    return cells;
}

// Row and column count from 1 and no "$" is written: row 10, column 3 gives "C10".
std::string addressText(const model::CellKey& key) {
    std::string address = model::columnLetters(key.col);
    address += std::to_string(key.row);
    return address;
}

core::Json cellsToJson(const model::Sheet& sheet) {
    core::Json cells(core::Json::Type::Object);
    core::Json::Members& members = cells.makeObject();
    const std::vector<PlacedCell> placed = sortedCells(sheet);
    members.reserve(placed.size());
    // Members are appended without a search for an equal key; the keys of the map are distinct, so
    // the addresses are too.
    for (const auto& [key, cell] : placed) members.emplace_back(addressText(key), model::cellToJson(*cell));
    return cells;
}

void readCells(model::Sheet& sheet, const core::Json& cells) {
    if (!cells.isObject()) return;
    // An upper bound: keys that are no address are skipped below, and two spellings of one address
    // fill a single cell.
    sheet.cells.reserve(cells.size());
    for (const core::Json::Member& member : cells.asObject()) {
        const auto parsed = model::parseCellAddressChecked(member.first);
        const auto* address = std::get_if<model::CellAddress>(&parsed);
        if (!address) continue;
        // The last spelling wins: "$B$2" followed by "B2" sets row 2, column 2 twice and leaves
        // the value of "B2".
        sheet.setCell(address->row, address->col, model::cellFromJson(member.second));
    }
}

// Tells whether a page setup is worth keeping: false, 0, the empty string and null are not, while
// an empty array or object is.
bool keepsPageSetup(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Bool: return value.asBool(false);
        case core::Json::Type::Number: return value.asNumber(0) != 0;
        case core::Json::Type::String: return !value.asString().empty();
        case core::Json::Type::Array:
        case core::Json::Type::Object: return true;
        default: return false;
    }
}

// A sheet holds one autofilter, so only the first of the list is taken. The older key is consulted
// only when the list is empty or not an array; a null first element still counts as the answer.
core::Json readAutofilter(const core::Json& object) {
    const core::Json& list = object.get("autofilters");
    if (list.isArray() && list.size() > 0) return list.at(0);
    if (const core::Json* older = object.find("autofilter")) return *older;
    return core::Json();
}

// An autofilter range given as corner numbers is stored as its A1 text.
void rewriteAutofilterRange(core::Json& autofilter) {
    // Works in place, and each early return leaves the range as it was read, so corners that
    // cannot be turned into text are still written back.
    core::Json* range = autofilter.find("range");
    if (!range || !range->isObject()) return;
    // The whole autofilter is passed because the helper looks up "range" itself. It also puts the
    // corners in order: r1 10, c1 3, r2 1, c2 1 ends up as "A1:C10".
    const std::optional<model::CellRange> corners = rangeFromJson(autofilter);
    if (!corners) return;
    const auto valid = model::validateRange(*corners);
    const auto* checked = std::get_if<model::CellRange>(&valid);
    if (!checked) return;
    auto text = model::formatRangeChecked(*checked, true);
    // Index 0 holds the formatted text; with the other alternative the corner object stays.
    if (text.index() != 0) return;
    *range = core::Json(std::move(std::get<0>(text)));
}

// The sheet object with `cells` and `styles` as its members of those names.
core::Json sheetObject(const model::Sheet& sheet, core::Json cells, core::Json styles) {
    // The order of the calls below is the order of the members in the document, for the tree and
    // the streamed text alike.
    core::Json object(core::Json::Type::Object);
    core::Json::Members& members = object.makeObject();
    members.reserve(kWrittenMembers + sheet.extra.size());

    members.emplace_back("id", core::Json(sheet.id));
    members.emplace_back("name", core::Json(sheet.name));
    // A missing colour is written as null, so the key is present in every sheet.
    members.emplace_back("tabColor", sheet.tabColor ? core::Json(*sheet.tabColor) : core::Json());
    members.emplace_back("state", core::Json(model::visibilityName(sheet.state)));
    members.emplace_back("activeCell", core::Json(sheet.activeCell));
    members.emplace_back("selections", stringListToJson(sheet.selections));
    members.emplace_back("freeze", core::Json::object({core::makeMember("rows", core::Json(sheet.freezeRows)),
                                                       core::makeMember("cols", core::Json(sheet.freezeCols))}));
    members.emplace_back("zoom", core::Json(sheet.zoom));
    members.emplace_back("gridlines", core::Json(sheet.gridlines));
    members.emplace_back("defaults",
                         core::Json::object({core::makeMember("colWidth", core::Json(sheet.defaultColWidth)),
                                             core::makeMember("rowHeight", core::Json(sheet.defaultRowHeight))}));
    members.emplace_back("colWidths", sizeMapToJson(sheet.colWidths));
    members.emplace_back("rowHeights", sizeMapToJson(sheet.rowHeights));
    members.emplace_back("hiddenCols", indexSetToJson(sheet.hiddenCols));
    members.emplace_back("hiddenRows", indexSetToJson(sheet.hiddenRows));
    members.emplace_back("merged", stringListToJson(sheet.merged));
    members.emplace_back("cells", std::move(cells));
    members.emplace_back("styles", std::move(styles));
    members.emplace_back("conditionalFormatting", arrayOrEmpty(sheet.conditionalFormatting));
    members.emplace_back("dataValidations", arrayOrEmpty(sheet.dataValidations));
    members.emplace_back("pageSetup", sheet.pageSetup);
    members.emplace_back("tables", arrayOrEmpty(sheet.tables));
    // The model's single autofilter goes out as a list of one, or as an empty list when it is
    // null, matching what readAutofilter takes back.
    core::Json autofilters(core::Json::Type::Array);
    if (!sheet.autofilter.isNull()) autofilters.push(core::Json(sheet.autofilter));
    members.emplace_back("autofilters", std::move(autofilters));
    members.emplace_back("definedNames", objectOrEmpty(sheet.definedNames));
    members.emplace_back("comments", objectOrEmpty(sheet.comments));

    // Runs last so that extras follow the known members, and adds only absent keys: an extra can
    // never replace a value written above.
    mergeMissingMembers(object, sheet.extra);
    return object;
}

// Gives the same members as cellsToJson, but only one cell's Json exists at a time.
void writeCells(std::string& out, const model::Sheet& sheet, int indent, int depth, const TextDrain& drain) {
    ContainerText text(out, indent, depth, '{', '}');
    for (const auto& [key, cell] : sortedCells(sheet)) {
        text.key(addressText(key));
        // One small cell object at a time stays in the allocator's cache.
        model::cellToJson(*cell).write(out, indent, text.itemDepth());
        // The drain gets its turn only after a complete cell, when no cell object is half written.
        drain.between(out);
    }
    text.finish();
}

// Each style completed only while it is written: a sheet may hold a million.
void writeStyles(std::string& out, const model::StyleTable& styles, int indent, int depth, const TextDrain& drain) {
    // A cell names its style by position in this array, so the styles must go out in table order
    // with none left out.
    ContainerText text(out, indent, depth, '[', ']');
    styles.forEachStyle([&](const core::Json& style) {
        text.next();
        style.write(out, indent, text.itemDepth());
        drain.between(out);
    });
    text.finish();
}

}  // namespace

core::Json sheetToJson(const model::Sheet& sheet) {
    return sheetObject(sheet, cellsToJson(sheet), sheet.styles.toJson());
}

void writeSheetText(std::string& out, const model::Sheet& sheet, int indent, int depth, const TextDrain& drain) {
    // The empty cells and styles hold the places of those keys, so the callback is reached for
    // them at the right point in the order.
    const core::Json object = sheetObject(sheet, core::Json(core::Json::Type::Object), core::Json(core::Json::Type::Array));
    writeObjectWithMembers(out, object, indent, depth, [&](std::string_view key, std::string& text, int valueDepth) {
        if (key == "cells") {
            writeCells(text, sheet, indent, valueDepth, drain);
        } else if (key == "styles") {
            writeStyles(text, sheet.styles, indent, valueDepth, drain);
        } else {
            // False leaves the member to be written from `object`; true says its value has already
            // been appended.
            return false;
        }
        return true;
    });
}

model::Sheet sheetFromJson(const core::Json& object) {
    model::Sheet sheet;
    const core::Json& id = object.get("id");
    if (id.isString()) sheet.id = id.asString();
    // Only a value that is not a string falls back to "Hoja1"; an empty name stays empty.
    sheet.name = stringOr(object.get("name"), "Hoja1");
    if (const core::Json& tabColor = object.get("tabColor"); tabColor.isString()) sheet.tabColor = tabColor.asString();
    // An unknown name, such as "Hidden" with a capital, leaves the state of a new sheet.
    if (const auto state = model::visibilityFromName(object.get("state").asString())) sheet.state = *state;
    sheet.activeCell = stringOr(object.get("activeCell"), "A1");
    // A list without a single string reads as empty, and then the selection of a new sheet stays.
    if (std::vector<std::string> selections = stringListFromJson(object.get("selections")); !selections.empty())
        sheet.selections = std::move(selections);
    const core::Json& freeze = object.get("freeze");
    // Fractions are rounded with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    sheet.freezeRows = freeze.get("rows").asInt(0);
    sheet.freezeCols = freeze.get("cols").asInt(0);
    sheet.zoom = object.get("zoom").asNumber(1.0);
    sheet.gridlines = object.get("gridlines").asBool(true);
    const core::Json& defaults = object.get("defaults");
    sheet.defaultColWidth = defaults.get("colWidth").asNumber(64);
    sheet.defaultRowHeight = defaults.get("rowHeight").asNumber(20);
    sheet.colWidths = sizeMapFromJson(object.get("colWidths"));
    sheet.rowHeights = sizeMapFromJson(object.get("rowHeights"));
    sheet.hiddenCols = indexSetFromJson(object.get("hiddenCols"));
    sheet.hiddenRows = indexSetFromJson(object.get("hiddenRows"));
    sheet.merged = stringListFromJson(object.get("merged"));
    // An empty list must not replace the table, because a new sheet's table already holds the
    // default style.
    if (const core::Json& styles = object.get("styles"); styles.isArray() && styles.size() > 0)
        sheet.styles = model::StyleTable(styles.asArray());
    readCells(sheet, object.get("cells"));
    sheet.conditionalFormatting = arrayOrEmpty(object.get("conditionalFormatting"));
    sheet.dataValidations = arrayOrEmpty(object.get("dataValidations"));
    if (const core::Json& pageSetup = object.get("pageSetup"); keepsPageSetup(pageSetup)) sheet.pageSetup = pageSetup;
    sheet.tables = arrayOrEmpty(object.get("tables"));
    sheet.autofilter = readAutofilter(object);
    rewriteAutofilterRange(sheet.autofilter);
    sheet.definedNames = objectOrEmpty(object.get("definedNames"));
    sheet.comments = objectOrEmpty(object.get("comments"));

    // Known keys are left out even when their value was of the wrong type. The older "autofilter"
    // is among them, so it is not written again beside "autofilters".
    core::Json::Members& extra = sheet.extra.makeObject();
    for (const core::Json::Member& member : object.asObject())
        if (!isKnownKey(member.first)) extra.push_back(member);
    return sheet;
}

// Stricter than sheetFromJson, which would fill the gaps with defaults. The checks run in the
// order id, name, cells, and the first failure is the one reported. The index appears in the
// message as given, counting from 0.
std::optional<std::string> validateSheet(const core::Json& sheet, std::size_t index) {
    const std::string position = std::to_string(index);
    // An array passes here but has no "id", so it is refused by the next check with that message.
    if (!sheet.isObject() && !sheet.isArray()) return "La hoja " + position + " no es un objeto";
    const core::Json& id = sheet.get("id");
    if (!id.isString() || id.asString().empty()) return "La hoja " + position + " no tiene \"id\"";
    const core::Json& name = sheet.get("name");
    if (!name.isString() || name.asString().empty()) return "La hoja " + position + " no tiene \"name\"";
    const core::Json& cells = sheet.get("cells");
    // Only the type of "cells" counts, not its content: the text reader keeps the cells aside and
    // leaves an empty object here. An empty array also passes, as a sheet without cells.
    if (cells.isObject() || (cells.isArray() && cells.size() == 0)) return std::nullopt;
    if (cells.isArray()) return "\"cells\" de la hoja " + position + " debe ser un objeto dirección → celda";
    return "La hoja " + position + " no tiene \"cells\" (objeto)";
}

}  // namespace lumicel::io
