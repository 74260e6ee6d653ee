#pragma once

// A worksheet part fed block by block with its cells scanned apart: expat
// reads the head up to the "sheetData" start tag and everything from its end
// tag on, the scanner the rows between. A part whose head cannot be followed
// goes to expat whole, as it always did.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/xlsx/xlsx_cell_reader.h"
#include "io/xlsx/xlsx_part_head.h"
#include "io/xlsx/xlsx_sheet_data_scanner.h"
#include "io/xlsx/xlsx_xml_stream.h"

namespace lumicel::io::xlsx {

class ScannedWorksheetFeed {
public:
    enum class Verdict {
        Expat,     // nothing was scanned: what expat made of the part stands
        Scanned,   // the cells were scanned, the rest fed to expat (or the part was cut short)
        Declined,  // the part must be read again, by expat alone
        Aborted,   // the cell reader ended the import: `error()`
    };

    ScannedWorksheetFeed(XmlStream& stream, CellReader& reader) : stream_(stream), reader_(reader) {}

    // False once no more blocks are wanted.
    bool feed(std::string_view block);
    // `wholePart` false when the archive stopped giving the part before its end.
    Verdict finish(bool wholePart) const;
    const std::string& error() const { return error_; }
    std::uint64_t scannedNodes() const { return scanner_ ? scanner_->nodes() : 0; }

private:
    enum class Phase { Head, Cells, Rest, Declined, Aborted };

    bool scanCells(std::string_view block, std::string_view cells);

    XmlStream& stream_;
    CellReader& reader_;
    Phase phase_ = Phase::Head;
    PartHead head_;
    std::optional<SheetDataScanner> scanner_;
    std::string previousEnd_;  // the last bytes of the block before, for a declaration across two
    std::string error_;
};

}  // namespace lumicel::io::xlsx
