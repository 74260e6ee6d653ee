#include "io/text/csv_export.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "core/parallel_tasks.h"
#include "io/text/csv_cell_text.h"
#include "io/text/export_warnings.h"
#include "io/text/import_values.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kPieceSize = 1048576;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNoSheetMessage = "El libro no tiene ninguna hoja para exportar";
constexpr std::string_view kOtherSheetsWarning =
    "El archivo CSV solo contiene la hoja activa; las demás hojas no se exportan";

// The text written into one buffer, handed to the sink in pieces of 1 MiB
// and a last shorter one.
class PieceBuffer {
public:
    explicit PieceBuffer(const TextSink& sink) : sink(sink) { text.reserve(2 * kPieceSize); }

    // Hands over the whole pieces written so far.
    void handFull() {
        if (text.size() < kPieceSize) return;
        std::size_t at = 0;
        for (; text.size() - at >= kPieceSize; at += kPieceSize) sink(std::string_view(text).substr(at, kPieceSize));
        text.erase(0, at);
    }

    void flush() {
        handFull();
        if (!text.empty()) sink(text);
        text.clear();
    }

    std::string text;

private:
    const TextSink& sink;
};

struct PlacedCell {
    int32_t col;
    const model::Cell* cell;
};

// Hands visit(row, cells) every row from `firstRow` to `lastRow` with its
// cells that hold a value, in column order, taking the cells of a store in
// key order from `cell` up to `end`, which must begin at `firstRow` or after.
template <typename Visit>
void forEachRowInOrder(model::CellMap::const_iterator cell, model::CellMap::const_iterator end, int32_t firstRow,
                       int32_t lastRow, std::vector<PlacedCell>& cells, const Visit& visit) {
    cells.clear();
    int32_t row = firstRow;
    for (; cell != end; ++cell) {
        const auto& [key, value] = *cell;
        if (model::hasNoValue(&value)) continue;
        for (; row < key.row; ++row) {
            visit(row, std::span<const PlacedCell>(cells));
            cells.clear();
        }
        cells.push_back(PlacedCell{key.col, &value});
    }
    for (; row <= lastRow; ++row) {
        visit(row, std::span<const PlacedCell>(cells));
        cells.clear();
    }
}

// Hands visit(row, cells) every row from 1 to `lastRow` with its cells that
// hold a value, in column order. A store in key order is walked as it is;
// any other is grouped by row first, by a counting sort over the rows.
template <typename Visit>
void forEachRow(const model::Sheet& sheet, int32_t lastRow, const Visit& visit) {
    std::vector<PlacedCell> cells;
    if (sheet.cells.inKeyOrder()) {
        forEachRowInOrder(sheet.cells.begin(), sheet.cells.end(), 1, lastRow, cells, visit);
        return;
    }
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(lastRow) + 2, 0);
    for (const auto& [key, cell] : sheet.cells) {
        if (!model::hasNoValue(&cell)) ++rowStart[static_cast<std::size_t>(key.row) + 1];
    }
    for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
    cells.resize(rowStart.back());
    std::vector<std::size_t> next(rowStart.begin(), rowStart.end() - 1);
    for (const auto& [key, cell] : sheet.cells) {
        if (!model::hasNoValue(&cell)) cells[next[static_cast<std::size_t>(key.row)]++] = PlacedCell{key.col, &cell};
    }
    const auto byColumn = [](const PlacedCell& a, const PlacedCell& b) { return a.col < b.col; };
    for (int32_t row = 1; row <= lastRow; ++row) {
        const auto first = cells.begin() + static_cast<std::ptrdiff_t>(rowStart[static_cast<std::size_t>(row)]);
        const auto last = cells.begin() + static_cast<std::ptrdiff_t>(rowStart[static_cast<std::size_t>(row) + 1]);
        if (!std::is_sorted(first, last, byColumn)) std::sort(first, last, byColumn);
        visit(row, std::span<const PlacedCell>(first, last));
    }
}

