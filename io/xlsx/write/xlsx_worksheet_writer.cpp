/*
 * Writes a worksheet as a head, chunks of rows and a tail which, joined in index order, form the
 * part. The WorksheetStream constructor does the work that touches shared tables: it writes the
 * extras, registers styles and shared strings in a first pass over the cells, and then lets go of
 * those tables. After that, writeChunk just reads, so chunks can be written side by side. Both
 * passes walk the same RowOrderCells and must agree on which cells hold shared text, because
 * CellWriter takes the string indexes by position.
 */
#include "io/xlsx/write/xlsx_worksheet_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "formula/value.h"
#include "io/package/formula_dialect.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_extras_writer.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_merged_ranges.h"
#include "io/xlsx/common/xlsx_sheet_names.h"
#include "io/xlsx/write/xlsx_style_elements.h"
#include "model/axis_metrics.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// Rows and columns count from 1. The store may hold keys outside these limits; the dimension and
// the rows pass over them.
bool insideSheet(const model::CellKey& key) {
    return key.row >= 1 && key.row <= model::kMaxRows && key.col >= 1 && key.col <= model::kMaxColumns;
}

std::string dimensionRef(const model::Sheet& sheet) {
    const std::optional<model::CellRange> bounds = sheet.cells.bounds();
    if (!bounds) return "A1";
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    // With both corners inside, no key lies outside and the bounds are exact. Otherwise row1 stays
    // 0, which means "nothing found yet" and starts the walk below.
    if (insideSheet({bounds->row1, bounds->col1}) && insideSheet({bounds->row2, bounds->col2})) {
        row1 = bounds->row1;
        col1 = bounds->col1;
        row2 = bounds->row2;
        col2 = bounds->col2;
    }
    // Keys outside the sheet are left out of the range, so it takes a walk.
    for (auto at = row1 == 0 ? sheet.cells.begin() : sheet.cells.end(); at != sheet.cells.end(); ++at) {
        const model::CellKey& key = at->first;
        if (!insideSheet(key)) continue;
        // The first cell inside the sheet sets both corners; the later ones widen them.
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
    // Every stored key was outside, so the sheet counts as empty.
    if (row1 == 0) return "A1";
    std::string ref = model::columnLetters(col1) + std::to_string(row1);
    if (row1 != row2 || col1 != col2) ref += ":" + model::columnLetters(col2) + std::to_string(row2);
    return ref;
}

// Row number of a height key: leading blanks, then digits up to any other byte.
int rowOfHeightKey(std::string_view key) {
    std::size_t i = 0;
    while (i < key.size() && (key[i] == ' ' || key[i] == '\t')) ++i;
    // 0 stands for "no row": "  12px" gives 12, while "", "px" and "-3" give 0.
    if (i >= key.size() || key[i] < '0' || key[i] > '9') return 0;
    std::int64_t row = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        row = row * 10 + (key[i] - '0');
        // Stops at 2^31, so a long run of digits cannot overflow the 64-bit value and the cast to
        // int below is sound.
        if (row >= 2147483648LL) return 0;
    }
    return row <= model::kMaxRows ? static_cast<int>(row) : 0;
}

// Shortest round-trip text, with 0 for -0; the caller has checked that it is
// finite. std::to_chars writes a whole number below 2^53 with at most four
// trailing zeros in fixed form, its own digits, which are put directly here:
// several times faster for the counts and dates most sheets hold.
char* putNumber(char* at, double value) {
    // -0 compares equal to 0, so it is caught here too.
    if (value == 0) {
        *at++ = '0';
        return at;
    }
    constexpr double kExactWholes = 0x1p53;
    constexpr std::int64_t kFiveZeros = 100000;
    // Below 2^53 the cast to a 64-bit integer is in range, and a whole number converts back to the
    // same double.
    if (std::fabs(value) < kExactWholes) {
        const auto whole = static_cast<std::int64_t>(value);
        // 120 is written here as "120". 300000 is a multiple of 100000 and takes the general path,
        // which gives the shorter "3e+05". Twenty characters hold any 64-bit value with its sign.
        if (static_cast<double>(whole) == value && whole % kFiveZeros != 0) return std::to_chars(at, at + 20, whole).ptr;
    }
    // The shortest form of a double needs at most 24 characters, so 32 are enough.
    return std::to_chars(at, at + 32, value).ptr;
}

