#include "io/xlsx/xlsx_worksheet_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "formula/reference_rewriting.h"
#include "formula/value.h"
#include "io/package/formula_dialect.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/xlsx_merged_ranges.h"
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
        std::string native = *cell.formula;
        if (context.sheetRenames && native.find('!') != std::string::npos) {
            for (const auto& [oldName, newName] : *context.sheetRenames) {
                native = formula::renameSheetInFormula(native, oldName, newName, formula::FormulaLocale::Spanish);
            }
        }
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

void writeSheetData(WorksheetWriteContext& context, std::string& out) {
    const model::Sheet& sheet = *context.sheet;
    std::map<int, std::vector<std::pair<int, const model::Cell*>>> rows;
    for (const model::CellKey& key : sheet.sortedCellKeys()) {
        if (!insideSheet(key)) continue;
        rows[key.row].emplace_back(key.col, sheet.findCell(key.row, key.col));
    }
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
        for (const auto& [col, cell] : found->second) cells.write(out, row, col, *cell);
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
    writeMergeCells(context, out);
    if (parts.pageSetupXml.empty()) {
        out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    } else {
        out += parts.pageSetupXml;
    }
    out += parts.legacyDrawing + parts.tableParts + "</worksheet>";
    return out;
}

}  // namespace lumicel::io::xlsx