// A store in key order cut into blocks of whole rows, about kBlockCells
// cells or kBlockBytes of text each, which threads write apart.
struct RowBlock {
    int32_t firstRow;
    model::CellMap::const_iterator begin;
};
constexpr std::size_t kBlockCells = 16384;
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// A row holding more than this is written field by field into the pieces instead.
constexpr std::size_t kMostBlockBytes = std::size_t{64} << 20;

// What writing a sheet needs to know of its cells, found in one walk over them.
struct CsvLayout {
    int32_t lastRow = 0;  // the last row and the last column holding a value
    int32_t lastCol = 0;
    bool formulas = false;  // some cell holds a formula, whose value is written
    // For a store written in blocks: none when a block would hold more than kMostBlockBytes.
    std::vector<RowBlock> blocks;
};

// Large stores in key order are written on every core, a block of rows each.
bool writtenInBlocks(const model::Sheet& sheet) {
    return sheet.cells.inKeyOrder() && sheet.cells.size() >= 2 * kBlockCells && core::parallelThreads(2) > 1;
}

CsvLayout layoutOf(const model::Sheet& sheet) {
    CsvLayout layout;
    bool inBlocks = writtenInBlocks(sheet);
    std::size_t cells = 0;
    std::size_t bytes = 0;
    int32_t previousRow = 0;
    for (auto cell = sheet.cells.begin(); cell != sheet.cells.end(); ++cell) {
        const auto& [key, value] = *cell;
        layout.formulas = layout.formulas || (value.formula && !value.formula->empty());
        if (!model::hasNoValue(&value)) {
            layout.lastRow = std::max(layout.lastRow, key.row);
            layout.lastCol = std::max(layout.lastCol, key.col);
        }
        if (!inBlocks) continue;
        if (key.row != previousRow && (layout.blocks.empty() || cells >= kBlockCells || bytes >= kBlockBytes)) {
            layout.blocks.push_back({layout.blocks.empty() ? 1 : key.row, cell});
            cells = bytes = 0;
        }
        previousRow = key.row;
        ++cells;
        // A number or a boolean writes a few dozen bytes at most.
        const auto* text = std::get_if<model::Text>(&value.value);
        bytes += text != nullptr ? text->size() : 24;
        if (bytes > kMostBlockBytes) {
            layout.blocks.clear();
            inBlocks = false;
        }
    }
    return layout;
}

bool startsWithSepLine(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.size() < 4 || trimmed[3] != '=') return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = static_cast<char>(trimmed[i] | 0x20);
        if (c != "sep"[i]) return false;
    }
    return true;
}

bool holdsDelimiterCandidate(std::string_view text) {
    return text.find_first_of(",;\t|") != std::string_view::npos;
}

// The bytes that make a field more than its text: the delimiter, a quote, CR
// and LF call for quotes, NUL is dropped.
class FieldBytes {
public:
    explicit FieldBytes(char delimiter) : delimiter(delimiter) {
        for (const char c : {delimiter, '"', '\r', '\n', '\0'}) special[static_cast<unsigned char>(c)] = 1;
    }

    // True when the text is written as it is.
    bool plain(std::string_view text) const {
        unsigned char found = 0;
        for (const char c : text) found |= special[static_cast<unsigned char>(c)];
        return found == 0 && (text.empty() || (text.front() != ' ' && text.back() != ' '));
    }

    const char delimiter;

private:
    std::array<unsigned char, 256> special{};
};

// The field written from `from` on, quoted or cleaned as finishField says.
void quoteField(std::string& out, std::size_t from, char delimiter, bool forceQuotes) {
    const std::string_view text = std::string_view(out).substr(from);
    bool quoted = forceQuotes || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    for (char c : text) quoted = quoted || c == delimiter || c == '"' || c == '\r' || c == '\n';
    const std::string written(text);
    out.resize(from);
    if (quoted) out += '"';
    for (char c : written) {
        if (c == '\0') continue;
        if (c == '"') out += '"';
        out += c;
    }
    if (quoted) out += '"';
}