void appendNumber(std::string& out, double value) {
    std::array<char, 32> buffer{};
    out.append(buffer.data(), putNumber(buffer.data(), value));
}

// Copies without a bounds check or a closing null; the caller's buffer must have room.
char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* putInt(char* at, std::uint64_t value) { return std::to_chars(at, at + 20, value).ptr; }

// The text a cell is written with as a shared string, or null when it is not.
const model::Text* sharedText(const model::Cell& cell) {
    if (cell.kind == model::CellKind::Boolean || cell.kind == model::CellKind::Error) return nullptr;
    // A text computed by a formula is written beside its formula with type "str", not shared.
    if (cell.formula && !cell.formula->empty()) return nullptr;
    // The kind is not asked further, so a number or date cell that holds text is shared as well.
    // Empty text is not. registerCell and CellWriter::write both rely on this answer, so a change
    // here moves both passes together.
    const model::Text* text = std::get_if<model::Text>(&cell.value);
    return text && !text->empty() ? text : nullptr;
}

// A header cell shows its column's name wherever its text differs from it.
const model::Cell& shownHeader(const model::Cell& cell, const std::string& name, model::Cell& scratch) {
    const model::Text* text = std::get_if<model::Text>(&cell.value);
    // A header cell must hold its column's name exactly, or Excel repairs the
    // file by dropping the table: a repeated, empty or numeric header shows the
    // name the column was given.
    const bool showsName = text && *text == name &&
                           (cell.kind == model::CellKind::String || cell.kind == model::CellKind::Number ||
                            cell.kind == model::CellKind::Empty || cell.kind == model::CellKind::Date);
    if (showsName) return cell;
    // The replacement keeps the style but not the formula or value. It lives in the caller's
    // `scratch`, so the returned reference holds until the next call that uses it.
    scratch = model::Cell();
    scratch.kind = model::CellKind::String;
    scratch.value = name;
    scratch.style = cell.style;
    return scratch;
}

// A negative style counts as 0. The date flag is part of the key because a date cell and a number
// cell with the same model style may need different entries.
std::pair<int, bool> styleKey(const model::Cell& cell) {
    return {std::max(cell.style, 0), cell.kind == model::CellKind::Date};
}

// The first pass, in row order: the style and any shared text of each cell,
// whose index the chunks then write.
void registerCell(WorksheetWriteContext& context, std::vector<std::uint32_t>& stringIds, const model::Cell& cell) {
    const std::pair<int, bool> key = styleKey(cell);
    // styleIndex is asked once for each key; later cells find the answer in the cache.
    if (!context.styleCache.contains(key)) {
        context.styleCache.emplace(
            key, styleIndex(*context.styles, context.sheet->styles.style(static_cast<std::size_t>(key.first)), key.second));
    }
    if (const model::Text* text = sharedText(cell)) {
        // One entry for each cell with shared text, repeated texts included, since the second pass
        // consumes them one by one.
        stringIds.push_back(static_cast<std::uint32_t>(context.strings->add(*text)));
    }
}

// Writes the cells of one chunk; chunks are written side by side, each by a
// writer of its own over what the first pass registered.
class CellWriter {
public:
    // `firstString` is the number of shared texts before the chunk: with 500 of them, the first
    // shared cell here reads stringIds[500].
    CellWriter(const WorksheetWriteContext& context, const std::vector<std::uint32_t>& stringIds,
               std::size_t firstString)
        : context(context), stringIds(stringIds), nextString(firstString) {}

