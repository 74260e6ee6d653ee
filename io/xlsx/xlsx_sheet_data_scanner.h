#pragma once

// The content of a worksheet's "sheetData", scanned from the inflated bytes
// into the cell reader without expat: rows, cells, values, formulas and inline
// strings as spreadsheet writers write them. It makes the calls the expat
// handlers make, in the same order; on anything else it declines, and the
// part is read again by expat from its start.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/xlsx/xlsx_cell_reader.h"
#include "io/xlsx/xlsx_markup_lexer.h"
#include "io/xlsx/xlsx_rich_text_scanner.h"
#include "io/xlsx/xlsx_unit_scanner.h"

namespace lumicel::io::xlsx {

class SheetDataScanner : public UnitScanner {
public:
    SheetDataScanner(CellReader& reader, const markup::Namespaces& namespaces);

private:
    using Lex = markup::Lex;

    Scanned scanUnits(std::string_view bytes) override;
    Lex scanRow(const char*& p, const char* end);
    Lex scanCell(const char*& p, const char* end, std::string_view name);
    void setAddress(std::string_view reference);

    CellReader& reader_;
    const markup::Namespaces& namespaces_;
    RichTextScanner elements_;
    CellMarkup cell_;
    std::string row_;  // the open row's qualified name
    bool inRow_ = false;
    std::array<std::string, 3> rowValues_;  // "r", "ht", "hidden"
    std::string scratch_;
};

}  // namespace lumicel::io::xlsx
