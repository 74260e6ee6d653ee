/*
 * Answers a formula's reads of cells, ranges, names and sheets from the workbook model. A range
 * read resolves the sheet, lets the pending check run, tries the range cache and only then reads
 * the rectangle, by lookups, as a sparse value or as a packed block, depending on its size and
 * fill. Aggregates and criterion counts over one long column may come from the prefixes instead,
 * and an empty optional means they gave no answer.
 */
#include "formula/workbook_context.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <variant>

#include "formula/column_prefixes.h"
#include "formula/criteria.h"
#include "formula/defined_names.h"
#include "formula/function_registry.h"
#include "formula/range_cache.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

bool insideSheet(std::int32_t row, std::int32_t col) {
    return row >= 1 && row <= model::kMaxRows && col >= 1 && col <= model::kMaxColumns;
}

// The rectangle normalised and, where it reaches the sheet's edge, clipped
// to the used range.
model::CellRange clipToUsedRange(const model::Sheet& sheet, const RangeArea& area) {
    model::CellRange r = area.range.normalized();
    // A range ending on the last row counts as unbounded even when its rows were written out;
    // columns work alike.
    const bool unboundedRows = r.row2 > model::kMaxRows - 1 || area.wholeColumns;
    const bool unboundedCols = r.col2 > model::kMaxColumns - 1 || area.wholeRows;
    if (!unboundedRows && !unboundedCols) return r;
    const auto used = sheet.usedRange();
    // Only the end moves, and never above the start, so the result keeps at least one row. With
    // data down to row 10, a range from row 20 to the sheet's end becomes row 20 alone, as it does
    // on an empty sheet.
    if (unboundedRows) r.row2 = used ? std::max(r.row1, std::min(r.row2, used->row2)) : r.row1;
    if (unboundedCols) r.col2 = used ? std::max(r.col1, std::min(r.col2, used->col2)) : r.col1;
    return r;
}

// A clipped read holds what the used range does; its size stays the
// written one, the rest blank.
void keepWrittenSize(Value& read, const model::CellRange& written) {
    auto* range = std::get_if<Range>(&read);
    if (!range) return;
    // Widened before subtracting, so the size is worked out in 64 bits. A whole column clipped to
    // ten rows still reports the row count it was written with.
    range->writtenRows = static_cast<std::uint64_t>(static_cast<std::int64_t>(written.row2) - written.row1 + 1);
    range->writtenCols = static_cast<std::uint64_t>(static_cast<std::int64_t>(written.col2) - written.col1 + 1);
}

// A rectangle holding this many times more positions than cells keeps
// only its cells.
constexpr std::uint64_t kSparseRatio = 4;
// Rectangles of at least this many positions are shared through the
// engine's range cache: building them costs more than looking them up.
constexpr std::uint64_t kSharedPositions = 4096;

// Needs a normalised rectangle: a reversed one would give a negative size that wraps to a huge
// unsigned count.
std::uint64_t positionCount(const model::CellRange& r) {
    const auto rows = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.row2) - r.row1 + 1);
    const auto cols = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.col2) - r.col1 + 1);
    return rows * cols;
}

// Packs cells as valueFromCell reads them, position after position. Texts,
// booleans and errors met shortly before are held once: columns of a few
// repeated labels then take five bytes a cell.
class PackedReader {
public:
    explicit PackedReader(std::uint64_t count) : count(count) {
        cells.kinds.reserve(count);
        cells.numbers.reserve(count);
        // Zero is a valid index into the values, so unused slots need a marker of their own.
        recentTexts.fill(kNone);
        recentScalars.fill(kNone);
    }

