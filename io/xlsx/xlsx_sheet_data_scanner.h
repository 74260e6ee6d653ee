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

namespace lumicel::io::xlsx {

class SheetDataScanner {
public:
    enum class Step {
        More,     // every byte so far was read or is held for the next ones
        End,      // the end tag of "sheetData" was reached: `tail()` holds the bytes from it on
        Decline,  // markup left to expat
        Abort,    // the cell reader ended the import: `error()`
    };

    SheetDataScanner(CellReader& reader, const markup::Namespaces& namespaces);

    Step feed(std::string_view bytes);
    std::string& tail() { return tail_; }
    const std::string& error() const { return error_; }
    // Elements and kept texts, as the expat stream counts its nodes.
    std::uint64_t nodes() const { return nodes_; }

private:
    struct Scanned {
        Step step;
        std::size_t consumed;  // the whole units read, for More
    };
    using Lex = markup::Lex;
    // Where an element's text goes, how much of it is kept and the flag of more.
    struct Kept {
        std::string& into;
        std::size_t maxBytes;
        bool& cut;
    };

    Scanned scanUnits(std::string_view bytes);
    Lex scanRow(const char*& p, const char* end);
    Lex scanCell(const char*& p, const char* end, std::string_view name);
    Lex scanCellChild(const char*& p, const char* end);
    Lex scanInline(const char*& p, const char* end, std::string_view name);
    Lex scanRun(const char*& p, const char* end, std::string_view name);
    Lex scanRunProperties(const char*& p, const char* end, std::string_view name);
    Lex scanEmptyElement(const char*& p, const char* end);
    template <class Visit>
    Lex scanTextElement(const char*& p, const char* end, std::string_view name, Kept kept, Visit&& visit);
    // `p` at "<": the next child's name, or the end tag of `open` (then `ended`).
    Lex nextChild(const char*& p, const char* end, std::string_view open, markup::Name& child, bool& ended);
    void setAddress(std::string_view reference);

    CellReader& reader_;
    const markup::Namespaces& namespaces_;
    CellMarkup cell_;
    std::string row_;  // the open row's qualified name
    bool inRow_ = false;
    std::array<std::string, 4> rowValues_;  // "r", "customHeight", "ht", "hidden"
    std::string scratch_;
    std::string text_;  // an inline string's "t"
    std::string runs_;  // its runs' texts
    bool hasText_ = false;
    std::uint64_t unitNodes_ = 0;  // counted in the unit being read, kept once it is whole
    std::uint64_t nodes_ = 0;
    std::string carry_;  // an unfinished unit, waiting for more bytes
    std::string tail_;
    std::string error_;
};

}  // namespace lumicel::io::xlsx