// The text written from `from` on becomes a field: quoted when it holds the
// delimiter, a quote, CR or LF, or starts or ends with a space; NUL bytes,
// which cannot stand in a text file, dropped.
inline void finishField(std::string& out, std::size_t from, const FieldBytes& bytes, bool forceQuotes) {
    if (forceQuotes || !bytes.plain(std::string_view(out).substr(from))) quoteField(out, from, bytes.delimiter, forceQuotes);
}

const model::Sheet* findExportSheet(const model::Workbook& workbook, const CsvExportOptions& options,
                                    std::string& message) {
    if (workbook.sheets().empty()) {
        message = kNoSheetMessage;
        return nullptr;
    }
    if (options.sheetId) {
        const model::Sheet* sheet = workbook.sheetById(*options.sheetId);
        if (sheet == nullptr) message = "No existe la hoja: " + *options.sheetId;
        return sheet;
    }
    return workbook.activeSheet();
}

std::vector<std::string> exportWarnings(const model::Workbook& workbook, const model::Sheet& written, bool formulas) {
    std::vector<std::string> warnings;
    for (const model::Sheet* sheet : workbook.sheets()) {
        if (sheet != &written && !sheet->cells.empty()) addWarningOnce(warnings, kOtherSheetsWarning);
    }
    if (formulas) addWarningOnce(warnings, formulasAsValuesWarning("CSV"));
    return warnings;
}

}  // namespace

void addWarningOnce(std::vector<std::string>& warnings, std::string_view text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.emplace_back(text);
}

std::string csvField(std::string_view text, char delimiter) {
    std::string field(text);
    finishField(field, 0, FieldBytes(delimiter), false);
    return field;
}

std::string csvCellText(const model::Sheet& sheet, int row, int col) {
    std::string text;
    if (const model::Cell* cell = sheet.findCell(row, col)) CsvCellTexts(sheet, false, ';').append(text, *cell);
    return text;
}

std::string csvCellText(const model::Sheet& sheet, int row, int col, char delimiter) {
    std::string text;
    if (const model::Cell* cell = sheet.findCell(row, col)) CsvCellTexts(sheet, true, delimiter).append(text, *cell);
    return text;
}

namespace {

// Writes the lines of rows, each row at once; afterField() runs after each field.
class RowLines {
public:
    RowLines(const model::Sheet& sheet, const CsvExportOptions& options, int32_t lastCol)
        : sheet(sheet), skipHidden(options.skipHidden), delimiter(options.delimiter), fieldBytes(options.delimiter),
          lineEnd(options.crlf ? "\r\n" : "\n") {
        for (int32_t col = 1; col <= lastCol; ++col) {
            if (!skipHidden || !sheet.hiddenCols.contains(col)) columns.push_back(col);
        }
        oneColumn = columns.size() == 1;
        emptyLine.assign(columns.empty() ? 0 : columns.size() - 1, delimiter);
        emptyLine += lineEnd;
        // The first line written: a first field reading "sep=" there would name the delimiter when read back.
        while (skipHidden && sheet.hiddenRows.contains(firstLineRow)) ++firstLineRow;
    }

    template <typename AfterField>
    void write(std::string& line, CsvCellTexts& texts, int32_t row, std::span<const PlacedCell> cells,
               const AfterField& afterField) const {
        if (skipHidden && sheet.hiddenRows.contains(row)) return;
        if (cells.empty()) {
            line += emptyLine;
            return;
        }
        std::size_t next = 0;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            if (index > 0) line += delimiter;
            while (next < cells.size() && cells[next].col < columns[index]) ++next;
            if (next == cells.size()) {
                line.append(columns.size() - 1 - index, delimiter);
                break;
            }
            if (cells[next].col != columns[index]) continue;
            const std::size_t from = line.size();
            texts.append(line, *cells[next].cell);
            const std::string_view field = std::string_view(line).substr(from);
            const bool sepLine = row == firstLineRow && index == 0 && startsWithSepLine(field);
            finishField(line, from, fieldBytes, sepLine || (oneColumn && holdsDelimiterCandidate(field)));
            afterField();
        }
        line += lineEnd;
    }

private:
    const model::Sheet& sheet;
    bool skipHidden;
    char delimiter;
    FieldBytes fieldBytes;
    std::string_view lineEnd;
    std::vector<int32_t> columns;  // the columns written, in order
    // No delimiter stands in the text: a field holding one of those a reader
    // looks for, a decimal comma among them, is quoted so as not to be split.
    bool oneColumn = false;
    std::string emptyLine;
    int32_t firstLineRow = 1;
};