    // Offsets must ascend; the positions skipped are blank.
    void add(std::uint64_t offset, const model::Cell& cell) {
        // The length of kinds is the next free offset. After offset 2 it is 3, so adding offset 5
        // first appends blanks for 3 and 4. An offset below the length would cut off kinds already
        // written while their numbers stayed behind.
        cells.kinds.resize(offset, PackedCells::Kind::Blank);
        if (std::holds_alternative<std::monostate>(cell.value)) {
            cells.kinds.push_back(PackedCells::Kind::Blank);
            return;
        }
        // An error cell may hold a number as its value, so the kind is checked too; such a cell
        // goes through valueFromCell below.
        if (const auto* number = std::get_if<double>(&cell.value); number && cell.kind != model::CellKind::Error) {
            cells.kinds.push_back(PackedCells::Kind::Number);
            cells.numbers.push_back(*number);
            return;
        }
        // Numbers and others grow only with their own kind, so the nth Number in kinds belongs to
        // the nth entry of numbers, and likewise for Other. Both pushes must stay together.
        cells.kinds.push_back(PackedCells::Kind::Other);
        cells.others.push_back(indexOf(cell));
    }

    // Fills the positions after the last stored cell with blanks, then hands the cells over, so
    // the reader is done after this call.
    Range finish(std::uint64_t rows, std::uint64_t cols, const model::Sheet& sheet, const model::CellRange& r) {
        cells.kinds.resize(count, PackedCells::Kind::Blank);
        return makePackedRangeValue(rows, cols, std::move(cells), sheet.name, r.row1, r.col1);
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // Equal texts share a slot, but different ones may too, so the caller compares the text
    // itself. For "zz" the sum is 262 + 3782 + 122 = 4166, which gives slot 6. An empty text has
    // no first or last character to read and takes slot 0.
    static std::size_t textSlot(std::string_view text) {
        if (text.empty()) return 0;
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        return (text.size() * 131 + first * 31 + last) % kRecentTexts;
    }

    std::uint32_t indexOf(const model::Cell& cell) {
        const auto* text = cell.kind != model::CellKind::Error ? std::get_if<model::Text>(&cell.value) : nullptr;
        if (text) {
            std::uint32_t& recent = recentTexts[textSlot(*text)];
            // A text that loses its slot stays in values, so indexes already handed out remain
            // good; if it comes back later it is merely stored again. The index is taken before
            // the append, while the size still equals the new position.
            if (recent == kNone || std::get<std::string>(cells.values[recent]) != *text) {
                recent = nextIndex();
                cells.values.emplace_back(text->str());
            }
            return recent;
        }
        // Anything else is a boolean or an error.
        const Value value = valueFromCell(&cell);
        const auto* error = std::get_if<ErrorCode>(&value);
        // False takes key 0, true 1 and error codes follow from 2. The array has room for eight
        // codes, so a code numbered 8 or higher needs a larger one.
        const std::size_t key = error ? 2 + static_cast<std::size_t>(*error) : std::get<bool>(value) ? 1 : 0;
        std::uint32_t& recent = recentScalars[key];
        if (recent == kNone) {
            recent = nextIndex();
            cells.values.push_back(value);
        }
        return recent;
    }

    std::uint32_t nextIndex() const {
        // The largest index is the marker for an unused slot and must never be handed out.
        if (cells.values.size() >= kNone) throw std::length_error("rectangle too large to hold");
        return static_cast<std::uint32_t>(cells.values.size());
    }

    static constexpr std::size_t kRecentTexts = 64;
    std::uint64_t count;
    PackedCells cells;
    std::array<std::uint32_t, kRecentTexts> recentTexts;
    std::array<std::uint32_t, 2 + 8> recentScalars;
};

// How many positions, or stored cells of a column, a prefetch runs ahead of the read.
constexpr std::uint64_t kLookAhead = 16;

// Running totals over fewer rows read their cells.
constexpr std::int32_t kPrefixedRows = 32;

// A position of a rectangle walked row by row.
struct Position {
    std::int32_t row;
    std::int32_t col;