    // Must be called before the row's cells, whose references end in these digits.
    void startRow(int row) { rowDigits.assign(row > 0 ? std::to_string(row) : std::string("0")); }

    // Number and shared-text cells, most of a sheet, go through one buffer.
    void write(std::string& out, int col, const model::Cell& cell) {
        // Holds the reference, a style index and a number or string index, under 100 bytes
        // together. Texts and formulas have no such limit and go straight to `out`.
        char buffer[128];
        char* at = put(buffer, "<c r=\"");
        at = put(at, letters(col));
        at = put(at, rowDigits);
        *at++ = '"';
        // Style 0 is the default and needs no attribute.
        if (const std::size_t style = cachedStyle(cell); style != 0) {
            at = put(at, " s=\"");
            at = putInt(at, style);
            *at++ = '"';
        }
        if (sharedText(cell)) {
            at = put(at, " t=\"s\"><v>");
            // Advances exactly where registerCell added an entry. Skipping a cell or testing it
            // differently would give every later text of the chunk the wrong string.
            at = putInt(at, stringIds[nextString++]);
            out.append(buffer, put(at, "</v></c>"));
            return;
        }
        const bool plain = cell.kind != model::CellKind::Boolean && cell.kind != model::CellKind::Error &&
                           cell.kind != model::CellKind::String && !(cell.formula && !cell.formula->empty());
        const double* number = std::get_if<double>(&cell.value);
        // Infinity and NaN have no form in the file; they fall through to writePlain, which leaves
        // the value out.
        if (plain && number && std::isfinite(*number)) {
            at = put(at, "><v>");
            at = putNumber(at, *number);
            out.append(buffer, put(at, "</v></c>"));
            return;
        }
        // The start tag is still open here; each branch below adds its type, if any, and closes
        // it.
        out.append(buffer, at);
        const std::string formula = formulaElement(col, cell);
        const model::Text* text = std::get_if<model::Text>(&cell.value);
        switch (cell.kind) {
            case model::CellKind::Boolean:
                return closed(out, "b", formula, booleanText(cell.value));
            case model::CellKind::Error:
                return writeError(out, formula, text ? text->view() : std::string_view());
            case model::CellKind::String:
                return writeText(out, formula, cell.value);
            default:
                // A number cell holding text is written as the text it holds.
                if (text) return writeText(out, formula, cell.value);
                return writePlain(out, formula, cell.value);
        }
    }

private:
    // Every key was registered in the first pass.
    std::size_t cachedStyle(const model::Cell& cell) {
        const std::pair<int, bool> key = styleKey(cell);
        // Neighbouring cells often share a style, so remembering the last one saves most map
        // lookups in such runs.
        if (lastStyle && lastStyle->first == key) return lastStyle->second;
        const std::size_t index = context.styleCache.at(key);
        lastStyle = std::make_pair(key, index);
        return index;
    }

    // Each column's letters are worked out once for the writer: column 28 gives "AB". The
    // reference holds until a higher column makes the list grow.
    const std::string& letters(int col) {
        const std::size_t at = static_cast<std::size_t>(col);
        if (at >= columnNames.size()) columnNames.resize(at + 1);
        if (columnNames[at].empty()) columnNames[at] = model::columnLetters(col);
        return columnNames[at];
    }

    // An array formula is written back as one, over its own cell.
    std::string formulaElement(int col, const model::Cell& cell) {
        if (!cell.formula || cell.formula->empty()) return {};
        const std::optional<std::string_view> array = arrayFormulaBody(*cell.formula);
        std::string_view text = array ? *array : std::string_view(*cell.formula);
        // The text cannot be empty here, so front() is valid. An array formula's body comes from
        // arrayFormulaBody and is taken as it is.
        if (!array && text.front() == '=') text.remove_prefix(1);
        const std::string native = renameSheetsInFormula(std::string(text), context.sheetRenames);
        const std::string written = xml::escape(formulaToXlsx(native, nullptr), false);
        if (array) return "<f t=\"array\" ref=\"" + letters(col) + rowDigits + "\">" + written + "</f>";
        return "<f>" + written + "</f>";
    }

