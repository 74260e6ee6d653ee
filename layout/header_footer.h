#pragma once

// Header and footer texts of one printed page: a preset's codes expanded.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/page_setup.h"

namespace lumicel::layout {

struct HeaderFooterContext {
    std::int32_t pageNumber = 1;
    std::int32_t pageCount = 1;
    std::string sheetName;
    double dateSerial = 0;  // printed for "&D"; serial 1 is 1900-01-01
};

std::string headerFooterText(HeaderFooterKind kind, const HeaderFooterContext& context);
// "&P" page, "&N" pages, "&A" sheet name, "&D" date dd/mm/yyyy, "&&" "&", in
// either case; any other "&" stays as it is.
std::string expandHeaderFooter(std::string_view text, const HeaderFooterContext& context);
// 7 "07", 12 "12".
std::string twoDigitText(std::int32_t n);

}  // namespace lumicel::layout
