/*
 * Brings tables into the model in three separate steps. readTablePart turns a table element into
 * JSON with an empty id, applyTableStyle formats the sheet's cells from that JSON while a shared
 * budget lasts, and assignTableNames gives ids and unique names across the whole workbook.
 */
#include "io/xlsx/read/xlsx_table_import.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "io/text/xml_encodings.h"
#include "model/cell_address.h"
#include "model/cell_range.h"
#include "model/table.h"
#include "model/table_style.h"
#include "model/table_style_apply.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

bool flagOr(const Json& table, std::string_view key, bool fallback) {
    // A value of any other type, including a missing one, gives the fallback.
    const Json& value = table.get(key);
    return value.type() == Json::Type::Bool ? value.asBool(fallback) : fallback;
}

std::int64_t clippedArea(const model::CellRange& range) {
    const auto inside =
        model::intersectRanges(range.normalized(), model::CellRange{1, 1, model::kMaxRows, model::kMaxColumns});
    // A range wholly outside the sheet costs nothing.
    if (!inside) return 0;
    // Rows 1 to 10 by columns 1 to 3 give 10 * 3 = 30. The first factor is widened so that the
    // product is computed in 64 bits.
    return std::int64_t{inside->row2 - inside->row1 + 1} * (inside->col2 - inside->col1 + 1);
}

}  // namespace

Json readTablePart(const xml::Node& table) {
    const std::string ref = table.attributeValue("ref");
    const std::optional<model::CellRange> range = model::parseRange(ref);
    // A null result tells the caller that the element has no readable range.
    if (!range) return Json();
    std::string name = table.attributeValue("displayName");
    if (name.empty()) name = table.attributeValue("name");
    const xml::Node* styleInfo = table.child("tableStyleInfo");
    std::string style = "TableStyleMedium2";
    if (styleInfo != nullptr) {
        const std::string written = styleInfo->attributeValue("name");
        // The written name is kept only if the lookup returns a style of exactly that name;
        // otherwise the default above stays.
        if (!written.empty() && model::findTableStyle(written).name == written) style = written;
    }
    const auto totals = table.attribute("totalsRowCount");
    Json columns(Json::Type::Array);
    if (const xml::Node* list = table.child("tableColumns"))
        for (const xml::Node* column : list->children("tableColumn")) columns.push(Json(decodeEscapes(column->attributeValue("name"))));
    // The header row is on unless its count is "0", so a missing count means one. Banding is on
    // unless the style info switches it off. The total row needs a count that is present, not
    // empty and not "0".
    return Json::object({
        {"id", Json("")},
        {"name", Json(std::move(name))},
        {"range", Json(model::formatRange(*range).value_or(ref))},
        {"style", Json(std::move(style))},
        {"headerRow", Json(table.attribute("headerRowCount") != "0")},
        {"bandedRows", Json(styleInfo == nullptr || !styleInfo->attribute("showRowStripes") ||
                            attributeFlag(*styleInfo, "showRowStripes"))},
        {"totalRow", Json(totals && !totals->empty() && *totals != "0")},
        {"firstCol", Json(false)},
        {"lastCol", Json(false)},
        {"cols", std::move(columns)},
    });
}

void applyTableStyle(model::Sheet& sheet, const Json& table, TableStyleBudget& budget, WarningList& warnings) {
    const std::optional<model::CellRange> range = model::parseRange(table.get("range").asString());
    if (!range) return;
    const std::int64_t area = clippedArea(*range);
    // A table that does not fit is skipped without being charged: with 100 positions left, one of
    // 120 is refused and a later one of 80 is still formatted.
    if (area > budget.positionsLeft) {
        warnings.add("El formato de una tabla demasiado grande no se aplica a sus celdas");
        return;
    }
    budget.positionsLeft -= area;
    const model::TableStyleOptions options{flagOr(table, "headerRow", true), flagOr(table, "bandedRows", true),
                                           flagOr(table, "totalRow", false)};
    const model::TableStyle& style = model::findTableStyle(table.get("style").asString());
    model::applyTableStyleRegions(sheet, model::tableStyleRegions(*range, style, options, false));
}

void assignTableNames(model::Workbook& workbook) {
    // Holds names in lower case, so "Ventas" and "VENTAS" count as the same name.
    std::unordered_set<std::string> used;
    // Where each base name's suffix search stopped; names are never released.
    std::unordered_map<std::string, int> nextSuffix;
    int n = 1;
    for (const auto& sheet : workbook.ownedSheets) {
        if (sheet->tables.type() != Json::Type::Array) continue;
        for (Json& table : sheet->tables.makeArray()) {
            table.set("id", Json("t" + std::to_string(n)));
            std::string base = table.get("name").asString();
            // The number is the one in the table's id, so the third table without a usable name
            // becomes "Tabla3" unless that is taken.
            if (base.empty() || !model::isValidTableName(base)) base = "Tabla" + std::to_string(n);
            std::string candidate = base;
            std::string folded = asciiLower(candidate);
            if (used.contains(folded)) {
                // Three tables named "Ventas" become "Ventas", "Ventas_2" and "Ventas_3". The
                // counter is a reference into the map, so the next clash resumes where this one
                // stopped, and the loop also steps past a suffixed name that another table already
                // holds.
                int& k = nextSuffix.try_emplace(asciiLower(base), 2).first->second;
                do {
                    candidate = base + "_" + std::to_string(k++);
                    folded = asciiLower(candidate);
                } while (used.contains(folded));
            }
            used.insert(std::move(folded));
            table.set("name", Json(std::move(candidate)));
            // Runs on across sheets, which keeps the ids unique in the workbook.
            ++n;
        }
    }
}

}  // namespace lumicel::io::xlsx