    // A Boolean cell may hold another type of value: a number is true unless it is 0 or NaN, text
    // is false when empty or "0", and no value is false.
    static std::string_view booleanText(const model::CellValue& value) {
        if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
        if (const double* number = std::get_if<double>(&value)) return *number == 0 || std::isnan(*number) ? "0" : "1";
        if (const model::Text* text = std::get_if<model::Text>(&value)) return text->empty() || *text == "0" ? "0" : "1";
        return "0";
    }

    // Finishes the start tag and opens the value. An empty type leaves the attribute out, which
    // means a number; the formula comes before the value, as the schema asks.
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

    // `value` is copied as it stands, so it must already be escaped.
    static void closed(std::string& out, std::string_view type, const std::string& formula, std::string_view value) {
        open(out, type, formula);
        out += value;
        out += "</v></c>";
    }

    void writeError(std::string& out, const std::string& formula, std::string_view stored) {
        // Three cases: no stored text gives "#VALUE!", text that is a known error is replaced
        // below by its standard spelling, and other text is kept, escaped.
        std::string literal = stored.empty() ? std::string("#VALUE!") : escapeCellText(stored);
        if (std::optional<formula::ErrorCode> code = formula::parseErrorCode(stored)) {
            if (*code == formula::ErrorCode::Circular) {
                // The loader recalculates, so the formula alone is enough.
                if (!formula.empty()) {
                    out += ">" + formula + "</c>";
                    return;
                }
                // The file format has no circular error, so without a formula the nearest plain
                // error stands in.
                literal = "#VALUE!";
            } else {
                literal = std::string(formula::errorText(*code));
            }
        }
        closed(out, "e", formula, literal);
    }

    // Texts with a formula, or none: shared texts never come here.
    static void writeText(std::string& out, const std::string& formula, const model::CellValue& value) {
        if (formula.empty()) {
            out += "/>";
            return;
        }
        // The cached result of a formula in a text cell, whatever type the value has; a number
        // uses the same digits as a number cell.
        std::string text;
        if (const model::Text* stored = std::get_if<model::Text>(&value)) text = escapeCellText(*stored);
        else if (const double* number = std::get_if<double>(&value)) text = cellNumberText(*number);
        else if (const bool* flag = std::get_if<bool>(&value)) text = *flag ? "1" : "";
        closed(out, "str", formula, text);
    }

    static void writePlain(std::string& out, const std::string& formula, const model::CellValue& value) {
        if (const double* number = std::get_if<double>(&value); number && std::isfinite(*number)) {
            open(out, "", formula);
            appendNumber(out, *number);
            out += "</v></c>";
            return;
        }
        if (const bool* flag = std::get_if<bool>(&value)) return closed(out, "", formula, *flag ? "1" : "0");
        // A formula without a usable result is written with no value, for the reader to calculate.
        // With no formula either, the empty element still carries the style.
        if (!formula.empty()) {
            out += ">" + formula + "</c>";
            return;
        }
        out += "/>";
    }

    // Held by reference, like `stringIds`, so both must outlive the writer. The mutable members
    // below belong to one writer, which lets several run at once.
    const WorksheetWriteContext& context;
    std::optional<std::pair<std::pair<int, bool>, std::size_t>> lastStyle;
    const std::vector<std::uint32_t>& stringIds;
    std::size_t nextString;
    std::string rowDigits;
    std::vector<std::string> columnNames;
};

using HeaderNames = std::unordered_map<std::int64_t, std::string>;
using PlacedCell = std::pair<model::CellKey, const model::Cell*>;

// The row sits above the low 16 bits and the column in them: row 3, column 2 gives 3 * 65536 + 2 =
// 196610. The column must fit in 16 bits, as RowOrderCells takes the key apart again.
std::int64_t positionKey(int row, int col) { return static_cast<std::int64_t>(row) << 16 | col; }

