/*
 * Turns a workbook into an .xlsx archive in two stages. The first goes over the sheets in order
 * and settles what they have in common: package names, table names, styles, shared strings and
 * warnings. The second lists the package's entries, the small ones as finished text, the shared
 * strings and worksheets as producers that make their text when asked. The order matters, since
 * the fixed parts describe what the sheet pass collected. writeXlsx then passes the list to the
 * archive writer and turns a failure into a message.
 */
#include "io/xlsx/write/xlsx_writer.h"

#include <algorithm>
#include <memory>

#include "io/xlsx/write/xlsx_archive_writer.h"
#include "io/xlsx/write/xlsx_chunked_part_writer.h"
#include "io/xlsx/write/xlsx_fixed_parts.h"
#include "io/xlsx/common/xlsx_sheet_names.h"
#include "io/xlsx/write/xlsx_sheet_parts_writer.h"
#include "io/xlsx/write/xlsx_shared_strings_writer.h"
#include "io/xlsx/write/xlsx_style_registry.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_workbook_part.h"
#include "io/xlsx/write/xlsx_worksheet_writer.h"

namespace lumicel::io {
namespace xlsx {

namespace {

// What the streamed parts read while the archive is written.
struct StreamedState {
    // Both members sit behind one shared_ptr because the producers run after writeXlsxPackage has
    // returned, and the worksheet streams hold plain pointers to the strings and the renames in
    // here.
    PackageSheetNames names;
    SharedStringTable strings;
};

}  // namespace

std::variant<std::vector<PackageEntry>, std::string> writeXlsxPackage(const model::Workbook& workbook,
                                                                      std::vector<std::string>* warnings,
                                                                      const XlsxExportOptions& options) {
    using Result = std::variant<std::vector<PackageEntry>, std::string>;
    const std::size_t sheetCount = workbook.ownedSheets.size();
    if (sheetCount == 0) return Result(std::in_place_index<1>, "El libro no tiene hojas");
    std::size_t activeTab = 0;
    if (workbook.activeSheetId) activeTab = workbook.indexOfSheet(*workbook.activeSheetId).value_or(0);

    // Once-only by a hash set; the caller's earlier texts count as given.
    WarningList warningList;
    // A null warnings counts as no earlier texts; messages are still collected below and then not
    // handed back.
    const std::size_t given = warnings ? warnings->size() : 0;
    for (std::size_t i = 0; i < given; ++i) warningList.add((*warnings)[i]);
    auto shared = std::make_shared<StreamedState>();
    shared->names = packageSheetNames(workbook, &warningList);
    const PackageSheetNames& names = shared->names;
    StyleRegistry styles;
    // One set for all sheets, so part numbers run on across the package: comments on two sheets
    // become comments1.xml and comments2.xml.
    PartCounters counters;
    // Table names must differ from each other and from every defined name.
    UniqueNames tableNames;
    const auto claimDefinedNames = [&tableNames](const core::Json& names) {
        if (!names.isObject()) return;
        for (const auto& member : names.asObject()) tableNames.claim(member.first);
    };
    // Names from the workbook and from all sheets are claimed before the first table is named, so
    // a table on the first sheet can't take a name that the last sheet defines.
    claimDefinedNames(workbook.definedNames);
    for (const auto& sheet : workbook.ownedSheets) claimDefinedNames(sheet->definedNames);
    std::vector<SheetParts> records;
    // Reserved so that the address of records[i], kept in the context below, doesn't move while
    // later sheets are added.
    records.reserve(sheetCount);
    std::vector<std::shared_ptr<WorksheetStream>> worksheets;
    std::vector<std::string> filterRefs;
    worksheets.reserve(sheetCount);
    filterRefs.reserve(sheetCount);
    for (std::size_t i = 0; i < sheetCount; ++i) {
        const model::Sheet& sheet = workbook.sheetAt(i);
        records.push_back(writeSheetParts(sheet, counters, warningList, tableNames));
        WorksheetWriteContext context;
        context.sheet = &sheet;
        context.isActive = workbook.activeSheetId && sheet.id == *workbook.activeSheetId;
        context.styles = &styles;
        context.strings = &shared->strings;
        context.warnings = &warningList;
        context.options = &options;
        context.parts = &records[i];
        context.sheetRenames = &names.renames;
        worksheets.push_back(std::make_shared<WorksheetStream>(std::move(context)));
        filterRefs.push_back(worksheets.back()->filterRef());
    }
    const core::Json& charts = workbook.charts;
    if ((charts.isArray() || charts.isObject()) && charts.size() > 0) {
        addWarningOnce(&warningList, "Los gráficos no se exportan a .xlsx");
    }
    if (warnings) {
        const std::vector<std::string>& texts = warningList.texts();
        warnings->insert(warnings->end(), texts.begin() + static_cast<std::ptrdiff_t>(given), texts.end());
    }

    // Asked only after the loop, which fills the table. The one answer steers the content types,
    // the relationships and the entry itself, so that these three agree.
    const bool hasStrings = !shared->strings.empty();
    std::vector<PackageEntry> parts;
    parts.emplace_back("[Content_Types].xml", writeContentTypes(sheetCount, hasStrings, records));
    parts.emplace_back("_rels/.rels", writeRootRels());
    parts.emplace_back("docProps/core.xml", writeCoreProperties(workbook, options));
    parts.emplace_back("docProps/app.xml", writeAppProperties());
    parts.emplace_back("xl/workbook.xml", writeWorkbookXml(workbook, names, activeTab, filterRefs, records));
    parts.emplace_back("xl/_rels/workbook.xml.rels", writeWorkbookRels(sheetCount, hasStrings));
    parts.emplace_back("xl/styles.xml", writeStyles(styles));
    if (hasStrings) {
        // This shared_ptr points at the string table but owns the whole StreamedState, so the
        // state lives as long as the producer.
        parts.emplace_back("xl/sharedStrings.xml", std::string(),
                           sharedStringsProducer(std::shared_ptr<const SharedStringTable>(shared, &shared->strings)));
    }
    parts.emplace_back("xl/theme/theme1.xml", writeTheme());
    for (std::size_t i = 0; i < sheetCount; ++i) {
        // Read into a local first, as the stream's pointer is moved into the lambda below. The
        // lambda also captures shared, which its body doesn't use, to keep the strings and renames
        // alive.
        const std::size_t chunks = worksheets[i]->chunkCount();
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", std::string(),
                           ChunkedPartWriter(chunks, [sheet = std::move(worksheets[i]), shared](std::size_t index,
                                                                                                std::string& out) {
                               sheet->writeChunk(index, out);
                           }));
    }
    for (std::size_t i = 0; i < sheetCount; ++i) {
        SheetParts& record = records[i];
        // Records are emptied only now, after writeContentTypes and writeWorkbookXml have read
        // them. A sheet without relationships gets no .rels entry.
        if (!record.relationshipsXml.empty()) {
            parts.emplace_back("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels",
                               std::move(record.relationshipsXml));
        }
        for (PackageEntry& part : record.parts) parts.push_back(std::move(part));
    }
    return Result(std::in_place_index<0>, std::move(parts));
}

}  // namespace xlsx

std::variant<std::vector<uint8_t>, std::string> writeXlsx(const model::Workbook& workbook,
                                                          std::vector<std::string>* warnings,
                                                          const XlsxExportOptions& options) {
    using Result = std::variant<std::vector<uint8_t>, std::string>;
    auto package = xlsx::writeXlsxPackage(workbook, warnings, options);
    if (package.index() == 1) return Result(std::in_place_index<1>, std::move(std::get<1>(package)));
    xlsx::ArchiveOptions archiveOptions;
    // Brought into the range 0 to 9: -3 becomes 0 and 12 becomes 9.
    archiveOptions.level = std::clamp(options.compressionLevel, 0, 9);
    std::optional<std::vector<uint8_t>> archive = xlsx::writeArchive(std::move(std::get<0>(package)), archiveOptions);
    if (!archive) return Result(std::in_place_index<1>, "No se pudo crear el archivo .xlsx");
    return Result(std::in_place_index<0>, std::move(*archive));
}

}  // namespace lumicel::io
