#include "io/xlsx/xlsx_worksheet_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

#include "formula/value.h"
#include "io/package/formula_dialect.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/xlsx_extras_writer.h"
#include "io/xlsx/xlsx_helpers.h"
#include "io/xlsx/xlsx_merged_ranges.h"
#include "io/xlsx/xlsx_sheet_names.h"
#include "io/xlsx/xlsx_style_elements.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

bool insideSheet(const model::CellKey& key) {
    return key.row >= 1 && key.row <= model::kMaxRows && key.col >= 1 && key.col <= model::kMaxColumns;
}

std::string dimensionRef(const model::Sheet& sheet) {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    for (const auto& [key, cell] : sheet.cells) {
        if (!insideSheet(key)) continue;
        if (row1 == 0) {
            row1 = row2 = key.row;
            col1 = col2 = key.col;
            continue;
        }
        row1 = std::min(row1, key.row);
        row2 = std::max(row2, key.row);
        col1 = std::min(col1, key.col);
        col2 = std::max(col2, key.col);
    }
    if (row1 == 0) return "A1";
    std::string ref = model::columnLetters(col1) + std::to_string(row1);
    if (row1 != row2 || col1 != col2) ref += ":" + model::columnLetters(col2) + std::to_string(row2);
    return ref;
}

// Row number of a height key: leading blanks, then digits up to any other byte.
int rowOfHeightKey(std::string_view key) {
    std::size_t i = 0;
    while (i < key.size() && (key[i] == ' ' || key[i] == '\t')) ++i;
    if (i >= key.size() || key[i] < '0' || key[i] > '9') return 0;
    std::int64_t row = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        row = row * 10 + (key[i] - '0');
        if (row >= 2147483648LL) return 0;
    }
    return row <= model::kMaxRows ? static_cast<int>(row) : 0;
}

class CellWriter {
public:
    explicit CellWriter(WorksheetWriteContext& context) : context(context) {}

    void write(std::string& out, int row, int col, const model::Cell& cell) {
        std::string formula = formulaElement(cell);
        out += "<c r=\"" + model::columnLetters(col) + std::to_string(row) + "\"";
        const std::size_t style = styleOf(cell);
        if (style != 0) out += " s=\"" + std::to_string(style) + "\"";
        const std::string* text = std::get_if<std::string>(&cell.value);
        switch (cell.kind) {
            case model::CellKind::Boolean:
                return closed(out, "b", formula, booleanText(cell.value));
            case model::CellKind::Error:
                return writeError(out, formula, text ? *text : std::string());
            case model::CellKind::String:
                return writeText(out, formula, cell.value);
            default:
                // A number cell holding text is written as the text it holds.
                if (text) return writeText(out, formula, cell.value);
                return writePlain(out, formula, cell.value);
        }
    }

    // A header cell keeps its content only when it already shows the name.
    void writeHeader(std::string& out, int row, int col, const model::Cell& cell, const std::string& name) {
        const std::string* text = std::get_if<std::string>(&cell.value);
        const bool showsName = text && *text == name &&
                               (cell.kind == model::CellKind::String || cell.kind == model::CellKind::Number ||
                                cell.kind == model::CellKind::Empty || cell.kind == model::CellKind::Date);
        if (showsName) return write(out, row, col, cell);
        model::Cell header;
        header.kind = model::CellKind::String;
        header.value = name;
        header.style = cell.style;
        write(out, row, col, header);
    }

private:
    std::size_t styleOf(const model::Cell& cell) {
        const int id = std::max(cell.style, 0);
        const bool isDate = cell.kind == model::CellKind::Date;
        auto found = context.styleCache.find({id, isDate});
        if (found != context.styleCache.end()) return found->second;
        const std::size_t index =
            styleIndex(*context.styles, context.sheet->styles.style(static_cast<std::size_t>(id)), isDate);
        context.styleCache.emplace(std::make_pair(id, isDate), index);
        return index;
    }

    std::string formulaElement(const model::Cell& cell) const {
        if (!cell.formula || cell.formula->empty()) return {};
        const std::string native = renameSheetsInFormula(*cell.formula, context.sheetRenames);
        std::string_view text = native;
        if (text.front() == '=') text.remove_prefix(1);
        return "<f>" + xml::escape(formulaToXlsx(text, nullptr), false) + "</f>";
    }