// The cells in row order with the table header positions that hold none:
// the store itself when it is in that order already, as readers store it,
// else a sorted list of them. Walks over them may run side by side.
class RowOrderCells {
public:
    // `at` is used when walking the store and `index` when walking the sorted list.
    struct Cursor {
        model::CellMap::const_iterator at;
        std::size_t index = 0;
    };

    RowOrderCells(const model::Sheet& sheet, const HeaderNames& headers) : cells(sheet.cells) {
        bool ordered = true;
        const model::CellKey* last = nullptr;
        // A store that reports key order skips this check by starting at its end.
        for (auto at = cells.inKeyOrder() ? cells.end() : cells.begin(); at != cells.end(); ++at) {
            if (!insideSheet(at->first)) continue;
            // Keys must rise strictly; outside keys were skipped above, so they do not spoil the
            // order.
            if (last && !(*last < at->first)) ordered = false;
            last = &at->first;
        }
        std::vector<model::CellKey> missing;
        for (const auto& [position, name] : headers) {
            // Undoes positionKey: 196610 gives row 3 and column 2.
            const model::CellKey key{static_cast<int>(position >> 16), static_cast<int>(position & 0xFFFF)};
            if (!sheet.findCell(key.row, key.col)) missing.push_back(key);
        }
        // A single missing header is enough to need the list, because the store has no entry to
        // stop at for it.
        direct = ordered && missing.empty();
        if (!direct) {
            placed.reserve(cells.size() + missing.size());
            for (const auto& [key, cell] : cells) {
                // The list points at the cells in the store, so the sheet must not change while
                // this object is in use.
                if (insideSheet(key)) placed.emplace_back(key, &cell);
            }
            // A null pointer marks a header position with no cell; State::shown puts a blank cell
            // in its place.
            for (const model::CellKey& key : missing) placed.emplace_back(key, nullptr);
            std::sort(placed.begin(), placed.end(),
                      [](const PlacedCell& a, const PlacedCell& b) { return a.first < b.first; });
        }
    }

    Cursor begin() const {
        // In list mode the iterator goes unused, and outside keys were left out when the list was
        // built.
        Cursor cursor{cells.begin(), 0};
        skipOutside(cursor);
        return cursor;
    }
    bool done(const Cursor& cursor) const { return direct ? cursor.at == cells.end() : cursor.index == placed.size(); }
    PlacedCell current(const Cursor& cursor) const {
        return direct ? PlacedCell(cursor.at->first, &cursor.at->second) : placed[cursor.index];
    }
    void advance(Cursor& cursor) const {
        if (!direct) {
            ++cursor.index;
            return;
        }
        ++cursor.at;
        skipOutside(cursor);
    }

private:
    void skipOutside(Cursor& cursor) const {
        if (!direct) return;
        while (cursor.at != cells.end() && !insideSheet(cursor.at->first)) ++cursor.at;
    }

    const model::CellMap& cells;
    bool direct = true;
    std::vector<PlacedCell> placed;
};

void writeMergeCells(WorksheetWriteContext& context, std::string& out) {
    // May add warnings, so it has to run while the context still has its warning list.
    std::vector<std::string> refs = exportableMergedRanges(context.sheet->merged.items(), context.warnings);
    if (refs.empty()) return;
    out += "<mergeCells count=\"" + std::to_string(refs.size()) + "\">";
    for (const std::string& ref : refs) out += "<mergeCell ref=\"" + ref + "\"/>";
    out += "</mergeCells>";
}

// Reads the reference back from the finished element: ref="A1:D20" gives A1:D20. The 5 is the
// length of the text searched for. Without an attribute the result is empty, meaning no filter.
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
        // Two ranges overlap when they share rows and columns, edges included: A1:C5 meets C5:D9
        // in one cell, but not D1:E5. Text that does not parse counts as no overlap.
        if (table && table->row1 <= filter->row2 && filter->row1 <= table->row2 && table->col1 <= filter->col2 &&
            filter->col1 <= table->col2) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives the same digits as a number cell, and empty text for infinity and NaN.
