#pragma once

// A worksheet's print settings and the workbook's print names into the
// sheet's page setup.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

// Said once for a workbook whose own header or footer texts do not print.
inline constexpr std::string_view kCustomHeaderFooterDropped =
    "Encabezados y pies de página personalizados descartados (se imprimen los predefinidos)";

// Null when the worksheet sets nothing the page setup can hold.
core::Json readPageSetup(const xml::Node& worksheet);
// What the worksheet's print settings hold that the page setup cannot (a paper
// size it does not know, a fit to pages other than one page wide), each said
// after "Hoja \"name\": ".
std::vector<std::string> droppedPageSetup(const xml::Node& worksheet);
// True when a header or footer of the worksheet shows something the print
// replaces by the preset of its kind.
bool replacesCustomHeaderFooter(const xml::Node& worksheet);
// True for the print area and print titles names, whether or not they set anything.
bool applyPrintNames(model::Sheet& sheet, std::string_view name, std::string_view formulaText);

std::optional<std::string> paperSizeName(int code);
// The attribute's leading number; the fallback when there is none or it is not finite.
double numberAttributeOr(const xml::Node& element, std::string_view localName, double fallback);
// "page", "sheet" or "none".
std::string classifyHeaderFooter(std::string_view text);

}  // namespace lumicel::io::xlsx
