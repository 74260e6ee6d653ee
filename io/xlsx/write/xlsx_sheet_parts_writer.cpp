/*
 * Gathers one sheet's extra package parts together with the XML fragments that point at them.
 * writeSheetParts runs page setup, print ranges, notes and tables in turn, and they fill one
 * SheetParts. Notes and tables also append to one RelationshipList, whose ids end up in the
 * legacyDrawing and tablePart fragments, so a fragment must use the id returned for its own
 * relationship. Counters, warnings and table names belong to the caller and carry over between
 * sheets, which keeps part names and table ids distinct.
 */
#include "io/xlsx/write/xlsx_sheet_parts_writer.h"

#include "io/xlsx/write/xlsx_comments_export.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_page_setup_export.h"
#include "io/xlsx/write/xlsx_table_export.h"
#include "model/page_setup.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kRelationshipBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kOfficeTypes = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

std::string relationshipType(std::string_view role) { return std::string(kRelationshipBase) + std::string(role); }

// Covers the page settings that live outside the pageSetup element. An area or title range that
// cannot be parsed leaves its field unset, without a warning.
void addPrintRanges(const model::Sheet& sheet, SheetParts& parts) {
    const layout::PageSetup setup = layout::readPageSetup(sheet);
    if (setup.fitToWidth) parts.pageSetUpPr = "<pageSetUpPr fitToPage=\"1\"/>";
    if (setup.printArea) {
        if (std::optional<model::CellRange> range = model::parseRange(*setup.printArea)) {
            std::string area = absoluteCellRef(range->row1, range->col1);
            // A single cell is written without a colon: "B2" gives $B$2, while "A:C" gives
            // $A$1:$C$1048576.
            if (range->row1 != range->row2 || range->col1 != range->col2) {
                area += ":" + absoluteCellRef(range->row2, range->col2);
            }
            parts.printArea = std::move(area);
        }
    }
    if (const auto titles = setup.titleRowRange()) {
        parts.printTitles = "$" + std::to_string(titles->first) + ":$" + std::to_string(titles->second);
    }
}

void addNotes(const model::Sheet& sheet, PartCounters& counters, WarningList& warnings,
              SheetParts& parts, RelationshipList& relationships) {
    // One number names both the comments part and its drawing and is also passed to the drawing
    // producer, so the counter may move only after both are set up.
    const std::string number = std::to_string(counters.nextCommentsNumber);
    bool repliesFolded = false;
    parts.parts.emplace_back("xl/comments" + number + ".xml", std::string(),
                             commentsPartProducer(sheet.comments, &repliesFolded));
    parts.parts.emplace_back("xl/drawings/vmlDrawing" + number + ".vml", std::string(),
                             noteDrawingProducer(sheet.comments, counters.nextCommentsNumber));
    ++counters.nextCommentsNumber;
    parts.contentTypeOverrides.emplace_back("/xl/comments" + number + ".xml", std::string(kOfficeTypes) + "comments+xml");
    parts.usesVml = true;
    writeRelationship(relationships, relationshipType("comments"), "../comments" + number + ".xml");
    // The worksheet refers to the drawing and not to the comments part, so this is the id that
    // must be kept. The comments relationship needs no fragment.
    const std::string drawing =
        writeRelationship(relationships, relationshipType("vmlDrawing"), "../drawings/vmlDrawing" + number + ".vml");
    parts.legacyDrawing = "<legacyDrawing r:id=\"" + drawing + "\"/>";
    if (repliesFolded) addWarningOnce(&warnings, "Las respuestas de los comentarios se exportan dentro del texto de la nota");
}

std::string textOr(const core::Json& value, std::string_view fallback) {
    return value.isString() ? value.asString() : std::string(fallback);
}

void addTables(const model::Sheet& sheet, PartCounters& counters, WarningList& warnings,
               UniqueNames& tableNames, SheetParts& parts, RelationshipList& relationships) {
    std::string list;
    int count = 0;
    for (const core::Json& table : sheet.tables.asArray()) {
        // The counter moves only once a part was written, so refused tables leave no gap: a good,
        // a bad and another good entry get ids 1, none and 2.
        const int id = counters.nextTableId;
        std::optional<TablePart> part;
        if (table.isObject()) part = writeTablePart(sheet, table, id, tableNames, &warnings);
        if (!part) {
            // The warning identifies the table by name, then by id, then by "?", which is also
            // what an entry that is not an object gets.
            std::string name = textOr(table.get("name"), "");
            if (name.empty()) name = textOr(table.get("id"), "?");
            addWarningOnce(&warnings, "Una tabla con un rango no válido no se exporta: " + name);
            continue;
        }
        ++counters.nextTableId;
        const std::string number = std::to_string(id);
        parts.parts.emplace_back("xl/tables/table" + number + ".xml", std::move(part->xml));
        parts.contentTypeOverrides.emplace_back("/xl/tables/table" + number + ".xml",
                                                std::string(kOfficeTypes) + "table+xml");
        parts.tableRanges.push_back(textOr(table.get("range"), ""));
        for (TableHeaderCell& header : part->headers) parts.tableHeaders.push_back(std::move(header));
        // The relationship is appended while the fragment is built, so both lists keep the order
        // of the tables.
        list += "<tablePart r:id=\"" +
                writeRelationship(relationships, relationshipType("table"), "../tables/table" + number + ".xml") +
                "\"/>";
        ++count;
    }
    // The count covers written tables, not entries in the sheet, and with none written the
    // fragment stays empty.
    if (count > 0) parts.tableParts = "<tableParts count=\"" + std::to_string(count) + "\">" + list + "</tableParts>";
}

}  // namespace

std::string absoluteCellRef(int row, int column) {
    return "$" + model::columnLetters(column) + "$" + std::to_string(row);
}

std::string writeRelationship(RelationshipList& list, std::string_view type, const std::string& target) {
    const std::string id = "rId" + std::to_string(list.nextId++);
    // Type and target go in unescaped, so callers must pass text that needs no XML escaping.
    list.xml += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(type) + "\" Target=\"" + target + "\"/>";
    return id;
}

// Changes counters, warnings and tableNames in place, so the order in which sheets are passed
// decides their part numbers and which table keeps a contested name.
SheetParts writeSheetParts(const model::Sheet& sheet, PartCounters& counters, WarningList& warnings,
                           UniqueNames& tableNames) {
    SheetParts parts;
    RelationshipList relationships;
    parts.pageSetupXml = writePageSetup(sheet);
    if (sheet.pageSetup.isObject()) addPrintRanges(sheet, parts);
    if (sheet.comments.isObject() && sheet.comments.size() > 0) {
        addNotes(sheet, counters, warnings, parts, relationships);
    }
    // Tables come after notes, so in a sheet with both they start at rId3.
    if (sheet.tables.isArray()) addTables(sheet, counters, warnings, tableNames, parts, relationships);
    if (!relationships.xml.empty()) {
        parts.relationshipsXml = std::string(kXmlDeclaration) + "<Relationships xmlns=\"" +
                                 std::string(kPackageRelationshipsNamespace) + "\">" + relationships.xml +
                                 "</Relationships>";
    }
    return parts;
}

}  // namespace lumicel::io::xlsx
