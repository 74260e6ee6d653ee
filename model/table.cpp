/*
 * Converts tables between the Json objects a sheet stores and the Table struct, and finds a stored
 * table by id or name. Reading is lenient: a missing or mistyped member leaves the struct's
 * default, and unknown members are carried in extra so that writing puts them back. The lookup
 * works on the stored array itself, so its index also counts elements that are not objects, which
 * tablesFromJson leaves out; positions in the two lists can differ.
 */
#include "model/table.h"

#include "model/sheet.h"
#include "model/sheet_name.h"

#include <array>

namespace lumicel::model {

using core::Json;

namespace {

// Must name every member tableFromJson reads. One left out would also land in extra, and
// tableToJson would set it again from there after the field, with the value first read.
constexpr std::array<std::string_view, 10> kKnownKeys{
    "id", "name", "range", "style", "headerRow", "bandedRows", "totalRow", "firstCol", "lastCol", "cols",
};

bool isKnownKey(std::string_view key) {
    for (std::string_view known : kKnownKeys) {
        if (known == key) return true;
    }
    return false;
}

// Leaves target untouched when the member is missing or not a text, so the caller's default
// stands.
void readText(const Json& object, std::string_view key, std::string& target) {
    if (const Json* value = object.find(key); value && value->isString()) target = value->asString();
}

void readFlag(const Json& object, std::string_view key, bool& target) {
    if (const Json* value = object.find(key); value && value->isBool()) target = value->asBool(target);
}

std::vector<std::string> columnNames(const Json& array) {
    std::vector<std::string> names;
    names.reserve(array.size());
    for (const Json& element : array.asArray()) {
        // An element that is not a text becomes its compact JSON, such as 5 giving "5", so later
        // names keep their positions.
        names.push_back(element.isString() ? element.asString() : element.dump(-1));
    }
    return names;
}

}  // namespace

std::optional<CellRange> Table::cellRange() const { return parseRange(range); }

Table tableFromJson(const Json& json) {
    Table table;
    if (!json.isObject()) return table;
    readText(json, "id", table.id);
    readText(json, "name", table.name);
    readText(json, "range", table.range);
    readText(json, "style", table.style);
    readFlag(json, "headerRow", table.headerRow);
    readFlag(json, "bandedRows", table.bandedRows);
    readFlag(json, "totalRow", table.totalRow);
    readFlag(json, "firstCol", table.firstCol);
    readFlag(json, "lastCol", table.lastCol);
    // Without a usable array the optional stays empty and tableToJson writes no cols; an empty
    // array is kept and written as one.
    if (const Json* cols = json.find("cols"); cols && cols->isArray()) table.cols = columnNames(*cols);
    for (const auto& [key, value] : json.asObject()) {
        if (!isKnownKey(key)) table.extra.set(key, Json(value));
    }
    return table;
}

std::vector<Table> tablesFromJson(const Sheet& sheet) {
    std::vector<Table> tables;
    for (const Json& element : sheet.tables.asArray()) {
        if (element.isObject()) tables.push_back(tableFromJson(element));
    }
    return tables;
}

Json tableToJson(const Table& table) {
    Json json(Json::Type::Object);
    json.set("id", Json(table.id));
    json.set("name", Json(table.name));
    json.set("range", Json(table.range));
    json.set("style", Json(table.style));
    json.set("headerRow", Json(table.headerRow));
    json.set("bandedRows", Json(table.bandedRows));
    json.set("totalRow", Json(table.totalRow));
    json.set("firstCol", Json(table.firstCol));
    json.set("lastCol", Json(table.lastCol));
    if (table.cols) {
        Json cols(Json::Type::Array);
        for (const std::string& name : *table.cols) cols.push(Json(name));
        json.set("cols", std::move(cols));
    }
    for (const auto& [key, value] : table.extra.asObject()) json.set(key, Json(value));
    return json;
}

std::optional<std::size_t> Sheet::findTableIndex(std::string_view idOrName) const {
    if (!tables.isArray()) return std::nullopt;
    const std::string key = sheetNameKey(idOrName);
    const Json::Array& elements = tables.asArray();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Json& element = elements[i];
        if (!element.isObject()) continue;
        // Ids must match exactly, names by their folded key. The first element that matches either
        // way wins, so with [{"id":"t1","name":"t2"},{"id":"t2"}] a search for "t2" gives 0.
        if (const Json* id = element.find("id"); id && id->isString() && id->asString() == idOrName) return i;
        if (const Json* name = element.find("name"); name && name->isString() && sheetNameKey(name->asString()) == key) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace lumicel::model
