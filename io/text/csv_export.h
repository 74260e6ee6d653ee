#pragma once

// One sheet as delimited text: from A1 to the last row and column holding a
// value, every cell as its value (Spanish display texts by default).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/exchange_formats.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::io {

// The whole text in memory, or the message.
std::variant<TextExport, std::string> writeCsv(const model::Workbook& workbook, const CsvExportOptions& options);

// The text streamed into the sink in pieces of at most 1 MiB, with the
// warnings returned; a message comes back before anything is written.
std::variant<std::vector<std::string>, std::string> streamCsv(const model::Workbook& workbook,
                                                              const CsvExportOptions& options, const TextSink& sink);

// The lines of one sheet, without byte-order mark.
std::string csvBody(const model::Sheet& sheet, const CsvExportOptions& options);
void csvBody(const model::Sheet& sheet, const CsvExportOptions& options, const TextSink& sink);

// Formatted: the display text. Raw: numbers in shortest form (a decimal comma
// unless the delimiter is ","), booleans as TRUE or FALSE.
std::string csvCellText(const model::Sheet& sheet, int row, int col);
std::string csvCellText(const model::Sheet& sheet, int row, int col, char delimiter);

// Quoted when it holds the delimiter, a quote, CR or LF, or starts or ends with a space.
std::string csvField(std::string_view text, char delimiter);

void addWarningOnce(std::vector<std::string>& warnings, std::string_view text);

}  // namespace lumicel::io
