#pragma once

// The items of the shared strings, scanned from the inflated bytes without
// expat: each "si" as expat's reader takes it, handed on whole. On anything
// else it declines, and the part is read again by expat from its start.

#include <functional>
#include <string>
#include <string_view>

#include "io/xlsx/xlsx_markup_lexer.h"
#include "io/xlsx/xlsx_rich_text_scanner.h"
#include "io/xlsx/xlsx_unit_scanner.h"

namespace lumicel::io::xlsx {

class SharedStringsScanner : public UnitScanner {
public:
    // Given each item's text and whether it was cut while read; false ends the scan (Abort).
    using TakeItem = std::function<bool(std::string& text, bool cut)>;

    SharedStringsScanner(const markup::Namespaces& namespaces, TakeItem takeItem)
        : namespaces_(namespaces), items_(namespaces), takeItem_(std::move(takeItem)) {}

private:
    Scanned scanUnits(std::string_view bytes) override;

    const markup::Namespaces& namespaces_;
    RichTextScanner items_;
    TakeItem takeItem_;
    std::string text_;
};

}  // namespace lumicel::io::xlsx
