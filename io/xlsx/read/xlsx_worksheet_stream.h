#pragma once

// A worksheet part streamed from the archive: its cells go straight into the
// sheet, and the other children of its root that the reader uses are gathered
// into a small document.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/package/xml_parser.h"
#include "io/package/zip_archive.h"
#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {

struct StreamedWorksheet {
    enum class Outcome { Read, Unreadable, Doctype, Invalid, Undecodable, Aborted };
    Outcome outcome = Outcome::Read;
    std::string error;      // what ends the import, when Aborted
    std::string encoding;   // the one declared, when Undecodable
    xml::ParseResult rest;  // the root with its gathered children, when Read
};

// The warnings a sheet that is not Read gave are of no use: the caller takes them back.
StreamedWorksheet streamWorksheet(zip::Archive& archive, std::string_view path, model::Sheet& sheet,
                                  const WorksheetContext& context, ImportTotals& totals, WarningList& warnings,
                                  std::uint64_t maxNodes);

}  // namespace lumicel::io::xlsx
