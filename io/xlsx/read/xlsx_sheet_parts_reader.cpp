/*
 * Adds to a sheet its page setup, tables and notes. readSheetParts() takes the page setup from the
 * worksheet tree itself, then opens the worksheet's relationships part and maps each id to a
 * resolved target, which readTables() and readNotes() follow into the archive. What cannot be read
 * there becomes a loss warning and the rest of the sheet goes on. Two further functions tell a
 * caller which package entries are consumed here and which drawings can be dropped without loss.
 */
#include "io/xlsx/read/xlsx_sheet_parts_reader.h"

#include <algorithm>
#include <map>
#include <utility>

#include "io/xlsx/read/xlsx_comments_import.h"
#include "io/xlsx/read/xlsx_keyed_object.h"
#include "io/xlsx/read/xlsx_page_setup_import.h"
#include "io/xlsx/read/xlsx_part_tree.h"
#include "io/xlsx/read/xlsx_unreadable_part.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kTableWarning = "Una tabla de Excel no se pudo leer y se importa como rango plano";
constexpr std::string_view kNotesWarning = "Las notas de una hoja no se pudieron leer y se descartan";

struct SheetRelationship {
    std::string type;
    std::string target;
};

// Keeps the final slash, so a file name can be appended directly; a name without a folder gives an
// empty view.
std::string_view folderOf(std::string_view partName) {
    const std::size_t slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

// The part that holds a part's relationships.
std::string relationshipsPartOf(std::string_view partName) {
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels".
    const std::string_view folder = folderOf(partName);
    return std::string(folder) + "_rels/" + std::string(partName.substr(folder.size())) + ".rels";
}

// No shape is anchored in it.
bool isEmptyDrawing(zip::Archive& archive, std::string_view partName, std::uint64_t maxNodes) {
    const ParsedPart drawing = readPart(archive, partName, maxNodes);
    // A drawing that cannot be read is not called empty, since it may hold shapes.
    if (drawing.root() == nullptr) return false;
    // Text and other nodes that are not elements do not count as content.
    for (const xml::Node& child : drawing.root()->children())
        if (child.kind() == xml::NodeKind::Element) return false;
    return true;
}

// Targets are stored as package part names, ready for the archive. A repeated Id keeps its last
// entry, and iteration follows the ids as text, so rId10 comes before rId2.
std::map<std::string, SheetRelationship> readSheetRelationships(const xml::Node& root, std::string_view partName) {
    std::map<std::string, SheetRelationship> relationships;
    for (const xml::Node* relationship : root.children("Relationship")) {
        // An external target is no part of the package. Left out here, it looks to readTables()
        // like an unknown id.
        if (relationship->attribute("TargetMode") == "External") continue;
        relationships[relationship->attributeValue("Id")] = {
            relationship->attributeValue("Type"), resolveSheetTarget(partName, relationship->attributeValue("Target"))};
    }
    return relationships;
}

void readTables(const xml::Node& worksheet, const std::map<std::string, SheetRelationship>& relationships,
                const SheetPartsContext& context, model::Sheet& sheet, WarningList& warnings) {
    const xml::Node* tableParts = worksheet.child("tableParts");
    if (tableParts == nullptr) return;
    for (const xml::Node* tablePart : tableParts->children("tablePart")) {
        const auto id = tablePart->attribute("id");
        // A tablePart without an id and one whose id names nothing end alike, with the warning.
        // The relationship's type is not consulted.
        const auto found = id ? relationships.find(std::string(*id)) : relationships.end();
        if (found == relationships.end()) {
            warnings.add(std::string(kTableWarning), WarningKind::Loss);
            continue;
        }
        const ParsedPart part = readPart(*context.archive, found->second.target, context.maxNodes);
        // An unreadable part yields a default Json, which is not an object, so the one test below
        // covers both failures.
        core::Json table = part.root() != nullptr ? readTablePart(*part.root()) : core::Json();
        if (table.type() != core::Json::Type::Object) {
            warnings.add(std::string(kTableWarning), WarningKind::Loss);
            continue;
        }
        applyTableStyle(sheet, table, *context.tableBudget, warnings);
        // The array is made only when a first table has been read, so a sheet without tables keeps
        // its value untouched.
        if (sheet.tables.type() != core::Json::Type::Array) sheet.tables = core::Json(core::Json::Type::Array);
        sheet.tables.push(std::move(table));
    }
}

void readNotes(const std::map<std::string, SheetRelationship>& relationships, const SheetPartsContext& context,
               model::Sheet& sheet, WarningList& warnings) {
    // Made at the first readable notes part and kept for all of them, so notes from several parts
    // share one set of keys and a later part replaces the note an earlier one gave the same cell.
    std::optional<KeyedObject> comments;
    for (const auto& [id, relationship] : relationships) {
        const std::string_view type = relationship.type;
        if (type.size() <= 8 || !type.ends_with("/comments")) continue;
        const ParsedPart part = readPart(*context.archive, relationship.target, context.maxNodes);
        if (part.root() == nullptr) {
            warnings.add(std::string(kNotesWarning), WarningKind::Loss);
            continue;
        }
        core::Json notes = readCommentsPart(*part.root());
        if (!comments) {
            if (sheet.comments.type() != core::Json::Type::Object) sheet.comments = core::Json(core::Json::Type::Object);
            comments.emplace(sheet.comments);
        }
        for (auto& [key, note] : notes.makeObject()) comments->set(key, std::move(note));
    }
}

}  // namespace