// The blocks written on every core a few at a time, and handed out in order.
void writeBlocks(const model::Sheet& sheet, const CsvExportOptions& options, const RowLines& lines,
                 const std::vector<RowBlock>& blocks, int32_t lastRow, PieceBuffer& out) {
    const std::size_t wave = 4 * core::parallelThreads(blocks.size());
    std::vector<std::string> texts(std::min(wave, blocks.size()));
    struct Writer {
        CsvCellTexts texts;
        std::vector<PlacedCell> cells;
    };
    const bool plain = options.valueMode != CsvValueMode::Displayed;
    for (std::size_t first = 0; first < blocks.size(); first += wave) {
        const std::size_t count = std::min(wave, blocks.size() - first);
        core::runInParallelWithState(
            count, [&] { return Writer{CsvCellTexts(sheet, plain, options.delimiter), {}}; },
            [&](std::size_t index, Writer& writer) {
                const std::size_t block = first + index;
                const bool last = block + 1 == blocks.size();
                std::string& text = texts[index];
                text.clear();
                forEachRowInOrder(blocks[block].begin, last ? sheet.cells.end() : blocks[block + 1].begin,
                                  blocks[block].firstRow, last ? lastRow : std::min(lastRow, blocks[block + 1].firstRow - 1),
                                  writer.cells, [&](int32_t row, std::span<const PlacedCell> cells) {
                                      lines.write(text, writer.texts, row, cells, [] {});
                                  });
            });
        for (std::size_t index = 0; index < count; ++index) {
            out.text += texts[index];
            out.handFull();
        }
    }
}

void writeBody(const model::Sheet& sheet, const CsvExportOptions& options, const CsvLayout& layout, const TextSink& sink) {
    if (layout.lastRow == 0) return;
    const RowLines lines(sheet, options, layout.lastCol);
    PieceBuffer out(sink);
    if (layout.blocks.size() > 1) {
        writeBlocks(sheet, options, lines, layout.blocks, layout.lastRow, out);
        out.flush();
        return;
    }
    CsvCellTexts texts(sheet, options.valueMode != CsvValueMode::Displayed, options.delimiter);
    forEachRow(sheet, layout.lastRow, [&](int32_t row, std::span<const PlacedCell> cells) {
        lines.write(out.text, texts, row, cells, [&] { out.handFull(); });
        out.handFull();
    });
    out.flush();
}

}  // namespace

void csvBody(const model::Sheet& sheet, const CsvExportOptions& options, const TextSink& sink) {
    writeBody(sheet, options, layoutOf(sheet), sink);
}

std::string csvBody(const model::Sheet& sheet, const CsvExportOptions& options) {
    std::string text;
    csvBody(sheet, options, [&](std::string_view piece) { text.append(piece); });
    return text;
}

std::variant<std::vector<std::string>, std::string> streamCsv(const model::Workbook& workbook,
                                                              const CsvExportOptions& options, const TextSink& sink) {
    std::string message;
    const model::Sheet* sheet = findExportSheet(workbook, options, message);
    if (sheet == nullptr) return std::variant<std::vector<std::string>, std::string>(std::in_place_index<1>, message);
    if (options.byteOrderMark) sink(kByteOrderMark);
    const CsvLayout layout = layoutOf(*sheet);
    writeBody(*sheet, options, layout, sink);
    return exportWarnings(workbook, *sheet, layout.formulas);
}

std::variant<TextExport, std::string> writeCsv(const model::Workbook& workbook, const CsvExportOptions& options) {
    TextExport exported;
    auto streamed = streamCsv(workbook, options, [&](std::string_view piece) { exported.text.append(piece); });
    if (auto* message = std::get_if<1>(&streamed)) return std::move(*message);
    exported.warnings = std::move(std::get<0>(streamed));
    return exported;
}

}  // namespace lumicel::io
