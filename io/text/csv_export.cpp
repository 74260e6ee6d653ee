#include "io/text/csv_export.h"

#include <algorithm>
#include <span>
#include <utility>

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

// The last row and the last column holding a value.
std::pair<int32_t, int32_t> valueExtent(const model::Sheet& sheet) {
    int32_t lastRow = 0;
    int32_t lastCol = 0;
    for (const auto& [key, cell] : sheet.cells) {
        if (model::hasNoValue(&cell)) continue;
        lastRow = std::max(lastRow, key.row);
        lastCol = std::max(lastCol, key.col);
    }
    return {lastRow, lastCol};
}

// Hands visit(row, cells) every row from 1 to `lastRow` with its cells that
// hold a value, in column order. A store in key order is walked as it is;
// any other is grouped by row first, by a counting sort over the rows.
template <typename Visit>
void forEachRow(const model::Sheet& sheet, int32_t lastRow, const Visit& visit) {
    std::vector<PlacedCell> cells;
    if (sheet.cells.inKeyOrder()) {
        int32_t row = 1;
        for (const auto& [key, cell] : sheet.cells) {
            if (model::hasNoValue(&cell)) continue;
            for (; row < key.row; ++row) {
                visit(row, std::span<const PlacedCell>(cells));
                cells.clear();
            }
            cells.push_back(PlacedCell{key.col, &cell});
        }
        for (; row <= lastRow; ++row) {
            visit(row, std::span<const PlacedCell>(cells));
            cells.clear();
        }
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

bool startsWithSepLine(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.size() < 4 || trimmed[3] != '=') return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = static_cast<char>(trimmed[i] | 0x20);
        if (c != "sep"[i]) return false;
    }
    return true;
}

// The text written from `from` on becomes a field: quoted when it holds the
// delimiter, a quote, CR or LF, or starts or ends with a space; NUL bytes,
// which cannot stand in a text file, dropped.
void finishField(std::string& out, std::size_t from, char delimiter, bool forceQuotes) {
    const std::string_view text = std::string_view(out).substr(from);
    bool quoted = forceQuotes || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    bool hasNul = false;
    for (char c : text) {
        quoted = quoted || c == delimiter || c == '"' || c == '\r' || c == '\n';
        hasNul = hasNul || c == '\0';
    }
    if (!quoted && !hasNul) return;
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

std::vector<std::string> exportWarnings(const model::Workbook& workbook, const model::Sheet& written) {
    std::vector<std::string> warnings;
    for (const model::Sheet* sheet : workbook.sheets()) {
        if (sheet != &written && !sheet->cells.empty()) addWarningOnce(warnings, kOtherSheetsWarning);
    }
    if (hasFormulaCell(written)) addWarningOnce(warnings, formulasAsValuesWarning("CSV"));
    return warnings;
}

}  // namespace

void addWarningOnce(std::vector<std::string>& warnings, std::string_view text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.emplace_back(text);
}

std::string csvField(std::string_view text, char delimiter) {
    std::string field(text);
    finishField(field, 0, delimiter, false);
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

void csvBody(const model::Sheet& sheet, const CsvExportOptions& options, const TextSink& sink) {
    const auto [lastRow, lastCol] = valueExtent(sheet);
    if (lastRow == 0) return;
    const bool skipHidden = options.skipHidden;
    const char delimiter = options.delimiter;
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";

    std::vector<int32_t> columns;  // the columns written, in order
    for (int32_t col = 1; col <= lastCol; ++col) {
        if (!skipHidden || !sheet.hiddenCols.contains(col)) columns.push_back(col);
    }
    std::string emptyLine(columns.empty() ? 0 : columns.size() - 1, delimiter);
    emptyLine += lineEnd;

    CsvCellTexts texts(sheet, options.valueMode != 0, delimiter);
    PieceBuffer out(sink);
    std::string& line = out.text;
    bool firstLine = true;
    forEachRow(sheet, lastRow, [&](int32_t row, std::span<const PlacedCell> cells) {
        if (skipHidden && sheet.hiddenRows.contains(row)) return;
        if (cells.empty()) {
            line += emptyLine;
            firstLine = false;
            out.handFull();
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
            // A first field reading "sep=" would name the delimiter when read back.
            const bool sepLine = firstLine && index == 0 && startsWithSepLine(std::string_view(line).substr(from));
            finishField(line, from, delimiter, sepLine);
            out.handFull();
        }
        line += lineEnd;
        out.handFull();
        firstLine = false;
    });
    out.flush();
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
    csvBody(*sheet, options, sink);
    return exportWarnings(workbook, *sheet);
}

std::variant<TextExport, std::string> writeCsv(const model::Workbook& workbook, const CsvExportOptions& options) {
    TextExport exported;
    auto streamed = streamCsv(workbook, options, [&](std::string_view piece) { exported.text.append(piece); });
    if (auto* message = std::get_if<1>(&streamed)) return std::move(*message);
    exported.warnings = std::move(std::get<0>(streamed));
    return exported;
}

}  // namespace lumicel::io
