/*
 * Turns the row and cell markup of one worksheet into stored heights, hidden rows, values,
 * formulas and styles, counting cells and text against sheet and workbook limits on the way.
 * startRow sets the row that cells without an address fall into; readCell then counts, places,
 * reads, styles and stores one cell. applyRows and storeCells do the same for batches read
 * elsewhere. Both roads share the counters, the style cache and the last row number, so calls have
 * to follow the order of the sheet. An engaged string result is the error that ends the import.
 */
#include "io/xlsx/read/xlsx_cell_reader.h"

#include <charconv>
#include <cmath>
#include <span>
#include <utility>

#include "core/grouped_count.h"
#include "core/iso_date_time.h"
#include "io/text/import_sheet.h"
#include "io/text/text_decoding.h"
#include "io/xlsx/read/xlsx_number_value.h"
#include "model/axis_metrics.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// Counted as kept formulas are: " (N fórmulas)" after the kind.
constexpr std::string_view kDataTableDropped =
    "Fórmula de tabla de datos descartada: sus celdas conservan el valor guardado en el archivo";
// A byte offset into the text above, where the count goes in. The literal has to stay the exact
// opening of that text.
constexpr std::size_t kDataTableDroppedCountAt = std::string_view("Fórmula de tabla de datos").size();

// Reads as much of the front as is a number: "12abc" gives 12, "abc" gives 0. from_chars also
// accepts "inf" and "nan", hence the finite check.
double leadingNumber(std::string_view text) {
    text = trimXmlSpace(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

std::string textBudgetError() { return "El libro supera el límite de 1 GiB de texto en celdas; importación abortada"; }

// A shared string counts in full for each cell that takes it: ten bytes used by three cells count
// as thirty.
std::uint64_t textBytesOf(const model::Cell& cell) {
    std::uint64_t bytes = cell.formula ? cell.formula->size() : 0;
    if (const auto* text = std::get_if<model::Text>(&cell.value)) bytes += text->size();
    return bytes;
}

// A string_view must not be built from a null pointer, so an attribute not written becomes an
// empty optional first.
std::optional<std::string_view> written(const char* value) {
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

// The cell's text made once, cut to what a cell holds.
model::Text cellText(std::string_view text, bool cut, WarningList& warnings) {
    // The result is engaged only when the text had to be shortened. `cut` says the markup was
    // already shortened as it was read, so the loss is said even if what is left fits.
    std::optional<std::string> shorter = cutToCellText(text);
    if (shorter || cut) warnings.add(std::string(kCutTextsWarning), WarningKind::Loss);
    return shorter ? model::Text(*shorter) : model::Text(text);
}

}  // namespace

RowStart readRowStart(const char* number, const char* height, const char* hidden, int previousRow) {
    const int row = number != nullptr ? readIntValue(number) : previousRow + 1;
    RowStart start;
    // Row 0 goes back with neither height nor hidden flag, so nothing of a row outside the sheet
    // is applied.
    if (row < 1 || row > model::kMaxRows) return start;
    start.row = row;
    // A height fitted to the row's text is written without customHeight, and it shows all the same.
    if (height != nullptr)
        if (const auto points = readNumberValue(height)) start.height = model::pointsToWholePixels(*points);
    start.hidden = parseBoolAttribute(written(hidden));
    return start;
}

// The match is exact and case-sensitive.
CellType cellTypeOf(std::string_view type) {
    if (type == "s") return CellType::SharedString;
    if (type == "inlineStr") return CellType::InlineString;
    if (type == "str") return CellType::FormulaString;
    if (type == "b") return CellType::Boolean;
    if (type == "e") return CellType::Error;
    if (type == "d") return CellType::Date;
    return CellType::Number;
}

FormulaKind formulaKindOf(std::string_view kind) {
    if (kind == "shared") return FormulaKind::Shared;
    if (kind == "array") return FormulaKind::Array;
    if (kind == "dataTable") return FormulaKind::DataTable;
    return FormulaKind::Normal;
}

// One object serves cell after cell, so a field added to the struct has to be reset here too, or
// its value leaks into the next cell.
void CellMarkup::clear() {
    hasReference = false;
    address.reset();
    invalidReference.clear();
    formatIndex = 0;
    type = CellType::Number;
    hasValue = false;
    value.clear();
    hasFormula = false;
    formula.clear();
    formulaCut = false;
    formulaKind = FormulaKind::Normal;
    formulaIndex.clear();
    formulaRange.clear();
    hasInline = false;
    inlineText.clear();
    inlineFormatted = false;
    textCut = false;
}

// hasReference set while address stays empty is how readCell tells a bad address from a missing
// one.
void CellMarkup::setReference(std::string_view reference) {
    hasReference = true;
    const auto parsed = model::parseCellAddressChecked(reference);
    if (const auto* valid = std::get_if<model::CellAddress>(&parsed)) {
        address = *valid;
        return;
    }
    // Enough to find the cell by in a warning.
    constexpr std::size_t kShownBytes = 40;
    // The cut falls back to a whole character: if a two-byte character straddles the 40th byte, 39
    // bytes are kept.
    invalidReference.assign(reference.substr(0, completeUtf8Length(reference.substr(0, kShownBytes))));
    if (invalidReference.size() < reference.size()) invalidReference += "…";
}

// The sheet, context, totals and warnings are held by reference and must outlive the reader. The
// cache has one slot per format of the file, where -1 means not yet interned.
CellReader::CellReader(model::Sheet& sheet, const WorksheetContext& context, ImportTotals& totals,
                       WarningList& warnings)
    : sheet_(sheet), context_(context), totals_(totals), warnings_(warnings),
      styleCache_(context.styles->xfStyles.size(), -1) {}

void CellReader::startRow(const char* number, const char* height, const char* hidden) {
    const RowStart start = readRowStart(number, height, hidden, previousRow_);
    // Cells without an address count on from here, so the first one lands in column 1.
    column_ = 0;
    rowNumber_ = start.row;
    // The rows after one outside the sheet count on from the last row inside it.
    if (rowNumber_ == 0) {
        // Kept for the warning readCell gives if a cell has to be dropped for want of a row.
        // previousRow_ stays as it was.
        rowWritten_ = number != nullptr ? number : std::to_string(previousRow_ + 1);
        return;
    }
    applyRow(start);
}

RowExtras readRowExtras(const char* outlineLevel, const char* customFormat, const char* style) {
    RowExtras extras;
    extras.outlined = outlineLevel != nullptr && readIntValue(outlineLevel) > 0;
    // A style counts only when customFormat is true and its index is above 0, as format 0 is the
    // default.
    if (customFormat != nullptr && parseBoolAttribute(std::string_view(customFormat)) && style != nullptr)
        if (const int index = readIntValue(style); index > 0) extras.style = index;
    return extras;
}

// Nothing is stored here; what is lost is only warned about. A row style that setsStyle does not
// confirm loses nothing and is passed over.
void CellReader::dropRowExtras(RowExtras extras) {
    if (extras.outlined) warnDropped(outlineWarned_, std::string(kOutlineLevelsDropped));
    if (extras.style && setsStyle(*context_.styles, *extras.style))
        warnDropped(rowStyleWarned_, std::string(kLineStylesDropped));
}

void CellReader::warnDroppedFormatting(DroppedFormatting dropped) {
    if (dropped.patternFill) warnDropped(patternFillWarned_, "rellenos con trama importados como rellenos sólidos");
    if (dropped.script) warnDropped(scriptWarned_, "superíndices y subíndices descartados");
}

// The row number becomes the map's text key. Sixteen characters hold any 32-bit int, and
// `row.height` must be engaged, as it is dereferenced unchecked.
void setRowHeight(model::SizeMap& heights, const RowStart& row) {
    char number[16];
    const auto written = std::to_chars(number, number + sizeof number, row.row);
    heights.setSize(std::string_view(number, static_cast<std::size_t>(written.ptr - number)), *row.height);
}

void CellReader::applyRow(const RowStart& row) {
    if (row.height) setRowHeight(sheet_.rowHeights, row);
    if (row.hidden) sheet_.hiddenRows.insert(row.row);
    previousRow_ = row.row;
}

// The rows must lie inside the sheet: a number 0 would reset previousRow_ and misplace later rows
// that have no number of their own. On return `heights` is empty.
void CellReader::applyRows(std::span<const RowStart> rows, model::SizeMap& heights) {
    for (const RowStart& row : rows) {
        if (row.hidden) sheet_.hiddenRows.insert(row.row);
        previousRow_ = row.row;
    }
    model::SizeMap& sized = sheet_.rowHeights;
    while (!heights.empty()) {
        // Extracting and inserting nodes moves them without allocating or copying keys. If the key
        // is already there, the node stays in the handle, which is what the test below looks at.
        auto node = heights.extract(heights.begin());
        const auto at = sized.insert(sized.end(), std::move(node));
        // A row sized before: the later height holds, as it would row by row.
        if (node) at->second = node.mapped();
    }
}

void CellReader::warnDropped(bool& warned, const std::string& what) {
    // Tests and sets the flag in one step, so later calls with the same flag add nothing.
    if (std::exchange(warned, true)) return;
    warnings_.add("Hoja \"" + sheet_.name + "\": " + what, WarningKind::Loss);
}

std::string CellReader::sheetLimitError() const {
    return "La hoja \"" + sheet_.name + "\" supera el límite de " + core::groupThousands(context_.maxCells) +
           " celdas; importación abortada";
}

// Counts first and compares after, so with a limit of 1000 the thousandth cell passes and the next
// one fails. The sheet's own limit is tested before the workbook's.
std::optional<std::string> CellReader::countCell() {
    if (++cellCount_ > context_.maxCells) return sheetLimitError();
    if (++totals_.cells > totals_.maxCells) return workbookCellLimitError(totals_.maxCells);
    return std::nullopt;
}

// Stores a whole batch at once when both cell limits leave room for it. Otherwise storeEach goes
// cell by cell, so that whichever limit is met first, cells or text, gives the error.
std::optional<std::string> CellReader::storeCells(PlacedCells& placed) {
    const auto count = static_cast<std::int64_t>(placed.cells.size());
    // Where a cap is reached, what is said is what the one-thread road says.
    if (cellCount_ + count > context_.maxCells || totals_.cells + count > totals_.maxCells) return storeEach(placed);
    // Cells dropped below as bare still count, just as countCell counts them in readCell.
    cellCount_ += count;
    totals_.cells += count;
    std::uint64_t bytes = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < placed.cells.size(); ++i) {
        auto& [key, cell] = placed.cells[i];
        const CellSource& source = placed.sources[i];
        // The text has to be in place before styleKept, which would take a still empty cell for a
        // bare one and drop it.
        if (source.sharedString >= 0) cell = sharedCell(source.sharedString);
        if (!styleKept(source.formatIndex, cell)) continue;
        bytes += textBytesOf(cell);
        // Closes the gaps left by dropped cells: if the second of three is dropped, the third
        // moves into its slot. `sources` is not compacted, so it goes on being read by the
        // original index `i`.
        if (kept != i) placed.cells[kept] = std::move(placed.cells[i]);
        ++kept;
    }
    // Checked once for the batch and before storing, so a batch that passes the text limit leaves
    // none of its cells in the sheet.
    if (auto error = countTextBytes(bytes)) return error;
    sheet_.setCells(std::span(placed.cells.data(), kept));
    return std::nullopt;
}

// Keeps the order of readCell, counting a cell before its text. Cells ahead of the failing one are
// already in the sheet when the error returns.
std::optional<std::string> CellReader::storeEach(PlacedCells& placed) {
    for (std::size_t i = 0; i < placed.cells.size(); ++i) {
        if (auto error = countCell()) return error;
        auto& [key, cell] = placed.cells[i];
        const CellSource& source = placed.sources[i];
        if (source.sharedString >= 0) cell = sharedCell(source.sharedString);
        if (auto error = keep(key.row, key.col, source.formatIndex, std::move(cell))) return error;
    }
    return std::nullopt;
}

// The index must be one that sharedStringIndex accepted. Style 0 is a placeholder until styleKept
// sets the real one.
model::Cell CellReader::sharedCell(int index) const {
    return model::Cell::makeString(context_.sharedStrings->at(static_cast<std::size_t>(index)), 0);
}

std::optional<std::string> CellReader::readCell(const CellMarkup& cell) {
    // Comes before any check on the address, so cells dropped further down use up the limits too.
    if (auto error = countCell()) return error;
    // A cell whose address cannot be read has no place: it is not put in the next column.
    if (cell.hasReference && !cell.address) {
        warnDropped(badAddressWarned_, "celdas con una dirección no válida descartadas (la primera, \"" +
                                           cell.invalidReference + "\")");
        return std::nullopt;
    }
    ++column_;
    int row = rowNumber_;
    // A cell's own address wins over the row element, even one outside the sheet, and moves the
    // count: after C5, a cell without an address goes to column D.
    if (cell.address) {
        row = cell.address->row;
        column_ = cell.address->col;
    } else if (row == 0) {
        warnDropped(badRowWarned_, "celdas de filas con un número no válido descartadas (la primera fila, \"" +
                                       rowWritten_ + "\")");
        return std::nullopt;
    }
    // Counting on from the last column can run past the edge of the sheet; such a cell has no
    // place.
    if (column_ > model::kMaxColumns) return std::nullopt;

    // The value is read before the formula because an array formula is kept as such only where a
    // value came with it.
    model::Cell stored = readCellValue(cell, context_, warnings_);
    if (cell.hasFormula) {
        std::optional<std::string> formula;
        if (auto error = readFormula(cell, row, column_, !std::holds_alternative<std::monostate>(stored.value), formula))
            return error;
        stored.formula = std::move(formula);
    }
    return keep(row, column_, cell.formatIndex, std::move(stored));
}

// Any formula must already be attached: it keeps an otherwise empty cell from being bare, and its
// text counts against the limit.
std::optional<std::string> CellReader::keep(int row, int column, int formatIndex, model::Cell&& stored) {
    if (!styleKept(formatIndex, stored)) return std::nullopt;
    if (auto error = countTextBytes(textBytesOf(stored))) return error;
    sheet_.setCell(row, column, std::move(stored));
    return std::nullopt;
}

bool CellReader::styleKept(int formatIndex, model::Cell& stored) {
    const bool bare = stored.kind == model::CellKind::Empty && !stored.formula;
    // Writers pad rows with bare cells of the default format: storing them would stretch the used range.
    if (bare && formatIndex == 0) return false;
    stored.style = styleId(formatIndex);
    // An empty cell with a format other than 0 is still dropped if that format interns to the
    // default style, as it would show nothing.
    return !bare || stored.style != 0;
}

std::optional<std::string> CellReader::countTextBytes(std::uint64_t bytes) {
    totals_.textBytes += bytes;
    if (totals_.textBytes > totals_.maxTextBytes) return textBudgetError();
    return std::nullopt;
}

// Interns a format at its first use, so formats used by no stored cell stay out of the sheet's
// styles and raise no warning. An index outside the file's table gives the default style 0.
int CellReader::styleId(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= styleCache_.size()) return 0;
    int& cached = styleCache_[static_cast<std::size_t>(index)];
    if (cached < 0) {
        cached = static_cast<int>(sheet_.styles.intern(context_.styles->xfStyles[static_cast<std::size_t>(index)]));
        warnDroppedFormatting(context_.styles->xfDropped[static_cast<std::size_t>(index)]);
    }
    return cached;
}