    static std::string booleanText(const model::CellValue& value) {
        if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
        if (const double* number = std::get_if<double>(&value)) return *number == 0 || std::isnan(*number) ? "0" : "1";
        if (const std::string* text = std::get_if<std::string>(&value)) return text->empty() || *text == "0" ? "0" : "1";
        return "0";
    }

    static void closed(std::string& out, std::string_view type, const std::string& formula, const std::string& value) {
        if (!type.empty()) out += " t=\"" + std::string(type) + "\"";
        out += ">" + formula + "<v>" + value + "</v></c>";
    }

    void writeError(std::string& out, const std::string& formula, const std::string& stored) {
        std::string literal = stored.empty() ? std::string("#VALUE!") : escapeCellText(stored);
        if (std::optional<formula::ErrorCode> code = formula::parseErrorCode(stored)) {
            if (*code == formula::ErrorCode::Circular) {
                // The loader recalculates, so the formula alone is enough.
                if (!formula.empty()) {
                    out += ">" + formula + "</c>";
                    return;
                }
                literal = "#VALUE!";
            } else {
                literal = std::string(formula::errorText(*code));
            }
        }
        closed(out, "e", formula, literal);
    }

    void writeText(std::string& out, const std::string& formula, const model::CellValue& value) {
        if (!formula.empty()) {
            std::string text;
            if (const std::string* stored = std::get_if<std::string>(&value)) text = escapeCellText(*stored);
            else if (const double* number = std::get_if<double>(&value)) text = cellNumberText(*number);
            else if (const bool* flag = std::get_if<bool>(&value)) text = *flag ? "1" : "";
            return closed(out, "str", formula, text);
        }
        const std::string* stored = std::get_if<std::string>(&value);
        if (!stored || stored->empty()) {
            out += "/>";
            return;
        }
        closed(out, "s", formula, std::to_string(context.strings->add(*stored)));
    }

    static void writePlain(std::string& out, const std::string& formula, const model::CellValue& value) {
        std::optional<std::string> text;
        if (const double* number = std::get_if<double>(&value)) {
            if (std::isfinite(*number)) text = cellNumberText(*number);
        } else if (const bool* flag = std::get_if<bool>(&value)) {
            text = *flag ? "1" : "0";
        }
        if (text) return closed(out, "", formula, *text);
        if (!formula.empty()) {
            out += ">" + formula + "</c>";
            return;
        }
        out += "/>";
    }

    WorksheetWriteContext& context;
};

using HeaderNames = std::unordered_map<std::int64_t, const std::string*>;

std::int64_t positionKey(int row, int col) { return static_cast<std::int64_t>(row) << 16 | col; }

