/*
 * Turns the tables found in a fully loaded XML tree into workbook sheets. xmlTablesToSheets cuts
 * the table list to the limit, gives each table a unique name and has tableSheet fill its sheet.
 * That takes two walks over the records: tableFieldNames gathers the field names that fix the
 * columns, then each record's inherited and own values are placed in them and typed. TableColumns
 * maps names to columns, and InheritedCells keeps the values of enclosing levels so that records
 * sharing a level do not resolve it again.
 */
#include "io/text/xml_sheets.h"

#include <algorithm>
#include <unordered_map>

#include "core/grouped_count.h"
#include "io/text/csv_row_store.h"
#include "io/text/import_sheet.h"
#include "io/text/import_values.h"
#include "model/cell_address.h"

namespace lumicel::io {
namespace {

constexpr int kDefaultWidth = 64;
// With the header in row 1, the last record allowed lands in row 1048576.
constexpr int64_t kMaxDataRows = 1048575;

using CellValues = std::vector<std::pair<int, const std::string*>>;

// Columns of one table, with the renames that unify its names.
class TableColumns {
public:
    TableColumns(const std::vector<std::string>& names, std::string_view tableName, int limit)
        : renames_(columnRenames(names, tableName)) {
        for (const std::string& name : names) {
            const std::string& renamed = renames_.apply(name);
            // Names that end up equal after renaming share one column. This test comes before the
            // limit, so a name that already has a column never counts as cut.
            if (index_.count(renamed) != 0) continue;
            if (static_cast<int64_t>(titles_.size()) >= limit) {
                cut_ = true;
                continue;
            }
            // The stored number is the title's position in titles_, so both containers have to
            // grow together.
            index_.emplace(renamed, static_cast<int>(titles_.size()));
            titles_.push_back(renamed);
        }
    }

    // The column of a field name, or -1 when it was cut.
    int columnOf(const std::string& name) const {
        const auto found = index_.find(renames_.apply(name));
        return found == index_.end() ? -1 : found->second;
    }
    const std::vector<std::string>& titles() const { return titles_; }
    bool cut() const { return cut_; }

private:
    RenameMap renames_;
    std::unordered_map<std::string, int> index_;
    std::vector<std::string> titles_;
    bool cut_ = false;
};

// The kept cells of inherited levels, resolved once per level.
class InheritedCells {
public:
    explicit InheritedCells(const TableColumns& columns) : columns_(columns) {}

    // Resolves the parent first, then lays the level's own fields over a copy of the parent's
    // cells. The result holds pointers to the field texts, so the levels must outlive this object.
    const CellValues& of(const InheritedFields* level) {
        if (auto found = cache_.find(level); found != cache_.end()) return found->second;
        CellValues cells = level->parent() ? of(level->parent()) : CellValues{};
        // Column to position in `cells`, so that an own value replaces the inherited one: a parent
        // with "A" in column 0 and a level with "B" there leave a single pair holding "B".
        std::unordered_map<int, std::size_t> position;
        for (std::size_t i = 0; i < cells.size(); ++i) position.emplace(cells[i].first, i);
        for (const auto& [name, value] : level->own().pairs()) {
            const int column = columns_.columnOf(name);
            if (column < 0) continue;
            const auto [at, inserted] = position.try_emplace(column, cells.size());
            if (inserted) cells.emplace_back(column, &value);
            else cells[at->second].second = &value;
        }
        // The returned reference stays valid while later levels are added, since an unordered_map
        // does not move its elements on rehashing.
        return cache_.emplace(level, std::move(cells)).first->second;
    }

private:
    const TableColumns& columns_;
    std::unordered_map<const InheritedFields*, CellValues> cache_;
};

std::unique_ptr<model::Sheet> tableSheet(MappingWarnings& mapping, const XmlTable& table, std::string id,
                                         std::string name, const DataImportLimits& limits, UniqueTexts& limitWarnings) {
    const TableColumns columns(tableFieldNames(mapping, table), table.name, limits.maxColumnsPerSheet);
    if (columns.cut()) limitWarnings.push(tooManyColumnsWarning(limits.maxColumnsPerSheet));
    std::vector<std::string> titles = columns.titles();
    // A table without columns still gets one header, which also keeps the division by columnCount
    // below from dividing by zero.
    if (titles.empty()) titles.push_back("valor");

    std::unique_ptr<model::Sheet> sheet = newImportSheet(std::move(id), std::move(name));
    std::vector<int> widths;
    for (std::size_t c = 0; c < titles.size(); ++c) {
        // Escapes are decoded for display alone; column lookups go on using the undecoded names.
        std::string header = decodeNameEscapes(titles[c]);
        widths.push_back(columnWidthForText(header));
        sheet->setCell(1, static_cast<int>(c) + 1, model::Cell::makeString(std::move(header), kImportHeaderStyle));
    }

    const auto columnCount = static_cast<int64_t>(titles.size());
    // The cell limit is turned into rows: 1,000,000 cells over 10 columns allow 100,000 rows, if
    // neither row limit is lower.
    const int64_t cap = std::min({static_cast<int64_t>(limits.maxRowsPerSheet), kMaxDataRows,
                                  limits.maxCellsPerSheet / columnCount});
    InheritedCells inherited(columns);
    std::vector<const std::string*> values(titles.size());
    int64_t row = 0;
    for (const XmlRecord& record : table.records) {
        if (row >= cap) {
            limitWarnings.push(rowLimitWarning(sheet->name, cap));
            break;
        }
        // The slots hold borrowed pointers, some of them into the previous record's `own`, which
        // no longer exists, so they are cleared before each row.
        std::fill(values.begin(), values.end(), nullptr);
        if (record.inherited)
            for (const auto& [column, value] : inherited.of(record.inherited.get())) values[column] = value;
        // Own fields are placed after the inherited ones and replace them in the same column.
        // `own` has to live until the cells below are written.
        FieldList own;
        flattenRecords(mapping, *record.element, "", own, 0);
        for (const auto& [fieldName, value] : own.pairs())
            if (const int column = columns.columnOf(fieldName); column >= 0) values[column] = &value;
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (values[c] == nullptr) continue;
            std::optional<model::Cell> cell = inferCellValue(*values[c]);
            // A value that yields no cell leaves a gap, but the record still takes up its row.
            if (!cell) continue;
            // `row` counts from 0 and the header is in row 1, so the first record goes to row 2.
            sheet->setCell(static_cast<int>(row) + 2, static_cast<int>(c) + 1, std::move(*cell));
            widths[c] = std::max(widths[c], columnWidthForText(*values[c]));
        }
        ++row;
    }
    applyColumnWidths(*sheet, widths);
    return sheet;
}

}  // namespace