    // After the last position the row lies below the rectangle, which is how callers notice the
    // end. For rows 3 to 4 and columns 2 to 3 the walk is (3,2), (3,3), (4,2), (4,3), then (5,2).
    void advance(const model::CellRange& r) {
        if (col < r.col2) {
            ++col;
        } else {
            col = r.col1;
            ++row;
        }
    }
};

// Rectangles of fewer positions look each one up; larger ones walk the
// stored cells of their columns.
constexpr std::uint64_t kLookedUpPositions = 64;

Value readByLookups(const model::Sheet& sheet, const model::CellRange& r, std::uint64_t rows, std::uint64_t cols) {
    const std::uint64_t count = rows * cols;
    PackedReader reader(count);
    // Lookups wait on memory, not on each other: ask for positions ahead.
    Position ahead{r.row1, r.col1};
    for (std::uint64_t k = 0; k < kLookAhead && k < count; ++k) {
        sheet.cells.prefetch({ahead.row, ahead.col});
        ahead.advance(r);
    }
    std::uint64_t at = 0;
    for (std::int32_t row = r.row1; row <= r.row2; ++row) {
        for (std::int32_t col = r.col1; col <= r.col2; ++col, ++at) {
            // One new request for each position read keeps the distance constant until the
            // requests run off the rectangle.
            if (ahead.row <= r.row2) {
                sheet.cells.prefetch({ahead.row, ahead.col});
                ahead.advance(r);
            }
            // Positions without a cell are not added; the reader blanks them when the next offset
            // or the end arrives.
            if (const model::Cell* cell = sheet.findCell(row, col)) reader.add(at, *cell);
        }
    }
    return reader.finish(rows, cols, sheet, r);
}

// The stored cells of one column of a rectangle, walked from the top.
struct ColumnCursor {
    std::int32_t col;
    model::CellMap::ColumnCells cells;
    // Index of the first cell not yet visited.
    std::size_t next = 0;
};

// Calls visit(offset, cell) for every stored cell of the columns, row by
// row; the cursors are used up.
template <typename Visit>
void visitRowByRow(std::vector<ColumnCursor>& columns, const model::CellRange& r, std::uint64_t cols,
                   Visit&& visit) {
    // Counts positions row by row from zero: in a rectangle of 8 columns starting at row 5, column
    // 1, the cell at row 7, column 3 has offset 2 * 8 + 2 = 18.
    const auto offsetOf = [&](std::int32_t row, std::int32_t col) {
        return static_cast<std::uint64_t>(row - r.row1) * cols + static_cast<std::uint64_t>(col - r.col1);
    };
    // A single column is in row order already and needs no merging.
    if (columns.size() == 1) {
        const ColumnCursor& column = columns.front();
        for (std::size_t i = 0; i < column.cells.size(); ++i) {
            column.cells.prefetch(i + kLookAhead);
            visit(offsetOf(column.cells.row(i), column.col), column.cells.cell(i));
        }
        return;
    }
    // Merges the columns: each pass finds the lowest row still waiting and visits the columns that
    // have it, left to right, so offsets ascend as PackedReader::add needs. With rows 1 and 3
    // stored in the first of two columns and 1 and 2 in the second, the offsets are 0, 1, 3, 4.
    // Each cursor must have a cell left when a pass begins.
    while (!columns.empty()) {
        std::int32_t row = columns.front().cells.row(columns.front().next);
        for (const ColumnCursor& column : columns) row = std::min(row, column.cells.row(column.next));
        bool usedUp = false;
        for (ColumnCursor& column : columns) {
            if (column.cells.row(column.next) != row) continue;
            column.cells.prefetch(column.next + kLookAhead);
            visit(offsetOf(row, column.col), column.cells.cell(column.next));
            usedUp |= ++column.next == column.cells.size();
        }
        // Finished columns go only after the loop over them, since erasing inside it would
        // invalidate the iteration, and before the next pass, which reads a row from every cursor.
        // The rest keep their left to right order.
        if (usedUp) {
            std::erase_if(columns, [](const ColumnCursor& column) { return column.next == column.cells.size(); });
        }
    }
}

Value readRectangle(const model::Sheet& sheet, const model::CellRange& r) {
    const std::uint64_t rows = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.row2) - r.row1 + 1);
    const std::uint64_t cols = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.col2) - r.col1 + 1);
    const std::uint64_t count = positionCount(r);
    if (count < kLookedUpPositions) return readByLookups(sheet, r, rows, cols);
    std::vector<ColumnCursor> columns;
    std::uint64_t stored = 0;
    for (std::int32_t col = r.col1; col <= r.col2; ++col) {
        model::CellMap::ColumnCells cells = sheet.cells.columnCells(col, r.row1, r.row2);
        // The merge reads a first row from every cursor, so a column without cells must not get
        // one.
        if (cells.empty()) continue;
        stored += cells.size();
        columns.push_back({col, cells});
    }
    // Of 480 positions, 119 stored cells give 476 and a sparse value, while 120 give 480 and a
    // packed block. A rectangle with nothing stored ends up sparse with no cells.
    if (stored * kSparseRatio < count) {
        std::vector<StoredCell> cells;
        cells.reserve(stored);
        visitRowByRow(columns, r, cols, [&](std::uint64_t offset, const model::Cell& cell) {
            cells.push_back({offset, valueFromCell(&cell)});
        });
        return makeSparseRangeValue(rows, cols, std::move(cells), sheet.name, r.row1, r.col1);
    }
    PackedReader reader(count);
    visitRowByRow(columns, r, cols, [&](std::uint64_t offset, const model::Cell& cell) { reader.add(offset, cell); });
    return reader.finish(rows, cols, sheet, r);
}

}  // namespace

