/*
 * Decides whether a table name may be used and picks the id and name of new tables. Both tasks
 * walk the tables of the whole workbook through one helper and compare names by sheetNameKey. For
 * new tables the used ids and name keys are first gathered into a TableNameUse, which is then
 * searched for a free number; claiming a number there lets further searches skip it without
 * another walk.
 */
#include "model/table.h"

#include "core/unicode.h"
#include "model/sheet.h"
#include "model/table_name_use.h"
#include "model/workbook.h"


namespace lumicel::model {

using core::Json;

namespace {

bool isNameLetter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_') return true;
    // These are single code points, so a plain letter followed by a combining accent is refused.
    switch (c) {
        case U'\u00C1': case U'\u00C9': case U'\u00CD': case U'\u00D1': case U'\u00D3': case U'\u00DA':
        case U'\u00DC': case U'\u00E1': case U'\u00E9': case U'\u00ED': case U'\u00F1': case U'\u00F3':
        case U'\u00FA': case U'\u00FC':
            return true;
        default:
            return false;
    }
}

bool isNameTail(char32_t c) { return isNameLetter(c) || (c >= U'0' && c <= U'9') || c == U'.'; }

// Calls visit for every element of every sheet's tables array, in tab order.
template <typename Visit>
void forEachTableElement(const Workbook& workbook, Visit&& visit) {
    for (const auto& sheet : workbook.ownedSheets) {
        for (const Json& element : sheet->tables.asArray()) visit(element);
    }
}

const std::string* textMember(const Json& element, std::string_view key) {
    const Json* value = element.find(key);
    return value && value->isString() ? &value->asString() : nullptr;
}

}  // namespace

// Checks code points and not bytes, since an accented letter takes two bytes in UTF-8. "_1" and
// "a.b" pass; "1a" and ".a" do not.
bool isValidTableName(std::string_view name) {
    const std::u32string points = core::utf8ToUtf32(name);
    if (points.empty() || !isNameLetter(points.front())) return false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!isNameTail(points[i])) return false;
    }
    return true;
}

Checked<std::string> validateTableName(const Workbook& workbook, std::string_view name,
                                       std::string_view exceptTableId) {
    using Result = Checked<std::string>;
    std::string trimmed = trimSheetName(name);
    if (trimmed.empty()) return Result(std::in_place_index<1>, "El nombre de la tabla no puede estar vacío");
    if (!isValidTableName(trimmed)) {
        return Result(std::in_place_index<1>,
                      "Nombre de tabla no válido: use letras, números, \".\" o \"_\" (sin espacios)");
    }
    const std::string key = sheetNameKey(trimmed);
    bool taken = false;
    forEachTableElement(workbook, [&](const Json& element) {
        // The walk cannot be stopped early. Without this return, a later table with another name
        // would set taken back to false.
        if (taken) return;
        const std::string* id = textMember(element, "id");
        // An empty exceptTableId leaves out no table, not even one whose stored id is empty.
        if (!exceptTableId.empty() && id && *id == exceptTableId) return;
        const std::string* other = textMember(element, "name");
        taken = other && sheetNameKey(*other) == key;
    });
    if (taken) return Result(std::in_place_index<1>, "Ya existe una tabla llamada \"" + trimmed + "\"");
    return Result(std::in_place_index<0>, std::move(trimmed));
}

std::pair<std::string, std::string> nextTableName(const Workbook& workbook) {
    const TableNameUse use = collectTableNameUse(workbook);
    // With two tables the search starts at 3, so a lower number that has become free is not looked
    // for.
    const std::uint64_t number = use.firstFreeFrom(use.tableCount + 1);
    return {tableIdFor(number), tableNameFor(number)};
}

std::string tableIdFor(std::uint64_t number) { return "t" + std::to_string(number); }

std::string tableNameFor(std::uint64_t number) { return "Tabla" + std::to_string(number); }

bool TableNameUse::isFree(std::uint64_t number) const {
    // The literal stands for the folded form of tableNameFor's prefix, so the two must change
    // together.
    return ids.count(tableIdFor(number)) == 0 && nameKeys.count("tabla" + std::to_string(number)) == 0;
}

// A number must be free both as id and as name: with id "t4" and name "Tabla5" in use, a search
// from 4 gives 6.
std::uint64_t TableNameUse::firstFreeFrom(std::uint64_t number) const {
    while (!isFree(number)) ++number;
    return number;
}

void TableNameUse::claim(std::uint64_t number) {
    ids.insert(tableIdFor(number));
    nameKeys.insert(sheetNameKey(tableNameFor(number)));
}

TableNameUse collectTableNameUse(const Workbook& workbook) {
    TableNameUse use;
    forEachTableElement(workbook, [&use](const Json& element) {
        // Counts elements without a usable id or name too.
        ++use.tableCount;
        if (const std::string* id = textMember(element, "id")) use.ids.insert(*id);
        if (const std::string* name = textMember(element, "name")) use.nameKeys.insert(sheetNameKey(*name));
    });
    return use;
}

}  // namespace lumicel::model