// The result has no leading equals sign; callers put it in front.
std::string CellReader::imported(std::string_view text) { return importCellFormula(text, warnings_, context_.renames); }

// Leaving `formula` empty while returning no error means the cell keeps just its value.
std::optional<std::string> CellReader::readFormula(const CellMarkup& cell, int row, int column, bool valueStored,
                                                   std::optional<std::string>& formula) {
    const std::string& text = cell.formula;
    const bool shared = cell.formulaKind == FormulaKind::Shared;
    if (cell.formulaCut || utf16Units(text) > kMaxFormulaUnits) {
        warnings_.add("Hoja \"" + sheet_.name + "\" celda " + model::columnLetters(column) + std::to_string(row) +
                      ": fórmula de más de " + core::groupThousands(kMaxFormulaUnits) + " caracteres descartada",
                      WarningKind::Loss);
        // Its dependents keep their values too.
        if (shared) masters_[cell.formulaIndex] = SharedMaster{std::nullopt, row, column};
        return std::nullopt;
    }
    if (shared) {
        // A shared formula with text is a master; one without text is a dependent that looks its
        // master up by index.
        if (!text.empty()) {
            std::string converted = imported(text);
            formula = "=" + converted;
            std::optional<SharedFormulaShift> shift;
            // Conversion can lengthen the text, so it is measured again. Past the limit the master
            // still keeps its own formula, but the empty shift leaves its dependents with values
            // alone.
            if (utf16Units(converted) <= kMaxFormulaUnits) {
                shift.emplace(*formula);
                if (auto error = admitDependents(cell.formulaRange, *shift, row, column)) return error;
            }
            masters_[cell.formulaIndex] = SharedMaster{std::move(shift), row, column};
            return std::nullopt;
        }
        // A dependent finds its master only if that one was read earlier, which is why cells have
        // to come in sheet order.
        const auto master = masters_.find(cell.formulaIndex);
        if (master == masters_.end()) {
            warnings_.add("Fórmula compartida sin maestro: celda importada solo con su valor", WarningKind::Loss);
            return std::nullopt;
        }
        if (!master->second.formula) {
            warnings_.add(
                "Fórmula compartida de más de " + core::groupThousands(kMaxFormulaUnits) +
                    " caracteres: las celdas que la comparten se importan solo con su valor",
                WarningKind::Loss);
            return std::nullopt;
        }
        // Moves the references by the distance from the master: with a master in B2 and a
        // dependent in B5 the call is shifted(3, 0), so a relative A2 becomes A5.
        formula = master->second.formula->shifted(row - master->second.row, column - master->second.col);
        return std::nullopt;
    }
    if (cell.formulaKind == FormulaKind::DataTable) {
        // What-if tables are not computed here: the cells keep the values the file holds.
        warnings_.addPerFormula(std::string(kDataTableDropped), kDataTableDroppedCountAt, WarningKind::Loss);
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    if (cell.formulaKind != FormulaKind::Array) {
        formula = "=" + imported(text);
    } else if (valueStored) {
        formula = importArrayFormula(text, warnings_, context_.renames);
    } else {
        // Nothing to keep: the best left is to evaluate it as an ordinary formula.
        warnings_.add("Fórmulas de matriz importadas como fórmulas normales", WarningKind::Loss);
        formula = "=" + imported(text);
    }
    return std::nullopt;
}

// The cells a master's range names are known before any is read: past the
// limits, the import ends at the master instead of after building them.
std::optional<std::string> CellReader::admitDependents(std::string_view range, const SharedFormulaShift& shift,
                                                       int row, int column) {
    // Without a readable range there is nothing to foresee, and the dependents are counted one by
    // one as they come.
    const std::optional<model::CellRange> bounds = rangeBounds(trimXmlSpace(range));
    if (!bounds) return std::nullopt;
    // B2:B10 gives 9 rows by 1 column, less the master already counted: 8. The rows are widened to
    // 64 bits first, since a range over a whole sheet overflows 32.
    const std::int64_t dependents =
        (std::int64_t{bounds->row2 - bounds->row1} + 1) * (bounds->col2 - bounds->col1 + 1) - 1;
    // Only a forecast: the counters are left alone, because each dependent adds itself when it is
    // read.
    if (cellCount_ + dependents > context_.maxCells) return sheetLimitError();
    if (totals_.cells + dependents > totals_.maxCells) return workbookCellLimitError(totals_.maxCells);
    // Each dependent holds its own text, longer than the master's where its
    // references reach higher rows and columns.
    const std::size_t longest =
        shift.longestShift({bounds->row1 - row, bounds->row2 - row, bounds->col1 - column, bounds->col2 - column});
    // Takes the longest text for all of them: 8 dependents of up to 30 bytes are weighed as 240.
    const auto bytes = static_cast<std::uint64_t>(dependents) * longest;
    if (totals_.textBytes + bytes > totals_.maxTextBytes) return textBudgetError();
    return std::nullopt;
}

// An empty result covers both a cell of another type and an index outside the table; callers that
// need the difference look at the type.
std::optional<int> sharedStringIndex(const CellMarkup& cell, const WorksheetContext& context) {
    if (cell.type != CellType::SharedString || !cell.hasValue || cell.value.empty()) return std::nullopt;
    const int index = readIntValue(cell.value);
    if (index < 0 || static_cast<std::size_t>(index) >= context.sharedStrings->size()) return std::nullopt;
    return index;
}

model::Cell readCellValue(const CellMarkup& cell, const WorksheetContext& context, WarningList& warnings) {
    const CellType type = cell.type;
    // Inline text comes from "is" and not "v", so this type is settled before the checks for a
    // missing value.
    if (type == CellType::InlineString) {
        if (!cell.hasInline) return model::Cell::makeEmpty(0);
        if (cell.inlineFormatted) warnings.add(std::string(kRichTextDropped), WarningKind::Loss);
        return model::Cell::makeString(cellText(cell.inlineText, cell.textCut, warnings), 0);
    }
    // No value, or an empty one, is no value: neither shared string 0 nor false nor an error;
    // but a formula's empty text is the text it gave.
    if (type == CellType::FormulaString && cell.hasFormula && cell.hasValue && cell.value.empty()) return model::Cell::makeString("", 0);
    if (!cell.hasValue || cell.value.empty()) return model::Cell::makeEmpty(0);
    const std::string_view value = cell.value;
    if (type == CellType::SharedString) {
        if (const auto index = sharedStringIndex(cell, context))
            return model::Cell::makeString(context.sharedStrings->at(static_cast<std::size_t>(*index)), 0);
        // If the table itself was not read, no index can be found in it, and the cells raise no
        // warning of their own.
        if (context.sharedStringsRead) warnings.add("Celdas con un texto compartido inexistente: se importan vacías", WarningKind::Loss);
        return model::Cell::makeString("", 0);
    }
    // Escapes are undone before the cut, so the length is measured on the text the cell will hold.
    if (type == CellType::FormulaString) return model::Cell::makeString(cellText(decodeEscapes(value), cell.textCut, warnings), 0);
    if (type == CellType::Boolean) return model::Cell::makeBoolean(value == "1" || value == "true", 0);
    if (type == CellType::Error) return model::Cell::makeError(value, 0);
    // Tried as a date with or without a time, then as a time alone, and otherwise kept as text.
    // The 1904 shift below is not applied to these.
    if (type == CellType::Date) {
        if (const auto serial = core::parseIsoDateTime(value)) return model::Cell::makeDate(*serial, 0);
        if (const auto time = core::parseIsoTime(value)) return model::Cell::makeDate(*time, 0);
        return model::Cell::makeString(cellText(value, cell.textCut, warnings), 0);
    }
    const int formatIndex = cell.formatIndex;
    // The leading number only where the whole value is none: value_or would read every value twice.
    const std::optional<double> whole = readNumberValue(value);
    const double number = whole ? *whole : leadingNumber(value);
    const auto& isDate = context.styles->xfIsDate;
    if (formatIndex >= 0 && static_cast<std::size_t>(formatIndex) < isDate.size() &&
        isDate[static_cast<std::size_t>(formatIndex)]) {
        // A length of time, and a time of day with no day in its value, keep
        // their value when the dates move to the other system.
        const auto& timeShown = context.styles->xfTimeShown;
        // A format beyond the end of this table is treated as showing a date.
        const TimeShown shown = static_cast<std::size_t>(formatIndex) < timeShown.size()
                                    ? timeShown[static_cast<std::size_t>(formatIndex)]
                                    : TimeShown::Date;
        const bool timeAlone = shown == TimeShown::Elapsed || (shown == TimeShown::TimeOfDay && number >= 0 && number < 1);
        // The two date systems lie 1462 days apart: in a 1904 workbook serial 0 becomes 1462,
        // which is 1 January 1904. With a time-of-day format 0.5 stays 0.5, while 1.5 holds a day
        // and becomes 1463.5.
        return model::Cell::makeDate(context.date1904 && !timeAlone ? number + 1462 : number, 0);
    }
    return model::Cell::makeNumber(number, 0);
}

}  // namespace lumicel::io::xlsx