WorkbookContext::WorkbookContext(const model::Workbook* workbook, const model::Sheet* sheet, std::int32_t row,
                                 std::int32_t col)
    : workbook(workbook), sheet(sheet), row(row), col(col) {}

// An empty name stands for the formula's own sheet; callers check the result for null.
const model::Sheet* WorkbookContext::resolveSheet(std::string_view name) const {
    if (name.empty()) return sheet;
    return workbook->sheetByName(name);
}

std::optional<model::CellAddress> WorkbookContext::currentCell() const {
    if (row < 1 || col < 1) return std::nullopt;
    return model::CellAddress{row, col, false, false};
}

std::string WorkbookContext::currentSheetName() const { return sheet->name; }

std::vector<std::string> WorkbookContext::sheetNames() const {
    std::vector<std::string> names;
    for (const auto& owned : workbook->ownedSheets) names.push_back(owned->name);
    return names;
}

Value WorkbookContext::cellValue(std::string_view sheetName, std::int32_t r, std::int32_t c) const {
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target || !insideSheet(r, c)) return ErrorCode::Ref;
    // Runs before the cell is read, because it throws when the cell is yet to be computed and its
    // old value must not be used.
    if (pending && dynamicReads > 0) pending->beforeDynamicRead(*target, {r, c, r, c});
    return valueFromCell(target->findCell(r, c));
}

Value WorkbookContext::rangeValue(std::string_view sheetName, const RangeArea& area) const {
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target) return ErrorCode::Ref;
    // Comes before the cache lookup, so a cached rectangle cannot bypass the check.
    if (pending && dynamicReads > 0) pending->beforeDynamicRead(*target, clipToUsedRange(*target, area));
    // Normalised, so a range written from either corner gives the same key.
    RangeArea key{area.range.normalized(), area.wholeColumns, area.wholeRows};
    const bool whole = key.wholeColumns || key.wholeRows || key.range.row2 > model::kMaxRows - 1 ||
                       key.range.col2 > model::kMaxColumns - 1;
    const bool shared = rangeCache && (whole || positionCount(key.range) >= kSharedPositions);
    if (shared) {
        if (const Value* cached = rangeCache->find(target, key)) return *cached;
    }
    const model::CellRange clipped = clipToUsedRange(*target, area);
    Value result = readRectangle(*target, clipped);
    // Done before storing, so a value from the cache carries the written size too. The cache
    // receives both the written key and the clipped rectangle actually read.
    keepWrittenSize(result, key.range);
    if (shared) rangeCache->store(target, key, clipped, result);
    return result;
}