// With the default folder, "xl/comments1.xml" and anything under "xl/tables/" match, while an
// entry under "xl/drawings/" needs "vmlDrawing" in its name.
bool isSheetPartEntry(std::string_view name, std::string_view folder) {
    if (!name.starts_with(folder)) return false;
    const std::string_view inFolder = name.substr(folder.size());
    return startsWith(inFolder, "tables/") || startsWith(inFolder, "comments") ||
           (startsWith(inFolder, "drawings/") && inFolder.find("vmlDrawing") != std::string_view::npos);
}

std::set<std::string> drawingsThatLoseNothing(zip::Archive& archive, const std::vector<std::string>& worksheetParts,
                                              std::uint64_t maxNodes) {
    std::set<std::string> parts;
    for (const std::string& worksheet : worksheetParts) {
        const ParsedPart rels = readPart(archive, relationshipsPartOf(worksheet), maxNodes);
        if (rels.root() == nullptr) continue;
        const auto relationships = readSheetRelationships(*rels.root(), worksheet);
        // VML shapes count as the notes' own only if the same sheet has a comments relationship,
        // so this must be known before the loop below.
        const bool hasNotes = std::any_of(relationships.begin(), relationships.end(), [](const auto& entry) {
            return entry.second.type.ends_with("/comments");
        });
        for (const auto& [id, relationship] : relationships) {
            const bool notesShapes = hasNotes && relationship.type.ends_with("/vmlDrawing");
            if (!notesShapes && !(relationship.type.ends_with("/drawing") &&
                                  isEmptyDrawing(archive, relationship.target, maxNodes)))
                continue;
            parts.insert(relationship.target);
            // The name is added whether or not the drawing has such a part; the set holds names,
            // not proof of entries.
            parts.insert(relationshipsPartOf(relationship.target));
        }
    }
    return parts;
}

// A target with a leading slash is already complete and only loses that slash; any ".." inside it
// stays.
std::string resolveSheetTarget(std::string_view partName, std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::string path = std::string(folderOf(partName)) + std::string(target);
    std::size_t up;
    // Each pass removes one "/../" with the folder before it, so the path shrinks until none is
    // left. In "xl/worksheets/../tables/t.xml" the match is at 13 and the slash before it at 2, so
    // 14 characters go from position 3, leaving "xl/tables/t.xml".
    while (!path.empty() && (up = path.find("/../")) != std::string::npos) {
        std::size_t slash = std::string::npos;
        for (std::size_t k = up == 0 ? 0 : up - 1;; --k) {
            if (path[k] == '/') {
                slash = k;
                break;
            }
            if (k == 0) break;
        }
        // No slash before the match means the folder opens the path: "a/../t.xml" loses its first
        // 5 characters.
        if (slash == std::string::npos) path.erase(0, up + 4);
        else path.erase(slash + 1, up + 4 - (slash + 1));
    }
    return path;
}

// The context's archive must be set, and its tableBudget too once a table can be read. Page setup
// comes first because it needs no relationships and must survive the early returns below.
void readSheetParts(const xml::Node& worksheet, std::string_view partName, const SheetPartsContext& context,
                    model::Sheet& sheet, WarningList& warnings) {
    if (core::Json setup = readPageSetup(worksheet); setup.type() == core::Json::Type::Object)
        sheet.pageSetup = std::move(setup);
    if (replacesCustomHeaderFooter(worksheet)) warnings.add(std::string(kCustomHeaderFooterDropped), WarningKind::Loss);
    for (const std::string& dropped : droppedPageSetup(worksheet))
        warnings.add("Hoja \"" + sheet.name + "\": " + dropped, WarningKind::Loss);
    const std::string relsPath = relationshipsPartOf(partName);
    if (!context.archive->hasEntry(relsPath)) return;
    // Read as text before parsing, so that an entry the archive cannot deliver gets its own
    // warning.
    const auto relsText = context.archive->readText(relsPath);
    if (!relsText) {
        // Damaged or over a budget: the notes and tables it names are gone from the sheet as read.
        warnings.add("Hoja \"" + sheet.name + "\": parte " + relsPath + unreadablePartText(*context.archive, relsPath) +
                         " con las notas y tablas que nombra",
                     WarningKind::Loss);
        return;
    }
    const ParsedPart rels = parsePartText(*relsText, context.maxNodes);
    if (rels.root() == nullptr) return;
    const auto relationships = readSheetRelationships(*rels.root(), partName);
    readTables(worksheet, relationships, context, sheet, warnings);
    readNotes(relationships, context, sheet, warnings);
}

}  // namespace lumicel::io::xlsx
