/*
 * Builds the XML text of one worksheet part from a sheet of the model. writeWorksheet appends the
 * elements in the order the file format fixes, taking the filter, conditional formats and
 * validations as ready text made up front. Rows come from a merge of two sorted lists, the placed
 * cells and the rows that carry only a height or a hidden mark, and CellWriter turns each cell
 * into its element. The context is shared throughout: styles, shared strings and warnings gather
 * in it, and its filterRef is set before the later steps receive it.
 */
#include "io/xlsx/xlsx_worksheet_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

// Rows and columns count from 1 and both limits are included. Cells and table headers outside
// these bounds are left out of the output.
bool insideSheet(const model::CellKey& key) {
    return key.row >= 1 && key.row <= model::kMaxRows && key.col >= 1 && key.col <= model::kMaxColumns;
}

// Smallest range around the stored cells: B2 and D5 give "B2:D5", a lone C3 gives "C3", and a
// sheet without cells gives "A1".
std::string dimensionRef(const model::Sheet& sheet) {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    for (const auto& [key, cell] : sheet.cells) {
        if (!insideSheet(key)) continue;
        // Row 0 marks that no cell has been seen yet; it cannot clash with a real row, because
        // insideSheet admits rows from 1 up.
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
    // Zero stands for "no row", and the caller skips it. A key such as " 12px" gives 12, while
    // "px12" gives 0.
    if (i >= key.size() || key[i] < '0' || key[i] > '9') return 0;
    std::int64_t row = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        row = row * 10 + (key[i] - '0');
        // Stopping here keeps the next multiplication by ten far inside 64 bits, however many
        // digits the key has.
        if (row >= 2147483648LL) return 0;
    }
    return row <= model::kMaxRows ? static_cast<int>(row) : 0;
}