std::string cellNumberText(double value) {
    if (!std::isfinite(value)) return {};
    std::string text;
    appendNumber(text, value);
    return text;
}

struct WorksheetStream::State {
    // Where a chunk starts: its first cell, shared text and bare row, and
    // the row before which the chunk before it ends.
    struct Chunk {
        RowOrderCells::Cursor start;
        std::size_t firstString = 0;
        std::size_t firstBare = 0;
        int firstRow = 0;
    };

    explicit State(WorksheetWriteContext given) : context(std::move(given)) {}

    // Registers the cells in row order and cuts them into chunks.
    // The table header cells, the cell writer, and the rows with no cells that still need an element.
    void collectRows();
    // Needs the headers, cells and bare rows that collectRows prepares.
    void registerCells() {
        model::Cell scratch;
        std::size_t inChunk = 0;
        int lastRow = 0;
        // Added before the walk, so a sheet without cells still has one chunk to carry the head,
        // the bare rows and the tail.
        chunks.push_back({cells->begin(), 0, 0, 0});
        for (RowOrderCells::Cursor cursor = cells->begin(); !cells->done(cursor); cells->advance(cursor)) {
            const PlacedCell placed = cells->current(cursor);
            // A chunk is cut at a change of row, so no row is split and a chunk may exceed the
            // limit. With a limit of 1000 and 300 cells a row, the first chunk ends after row 4
            // with 1200 cells.
            if (inChunk >= context.cellsPerChunk && placed.first.row != lastRow) {
                // Bare rows before the new first row stay with the previous chunk; one equal to it
                // goes to the new chunk. With bare rows 2, 7 and 9 and a chunk starting at row 7,
                // firstBare is 1.
                const auto bare = std::lower_bound(bareRows.begin(), bareRows.end(), placed.first.row);
                chunks.push_back({cursor, stringIds.size(), static_cast<std::size_t>(bare - bareRows.begin()),
                                  placed.first.row});
                inChunk = 0;
            }
            // Registers the cell as shown, not as stored, because writeRows writes the shown one
            // and a header's name needs its string index.
            registerCell(context, stringIds, shown(placed, scratch));
            ++inChunk;
            lastRow = placed.first.row;
        }
    }

    // The result may refer to `scratch`, so it must be used before the next call with the same
    // one.
    const model::Cell& shown(const PlacedCell& placed, model::Cell& scratch) const {
        const model::Cell& cell = placed.second ? *placed.second : blank;
        if (headers.empty()) return cell;
        const auto header = headers.find(positionKey(placed.first.row, placed.first.col));
        return header == headers.end() ? cell : shownHeader(cell, header->second, scratch);
    }

    void writeChunk(std::size_t index, std::string& out) const {
        if (index == 0) out += head;
        // A chunk ends before the first row of the next, which leaves the bare rows between them
        // to the earlier chunk.
        writeRows(chunks[index], index + 1 < chunks.size() ? chunks[index + 1].firstRow : kPastEveryRow, out);
        if (index + 1 == chunks.size()) out += tail;
    }