std::optional<std::string> WorkbookContext::cellFormula(std::string_view sheetName, std::int32_t r,
                                                        std::int32_t c) const {
    if (r < 1 || r > model::kMaxRows) return std::nullopt;
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target || c < 1 || c > model::kMaxColumns) return std::nullopt;
    const model::Cell* cell = target->findCell(r, c);
    // A cell whose formula is an empty text counts as having none.
    if (!cell || !cell->formula || cell->formula->empty()) return std::nullopt;
    return *cell->formula;
}

bool WorkbookContext::isRowHidden(std::string_view sheetName, std::int32_t r) const {
    const model::Sheet* target = resolveSheet(sheetName);
    return target && target->hiddenRows.contains(r);
}

std::optional<Value> WorkbookContext::evaluateName(std::string_view name) {
    return evaluateDefinedName(names, workbook, sheet, name, *this);
}

const FunctionRegistry& WorkbookContext::functions() const {
    return registry ? *registry : FunctionContext::functions();
}

std::function<core::LocalTime()> WorkbookContext::clock() const {
    return clockHook ? clockHook : FunctionContext::clock();
}

double WorkbookContext::random() { return randomHook ? randomHook() : FunctionContext::random(); }

// Only the library's own handlers are answered for: a registry of others
// would compute something else.
std::optional<WorkbookContext::PrefixedColumn> WorkbookContext::prefixedColumn(std::string_view sheetName,
                                                                               const RangeArea& area) const {
    // This path never calls beforeDynamicRead, so dynamic reads are left to cellValue and
    // rangeValue, which do.
    if (!prefixes || dynamicReads > 0) return std::nullopt;
    if (&functions() != &FunctionRegistry::instance()) return std::nullopt;
    const model::Sheet* target = resolveSheet(sheetName);
    if (!target) return std::nullopt;
    // The rows a read would give, whole columns clipped; short ranges are read as before.
    const model::CellRange r = clipToUsedRange(*target, area);
    // The difference is one less than the number of rows: rows 1 to 32 differ by 31 and are
    // refused, rows 1 to 33 pass. It is taken after clipping, so a whole column with little data
    // is refused as well.
    if (r.col1 != r.col2 || r.col1 < 1 || r.col1 > model::kMaxColumns || r.row1 < 1 || r.row2 > model::kMaxRows ||
        r.row2 - r.row1 < kPrefixedRows) {
        return std::nullopt;
    }
    if (!prefixes->hasRoomFor(*target, r.col1, r.row1)) return std::nullopt;
    return PrefixedColumn{target, r};
}

std::optional<Value> WorkbookContext::columnAggregate(ColumnAggregate kind, std::string_view sheetName,
                                                      const RangeArea& area) {
    const auto column = prefixedColumn(sheetName, area);
    if (!column) return std::nullopt;
    const model::CellRange& r = column->rows;
    return prefixes->aggregate(*column->sheet, r.col1, r.row1, r.row2, kind);
}

std::optional<Value> WorkbookContext::columnCriterionCount(std::string_view sheetName, const RangeArea& area,
                                                           const Value& criterion) {
    // A range or an omitted argument is not a single criterion to parse, so no count is attempted.
    if (std::holds_alternative<Range>(criterion) || std::holds_alternative<Omitted>(criterion)) return std::nullopt;
    const auto column = prefixedColumn(sheetName, area);
    if (!column) return std::nullopt;
    const model::CellRange& r = column->rows;
    // Only criteria that never match a blank are answered, so the rows
    // past the used range add nothing.
    const auto counted = prefixes->countMatching(*column->sheet, r.col1, r.row1, r.row2, parseCriterion(criterion));
    if (!counted) return std::nullopt;
    return static_cast<double>(*counted);
}

std::optional<NameDefinition> WorkbookContext::resolveName(std::string_view name) const {
    return resolveDefinedName(workbook, sheet, name);
}

}  // namespace lumicel::formula