void appendInt(std::string& out, std::int64_t value) {
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not looked at.
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Shortest round-trip text; the caller has checked that it is finite.
void appendNumber(std::string& out, double value) {
    // Negative zero also compares equal to 0 and would otherwise come out as "-0".
    if (value == 0) {
        out += '0';
        return;
    }
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Writes the cells of one sheet. It holds a reference to the context, which must outlive it, and
// remembers the last style used between calls.
class CellWriter {
public:
    explicit CellWriter(WorksheetWriteContext& context) : context(context) {}

    // The start tag is left open after the reference and style, so each branch below must finish
    // the element itself, either with a value, with a formula alone or as an empty element.
    void write(std::string& out, int row, int col, const model::Cell& cell) {
        const std::string formula = formulaElement(cell);
        out += "<c r=\"";
        out += model::columnLetters(col);
        appendInt(out, row);
        out += '"';
        const std::size_t style = styleOf(cell);
        // Style 0 is what a cell has when the attribute is absent, so leaving it out shortens the
        // file without changing the look.
        if (style != 0) {
            out += " s=\"";
            appendInt(out, static_cast<std::int64_t>(style));
            out += '"';
        }
        // The value is examined apart from the kind because the two can disagree, as in a number
        // cell that holds "hola".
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
        // A table's header cell has to show the same text as its column name. With the name
        // "Total", a cell holding the number 5 is written as the text "Total" in the old style; a
        // boolean or error cell is replaced even if its stored text matches.
        const std::string* text = std::get_if<std::string>(&cell.value);
        const bool showsName = text && *text == name &&
                               (cell.kind == model::CellKind::String || cell.kind == model::CellKind::Number ||
                                cell.kind == model::CellKind::Empty || cell.kind == model::CellKind::Date);
        if (showsName) return write(out, row, col, cell);
        // Only the style is carried over: the replacement has no formula, so nothing can
        // recalculate to a text other than the name.
        model::Cell header;
        header.kind = model::CellKind::String;
        header.value = name;
        header.style = cell.style;
        write(out, row, col, header);
    }

private:
    std::size_t styleOf(const model::Cell& cell) {
        // The date flag is part of the key because one model style can need two file styles, one
        // for date cells and one for the others. Negative style numbers count as style 0.
        const std::pair<int, bool> key{std::max(cell.style, 0), cell.kind == model::CellKind::Date};
        // Neighbouring cells often share a style, and this test spares them the map lookup.
        if (lastStyle && lastStyle->first == key) return lastStyle->second;
        auto found = context.styleCache.find(key);
        if (found == context.styleCache.end()) {
            const std::size_t index = styleIndex(
                *context.styles, context.sheet->styles.style(static_cast<std::size_t>(key.first)), key.second);
            found = context.styleCache.emplace(key, index).first;
        }
        lastStyle = std::make_pair(key, found->second);
        return found->second;
    }

    // Gives the whole formula element, or empty text for a cell without a formula; the writers
    // below use that emptiness as their test.
    std::string formulaElement(const model::Cell& cell) const {
        if (!cell.formula || cell.formula->empty()) return {};
        // Sheets are renamed while the formula is still in the model's dialect, and only then is
        // it translated. The result must stay alive as long as the view taken of it below.
        const std::string native = renameSheetsInFormula(*cell.formula, context.sheetRenames);
        std::string_view text = native;
        // The file format stores formulas without the leading equals sign.
        if (text.front() == '=') text.remove_prefix(1);
        return "<f>" + xml::escape(formulaToXlsx(text, nullptr), false) + "</f>";
    }

    static std::string_view booleanText(const model::CellValue& value) {
        if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
        // NaN counts as false, like 0; 2.5 gives "1".
        if (const double* number = std::get_if<double>(&value)) return *number == 0 || std::isnan(*number) ? "0" : "1";
        if (const std::string* text = std::get_if<std::string>(&value)) return text->empty() || *text == "0" ? "0" : "1";
        return "0";
    }

    // Ends the start tag and leaves the value element open for the caller. The formula goes first
    // because the format wants it ahead of the value, and an empty type omits the attribute, which
    // makes the cell numeric.
    static void open(std::string& out, std::string_view type, const std::string& formula) {
        if (!type.empty()) {
            out += " t=\"";
            out += type;
            out += '"';
        }
        out += '>';
        out += formula;
        out += "<v>";
    }

    // The value is appended as it stands, so text from a cell must be escaped before it gets here.
    static void closed(std::string& out, std::string_view type, const std::string& formula, std::string_view value) {
        open(out, type, formula);
        out += value;
        out += "</v></c>";
    }

    void writeError(std::string& out, const std::string& formula, const std::string& stored) {
        std::string literal = stored.empty() ? std::string("#VALUE!") : escapeCellText(stored);
        // A recognised error is written in the spelling errorText gives, whatever spelling was
        // stored. Unrecognised text is kept in escaped form, and empty text becomes "#VALUE!".
        if (std::optional<formula::ErrorCode> code = formula::parseErrorCode(stored)) {
            if (*code == formula::ErrorCode::Circular) {
                // The loader recalculates, so the formula alone is enough.
                if (!formula.empty()) {
                    out += ">" + formula + "</c>";
                    return;
                }
                // Without a formula there is nothing to recalculate, so a general error takes the
                // place of the circular one.
                literal = "#VALUE!";
            } else {
                literal = std::string(formula::errorText(*code));
            }
        }
        closed(out, "e", formula, literal);
    }

    void writeText(std::string& out, const std::string& formula, const model::CellValue& value) {
        // A formula's text result stays inside the cell as type "str". It does not enter the
        // shared strings, which serve plain text only.
        if (!formula.empty()) {
            std::string text;
            if (const std::string* stored = std::get_if<std::string>(&value)) text = escapeCellText(*stored);
            else if (const double* number = std::get_if<double>(&value)) text = cellNumberText(*number);
            else if (const bool* flag = std::get_if<bool>(&value)) text = *flag ? "1" : "";
            return closed(out, "str", formula, text);
        }
        const std::string* stored = std::get_if<std::string>(&value);
        // With no text to show, the element still carries the cell's position and style.
        if (!stored || stored->empty()) {
            out += "/>";
            return;
        }
        open(out, "s", formula);
        // The cell holds the index of its text in the shared table, not the text, so equal texts
        // can share one entry.
        appendInt(out, static_cast<std::int64_t>(context.strings->add(*stored)));
        out += "</v></c>";
    }

    static void writePlain(std::string& out, const std::string& formula, const model::CellValue& value) {
        // Infinity and NaN have no numeric form in the file. They fall through to the end, where a
        // formula is written without a value and a plain cell becomes empty.
        if (const double* number = std::get_if<double>(&value); number && std::isfinite(*number)) {
            open(out, "", formula);
            appendNumber(out, *number);
            out += "</v></c>";
            return;
        }
        if (const bool* flag = std::get_if<bool>(&value)) return closed(out, "", formula, *flag ? "1" : "0");
        if (!formula.empty()) {
            out += ">" + formula + "</c>";
            return;
        }
        out += "/>";
    }

    WorksheetWriteContext& context;
    // Style key and file index of the previous cell; unset until the first one is written.
    std::optional<std::pair<std::pair<int, bool>, std::size_t>> lastStyle;
};

using HeaderNames = std::unordered_map<std::int64_t, const std::string*>;
using PlacedCell = std::pair<model::CellKey, const model::Cell*>;

// Packs a position into one number with the column in the low 16 bits: row 3, column 2 gives 3 *
// 65536 + 2 = 196610. The column must fit in those bits for placedCells to unpack it again.
std::int64_t positionKey(int row, int col) { return static_cast<std::int64_t>(row) << 16 | col; }

// The cells in row order, with the table header positions that hold none.
std::vector<PlacedCell> placedCells(const model::Sheet& sheet, const HeaderNames& headers) {
    // The entries point into the sheet's own cells, so the sheet must not change while the list is
    // in use.
    std::vector<PlacedCell> cells;
    cells.reserve(sheet.cells.size() + headers.size());
    bool ordered = true;
    for (const auto& [key, cell] : sheet.cells) {
        if (!insideSheet(key)) continue;
        if (!cells.empty() && !(cells.back().first < key)) ordered = false;
        cells.emplace_back(key, &cell);
    }
    for (const auto& [position, name] : headers) {
        const model::CellKey key{static_cast<int>(position >> 16), static_cast<int>(position & 0xFFFF)};
        // A header with a stored cell is in the list already, and adding it again would write the
        // cell twice. For the others the null pointer says that nothing is stored.
        if (sheet.findCell(key.row, key.col)) continue;
        cells.emplace_back(key, nullptr);
        ordered = false;
    }
    // Readers store row by row, so the sort is usually skipped.
    if (!ordered) {
        std::sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) { return a.first < b.first; });
    }
    return cells;
}