std::vector<std::string> tableFieldNames(MappingWarnings& mapping, const XmlTable& table) {
    UniqueTexts names;
    std::unordered_set<const InheritedFields*> walked;
    std::vector<const InheritedFields*> chain;
    for (const XmlRecord& record : table.records) {
        chain.clear();
        // Stops at the first level already walked, because its ancestors were walked along with
        // it. Without the stop, each record would go through its whole chain again.
        for (const InheritedFields* level = record.inherited.get(); level && !walked.count(level); level = level->parent())
            chain.push_back(level);
        // The chain was gathered from the inside out; going backwards puts the names of outer
        // levels first.
        for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
            walked.insert(*level);
            for (const auto& pair : (*level)->own().pairs()) names.push(pair.first);
        }
        // A record's own names follow its inherited ones, which sets the column order of the
        // sheet.
        FieldList own;
        flattenRecords(mapping, *record.element, "", own, 0);
        for (const auto& pair : own.pairs()) names.push(pair.first);
    }
    return names.items();
}

std::unique_ptr<model::Sheet> newImportSheet(std::string id, std::string name) {
    auto sheet = std::make_unique<model::Sheet>(std::move(id), std::move(name));
    sheet->styles = defaultImportStyles();
    // The header row stays in view while the data scrolls.
    sheet->freezeRows = 1;
    sheet->freezeCols = 0;
    return sheet;
}

std::string tooManyTablesWarning(int limit) {
    return "El XML contiene más de " + std::to_string(limit) + " tablas: solo se importan las primeras";
}

std::string tooManyColumnsWarning(int limit) {
    return "Alguna tabla supera las " + std::to_string(limit) + " columnas: las sobrantes se han descartado";
}

std::string rowLimitWarning(std::string_view sheetName, int64_t rows) {
    return "La tabla «" + std::string(sheetName) + "» supera el límite de la hoja: se han importado las primeras " +
           core::groupThousands(rows) + " filas";
}

void applyColumnWidths(model::Sheet& sheet, const std::vector<int>& widths) {
    // Widths are indexed from 0, while the column letters used as keys are made from numbers
    // starting at 1.
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != kDefaultWidth) sheet.colWidths[model::columnLetters(static_cast<int>(c) + 1)] = widths[c];
}

void adoptImportedSheets(model::Workbook& workbook, std::vector<std::unique_ptr<model::Sheet>>& sheets) {
    // Matches the ids "s1" to "sN" given to the sheets, so N is the last number in use.
    workbook.lastSheetNumber = sheets.size();
    for (std::unique_ptr<model::Sheet>& sheet : sheets) workbook.adoptSheet(std::move(sheet));
    workbook.activeSheetId = workbook.sheets().empty() ? std::string("s1") : workbook.sheets().front()->id;
}

std::vector<std::unique_ptr<model::Sheet>> xmlTablesToSheets(MappingWarnings& mapping, std::vector<XmlTable>& tables,
                                                             const xml::Node& root, const DataImportLimits& limits,
                                                             UniqueTexts& limitWarnings) {
    if (static_cast<int64_t>(tables.size()) > limits.maxSheetsPerBook) {
        limitWarnings.push(tooManyTablesWarning(limits.maxSheetsPerBook));
        // A negative limit becomes 0 here; converted directly to size_t it would be a huge size.
        tables.resize(static_cast<std::size_t>(std::max(limits.maxSheetsPerBook, 0)));
    }
    std::unordered_set<std::string> usedKeys;
    std::vector<std::unique_ptr<model::Sheet>> sheets;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        // All sheets share usedKeys, so a name taken by an earlier table is known when later ones
        // are named.
        std::string name = makeSheetName(usedKeys, tables[k].name);
        sheets.push_back(tableSheet(mapping, tables[k], "s" + std::to_string(k + 1), std::move(name), limits, limitWarnings));
    }
    if (sheets.empty()) sheets.push_back(newImportSheet("s1", makeSheetName(usedKeys, root.localName())));
    return sheets;
}

}  // namespace lumicel::io