    // The rows with cells and the bare rows of the chunk, up to `endRow`.
    void writeRows(const Chunk& chunk, int endRow, std::string& out) const {
        const model::Sheet& sheet = *context.sheet;
        CellWriter writer(context, stringIds, chunk.firstString);
        model::Cell scratch;
        RowOrderCells::Cursor cursor = chunk.start;
        std::size_t nextBare = chunk.firstBare;
        // Once the cells run out, this gives a row beyond the sheet, so the comparisons below need
        // no special case.
        const auto cellRow = [&] { return cells->done(cursor) ? kPastEveryRow : cells->current(cursor).first.row; };
        for (;;) {
            // Takes the nearer of the next cell row and the next bare row. With cells in rows 2
            // and 5 and bare rows 3 and 5, the rows written are 2, 3 and 5: a bare row equal to a
            // cell row is consumed with it, so it is not written twice.
            int row = std::min(cellRow(), endRow);
            if (nextBare < bareRows.size() && bareRows[nextBare] <= row && bareRows[nextBare] < endRow) {
                row = bareRows[nextBare++];
            }
            if (row == endRow) return;
            out += "<row r=\"";
            appendDecimal(out, row);
            out += '"';
            if (!heights.empty()) {
                if (auto height = heights.find(row); height != heights.end()) {
                    // Heights are held in pixels and written in points, 0.75 to the pixel: 20
                    // pixels give 15 points.
                    out += " ht=\"" + numberText(0.75 * height->second) + "\" customHeight=\"1\"";
                }
            }
            if (!sheet.hiddenRows.empty() && sheet.hiddenRows.count(row)) out += " hidden=\"1\"";
            // A bare row without cells is written for its attributes alone.
            if (cellRow() != row) {
                out += "/>";
                continue;
            }
            out += '>';
            writer.startRow(row);
            for (; cellRow() == row; cells->advance(cursor)) {
                const PlacedCell placed = cells->current(cursor);
                writer.write(out, placed.first.col, shown(placed, scratch));
            }
            out += "</row>";
        }
    }

    // Past any row of the sheet: the end of the last chunk.
    static constexpr int kPastEveryRow = model::kMaxRows + 1;

    WorksheetWriteContext context;
    // Filled by registerCells in walk order; Chunk::firstString is an index into it.
    std::vector<std::uint32_t> stringIds;
    // Table header cells show their column's name, stored or not.
    HeaderNames headers;
    // Built in collectRows, once the headers are known.
    std::optional<RowOrderCells> cells;
    std::map<int, double> heights;
    // Rows written for their height or hiding, with or without cells.
    std::vector<int> bareRows;
    std::vector<Chunk> chunks;
    std::string head;
    std::string tail;
    // Shown for a header position with no stored cell: shownHeader gives it the column's name.
    const model::Cell blank;
};

namespace {

// The worksheet's elements before and after its cells, one writer an element
// group, in the order the schema gives them.
void writeSheetPr(const model::Sheet& sheet, const SheetParts& parts, std::string& out) {
    const bool hasTab = sheet.tabColor && !sheet.tabColor->empty();
    // An empty element is avoided when there is neither a tab colour nor page setup properties.
    if (!hasTab && parts.pageSetUpPr.empty()) return;
    out += "<sheetPr>";
    if (hasTab) out += "<tabColor rgb=\"" + argbColor(*sheet.tabColor) + "\"/>";
    out += parts.pageSetUpPr + "</sheetPr>";
}

void writeSheetFormatPr(const model::Sheet& sheet, std::string& out) {
    out += "<sheetFormatPr defaultColWidth=\"" + numberText(model::pixelsToStoredWidth(sheet.defaultColWidth)) +
           "\" defaultRowHeight=\"" + numberText(0.75 * sheet.defaultRowHeight) + "\"/>";
}

void writeHead(const WorksheetWriteContext& c, std::string& out) {
    const model::Sheet& sheet = *c.sheet;
    out = kXmlDeclaration;
    out += "<worksheet xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" xmlns:r=\"" +
           std::string(kRelationshipsNamespace) + "\">";
    writeSheetPr(sheet, *c.parts, out);
    out += "<dimension ref=\"" + dimensionRef(sheet) + "\"/>";
    writeSheetViews(c, out);
    writeSheetFormatPr(sheet, out);
    writeCols(c, out);
    // Left open for the rows; writeTail closes it, so the chunks must come between head and tail.
    out += "<sheetData>";
}

void writePageMargins(const SheetParts& parts, std::string& out) {
    // A sheet with page setup text of its own has it take the place of these default margins.
    if (parts.pageSetupXml.empty()) {
        out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    } else {
        out += parts.pageSetupXml;
    }
}

void writeTail(WorksheetWriteContext& c, const WorksheetExtrasXml& extras, std::string& out) {
    out = "</sheetData>" + extras.autoFilter;
    writeMergeCells(c, out);
    out += extras.conditionalFormatting + extras.dataValidations;
    writePageMargins(*c.parts, out);
    out += c.parts->legacyDrawing + c.parts->tableParts + "</worksheet>";
}

// The sheet's extras, the autofilter left out where it overlaps a table's own.
WorksheetExtrasXml sheetExtras(WorksheetWriteContext& c) {
    WorksheetExtrasXml extras = writeWorksheetExtras(*c.sheet, *c.styles, c.warnings, c.options->clock, c.sheetRenames);
    // Kept in the context for filterRef(), which callers may ask after the constructor has
    // finished.
    c.filterRef = filterRefOf(extras.autoFilter);
    if (overlapsTable(c.filterRef, c.parts->tableRanges)) {
        addWarningOnce(c.warnings, "El autofiltro de la hoja se superpone a una tabla; se exporta solo el de la tabla");
        extras.autoFilter.clear();
        // The reference goes with the element, so filterRef() does not report a filter the part
        // lacks.
        c.filterRef.clear();
    }
    return extras;
}

}  // namespace