void writeSheetData(WorksheetWriteContext& context, std::string& out) {
    const model::Sheet& sheet = *context.sheet;
    // Table header cells show their column's name, stored or not.
    HeaderNames headers;
    for (const TableHeaderCell& header : context.parts->tableHeaders) {
        // If two headers claim one position, the first keeps it. The map points at names owned by
        // the sheet parts, which therefore have to outlive it.
        if (insideSheet({header.row, header.col})) headers.emplace(positionKey(header.row, header.col), &header.name);
    }
    const std::vector<PlacedCell> cells = placedCells(sheet, headers);
    std::map<int, double> heights;
    for (const auto& [key, pixels] : sheet.rowHeights) {
        // Different keys can mean the same row, such as "3" and " 3"; the one visited last sets
        // the height.
        if (const int row = rowOfHeightKey(key); row >= 1) heights[row] = pixels;
    }
    // Rows that need an element for their height or hidden mark even when they hold no cells.
    std::vector<int> bareRows;
    bareRows.reserve(heights.size() + sheet.hiddenRows.size());
    for (const auto& entry : heights) bareRows.push_back(entry.first);
    for (int row : sheet.hiddenRows) {
        if (row >= 1 && row <= model::kMaxRows) bareRows.push_back(row);
    }
    std::sort(bareRows.begin(), bareRows.end());
    // A row with a height that is also hidden was added twice, and a repeated entry would produce
    // a second element for the same row.
    bareRows.erase(std::unique(bareRows.begin(), bareRows.end()), bareRows.end());

    CellWriter writer(context);
    const model::Cell blank;
    out += "<sheetData>";
    std::size_t next = 0, nextBare = 0;
    while (next < cells.size() || nextBare < bareRows.size()) {
        // Once the cells run out, a row number past the last valid one lets the remaining bare
        // rows win the comparison.
        int row = next < cells.size() ? cells[next].first.row : model::kMaxRows + 1;
        // On a tie the bare entry is used up and the row's cells follow in the same element. Cells
        // in rows 2 and 5 with bare rows 3 and 5 thus give rows 2, 3 and 5.
        if (nextBare < bareRows.size() && bareRows[nextBare] <= row) row = bareRows[nextBare++];
        out += "<row r=\"";
        appendInt(out, row);
        out += '"';
        if (!heights.empty()) {
            if (auto height = heights.find(row); height != heights.end()) {
                // Heights go from pixels to points at 96 pixels per inch, so 20 pixels become 15.
                out += " ht=\"" + numberText(0.75 * height->second) + "\" customHeight=\"1\"";
            }
        }
        if (!sheet.hiddenRows.empty() && sheet.hiddenRows.count(row)) out += " hidden=\"1\"";
        if (next >= cells.size() || cells[next].first.row != row) {
            out += "/>";
            continue;
        }
        out += '>';
        for (; next < cells.size() && cells[next].first.row == row; ++next) {
            const auto& [key, cell] = cells[next];
            const auto header = headers.empty() ? headers.end() : headers.find(positionKey(key.row, key.col));
            if (header == headers.end()) {
                // The pointer is not null here: placedCells stores null only for positions that
                // are in the header map, and those take the other branch.
                writer.write(out, key.row, key.col, *cell);
            } else {
                writer.writeHeader(out, key.row, key.col, cell ? *cell : blank, *header->second);
            }
        }
        out += "</row>";
    }
    out += "</sheetData>";
}