void writeSheetData(WorksheetWriteContext& context, std::string& out) {
    const model::Sheet& sheet = *context.sheet;
    std::map<int, std::vector<std::pair<int, const model::Cell*>>> rows;
    for (const model::CellKey& key : sheet.sortedCellKeys()) {
        if (!insideSheet(key)) continue;
        rows[key.row].emplace_back(key.col, sheet.findCell(key.row, key.col));
    }
    // Table header cells show their column's name, stored or not.
    HeaderNames headers;
    std::set<int> addedRows;
    for (const TableHeaderCell& header : context.parts->tableHeaders) {
        if (!insideSheet({header.row, header.col})) continue;
        if (!headers.emplace(positionKey(header.row, header.col), &header.name).second) continue;
        if (sheet.findCell(header.row, header.col)) continue;
        rows[header.row].emplace_back(header.col, nullptr);
        addedRows.insert(header.row);
    }
    for (int row : addedRows) std::sort(rows[row].begin(), rows[row].end());
    std::map<int, double> heights;
    for (const auto& [key, pixels] : sheet.rowHeights) {
        if (const int row = rowOfHeightKey(key); row >= 1) heights[row] = pixels;
    }
    std::vector<int> numbers;
    numbers.reserve(rows.size() + heights.size() + sheet.hiddenRows.size());
    for (const auto& entry : rows) numbers.push_back(entry.first);
    for (const auto& entry : heights) numbers.push_back(entry.first);
    for (int row : sheet.hiddenRows) {
        if (row >= 1 && row <= model::kMaxRows) numbers.push_back(row);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    CellWriter cells(context);
    const model::Cell blank;
    out += "<sheetData>";
    for (int row : numbers) {
        out += "<row r=\"" + std::to_string(row) + "\"";
        if (auto height = heights.find(row); height != heights.end()) {
            out += " ht=\"" + numberText(0.75 * height->second) + "\" customHeight=\"1\"";
        }
        if (sheet.hiddenRows.count(row)) out += " hidden=\"1\"";
        auto found = rows.find(row);
        if (found == rows.end()) {
            out += "/>";
            continue;
        }
        out += ">";
        for (const auto& [col, cell] : found->second) {
            const auto header = headers.empty() ? headers.end() : headers.find(positionKey(row, col));
            if (header == headers.end()) {
                cells.write(out, row, col, *cell);
            } else {
                cells.writeHeader(out, row, col, cell ? *cell : blank, *header->second);
            }
        }
        out += "</row>";
    }
    out += "</sheetData>";
}

void writeMergeCells(WorksheetWriteContext& context, std::string& out) {
    std::vector<std::string> refs = exportableMergedRanges(context.sheet->merged.items(), context.warnings);
    if (refs.empty()) return;
    out += "<mergeCells count=\"" + std::to_string(refs.size()) + "\">";
    for (const std::string& ref : refs) out += "<mergeCell ref=\"" + ref + "\"/>";
    out += "</mergeCells>";
}

std::string filterRefOf(std::string_view autoFilter) {
    const std::size_t start = autoFilter.find("ref=\"");
    if (start == std::string_view::npos) return {};
    const std::size_t end = autoFilter.find('"', start + 5);
    if (end == std::string_view::npos) return {};
    return std::string(autoFilter.substr(start + 5, end - start - 5));
}

bool overlapsTable(const std::string& filterRef, const std::vector<std::string>& tableRanges) {
    if (filterRef.empty()) return false;
    const std::optional<model::CellRange> filter = model::parseRange(filterRef);
    if (!filter) return false;
    for (const std::string& text : tableRanges) {
        const std::optional<model::CellRange> table = model::parseRange(text);
        if (table && table->row1 <= filter->row2 && filter->row1 <= table->row2 && table->col1 <= filter->col2 &&
            filter->col1 <= table->col2) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string cellNumberText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    std::array<char, 64> plain{};
    std::array<char, 64> scientific{};
    auto p = std::to_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    auto s = std::to_chars(scientific.data(), scientific.data() + scientific.size(), value,
                           std::chars_format::scientific);
    std::string_view plainText(plain.data(), static_cast<std::size_t>(p.ptr - plain.data()));
    std::string_view scientificText(scientific.data(), static_cast<std::size_t>(s.ptr - scientific.data()));
    return std::string(scientificText.size() < plainText.size() ? scientificText : plainText);
}

std::string writeWorksheet(WorksheetWriteContext& context) {
    const model::Sheet& sheet = *context.sheet;
    const SheetParts& parts = *context.parts;
    WorksheetExtrasXml extras =
        writeWorksheetExtras(sheet, *context.styles, context.warnings, context.options->clock, context.sheetRenames);
    context.filterRef = filterRefOf(extras.autoFilter);
    if (overlapsTable(context.filterRef, parts.tableRanges)) {
        addWarningOnce(context.warnings, "El autofiltro de la hoja se superpone a una tabla; se exporta solo el de la tabla");
        extras.autoFilter.clear();
        context.filterRef.clear();
    }
    std::string out(kXmlDeclaration);
    out += "<worksheet xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" xmlns:r=\"" +
           std::string(kRelationshipsNamespace) + "\">";
    const bool hasTab = sheet.tabColor && !sheet.tabColor->empty();
    if (hasTab || !parts.pageSetUpPr.empty()) {
        out += "<sheetPr>";
        if (hasTab) out += "<tabColor rgb=\"" + argbColor(*sheet.tabColor) + "\"/>";
        out += parts.pageSetUpPr + "</sheetPr>";
    }
    out += "<dimension ref=\"" + dimensionRef(sheet) + "\"/>";
    writeSheetViews(context, out);
    out += "<sheetFormatPr defaultColWidth=\"" + numberText(pixelsToColumnWidth(sheet.defaultColWidth)) +
           "\" defaultRowHeight=\"" + numberText(0.75 * sheet.defaultRowHeight) + "\"/>";
    writeCols(context, out);
    writeSheetData(context, out);
    out += extras.autoFilter;
    writeMergeCells(context, out);
    out += extras.conditionalFormatting + extras.dataValidations;
    if (parts.pageSetupXml.empty()) {
        out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    } else {
        out += parts.pageSetupXml;
    }
    out += parts.legacyDrawing + parts.tableParts + "</worksheet>";
    return out;
}

}  // namespace lumicel::io::xlsx
