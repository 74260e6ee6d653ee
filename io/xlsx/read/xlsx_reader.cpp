/*
 * Turns a zipped spreadsheet package into a workbook model, or into one error text that refuses
 * the whole file. The entry points at the end open the archive and give it to a `WorkbookReader`,
 * which keeps the state the steps share. Its `read` takes the parts in a fixed order: shared
 * strings, theme and styles come before the sheets whose cells use them, and defined names come
 * last because they need to know which sheets were imported. A step that returns a text aborts the
 * import; a loss it can live with goes into the warnings and the reading goes on.
 */
#include "io/xlsx/read/xlsx_reader.h"

#include <array>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "core/grouped_count.h"
#include "io/file_format.h"
#include "io/file_kinds.h"
#include "io/package/xml_prescan.h"
#include "io/text/import_sheet.h"
#include "io/whole_file.h"
#include "io/xlsx/read/xlsx_colors.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/read/xlsx_keyed_object.h"
#include "io/xlsx/read/xlsx_page_setup_import.h"
#include "io/xlsx/read/xlsx_repeated_parts.h"
#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_sheet_parts_reader.h"
#include "io/xlsx/read/xlsx_styles.h"
#include "io/xlsx/read/xlsx_unreadable_part.h"
#include "io/xlsx/read/xlsx_worksheet.h"
#include "io/xlsx/read/xlsx_worksheet_stream.h"
#include "model/sheet_name.h"

