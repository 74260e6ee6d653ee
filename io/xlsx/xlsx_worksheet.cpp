/*
 * Turns the parsed tree of one worksheet part into a model sheet. readWorksheet applies the tab
 * colour, views, default sizes and columns, hands the rows to RowReader, and finishes with merges,
 * conditional formats, validations and the filter. RowReader goes through rows and cells in
 * document order, because an implied position and a shared formula both depend on what came
 * before. Cell and text totals live in the caller's ImportTotals and run on from sheet to sheet. A
 * breached limit comes back as a message and leaves the sheet partly filled.
 */
#include "io/xlsx/xlsx_worksheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/iso_date_time.h"
#include "core/unicode.h"
#include "io/text/import_sheet.h"
#include "io/xlsx/xlsx_extras_import.h"
#include "io/xlsx/xlsx_shared_strings.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr std::string_view kCutWarning = "Textos de más de 32.767 caracteres recortados";

// The formula a shared group is copied from. Its row and column are kept because a dependent
// cell's text is the master's shifted by the distance between the two.
struct SharedMaster {
    std::string text;  // native, without "="
    int row = 0;
    int col = 0;
    // False when the converted text is longer than kMaxSharedFormulaUnits; dependents then keep
    // only their values.
    bool shared = true;
};

// Counts from the UTF-8 bytes without decoding. Each byte that isn't a continuation adds one, and
// a lead byte from 0xF0 adds a second, since a four-byte sequence needs a surrogate pair: "é"
// gives 1, an emoji of four bytes gives 2.
std::size_t utf16Units(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

// Reads as much of the start as forms a number, so "12abc" gives 12. Text with no number in front,
// or one out of range, gives 0.
double leadingNumber(std::string_view text) {
    text = trimXmlSpace(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars accepts "inf" and "nan", hence the finiteness test.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

// Columns min to max, 1-based and inclusive. A span with an empty width still claims its columns,
// so an earlier span can't show through.
struct ColumnSpan {
    int min;
    int max;
    std::optional<int> width;
};

// The first column at or after `c` that no later span has given a width.
int nextUnsized(std::vector<int>& next, int c) {
    // A column that points to itself is still free. The second loop points every column on the
    // path straight at the one found, so later lookups skip the filled stretch in one step.
    int root = c;
    while (next[static_cast<std::size_t>(root)] != root) root = next[static_cast<std::size_t>(root)];
    while (next[static_cast<std::size_t>(c)] != root) c = std::exchange(next[static_cast<std::size_t>(c)], root);
    return root;
}

// Linear in the elements whatever their overlaps: hidden spans are counted
// through a difference array, and widths are laid from the last span back,
// each column once, since the last span to name a column sets its width.
void readColumns(const xml::Node& root, model::Sheet& sheet) {
    const xml::Node* cols = root.child("cols");
    if (cols == nullptr) return;
    std::vector<ColumnSpan> spans;
    // Two extra slots: index 0 is unused, and a span ending at the last column writes its
    // decrement one past it.
    std::vector<int> hiddenDelta(kMaxColumns + 2, 0);
    bool anyHidden = false;
    for (const xml::Node* col : cols->children("col")) {
        if (!col->attribute("min") || !col->attribute("max")) continue;
        const int min = intAttribute(*col, "min");
        const int max = std::min(intAttribute(*col, "max"), kMaxColumns);
        // The width of the span is measured after the clamp: 16200 to 20000 becomes 16200 to 16384
        // and is kept, while one of more than 256 columns is skipped whole.
        if (min < 1 || min > max || max - min > 255) continue;
        if (attributeFlag(*col, "hidden")) {
            ++hiddenDelta[static_cast<std::size_t>(min)];
            --hiddenDelta[static_cast<std::size_t>(max) + 1];
            anyHidden = true;
        }
        if (const auto width = parseNumberAttribute(col->attributeValue("width")))
            spans.push_back({min, max, columnWidthToPixels(*width)});
    }
    if (anyHidden) {
        // The running sum is the number of hidden spans covering c. A span 2 to 4 adds 1 at 2 and
        // takes it away at 5, so 2, 3 and 4 are hidden.
        int depth = 0;
        for (int c = 1; c <= kMaxColumns; ++c)
            if ((depth += hiddenDelta[static_cast<std::size_t>(c)]) > 0) sheet.hiddenCols.insert(sheet.hiddenCols.end(), c);
    }
    if (spans.empty()) return;
    // Slot kMaxColumns + 1 never receives a width, so it stays its own root and ends every search
    // past the last column.
    std::vector<int> next(kMaxColumns + 2);
    for (std::size_t c = 0; c < next.size(); ++c) next[c] = static_cast<int>(c);
    std::vector<std::optional<int>> widths(kMaxColumns + 1);
    // With 1 to 5 followed by 3 to 4, the later span fills 3 and 4 first; the earlier one then
    // fills 1 and 2 and jumps from there to 5.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        for (int c = nextUnsized(next, span->min); c <= span->max; c = nextUnsized(next, c)) {
            widths[static_cast<std::size_t>(c)] = span->width;
            next[static_cast<std::size_t>(c)] = c + 1;
        }
    for (int c = 1; c <= kMaxColumns; ++c)
        if (const auto& width = widths[static_cast<std::size_t>(c)]) sheet.colWidths[model::columnLetters(c)] = *width;
}

// Reads the rows of one sheet. The style ids and shared masters it remembers belong to that sheet,
// so each sheet needs its own reader, and the constructor's arguments must outlive it.
class RowReader {
public:
    RowReader(model::Sheet& sheet, const WorksheetContext& context, ImportTotals& totals, WarningList& warnings)
        : sheet_(sheet), context_(context), totals_(totals), warnings_(warnings),
          styleCache_(context.styles->xfStyles.size(), -1) {}

    std::optional<std::string> readRows(const xml::Node& sheetData) {
        for (const xml::Node* row : sheetData.children("row")) {
            // A row without "r" follows the last valid one: after row 5 it is row 6. An invalid
            // number doesn't move that position.
            int number = previousRow_ + 1;
            if (row->attribute("r")) number = intAttribute(*row, "r");
            const bool valid = number >= 1 && number <= kMaxRows;
            if (valid) {
                // "ht" counts only when the row is flagged as having a custom height; otherwise
                // the row keeps the default.
                if (attributeFlag(*row, "customHeight"))
                    if (const auto height = parseNumberAttribute(row->attributeValue("ht")))
                        sheet_.rowHeights[std::to_string(number)] = pointsToPixels(*height);
                if (attributeFlag(*row, "hidden")) sheet_.hiddenRows.insert(number);
                previousRow_ = number;
            }
            int column = 0;
            // Cells of a row with an invalid number are read with row 0, so only those carrying
            // their own address survive. The column is passed by reference, as each cell continues
            // from the previous one.
            for (const xml::Node* cell : row->children("c"))
                if (auto error = readCell(*cell, valid ? number : 0, column)) return error;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> readCell(const xml::Node& cell, int rowNumber, int& column) {
        // Both counters rise before a cell can be dropped, so blank and misplaced cells use up the
        // limits too.
        if (++cellCount_ > context_.maxCells)
            return "La hoja \"" + sheet_.name + "\" supera el límite de " + groupThousands(context_.maxCells) +
                   " celdas; importación abortada";
        if (++totals_.cells > totals_.maxCells)
            return "El libro supera el límite de " + groupThousands(totals_.maxCells) + " celdas; importación abortada";
        // By default a cell stands right of the previous one, and a readable "r" overrides both
        // row and column. References A1, none, F1, none give columns 1, 2, 6 and 7.
        ++column;
        int row = rowNumber;
        bool ownAddress = false;
        if (const auto reference = cell.attribute("r")) {
            const auto address = model::parseCellAddressChecked(*reference);
            if (const auto* parsed = std::get_if<model::CellAddress>(&address)) {
                row = parsed->row;
                column = parsed->col;
                ownAddress = true;
            }
        }
        // No usable position: the cell is skipped and reading goes on, since an empty result isn't
        // an error.
        if (column > kMaxColumns || (!ownAddress && row == 0)) return std::nullopt;

        const int formatIndex = intAttribute(cell, "s");
        const int style = styleId(formatIndex);
        std::optional<std::string> formula = readFormula(cell, row, column);
        model::Cell stored = readValue(cell, formatIndex, style);
        stored.formula = std::move(formula);
        // A blank cell is worth storing only for its formula or for a style other than 0.
        if (stored.kind == model::CellKind::Empty && !stored.formula && style == 0) return std::nullopt;
        // Counts UTF-8 bytes of formula and text. The limit is tested before setCell, so the cell
        // that exceeds it isn't stored.
        std::uint64_t bytes = stored.formula ? stored.formula->size() : 0;
        if (const auto* text = std::get_if<std::string>(&stored.value)) bytes += text->size();
        totals_.textBytes += bytes;
        if (totals_.textBytes > totals_.maxTextBytes)
            return std::string("El libro supera el límite de 1 GiB de texto en celdas; importación abortada");
        sheet_.setCell(row, column, std::move(stored));
        return std::nullopt;
    }

    // Maps a format index of the file to the sheet's own style id. The first use interns the
    // format and later ones take the cached id; an index out of range gets style 0.
    int styleId(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= styleCache_.size()) return 0;
        int& cached = styleCache_[static_cast<std::size_t>(index)];
        if (cached < 0)
            cached = static_cast<int>(sheet_.styles.intern(context_.styles->xfStyles[static_cast<std::size_t>(index)]));
        return cached;
    }

    std::string imported(std::string_view text) { return importFormula(text, warnings_, context_.renames); }

    std::optional<std::string> readFormula(const xml::Node& cell, int row, int column) {
        const xml::Node* f = cell.child("f");
        if (f == nullptr) return std::nullopt;
        const std::string text = f->textContent();
        const auto kind = f->attribute("t");
        if (kind == "shared") {
            const std::string index(f->attribute("si").value_or(""));
            // Text marks the master of the group. A later master with the same index replaces it
            // for the cells that follow, so a dependent must come after its master.
            if (!text.empty()) {
                std::string converted = imported(text);
                // Length is taken after conversion and without "=". A master over the limit still
                // keeps its own formula.
                const bool shared = utf16Units(converted) <= kMaxSharedFormulaUnits;
                std::string formula = "=" + converted;
                // The text is moved here, so the cell's formula has to be built first.
                masters_[index] = SharedMaster{std::move(converted), row, column, shared};
                return formula;
            }
            const auto master = masters_.find(index);
            if (master == masters_.end()) {
                warnings_.add("Fórmula compartida sin maestro: celda importada solo con su valor");
                return std::nullopt;
            }
            if (!master->second.shared) {
                warnings_.add(
                    "Fórmula compartida de más de 8.192 caracteres: las celdas que la comparten se importan solo con su valor");
                return std::nullopt;
            }
            // A master in B2 and a cell in C5 give a shift of 3 rows and 1 column.
            return shiftSharedFormula(master->second.text, row - master->second.row, column - master->second.col);
        }
        // Only adds the warning; the text is then read like that of a plain formula.
        if (kind == "array") warnings_.add("Fórmulas de matriz importadas como fórmulas normales");
        if (text.empty()) return std::nullopt;
        return "=" + imported(text);
    }

    std::string cellText(std::string text) {
        if (cutCellText(text)) warnings_.add(std::string(kCutWarning));
        return text;
    }

    // The "t" attribute chooses the reading. A missing or unrecognised type falls through to the
    // end and is read as a number.
    model::Cell readValue(const xml::Node& cell, int formatIndex, int style) {
        const xml::Node* v = cell.child("v");
        const std::optional<std::string> value = v != nullptr ? std::optional(v->textContent()) : std::nullopt;
        const std::string_view type = cell.attribute("t").value_or("");
        if (type == "s") {
            const std::vector<std::string>& strings = *context_.sharedStrings;
            // A missing value becomes -1 and so takes the same path as an index out of range.
            const int index = value ? parseIntAttribute(*value) : -1;
            if (index >= 0 && static_cast<std::size_t>(index) < strings.size())
                return model::Cell::makeString(strings[static_cast<std::size_t>(index)], style);
            // Silent when the shared strings couldn't be read, as every such cell would otherwise
            // raise the warning.
            if (value && context_.sharedStringsRead) warnings_.add("Celdas con un texto compartido inexistente: se importan vacías");
            return model::Cell::makeString("", style);
        }
        if (type == "str") return model::Cell::makeString(cellText(value ? decodeEscapes(*value) : ""), style);
        if (type == "inlineStr") {
            const xml::Node* is = cell.child("is");
            return model::Cell::makeString(cellText(is != nullptr ? inlineStringText(*is) : ""), style);
        }
        if (type == "b") return model::Cell::makeBoolean(value == "1" || value == "true", style);
        if (type == "e") return model::Cell::makeError(value.value_or("#VALUE!"), style);
        if (type == "d") {
            // Remains a Date cell, so readCell doesn't discard it as empty even in style 0.
            if (!value) return model::Cell{model::CellKind::Date, style, {}, std::nullopt};
            if (const auto serial = core::parseIsoDateTime(*value)) return model::Cell::makeDate(*serial, style);
            return model::Cell::makeString(cellText(*value), style);
        }
        if (!value || value->empty()) return model::Cell::makeEmpty(style);
        // The whole value is tried as a number first, then its leading part.
        const double number = parseNumberAttribute(*value).value_or(leadingNumber(*value));
        const auto& isDate = context_.styles->xfIsDate;
        // Dates are stored as plain serials; only the cell's format tells them from numbers. In
        // the 1904 system serial 0 is 1 January 1904, which is 1462 in the 1900 system, hence the
        // shift.
        if (formatIndex >= 0 && static_cast<std::size_t>(formatIndex) < isDate.size() &&
            isDate[static_cast<std::size_t>(formatIndex)])
            return model::Cell::makeDate(context_.date1904 ? number + 1462 : number, style);
        return model::Cell::makeNumber(number, style);
    }

    model::Sheet& sheet_;
    const WorksheetContext& context_;
    ImportTotals& totals_;
    WarningList& warnings_;
    // Style id by format index; -1 means not interned yet.
    std::vector<int> styleCache_;
    // Masters by the text of their "si" attribute.
    std::unordered_map<std::string, SharedMaster> masters_;
    std::int64_t cellCount_ = 0;
    // Last valid row number; starting at 0 makes a first row without "r" row 1.
    int previousRow_ = 0;
};

}  // namespace

bool cutCellText(std::string& text) {
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so a text short enough in bytes needs
    // no count.
    if (text.size() <= kMaxCellTextUnits || utf16Units(text) <= kMaxCellTextUnits) return false;
    text = core::utf32ToUtf8(truncateToUtf16Units(core::utf8ToUtf32(text), kMaxCellTextUnits));
    return true;
}

// The context's pointers are dereferenced without a test, so the caller sets styles, sharedStrings
// and themeColors before the call.
std::optional<std::string> readWorksheet(const xml::Node& root, model::Sheet& sheet, const WorksheetContext& context,
                                         ImportTotals& totals, WarningList& warnings) {
    if (const xml::Node* properties = root.child("sheetPr"))
        if (const xml::Node* tab = properties->child("tabColor"))
            if (auto color = readColor(*tab, *context.themeColors)) sheet.tabColor = std::move(*color);
    readSheetViews(root, sheet);
    if (const xml::Node* format = root.child("sheetFormatPr")) {
        if (const auto width = parseNumberAttribute(format->attributeValue("defaultColWidth")))
            sheet.defaultColWidth = columnWidthToPixels(*width);
        if (const auto height = parseNumberAttribute(format->attributeValue("defaultRowHeight")))
            sheet.defaultRowHeight = pointsToPixels(*height);
    }
    readColumns(root, sheet);
    if (const xml::Node* sheetData = root.child("sheetData")) {
        // One reservation for the whole store, bounded by the limit rather than by any claimed area.
        std::int64_t cells = 0;
        // Counts every element inside a row, cell or not, as an upper estimate for the
        // reservation.
        for (const xml::Node& row : sheetData->children())
            for (const xml::Node& cell : row.children()) cells += cell.kind() == xml::NodeKind::Element ? 1 : 0;
        sheet.cells.reserve(static_cast<std::size_t>(std::min(cells, context.maxCells)));
        RowReader reader(sheet, context, totals, warnings);
        // Returns before merges and extras are read.
        if (auto error = reader.readRows(*sheetData)) return error;
    }
    if (const xml::Node* merges = root.child("mergeCells"))
        for (const xml::Node* merge : merges->children("mergeCell")) {
            // Upper case and trimmed, so " a1:b2 " is stored as "A1:B2"; a blank reference is
            // dropped.
            std::string ref = toUpperAscii(trimXmlSpace(merge->attributeValue("ref")));
            if (!ref.empty()) sheet.merged.push_back(std::move(ref));
        }
    WorksheetExtras extras =
        readWorksheetExtras(root, RuleContext{&context.styles->dxfs, context.themeColors, context.renames}, warnings);
    sheet.conditionalFormatting = std::move(extras.conditionalFormats);
    sheet.dataValidations = std::move(extras.dataValidations);
    sheet.autofilter = std::move(extras.autofilter);
    return std::nullopt;
}

}  // namespace lumicel::io::xlsx
