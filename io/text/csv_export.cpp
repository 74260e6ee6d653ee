#include "io/text/csv_export.h"

#include <algorithm>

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

// Collects text and hands it to the sink in pieces of at most 1 MiB.
class PieceBuffer {
public:
    explicit PieceBuffer(const TextSink& sink) : sink(sink) { buffer.reserve(kPieceSize); }

    void append(std::string_view text) {
        while (buffer.size() + text.size() > kPieceSize) {
            const std::size_t room = kPieceSize - buffer.size();
            buffer.append(text.substr(0, room));
            text.remove_prefix(room);
            flush();
        }
        buffer.append(text);
    }

    void flush() {
        if (!buffer.empty()) sink(buffer);
        buffer.clear();
    }

private:
    const TextSink& sink;
    std::string buffer;
};

struct PlacedCell {
    int32_t col;
    const model::Cell* cell;
};

// The cells holding a value, grouped by row in row order (a counting sort over
// the rows) and by column within each row.
struct RowCells {
    std::vector<std::size_t> rowStart;  // index into cells of the first cell of each row
    std::vector<PlacedCell> cells;
    int32_t lastRow = 0;
    int32_t lastCol = 0;

    explicit RowCells(const model::Sheet& sheet) {
        for (const auto& [key, cell] : sheet.cells) {
            if (model::hasNoValue(&cell)) continue;
            lastRow = std::max(lastRow, key.row);
            lastCol = std::max(lastCol, key.col);
        }
        rowStart.assign(static_cast<std::size_t>(lastRow) + 2, 0);
        for (const auto& [key, cell] : sheet.cells) {
            if (!model::hasNoValue(&cell)) ++rowStart[static_cast<std::size_t>(key.row) + 1];
        }
        for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
        cells.resize(rowStart.back());
        std::vector<std::size_t> next(rowStart.begin(), rowStart.end() - 1);
        for (const auto& [key, cell] : sheet.cells) {
            if (!model::hasNoValue(&cell)) cells[next[static_cast<std::size_t>(key.row)]++] = PlacedCell{key.col, &cell};
        }
        for (int32_t row = 1; row <= lastRow; ++row) {
            auto first = cells.begin() + static_cast<std::ptrdiff_t>(rowStart[static_cast<std::size_t>(row)]);
            auto last = cells.begin() + static_cast<std::ptrdiff_t>(rowStart[static_cast<std::size_t>(row) + 1]);
            if (!std::is_sorted(first, last, [](const PlacedCell& a, const PlacedCell& b) { return a.col < b.col; })) {
                std::sort(first, last, [](const PlacedCell& a, const PlacedCell& b) { return a.col < b.col; });
            }
        }
    }
};

bool startsWithSepLine(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.size() < 4 || trimmed[3] != '=') return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = static_cast<char>(trimmed[i] | 0x20);
        if (c != "sep"[i]) return false;
    }
    return true;
}

void appendField(std::string& out, std::string_view text, char delimiter, bool forceQuotes) {
    bool quoted = forceQuotes || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    bool hasNul = false;
    for (char c : text) {
        quoted = quoted || c == delimiter || c == '"' || c == '\r' || c == '\n';
        hasNul = hasNul || c == '\0';
    }
    if (!quoted && !hasNul) {
        out.append(text);
        return;
    }
    if (quoted) out += '"';
    for (char c : text) {
        if (c == '\0') continue;  // NUL bytes cannot stand in a text file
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
    std::string field;
    appendField(field, text, delimiter, false);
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
    const RowCells rows(sheet);
    if (rows.lastRow == 0) return;
    const bool skipHidden = options.skipHidden;
    const char delimiter = options.delimiter;
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";

    std::vector<int32_t> columns;  // the columns written, in order
    for (int32_t col = 1; col <= rows.lastCol; ++col) {
        if (!skipHidden || !sheet.hiddenCols.contains(col)) columns.push_back(col);
    }
    std::string emptyLine(columns.empty() ? 0 : columns.size() - 1, delimiter);
    emptyLine += lineEnd;

    CsvCellTexts texts(sheet, options.valueMode != 0, delimiter);
    PieceBuffer out(sink);
    std::string line;
    std::string text;
    bool firstLine = true;
    for (int32_t row = 1; row <= rows.lastRow; ++row) {
        if (skipHidden && sheet.hiddenRows.contains(row)) continue;
        const std::size_t begin = rows.rowStart[static_cast<std::size_t>(row)];
        const std::size_t end = rows.rowStart[static_cast<std::size_t>(row) + 1];
        if (begin == end) {
            out.append(emptyLine);
            firstLine = false;
            continue;
        }
        line.clear();
        std::size_t next = begin;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            if (index > 0) line += delimiter;
            while (next < end && rows.cells[next].col < columns[index]) ++next;
            if (next == end) {
                line.append(columns.size() - 1 - index, delimiter);
                break;
            }
            if (rows.cells[next].col != columns[index]) continue;
            text.clear();
            texts.append(text, *rows.cells[next].cell);
            // A first field reading "sep=" would name the delimiter when read back.
            appendField(line, text, delimiter, firstLine && index == 0 && startsWithSepLine(text));
            if (line.size() >= kPieceSize) {
                out.append(line);
                line.clear();
            }
        }
        line += lineEnd;
        out.append(line);
        firstLine = false;
    }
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