namespace lumicel::io {
namespace xlsx {
namespace {

constexpr std::string_view kContentTypes = "[Content_Types].xml";
constexpr std::string_view kFallbackWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kRootRels = "_rels/.rels";
constexpr std::string_view kCoreProperties = "docProps/core.xml";
// The author the writer puts in every package, beside the file's name as its title.
constexpr std::string_view kWrittenAuthor = "Lumicel";
// An OpenDocument package names its kind in this part.
constexpr std::string_view kOpenDocumentMimetypePart = "mimetype";
constexpr std::string_view kOpenDocumentSpreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::size_t kMaxSheets = 10000;

// `prefix` is compared with the part name after the workbook's folder, so "charts/" finds
// "xl/charts/chart1.xml" when the workbook lies in "xl/".
struct UnsupportedPart {
    std::string_view prefix;
    std::string_view warning;
};

// "vbaProject" has no slash because it is the start of a file name, not a folder. The array size
// has to follow the rows: a surplus entry would have an empty prefix, which every name begins
// with.
constexpr std::array<UnsupportedPart, 8> kUnsupportedParts = {{
    {"charts/", "Gráficos descartados (no soportados en la importación v1)"},
    {"drawings/", "Dibujos/imágenes descartados (no soportados en la importación v1)"},
    {"media/", "Imágenes incrustadas descartadas"},
    {"pivotTables/", "Tablas dinámicas descartadas (no soportadas)"},
    {"pivotCache/", "Caché de tabla dinámica descartada"},
    {"threadedComments/", "Comentarios modernos descartados (llegan en FASE 19)"},
    {"vbaProject", "Macros VBA descartadas"},
    {"externalLinks/", "Vínculos externos descartados"},
}};

constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Other programs write an empty element into workbooks they leave open.
bool protects(const xml::Node& workbookProtection) {
    // A bare element protects nothing, and neither does lockStructure="0"; one lock that is
    // switched on is enough.
    for (const std::string_view lock : {"lockStructure", "lockWindows", "lockRevision"})
        if (attributeFlag(workbookProtection, lock)) return true;
    // A stored password or hash counts even when no lock is set.
    for (const std::string_view secret :
         {"workbookPassword", "revisionsPassword", "workbookHashValue", "revisionsHashValue"})
        if (!workbookProtection.attributeValue(secret).empty()) return true;
    return false;
}

std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The length test comes first, because the subtraction would wrap around for a text shorter than
// the suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string inQuotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string unsupportedEncodingText(std::string_view encoding) {
    return "codificación no admitida (" + inQuotes(encoding) + ")";
}

// A part the workbook needs whose data fails its check refuses the whole file:
// read as empty, it would be saved back as empty.
std::string damagedPartText(std::string_view path) {
    return "El archivo está dañado: los datos de " + std::string(path) + " no son válidos";
}

// Keeps the trailing slash so that a name can be appended directly: "xl/workbook.xml" gives "xl/"
// and "workbook.xml" gives an empty folder. The result is a view into `partName` and must not
// outlive it.
std::string_view folderOf(std::string_view partName) {
    const std::size_t slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

// A sheet element of the workbook, with the name it imports under.
struct SheetEntry {
    // Points into the parsed workbook part, which `read` keeps alive until the import ends.
    const xml::Node* element = nullptr;
    std::string writtenName;
    std::string name;
};

// Holds everything one import accumulates: warnings, cell totals, renames and the tables the cells
// refer to. Nothing is reset between runs, so an object serves a single call of `read`. The
// archive and the options are held by reference and have to outlive it.
class WorkbookReader {
public:
    // `folder_` is computed from `workbookPath_`, which works because members are initialised in
    // the order of their declaration; `workbookPath_` has to stay declared before it.
    WorkbookReader(zip::Archive& archive, const XlsxReadOptions& options)
        : archive_(archive), options_(options), workbookPath_(findWorkbookPart(archive)),
          folder_(folderOf(workbookPath_)),
          maxCells_(options.maxCells > 0 ? options.maxCells : kMaxCellsPerSheet) {
        tableBudget_.positionsLeft = maxCells_;
        // The whole workbook may hold ten times the cells of one sheet: a limit of 1,000 per sheet
        // allows 10,000 in total. Dividing before multiplying keeps a huge limit from overflowing;
        // it is capped at the largest value instead.
        totals_.maxCells = maxCells_ > std::numeric_limits<std::int64_t>::max() / 10
                               ? std::numeric_limits<std::int64_t>::max()
                               : maxCells_ * 10;
    }

    ImportResult read();

private:
    // Allows eight XML nodes for each cell permitted, so 1,000,000 cells give 8,000,000 nodes.
    // When the product would not fit, the result is 0, which the parser options take as unbounded.
    std::uint64_t maxNodes() const {
        return static_cast<std::uint64_t>(maxCells_) > std::numeric_limits<std::uint64_t>::max() / 8
                   ? 0
                   : static_cast<std::uint64_t>(maxCells_) * 8;
    }

    std::optional<std::string> readSharedStringTable(const Relationships& relationships);
    void readThemeColors(const Relationships& relationships);
    void readDocumentProperties();
    std::optional<std::string> readStyleSheetPart(const Relationships& relationships);
    std::vector<SheetEntry> nameSheets(const std::vector<const xml::Node*>& elements);
    std::optional<std::string> worksheetPath(const SheetEntry& entry, const Relationships& relationships) const;
    std::optional<std::string> importSheet(const SheetEntry& entry, std::size_t position,
                                           const Relationships& relationships, model::Workbook& workbook);
    void importDefinedNames(const xml::Node& workbookElement, model::Workbook& workbook);
    void chooseActiveSheet(int activeTab, std::size_t positions, model::Workbook& workbook) const;
    void dropDamagedSheet(std::string warning);

    // A part the package does not name, where the workbook's own folder keeps it by default.
    std::string defaultPart(std::string_view named, std::string_view name) const {
        return named.empty() ? folder_ + std::string(name) : std::string(named);
    }

    zip::Archive& archive_;
    const XlsxReadOptions& options_;
    std::string workbookPath_;
    std::string folder_;
    std::int64_t maxCells_;
    WarningList warnings_;
    std::vector<std::string> quietLosses_;  // see ImportedWorkbook::losses
    // Set when shared strings, styles or a sheet could not be read, and handed out with the
    // workbook so that the caller can tell a partial import.
    bool incomplete_ = false;
    std::string firstDamage_;  // why the first damaged sheet was dropped, for a workbook left with none
    SharedStringPool sharedStrings_;
    // Stays true for a package that has no shared strings at all; it turns false when the part is
    // there but could not be read.
    bool sharedStringsRead_ = true;
    ThemeColors theme_ = defaultThemeColors();
    StyleSheet styles_;
    bool date1904_ = false;
    // Filled by `nameSheets` and then consulted when cell formulas and defined names are
    // converted, so naming has to be finished before the first sheet is read.
    SheetRenames renames_;
    ImportTotals totals_;
    RepeatedParts repeatedParts_;
    // One budget for all the sheets together; each sheet's parts are read with a pointer to it.
    TableStyleBudget tableBudget_;
    // Maps a sheet's position in the workbook's list to its index in `ownedSheets`, empty where
    // the sheet was not imported. With a chart sheet between two worksheets it holds 0, empty, 1.
    // Defined names and the active tab count in positions of the file, so they have to go through
    // it.
    std::vector<std::optional<std::size_t>> positions_;
};

// A returned text aborts the import. An empty result means "go on", and that covers a missing
// table and one given up with a warning as well as one that was read.
std::optional<std::string> WorkbookReader::readSharedStringTable(const Relationships& relationships) {
    const std::string path = defaultPart(relationships.sharedStringsPath, "sharedStrings.xml");
    if (!archive_.hasEntry(path)) return std::nullopt;
    SharedStrings read = readSharedStrings(archive_, path, kMaxSharedStrings, options_.scanCells, options_.chunkBytes);
    // Gives up the table but not the workbook: text cells are imported empty, and `importSheet`
    // passes the cleared flag on to the worksheet reader.
    const auto unread = [&](const std::string& why) {
        warnings_.add("Los textos compartidos (" + path + ") " + why + ": las celdas de texto se importan vacías",
                      WarningKind::Loss);
        incomplete_ = true;
        sharedStringsRead_ = false;
        return std::nullopt;
    };
    switch (read.outcome) {
        case SharedStrings::Outcome::TooManyAttributes: return std::string(xml::kTooManyAttributesText);
        case SharedStrings::Outcome::TooMany:
            return "La tabla de textos compartidos supera el límite de " +
                   core::groupThousands(static_cast<std::int64_t>(kMaxSharedStrings)) + " textos; importación abortada";
        case SharedStrings::Outcome::Undecodable: return unread("están en una " + unsupportedEncodingText(read.encoding));
        // Adds its own warning and then shares the handling below, so a DOCTYPE that does not
        // abort the import leaves two warnings.
        case SharedStrings::Outcome::Doctype:
            warnings_.add(doctypeWarning("sharedStrings.xml"), WarningKind::Loss);
            [[fallthrough]];
        case SharedStrings::Outcome::Unreadable:
            // Damaged data refuses the file, while a part that is intact but unreadable costs the
            // texts alone.
            if (archive_.isDamaged(path)) return damagedPartText(path);
            return unread("no se pudieron leer");
        case SharedStrings::Outcome::Read: break;
    }
    sharedStrings_ = std::move(read.strings);
    // Cut texts and dropped formatting are reported as losses, but the table itself was read, so
    // the import does not count as incomplete.
    if (read.cut) warnings_.add(std::string(kCutTextsWarning), WarningKind::Loss);
    if (read.formatted) warnings_.add(std::string(kRichTextDropped), WarningKind::Loss);
    return std::nullopt;
}

// Has to run before the styles, which are read with `theme_`. No failure here aborts the import or
// marks it incomplete: `theme_` starts out with the default colours and is replaced when a theme
// was read successfully.
void WorkbookReader::readThemeColors(const Relationships& relationships) {
    const std::string path = defaultPart(relationships.themePath, "theme/theme1.xml");
    if (!archive_.hasEntry(path)) return;
    const auto text = archive_.readText(path);
    if (!text) {
        // The cells' colours taken from the theme would be saved as the default ones.
        warnings_.add("Parte del tema " + path + unreadablePartText(archive_, path) + "; se usan los colores por defecto",
                      WarningKind::Loss);
        return;
    }
    if (xml::declaresDoctype(*text)) return warnings_.add(doctypeWarning(lastComponent(path)), WarningKind::Loss);
    if (auto colors = readTheme(*text)) theme_ = std::move(*colors);
}

// The model keeps no title or author: saved, they become the file's name and the writer's.
// Nearly every file has an author, so only a save over the input and info tell of it.
void WorkbookReader::readDocumentProperties() {
    // The properties are optional, so a part that is missing, declares a DOCTYPE or does not parse
    // is passed over without a warning.
    const auto text = archive_.readText(kCoreProperties);
    if (!text || xml::declaresDoctype(*text)) return;
    const xml::ParseResult parsed = xml::parse(*text, partOptions(maxNodes()));
    if (parsed.root == nullptr) return;
    // An absent element and a blank one both give an empty text, so neither is reported as a loss.
    const auto field = [&](std::string_view name) {
        const xml::Node* element = parsed.root->child(name);
        return element != nullptr ? std::string(trimXmlSpace(element->textContent())) : std::string();
    };
    const std::string author = field("creator");
    // A package this program wrote holds no properties it would not write again.
    if (author == kWrittenAuthor) return;
    const std::string title = field("title");
    // A title equal to the import's name is no loss, since a save writes the file's name as the
    // title anyway.
    const bool titled = !title.empty() && title != options_.name;
    const bool authored = !author.empty();
    if (titled && authored) quietLosses_.emplace_back("Título y autor del documento descartados");
    else if (titled) quietLosses_.emplace_back("Título del documento descartado");
    else if (authored) quietLosses_.emplace_back("Autor del documento descartado");
}

// Works like the shared strings: damaged data returns an error, other failures leave the default
// styles in place and the import goes on. Date formats are part of the styles, which is why dates
// then show as plain numbers.
std::optional<std::string> WorkbookReader::readStyleSheetPart(const Relationships& relationships) {
    const std::string path = defaultPart(relationships.stylesPath, "styles.xml");
    if (!archive_.hasEntry(path)) return std::nullopt;
    const auto fail = [&] {
        warnings_.add("Los estilos (" + path + ") no se pudieron leer: se usan los estilos por defecto y las fechas "
                      "quedan como números",
                      WarningKind::Loss);
        incomplete_ = true;
        return std::nullopt;
    };
    const auto text = archive_.readText(path);
    if (!text) {
        if (archive_.isDamaged(path)) return damagedPartText(path);
        return fail();
    }
    if (xml::declaresDoctype(*text)) {
        // Said in addition to the general warning of `fail`, so the user learns the cause as well
        // as the effect.
        warnings_.add(doctypeWarning("styles.xml"), WarningKind::Loss);
        return fail();
    }
    const xml::ParseResult parsed = xml::parse(*text, partOptions(maxNodes()));
    if (parsed.root == nullptr) return fail();
    if (parsed.root->localName() == "styleSheet") styles_ = readStyleSheet(*parsed.root, theme_);
    return std::nullopt;
}

// Gives each sheet element a name the model accepts and notes the changes in `renames_`, so that
// formulas can follow them. The entries keep the order of the file, and their index is the
// position used from here on.
std::vector<SheetEntry> WorkbookReader::nameSheets(const std::vector<const xml::Node*>& elements) {
    std::vector<SheetEntry> entries;
    entries.reserve(elements.size());
    // `usedKeys` serves the names handed out, `seenKeys` the names as written. They differ once a
    // sheet is renamed, and whether a sheet is the first of its name depends on the written one.
    std::unordered_set<std::string> usedKeys;
    std::unordered_set<std::string> seenKeys;
    std::unordered_map<std::string, int> nextSuffix;
    for (std::size_t p = 0; p < elements.size(); ++p) {
        std::string written = elements[p]->attributeValue("name");
        // Numbered by position, counting from one: an unnamed third sheet becomes "Hoja3".
        if (written.empty()) written = "Hoja" + std::to_string(p + 1);
        std::string name = makeSheetName(usedKeys, written, &nextSuffix);
        const std::string oldKey = model::sheetNameKey(written);
        // References to a repeated name keep meaning its first sheet.
        const bool first = seenKeys.insert(oldKey).second;
        if (name != written) {
            warnings_.add("La hoja " + inQuotes(written) + " se importa con el nombre " + inQuotes(name));
            // With two sheets written "Datos", the second gets another name and a warning but no
            // entry here; an entry would redirect to it the formulas that mean the first.
            if (first) renames_.emplace(oldKey, name);
        }
        entries.push_back({elements[p], std::move(written), std::move(name)});
    }
    return entries;
}

// Empty when the sheet cannot be imported as a worksheet: no relationship id, an id without a
// target, or a target outside a "worksheets/" folder, such as "xl/chartsheets/sheet1.xml".
std::optional<std::string> WorkbookReader::worksheetPath(const SheetEntry& entry,
                                                         const Relationships& relationships) const {
    const xml::Node& element = *entry.element;
    // Looking under the namespace finds the id whatever prefix the file binds to it. The literal
    // "r:id" is the fallback for a file where that lookup fails.
    auto id = element.attribute(kRelationshipsNamespace, "id");
    if (!id) id = element.attributeByQualifiedName("r:id");
    const auto target = id ? relationships.targets.find(std::string(*id)) : relationships.targets.end();
    if (target == relationships.targets.end() || target->second.empty() ||
        target->second.find("worksheets/") == std::string::npos)
        return std::nullopt;
    return target->second;
}

// Reads one sheet into the model. A returned text aborts the whole import; an empty result means
// the sheet was either adopted or dropped with a warning, and `positions_` tells which.
std::optional<std::string> WorkbookReader::importSheet(const SheetEntry& entry, std::size_t position,
                                                       const Relationships& relationships, model::Workbook& workbook) {
    const xml::Node& element = *entry.element;
    const std::optional<std::string> worksheet = worksheetPath(entry, relationships);
    if (!worksheet) {
        warnings_.add("Hoja " + inQuotes(entry.writtenName) +
                      " descartada (no es una hoja de cálculo, p.ej. hoja de gráfico)",
                      WarningKind::Loss);
        return std::nullopt;
    }
    const std::string& path = *worksheet;
    // The id counts the sheets adopted so far, so a dropped sheet leaves no gap: with two already
    // in the workbook the next one is "s3", whatever its position in the file.
    auto sheet = std::make_unique<model::Sheet>("s" + std::to_string(workbook.ownedSheets.size() + 1), entry.name);
    // A missing or unknown state makes the sheet visible.
    sheet->state = model::visibilityFromName(element.attributeValue("state")).value_or(model::SheetVisibility::Visible);

    // The context lends pointers to the reader's own tables, so it must not be kept beyond this
    // call.
    WorksheetContext context;
    context.sharedStrings = &sharedStrings_;
    context.sharedStringsRead = sharedStringsRead_;
    context.styles = &styles_;
    context.themeColors = &theme_;
    context.date1904 = date1904_;
    context.maxCells = maxCells_;
    context.renames = &renames_;
    context.scanCells = options_.scanCells;
    context.chunkBytes = options_.chunkBytes;
    // A sheet that is dropped leaves neither warnings nor counts behind.
    const ImportTotals before = totals_;
    const std::size_t warningsBefore = warnings_.size();
    repeatedParts_.startRead(path);
    StreamedWorksheet part = streamWorksheet(archive_, path, *sheet, context, totals_, warnings_, maxNodes());
    // Done before the switch, which adds the reason for dropping the sheet; truncating afterwards
    // would remove that reason too.
    if (part.outcome != StreamedWorksheet::Outcome::Read) warnings_.truncate(warningsBefore);
    const std::string dropped = "Hoja " + inQuotes(entry.writtenName) + ": ";
    switch (part.outcome) {
        case StreamedWorksheet::Outcome::Aborted: return std::move(part.error);
        case StreamedWorksheet::Outcome::Unreadable:
            if (archive_.isDamaged(path)) return damagedPartText(path);
            dropDamagedSheet(dropped + "parte " + path + unreadablePartText(archive_, path));
            break;
        // Reported with the part's path first and then, through the shared case, as a dropped
        // sheet.
        case StreamedWorksheet::Outcome::Doctype: warnings_.add(doctypeWarning(path), WarningKind::Loss); [[fallthrough]];
        case StreamedWorksheet::Outcome::Invalid: dropDamagedSheet(dropped + "XML inválido, descartada"); break;
        case StreamedWorksheet::Outcome::Undecodable:
            dropDamagedSheet(dropped + "parte en una " + unsupportedEncodingText(part.encoding) + ", descartada");
            break;
        case StreamedWorksheet::Outcome::Read: break;
    }
    if (part.outcome != StreamedWorksheet::Outcome::Read) {
        // Without this, the cells read before the failure would still count towards the workbook's
        // limit and could make a later sheet fail.
        totals_ = before;
        return std::nullopt;
    }
    // The difference is what this sheet alone added, as `before` was taken just ahead of the read.
    repeatedParts_.finishRead(path, totals_.cells - before.cells);
    // Checked after each sheet, so a workbook over its total stops here and the remaining sheets
    // are not read.
    if (!repeatedParts_.fits(totals_)) return workbookCellLimitError(totals_.maxCells);
    readWorksheetLayout(*part.rest.root, *sheet, context, warnings_);
    readSheetParts(*part.rest.root, path, SheetPartsContext{&archive_, maxNodes(), &tableBudget_}, *sheet, warnings_);
    // The model keeps no hyperlinks: they are told, not lost in silence.
    if (const xml::Node* hyperlinks = part.rest.root->child("hyperlinks")) {
        const std::size_t count = hyperlinks->children("hyperlink").size();
        if (count > 0)
            warnings_.add("Hoja " + inQuotes(entry.writtenName) + ": " + std::to_string(count) +
                          (count == 1 ? " hipervínculo descartado" : " hipervínculos descartados"),
                          WarningKind::Loss);
    }

    // The size before adoption is the index the sheet is about to get, so the position has to be
    // recorded ahead of `adoptSheet`.
    positions_[position] = workbook.ownedSheets.size();
    workbook.adoptSheet(std::move(sheet));
    return std::nullopt;
}

void WorkbookReader::dropDamagedSheet(std::string warning) {
    incomplete_ = true;
    // Copied before the text is moved into the warnings. `read` appends it to its error when not
    // one sheet could be imported.
    if (firstDamage_.empty()) firstDamage_ = warning;
    warnings_.add(std::move(warning), WarningKind::Loss);
}

// Runs after the sheets, because a name with a localSheetId is stored on its sheet and print names
// change that sheet's page setup.
void WorkbookReader::importDefinedNames(const xml::Node& workbookElement, model::Workbook& workbook) {
    const xml::Node* names = workbookElement.child("definedNames");
    if (names == nullptr) return;
    // One `KeyedObject` for each JSON object written to, found by address and kept for the whole
    // loop, so that names of the same scope go through the same one.
    std::unordered_map<const core::Json*, std::unique_ptr<KeyedObject>> targets;
    for (const xml::Node* definedName : names->children("definedName")) {
        const std::string name = definedName->attributeValue("name");
        const std::string text = definedName->textContent();
        if (name.empty() || text.empty()) continue;
        const auto local = definedName->attribute("localSheetId");
        model::Sheet* sheet = nullptr;
        if (local) {
            // The attribute is a position in the file's sheet list, not an index into
            // `ownedSheets`. A number out of range or a sheet that was dropped leaves `sheet`
            // null.
            const int position = parseIntAttribute(*local);
            if (position >= 0 && static_cast<std::size_t>(position) < positions_.size())
                if (const auto index = positions_[static_cast<std::size_t>(position)])
                    sheet = workbook.ownedSheets[*index].get();
        }
        // Reserved names do not become defined names. Print areas and titles go to the page setup
        // of their sheet; other reserved names, or ones without an imported sheet, set nothing.
        if (startsWith(name, "_xlnm.") || startsWith(name, "_XLNM.")) {
            if (sheet != nullptr) applyPrintNames(*sheet, name, text);
            continue;
        }
        // The formulas that reach a name it cannot evaluate keep their stored values.
        std::string converted = importCellFormula(text, warnings_, &renames_);
        // A name local to a sheet that was not imported is left out; stored in the workbook it
        // would apply to every sheet.
        if (local && sheet == nullptr) continue;
        core::Json& target = sheet != nullptr ? sheet->definedNames : workbook.definedNames;
        std::unique_ptr<KeyedObject>& keyed = targets[&target];
        if (!keyed) keyed = std::make_unique<KeyedObject>(target);
        keyed->set(name, core::Json(std::move(converted)));
    }
}

// Picks the active tab, or the next imported sheet after it, or else the last sheet. With
// positions 0, empty, 1 and tab 1 it picks index 1; tab 9 skips the loop and ends at the last
// sheet. Expects a tab that is not negative and a workbook with at least one sheet, both of which
// `read` has ensured.
void WorkbookReader::chooseActiveSheet(int activeTab, std::size_t positions, model::Workbook& workbook) const {
    for (std::size_t p = static_cast<std::size_t>(activeTab); p < positions; ++p)
        if (const auto index = positions_[p]) {
            workbook.activeSheetId = workbook.ownedSheets[*index]->id;
            return;
        }
    workbook.activeSheetId = workbook.ownedSheets.back()->id;
}

// Runs the whole import. Checks that refuse the file come first, so that a package of another kind
// gets a message naming it before any table or sheet is read.
ImportResult WorkbookReader::read() {
    const auto contentTypes = archive_.readText(kContentTypes);
    if (!contentTypes && archive_.isDamaged(kContentTypes)) return damagedPartText(kContentTypes);
    // Declared outside the call because the view in `types` may point into it.
    std::string decodedTypes;
    const std::string_view types = contentTypes ? xml::decodeToUtf8(*contentTypes, decodedTypes) : std::string_view();
    if (types.find("spreadsheetml") == std::string_view::npos) {
        if (archive_.readText(kOpenDocumentMimetypePart) == kOpenDocumentSpreadsheetType)
            return std::string(kOpenDocumentSpreadsheetText);
        // The other Office packages: their main part's content type names the program.
        if (types.find("wordprocessingml") != std::string_view::npos) return std::string(kWordDocumentText);
        if (types.find("presentationml") != std::string_view::npos) return std::string(kPowerPointText);
        return std::string("El archivo no es un libro de Excel (.xlsx): falta [Content_Types].xml de hoja de cálculo");
    }
    const auto workbookText = archive_.readText(workbookPath_);
    // Three messages for three causes: data that fails its check, a part that is there but cannot
    // be read, and a part that is absent.
    if (!workbookText) {
        if (archive_.isDamaged(workbookPath_)) return damagedPartText(workbookPath_);
        if (archive_.hasEntry(workbookPath_))
            return "El archivo no es un libro de Excel (.xlsx): " + workbookPath_ + " no se pudo leer";
        return "El archivo no es un libro de Excel (.xlsx): falta " + workbookPath_;
    }
    const ParsedPart workbookPart = parsePart(*workbookText, workbookPath_, warnings_, maxNodes());
    if (workbookPart.parsed.status == xml::ParseStatus::TooManyAttributes)
        return std::string(xml::kTooManyAttributesText);
    if (workbookPart.root() == nullptr) return workbookPath_ + " no es XML válido";
    const xml::Node& workbookElement = *workbookPart.root();

    Relationships relationships;
    // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels".
    const std::string relsPath = folder_ + "_rels/" + workbookPath_.substr(folder_.size()) + ".rels";
    const auto rels = archive_.readText(relsPath);
    // With a DOCTYPE the relationships stay empty. Strings, theme and styles are then looked for
    // under their default names, but no sheet has a target to follow.
    const bool relsDeclareDoctype = rels && xml::declaresDoctype(*rels);
    if (rels && !relsDeclareDoctype) relationships = readRelationships(*rels, folder_);

    std::vector<std::string> worksheetParts;
    for (const auto& [id, target] : relationships.targets)
        if (target.find("worksheets/") != std::string::npos) worksheetParts.push_back(target);
    // Drawings found here to lose nothing are kept out of the list below, which would otherwise
    // report them as discarded.
    const std::set<std::string> losingNothing = drawingsThatLoseNothing(archive_, worksheetParts, maxNodes());
    std::vector<std::string> unsupported;
    for (std::string& name : archive_.entryNames())
        if (!isSheetPartEntry(name, folder_) && !losingNothing.contains(name)) unsupported.push_back(std::move(name));
    std::vector<std::string> partWarnings = warnUnsupportedParts(unsupported, folder_);
    warnings_.addAll(partWarnings, WarningKind::Loss);
    if (relsDeclareDoctype) warnings_.add(doctypeWarning(lastComponent(relsPath)), WarningKind::Loss);
    if (auto error = readSharedStringTable(relationships)) return std::move(*error);
    readThemeColors(relationships);
    if (auto error = readStyleSheetPart(relationships)) return std::move(*error);
    readDocumentProperties();

    if (const xml::Node* properties = workbookElement.child("workbookPr"))
        date1904_ = parseBoolAttribute(properties->attribute("date1904"));
    if (const xml::Node* protection = workbookElement.child("workbookProtection"); protection && protects(*protection))
        warnings_.add(std::string(kStructureProtectionDroppedWarning), WarningKind::Loss);
    int activeTab = 0;
    // A negative tab is raised to 0, since `chooseActiveSheet` converts it to an unsigned index.
    if (const xml::Node* views = workbookElement.child("bookViews"))
        if (const xml::Node* view = views->child("workbookView")) activeTab = std::max(0, intAttribute(*view, "activeTab"));

    model::Workbook workbook(options_.name);
    std::vector<const xml::Node*> elements;
    if (const xml::Node* sheets = workbookElement.child("sheets")) elements = sheets->children("sheet");
    // Tested before names are made and sheets are read, so an oversized list costs no more than
    // parsing the workbook part.
    if (elements.size() > kMaxSheets) return "El libro tiene más de " + core::groupThousands(kMaxSheets) + " hojas; importación abortada";
    const std::vector<SheetEntry> entries = nameSheets(elements);
    positions_.assign(entries.size(), std::nullopt);
    // Every worksheet path is announced before the first sheet is read, once for each sheet
    // element that names it, so repeats are known from the start.
    for (const SheetEntry& entry : entries)
        if (const auto path = worksheetPath(entry, relationships)) repeatedParts_.expect(*path);
    for (std::size_t p = 0; p < entries.size(); ++p)
        if (auto error = importSheet(entries[p], p, relationships, workbook)) return std::move(*error);
    // Reached without an abort when every sheet was dropped or the list was empty. The first
    // damage is appended so that the message says more than that nothing was left.
    if (workbook.ownedSheets.empty()) {
        const std::string none = "El libro no contiene ninguna hoja de cálculo utilizable";
        return firstDamage_.empty() ? none : none + ": " + firstDamage_;
    }

    importDefinedNames(workbookElement, workbook);
    chooseActiveSheet(activeTab, entries.size(), workbook);
    assignTableNames(workbook);
    // Taken before `release` hands the warnings away in the return below. The quiet losses join
    // this list alone and do not appear among the warnings.
    std::vector<std::string> losses = warnings_.lossTexts();
    losses.insert(losses.end(), quietLosses_.begin(), quietLosses_.end());
    return ImportedWorkbook{std::move(workbook), warnings_.release(), std::move(losses), incomplete_};
}

}  // namespace

ImportResult readWorkbook(zip::Archive& archive, const XlsxReadOptions& options) {
    return WorkbookReader(archive, options).read();
}

std::string doctypeWarning(std::string_view partName) {
    return "Parte " + std::string(partName) + " con DOCTYPE (posible XXE): descartada";
}

// The root is null both for a DOCTYPE and for text that does not parse, but the first also adds a
// warning. The parse status remains available, and `read` uses it to recognise too many
// attributes.
ParsedPart parsePart(std::string_view text, std::string_view partName, WarningList& warnings, std::uint64_t maxNodes) {
    ParsedPart part;
    if (xml::declaresDoctype(text)) {
        warnings.add(doctypeWarning(partName), WarningKind::Loss);
        return part;
    }
    part.parsed = xml::parse(text, partOptions(maxNodes));
    return part;
}

// Follows the package's root relationships to the workbook and falls back to the usual name when
// they are missing, unreadable or name no usable target.
std::string findWorkbookPart(zip::Archive& archive) {
    const auto rels = archive.readText(kRootRels);
    if (!rels || xml::declaresDoctype(*rels)) return std::string(kFallbackWorkbookPart);
    const xml::ParseResult parsed = xml::parse(*rels, partOptions(0));
    if (parsed.root == nullptr) return std::string(kFallbackWorkbookPart);
    for (const xml::Node* relationship : parsed.root->children("Relationship")) {
        // Matching the end of the type accepts both the transitional and the strict namespace,
        // which differ in what comes before it.
        if (!endsWith(relationship->attributeValue("Type"), "/officeDocument")) continue;
        if (std::string path = resolvePartPath(relationship->attributeValue("Target"), ""); !path.empty()) return path;
    }
    return std::string(kFallbackWorkbookPart);
}

// Maps each relationship id to a full part name and picks out the styles, shared strings and theme
// by the end of their type. If an id or one of these types occurs twice, the last one wins;
// unparsable text gives an empty result.
Relationships readRelationships(std::string_view text, std::string_view folder) {
    Relationships relationships;
    const xml::ParseResult parsed = xml::parse(text, partOptions(0));
    if (parsed.root == nullptr) return relationships;
    for (const xml::Node* relationship : parsed.root->children("Relationship")) {
        const std::string target = relationship->attributeValue("Target");
        if (target.empty()) continue;
        std::string path = resolvePartPath(target, folder);
        // Copied here because the same path may be moved into one of the named fields below.
        relationships.targets[relationship->attributeValue("Id")] = path;
        const std::string type = relationship->attributeValue("Type");
        if (endsWith(type, "/styles")) relationships.stylesPath = std::move(path);
        else if (endsWith(type, "/sharedStrings")) relationships.sharedStringsPath = std::move(path);
        else if (endsWith(type, "/theme")) relationships.themePath = std::move(path);
    }
    return relationships;
}

// A leading slash means the package root, anything else is relative to `folder`. With folder
// "xl/", "worksheets\sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes
// "xl/styles.xml" and "../docProps/app.xml" becomes "docProps/app.xml".
std::string resolvePartPath(std::string_view target, std::string_view folder) {
    std::string path = target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
    for (char& c : path)
        if (c == '\\') c = '/';
    return collapseDotSegments(path);
}

std::vector<std::string> warnUnsupportedParts(const std::vector<std::string>& entryNames, std::string_view folder) {
    std::vector<std::string> warnings;
    // Remembers which rows have spoken, so twenty charts give one warning. The warnings come in
    // the order in which the entries first match.
    std::array<bool, kUnsupportedParts.size()> given{};
    for (const std::string& name : entryNames) {
        if (!startsWith(name, folder)) continue;
        const std::string_view inFolder = std::string_view(name).substr(folder.size());
        for (std::size_t row = 0; row < kUnsupportedParts.size(); ++row)
            if (!given[row] && startsWith(inFolder, kUnsupportedParts[row].prefix)) {
                given[row] = true;
                warnings.emplace_back(kUnsupportedParts[row].warning);
            }
    }
    return warnings;
}

}  // namespace xlsx

namespace {

constexpr zip::Limits kPackageLimits{268435456, 1073741824, 1000, 16777216};

// Takes ownership, so the archive lives until the workbook has been read and is closed on return.
// A null archive means it could not be opened as a ZIP.
ImportResult importArchive(std::unique_ptr<zip::Archive> archive, const xlsx::XlsxReadOptions& options) {
    if (!archive) return std::string("El archivo no es un ZIP válido (.xlsx)");
    return xlsx::readWorkbook(*archive, options);
}

}  // namespace

// The options are taken by value because the name may be replaced below.
ImportResult readXlsx(const std::filesystem::path& path, xlsx::XlsxReadOptions options) {
    const std::string fileName = path.filename().string();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // 1 << 32 bytes is 4 GiB, and a file of exactly that size is refused too. When the size cannot
    // be had, both size checks are skipped and the read that follows reports the problem.
    if (!error && size >= (std::uint64_t{1} << 32))
        return std::string("El archivo es demasiado grande para un .xlsx (4 GiB o más)");
    if (!error && size == 0) return std::string("El archivo XLSX está vacío");
    auto read = readWholeFile(path);
    if (const int* failure = std::get_if<int>(&read)) return openFailureText(fileName, *failure);
    // This text acts as the mark of a name nobody chose, and the file's own name replaces it; any
    // other name given by the caller is kept.
    if (options.name == "Importado.xlsx") options.name = fileName;
    return importArchive(zip::openArchive(std::move(std::get<WholeFile>(read)), kPackageLimits), options);
}

ImportResult readXlsxBytes(std::string_view bytes, const xlsx::XlsxReadOptions& options) {
    return readXlsxBytes(bytes.data(), bytes.size(), options);
}

// There is no file name to fall back on here, so the workbook takes `options.name` as it stands.
ImportResult readXlsxBytes(const char* data, std::size_t size, const xlsx::XlsxReadOptions& options) {
    return importArchive(zip::openArchive(data, size, kPackageLimits), options);
}

}  // namespace lumicel::io