void WorksheetStream::State::collectRows() {
    const model::Sheet& sheet = *context.sheet;
    for (const TableHeaderCell& header : context.parts->tableHeaders) {
        // Where two tables name the same position, emplace keeps the first name.
        if (insideSheet({header.row, header.col})) headers.emplace(positionKey(header.row, header.col), header.name);
    }
    // Must follow the headers, since the walk has to include header positions without a cell.
    cells.emplace(sheet, headers);
    for (const auto& [key, pixels] : sheet.rowHeights) {
        // Different keys can give the same row, as "5" and " 5" do; the last one visited sets the
        // height.
        if (const int row = rowOfHeightKey(key); row >= 1) heights[row] = pixels;
    }
    bareRows.reserve(heights.size() + sheet.hiddenRows.size());
    for (const auto& entry : heights) bareRows.push_back(entry.first);
    for (int row : sheet.hiddenRows) {
        if (row >= 1 && row <= model::kMaxRows) bareRows.push_back(row);
    }
    std::sort(bareRows.begin(), bareRows.end());
    // A row with a height that is also hidden was added twice. registerCells and writeRows need
    // each row once, in ascending order.
    bareRows.erase(std::unique(bareRows.begin(), bareRows.end()), bareRows.end());
}

// The order matters: the extras settle the filter first, collectRows prepares what registerCells
// walks, and the tail may still add warnings.
WorksheetStream::WorksheetStream(WorksheetWriteContext context) : state(std::make_unique<State>(std::move(context))) {
    WorksheetWriteContext& c = state->context;
    const WorksheetExtrasXml extras = sheetExtras(c);
    writeHead(c, state->head);
    state->collectRows();
    state->registerCells();
    writeTail(c, extras, state->tail);
    // Writing chunks needs none of these five, so the caller may release them or go on changing
    // them. The sheet is still read and must stay unchanged until the last chunk is written.
    c.styles = nullptr;
    c.strings = nullptr;
    c.warnings = nullptr;
    c.options = nullptr;
    c.parts = nullptr;
}

// Defined here, where State is complete, as its deletion requires.
WorksheetStream::~WorksheetStream() = default;

// Empty when the sheet has no filter or it was left out for a table's.
const std::string& WorksheetStream::filterRef() const { return state->context.filterRef; }

std::size_t WorksheetStream::chunkCount() const { return state->chunks.size(); }

// Appends to `out`; `index` must be below chunkCount(), as it is not checked.
void WorksheetStream::writeChunk(std::size_t index, std::string& out) const { state->writeChunk(index, out); }

}  // namespace lumicel::io::xlsx
