#pragma once

// The content of a worksheet's "sheetData", scanned from the inflated bytes
// into the cell reader without expat: rows, cells, values, formulas and inline
// strings as spreadsheet writers write them. It makes the calls the expat
// handlers make, in the same order; on anything else it declines, and the
// part is read again by expat from its start.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/xlsx/read/xlsx_cell_reader.h"
#include "io/xlsx/read/scan/xlsx_markup_lexer.h"
#include "io/xlsx/read/scan/xlsx_rich_text_scanner.h"
#include "io/xlsx/read/scan/xlsx_row_chunks.h"
#include "io/xlsx/read/scan/xlsx_unit_scanner.h"

namespace lumicel::io::xlsx {

class SheetDataScanner : public UnitScanner {
public:
    SheetDataScanner(CellSink& cells, const markup::Namespaces& namespaces);

    // Runs of at least two of the context's row chunks are then cut into
    // chunks of whole rows, read on every core and stored through `reader`
    // in their order.
    void readInChunks(CellReader& reader, const WorksheetContext& context);
    // All of `rows`, into the cells: false when it ends within a row or a
    // unit, or holds the end of the sheet data.
    bool scanWholeRows(std::string_view rows);

private:
    using Lex = markup::Lex;

    struct Chunked {
        CellReader& reader;
        const WorksheetContext& context;
        std::vector<ChunkRows> buffers;
    };

    Scanned scanUnits(std::string_view bytes) override;
    Scanned scanOneByOne(std::string_view bytes);
    // The bytes from the start read in chunks and stored: as far as the first
    // chunk declined, 0 when there were none to cut; none when storing ended
    // the import.
    std::optional<std::size_t> readChunks(std::string_view bytes);
    Lex scanRow(const char*& p, const char* end);
    bool scanPlainRow(const char*& p, const char* end);
    // A row's start tag read, `given` the bits of the attributes held in rowValues_.
    void startRow(unsigned given, bool selfClosing, std::string_view name);
    Lex scanCell(const char*& p, const char* end, std::string_view name);
    // `p` past the start tag of the cell named `name`: its children and end tag.
    Lex scanCellContent(const char*& p, const char* end, std::string_view name);
    // How much of a cell the direct road read.
    enum class PlainCell : std::uint8_t {
        None,      // nothing: `p` unmoved, for scanCell to read (or decline, or wait for more bytes)
        StartTag,  // its start tag: `p` past it, for scanCellContent to go on
        Whole,     // all of it, `p` past its end
    };
    // `p` at the "<" of a cell in the form writers write most, read into the
    // cell as scanCell would read it.
    PlainCell scanPlainCell(const char*& p, const char* end);
    bool readCommonCellAttribute(const char*& p, const char* end, unsigned& seen);
    void setAddress(std::string_view reference);

    CellSink& reader_;
    std::optional<Chunked> chunked_;
    const markup::Namespaces& namespaces_;
    RichTextScanner elements_;
    CellMarkup cell_;
    std::string row_;  // the open row's qualified name
    bool inRow_ = false;
    std::array<std::string, 8> rowValues_;  // by the place of the attribute among the row's
    std::string scratch_;
};

}  // namespace lumicel::io::xlsx
