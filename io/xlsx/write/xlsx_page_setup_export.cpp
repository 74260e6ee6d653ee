/*
 * Turns a sheet's page setup into worksheet XML text. writePageSetup reads the settings through
 * the layout helpers and appends the elements in the order the worksheet schema fixes, so new ones
 * must go in at their schema position. Switches at their default write nothing, while margins,
 * paper size and orientation are written for any page-setup object.
 */
#include "io/xlsx/write/xlsx_page_setup_export.h"

#include <array>
#include <charconv>
#include <cmath>

#include "io/package/xml_escape.h"
#include "model/page_setup.h"

namespace lumicel::io::xlsx {
namespace {

std::string inchesText(double centimetres) {
    // Rounds to four decimals of an inch: 1.78 cm / 2.54 = 0.70079 becomes 0.7008.
    const double inches = std::round(centimetres / 2.54 * 10000) / 10000;
    if (!std::isfinite(inches)) return "0";
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), inches);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

// The match is exact and case-sensitive, so "Letter" falls through to 9.
int paperSizeCode(std::string_view paperKey) {
    if (paperKey == "letter") return 1;
    if (paperKey == "legal") return 5;
    if (paperKey == "A5") return 11;
    return 9;
}

std::string writePageSetup(const model::Sheet& sheet) {
    if (!sheet.pageSetup.isObject()) return {};
    const layout::PageSetup setup = layout::readPageSetup(sheet);
    const layout::Margins margins = layout::readMargins(setup.margins);
    std::string out;
    if (setup.gridlines) out += "<printOptions gridLines=\"1\"/>";
    out += "<pageMargins left=\"" + inchesText(margins.left) + "\" right=\"" + inchesText(margins.right) +
           "\" top=\"" + inchesText(margins.top) + "\" bottom=\"" + inchesText(margins.bottom) +
           "\" header=\"0.3\" footer=\"0.3\"/>";
    out += "<pageSetup paperSize=\"" + std::to_string(paperSizeCode(layout::paperInfo(setup.paper).key)) + "\"";
    if (setup.scale != 100) out += " scale=\"" + std::to_string(setup.scale) + "\"";
    // Height 0 leaves the number of pages down unlimited. The setting also relies on the fitToPage
    // flag that addPrintRanges puts in pageSetUpPr.
    if (setup.fitToWidth) out += " fitToWidth=\"1\" fitToHeight=\"0\"";
    out += setup.orientation == 1 ? " orientation=\"landscape\"/>" : " orientation=\"portrait\"/>";
    const std::string header = layout::headerFooterPresetText(setup.header);
    const std::string footer = layout::headerFooterPresetText(setup.footer);
    if (!header.empty() || !footer.empty()) {
        out += "<headerFooter>";
        // &C centres the text. It is added before escaping because its ampersand must become &amp;
        // too.
        if (!header.empty()) out += "<oddHeader>" + xml::escape("&C" + header, false) + "</oddHeader>";
        if (!footer.empty()) out += "<oddFooter>" + xml::escape("&C" + footer, false) + "</oddFooter>";
        out += "</headerFooter>";
    }
    return out;
}

}  // namespace lumicel::io::xlsx