void writeMergeCells(WorksheetWriteContext& context, std::string& out) {
    std::vector<std::string> refs = exportableMergedRanges(context.sheet->merged.items(), context.warnings);
    // The format does not allow an empty list of merges, so the element is dropped when no range
    // remains.
    if (refs.empty()) return;
    out += "<mergeCells count=\"" + std::to_string(refs.size()) + "\">";
    for (const std::string& ref : refs) out += "<mergeCell ref=\"" + ref + "\"/>";
    out += "</mergeCells>";
}

// Cuts the range out of the finished filter XML: ref="A1:C9" gives A1:C9. The 5 is the length of
// the text searched for, and empty text means there is no filter.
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
        // Two ranges share a cell when both their rows and their columns meet, edges included. A
        // filter on A1:C10 overlaps a table on C10:E20 through C10 alone, but not one on D1:E5.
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
    std::string text;
    appendNumber(text, value);
    return text;
}

std::string writeWorksheet(WorksheetWriteContext& context) {
    const model::Sheet& sheet = *context.sheet;
    const SheetParts& parts = *context.parts;
    // Made before any output because the filter may still have to be withdrawn, and its range is
    // recorded in the context for the steps that follow.
    WorksheetExtrasXml extras =
        writeWorksheetExtras(sheet, *context.styles, context.warnings, context.options->clock, context.sheetRenames);
    context.filterRef = filterRefOf(extras.autoFilter);
    if (overlapsTable(context.filterRef, parts.tableRanges)) {
        addWarningOnce(context.warnings, "El autofiltro de la hoja se superpone a una tabla; se exporta solo el de la tabla");
        // The XML and the recorded range are cleared together so that they keep telling the same
        // story.
        extras.autoFilter.clear();
        context.filterRef.clear();
    }
    std::string out(kXmlDeclaration);
    // A rough guess of 40 bytes per cell, meant to avoid repeated regrowth; the text may still
    // grow past it.
    out.reserve(sheet.cells.size() * 40 + 1024);
    out += "<worksheet xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" xmlns:r=\"" +
           std::string(kRelationshipsNamespace) + "\">";
    const bool hasTab = sheet.tabColor && !sheet.tabColor->empty();
    // The tab colour must precede the page setup properties inside this element, which is written
    // only if at least one of them exists.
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
    // The order from here to the end is set by the worksheet schema: filter, merges, conditional
    // formats, validations, page settings, drawing, tables. Spreadsheet programs may reject a file
    // that changes it.
    out += extras.autoFilter;
    writeMergeCells(context, out);
    out += extras.conditionalFormatting + extras.dataValidations;
    // The sheet's own page settings replace the default margins as a whole; the two are not
    // combined.
    if (parts.pageSetupXml.empty()) {
        out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    } else {
        out += parts.pageSetupXml;
    }
    out += parts.legacyDrawing + parts.tableParts + "</worksheet>";
    return out;
}

}  // namespace lumicel::io::xlsx
