#pragma once

// A whole workbook as XML data: a root named after the workbook, one element
// per non-empty row named after its sheet, one child per non-empty cell named
// after its column's header. Always well-formed; it reads back as tables.

#include <string>
#include <string_view>
#include <vector>

#include "io/exchange_formats.h"
#include "model/workbook.h"

namespace lumicel::io {

TextExport writeXmlData(const model::Workbook& workbook);
// The same text streamed into the sink in pieces of about 1 MiB (a piece
// ends after a cell), with the warnings returned.
std::vector<std::string> streamXmlData(const model::Workbook& workbook, const TextSink& sink);
std::string writeXmlDataText(const model::Workbook& workbook);
std::string sheetXmlRows(const model::Sheet& sheet);

// A name every XML parser accepts, made from a text; `fallback` when nothing usable is left.
std::string xmlElementName(std::string_view text, std::string_view fallback, bool stripExtension);

std::string xmlCellText(const model::Cell& cell, const model::Sheet& sheet);
std::string xmlValueText(const model::CellValue& value);

}  // namespace lumicel::io
