/*
 * Turns the page settings of a worksheet element into the Json page setup of the model, and tells
 * what that setup cannot hold. readPageSetup starts from the layout defaults and overwrites what
 * the sheet sets otherwise. droppedPageSetup and replacesCustomHeaderFooter read the same elements
 * again, changing nothing, to report what is lost, so their rules must stay in step with the
 * reader's. applyPrintNames works on a sheet's stored setup instead, adding the print area and
 * title rows that come as defined names.
 */
#include "io/xlsx/read/xlsx_page_setup_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "io/text/xml_encodings.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/cell_address.h"
#include "model/page_setup.h"
#include "model/page_setup_paper.h"
#include "model/page_setup_texts.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// The file gives margins in inches and the setup holds centimetres: 0.75 becomes 1.905.
constexpr double kCmPerInch = 2.54;

bool within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

double roundCm(double cm) { return std::round(100 * cm) / 100; }

// An optional "-" and digits up to the first other character; 0 on none or overflow.
int leadingInt(std::string_view text) {
    // from_chars skips no blanks and takes no "+", so " 9" and "+9" give 0, while "9x" gives 9.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// False when the margins are the package's defaults and set nothing.
bool readMargins(const xml::Node& element, Json& setup) {
    // A side that is missing or unreadable takes its own default, so an element without attributes
    // ends up as the default margins and sets nothing.
    const layout::Margins margins{numberAttributeOr(element, "top", 0.75) * kCmPerInch,
                                  numberAttributeOr(element, "right", 0.7) * kCmPerInch,
                                  numberAttributeOr(element, "bottom", 0.75) * kCmPerInch,
                                  numberAttributeOr(element, "left", 0.7) * kCmPerInch};
    // These are 0.7 and 0.75 inches in centimetres. The tolerance absorbs rounding by the writer
    // and in the product, which an exact comparison would trip over.
    if (within(margins.left, 1.778, 0.01) && within(margins.right, 1.778, 0.01) && within(margins.top, 1.905, 0.01) &&
        within(margins.bottom, 1.905, 0.01))
        return false;
    for (const auto preset : {layout::MarginPreset::Normal, layout::MarginPreset::Narrow, layout::MarginPreset::Wide}) {
        const layout::Margins values = layout::marginPresetValues(preset);
        if (within(margins.top, values.top, 0.011) && within(margins.right, values.right, 0.011) &&
            within(margins.bottom, values.bottom, 0.011) && within(margins.left, values.left, 0.011)) {
            // A match stores the preset's name instead of four numbers; the first preset within
            // tolerance wins.
            setup.set("margins", Json(layout::marginPresetName(preset)));
            return true;
        }
    }
    // Margins that fit no preset are kept to the hundredth: 0.3 inches is 0.762 cm, stored as
    // 0.76.
    setup.set("margins", Json::object({{"top", Json(roundCm(margins.top))},
                                       {"right", Json(roundCm(margins.right))},
                                       {"bottom", Json(roundCm(margins.bottom))},
                                       {"left", Json(roundCm(margins.left))}}));
    return true;
}

bool readPaperAndScale(const xml::Node& pageSetup, bool fitToPage, Json& setup) {
    bool found = false;
    if (pageSetup.attribute("orientation") == "landscape") {
        setup.set("orientation", Json("landscape"));
        found = true;
    }
    // A4 is the default and is not written. An unknown code has no name and also leaves the
    // default; droppedPageSetup reports it.
    if (const auto paper = paperSizeName(leadingInt(pageSetup.attributeValue("paperSize"))); paper && *paper != "A4") {
        setup.set("paperSize", Json(*paper));
        found = true;
    }
    if (const double scale = numberAttributeOr(pageSetup, "scale", 100); scale != 100) {
        // Rounded first, then held to 10 to 400: 87.5 becomes 88, 5 becomes 10 and 500 becomes
        // 400.
        setup.set("scale", Json(std::clamp(std::round(scale), 10.0, 400.0)));
        found = true;
    }
    // A missing fitToWidth counts as one page and so still fits; only a written "0" leaves the
    // width free.
    if (fitToPage && pageSetup.attribute("fitToWidth") != "0") {
        setup.set("fitToWidth", Json(true));
        found = true;
    }
    return found;
}

// The last "!" is the one that ends the prefix, since a quoted sheet name may hold others:
// 'a!b'!$A$1 gives $A$1.
std::string_view afterLastBang(std::string_view area) {
    const std::size_t bang = area.rfind('!');
    return bang == std::string_view::npos ? area : area.substr(bang + 1);
}

// The first area of a print name, without its sheet prefix and "$" markers.
std::string firstArea(std::string_view text) {
    // A comma inside a quoted sheet name does not end the area: 'A,B'!$A$1:$C$5,Hoja1!$E$1 gives
    // A1:C5. A quote doubled within a name flips this twice and so changes nothing.
    bool quoted = false;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') quoted = !quoted;
        else if (text[i] == ',' && !quoted) {
            end = i;
            break;
        }
    }
    // The cut at the comma must come before the search for "!", or the last one found would belong
    // to a later area.
    std::string area(afterLastBang(text.substr(0, end)));
    std::erase(area, '$');
    return area;
}

struct HeaderFooterSlots {
    std::string_view odd;
    std::string_view even;
    std::string_view first;
};

// Headers come first, then footers; each row names the slots for odd, even and first pages in the
// order of the struct's members.
constexpr std::array<HeaderFooterSlots, 2> kHeaderFooterSlots{{{"oddHeader", "evenHeader", "firstHeader"},
                                                               {"oddFooter", "evenFooter", "firstFooter"}}};

// What a header or footer shows in each of its three sections, without the
// codes that only style it (font, size, colour, emphasis).
struct ShownSections {
    std::string left;
    std::string center;
    std::string right;
};

// These codes take no argument and are dropped whole. Fonts, sizes and colours carry text after
// them, which shownSections has to skip itself.
bool isStyleCode(char code) {
    constexpr std::string_view kStyleCodes = "BIUESXYOHbiuesxyoh";
    return kStyleCodes.find(code) != std::string_view::npos;
}

// Walks the text once, switching the target string at each section code. From
// &L&"Arial,Bold"&12Hi&RPage &P it gets "Hi" on the left, "Page &P" on the right and nothing in
// the centre: the font name and the size 12 are skipped.
ShownSections shownSections(std::string_view text) {
    ShownSections sections;
    std::string* into = &sections.center;  // text before any section code is centred
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "&" at the very end has no code after it and is kept as plain text.
        if (text[i] != '&' || i + 1 == text.size()) {
            *into += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'L') {
            into = &sections.left;
        } else if (code == 'C') {
            into = &sections.center;
        } else if (code == 'R') {
            into = &sections.right;
        } else if (code == '"') {
            // Leaves i on the closing quote, which the loop then steps past. With no closing quote
            // the rest of the text is taken as the font name and the loop ends.
            const std::size_t close = text.find('"', i + 1);
            i = close == std::string_view::npos ? text.size() : close;
        } else if (code == 'K') {
            i = std::min(i + 6, text.size());  // a colour of six characters
        } else if (code >= '0' && code <= '9') {
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
        } else if (!isStyleCode(code)) {
            // Codes that print something, such as &P or &&, stay as written, so that the result
            // can be compared with a preset's own text.
            into->append(1, '&').append(1, code);
        }
    }
    return sections;
}

// The page-number preset as other programs write it by default, in English.
constexpr std::string_view kEnglishPagePreset = "Page &P";

// True when the text shows something other than the preset the print puts in its place.
bool differsFromPreset(std::string_view text, std::string_view preset) {
    const ShownSections shown = shownSections(text);
    // Presets are compared with the centre alone, so anything shown on the left or right is
    // already a difference.
    if (!shown.left.empty() || !shown.right.empty()) return true;
    // The English wording counts as the page preset itself, whatever text the layout uses for it,
    // but still differs from the other presets.
    if (shown.center == kEnglishPagePreset)
        return preset != layout::headerFooterPresetText(layout::HeaderFooterKind::Page);
    return shown.center != preset;
}

}  // namespace

std::optional<std::string> paperSizeName(int code) {
    switch (code) {
        case 1: return "letter";
        case 5: return "legal";
        case 9: return "A4";
        case 11: return "A5";
        default: return std::nullopt;
    }
}

// Reads the leading number and ignores what follows, so "12x" gives 12. Empty or unreadable text,
// a value out of range such as "1e400", and "inf" or "nan", which from_chars does accept, all give
// the fallback.
double numberAttributeOr(const xml::Node& element, std::string_view localName, double fallback) {
    const auto text = element.attribute(localName);
    if (!text || text->empty()) return fallback;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    (void)end;
    return error == std::errc() && std::isfinite(value) ? value : fallback;
}

std::string classifyHeaderFooter(std::string_view text) {
    // The page number wins when both codes appear: "&A - &P" is "page". Text with neither code is
    // "none", even if it shows something, and replacesCustomHeaderFooter is what notices that
    // loss.
    if (text.find("&P") != std::string_view::npos || text.find("&p") != std::string_view::npos) return "page";
    if (text.find("&A") != std::string_view::npos || text.find("&a") != std::string_view::npos) return "sheet";
    return "none";
}

Json readPageSetup(const xml::Node& worksheet) {
    Json setup = layout::defaultPageSetupJson();
    bool found = false;
    bool fitToPage = false;
    if (const xml::Node* properties = worksheet.child("sheetPr"))
        if (const xml::Node* pageSetUpPr = properties->child("pageSetUpPr"))
            fitToPage = attributeFlag(*pageSetUpPr, "fitToPage");
    if (const xml::Node* options = worksheet.child("printOptions"); options && attributeFlag(*options, "gridLines")) {
        setup.set("gridlines", Json(true));
        found = true;
    }
    // The call stands before "|| found" on purpose: the other way round, an earlier find would
    // skip it and the margins would be lost. The same holds for the paper and scale below.
    if (const xml::Node* margins = worksheet.child("pageMargins")) found = readMargins(*margins, setup) || found;
    if (const xml::Node* pageSetup = worksheet.child("pageSetup"))
        found = readPaperAndScale(*pageSetup, fitToPage, setup) || found;
    if (const xml::Node* headerFooter = worksheet.child("headerFooter")) {
        const auto kindOf = [&](std::string_view name) {
            const xml::Node* part = headerFooter->child(name);
            return classifyHeaderFooter(part != nullptr ? part->textContent() : std::string());
        };
        // Only the odd pages' header and footer decide the kind, since the setup holds one of each
        // for the whole sheet.
        const std::string header = kindOf("oddHeader");
        const std::string footer = kindOf("oddFooter");
        if (header != "none" || footer != "none") {
            setup.set("headerFooter", Json::object({{"header", Json(header)}, {"footer", Json(footer)}}));
            found = true;
        }
    }
    // With nothing found the result is an empty Json, not a copy of the defaults, so a sheet
    // without settings of its own can be told apart.
    return found ? setup : Json();
}

std::vector<std::string> droppedPageSetup(const xml::Node& worksheet) {
    std::vector<std::string> dropped;
    const xml::Node* pageSetup = worksheet.child("pageSetup");
    if (pageSetup == nullptr) return dropped;
    // A code that is missing or unreadable comes out as 0 and is not reported.
    if (const int paper = leadingInt(pageSetup->attributeValue("paperSize")); paper > 0 && !paperSizeName(paper))
        dropped.push_back("tamaño de papel no admitido (código " + std::to_string(paper) + "): se imprime en A4");
    bool fitToPage = false;
    if (const xml::Node* properties = worksheet.child("sheetPr"))
        if (const xml::Node* pageSetUpPr = properties->child("pageSetUpPr"))
            fitToPage = attributeFlag(*pageSetUpPr, "fitToPage");
    // Unwritten, each counts one page; the page setup holds one page wide and any number tall, or no fit.
    const double wide = numberAttributeOr(*pageSetup, "fitToWidth", 1);
    // Only one page wide by any height fits the setup, so 1 × 0 passes in silence. With fitToPage
    // set, 2 × 0 gets the second message, and an element that writes neither attribute counts as 1
    // × 1 and gets the first.
    const double tall = numberAttributeOr(*pageSetup, "fitToHeight", 1);
    if (fitToPage && tall != 0 && !(wide == 0 && tall == 0))
        dropped.push_back("ajuste de la impresión a " + std::to_string(static_cast<long long>(wide)) + " × " +
                          std::to_string(static_cast<long long>(tall)) + " páginas no admitido: se ajusta al ancho");
    else if (fitToPage && wide > 1)
        dropped.push_back("ajuste de la impresión a " + std::to_string(static_cast<long long>(wide)) +
                          " páginas de ancho no admitido: se ajusta a una");
    return dropped;
}

bool replacesCustomHeaderFooter(const xml::Node& worksheet) {
    const xml::Node* headerFooter = worksheet.child("headerFooter");
    if (headerFooter == nullptr) return false;
    const auto textOf = [&](std::string_view name) {
        const xml::Node* part = headerFooter->child(name);
        return part != nullptr ? part->textContent() : std::string();
    };
    // Texts for even and first pages may be present yet switched off; they count only when their
    // flag is on.
    const bool evenPages = attributeFlag(*headerFooter, "differentOddEven");
    const bool firstPage = attributeFlag(*headerFooter, "differentFirst");
    // Every page prints the preset of the odd pages' kind.
    for (const HeaderFooterSlots& slots : kHeaderFooterSlots) {
        const std::string odd = textOf(slots.odd);
        // The preset is the one readPageSetup would pick for this text. "Ventas &P" is classed as
        // "page", and its extra word then makes it differ from that preset.
        const std::string preset =
            layout::headerFooterPresetText(layout::parseHeaderFooterKind(Json(classifyHeaderFooter(odd))));
        if (differsFromPreset(odd, preset)) return true;
        // A slot that is left out reads as empty text and so differs from any preset that prints
        // something: pages that were blank would now carry the odd pages' preset.
        if (evenPages && differsFromPreset(textOf(slots.even), preset)) return true;
        if (firstPage && differsFromPreset(textOf(slots.first), preset)) return true;
    }
    return false;
}

// Tells whether the name is one of the two print names, compared without regard to case, not
// whether anything was stored: a text that cannot be used still gives true and is ignored.
bool applyPrintNames(model::Sheet& sheet, std::string_view name, std::string_view formulaText) {
    const std::string folded = asciiLower(name);
    const bool area = folded == "_xlnm.print_area";
    if (!area && folded != "_xlnm.print_titles") return false;
    const std::string text = firstArea(formulaText);
    if (text.empty()) return true;
    // The sheet may have no setup yet, and set below needs an object, so the defaults go in first;
    // an existing setup keeps its other members.
    if (sheet.pageSetup.type() != Json::Type::Object) sheet.pageSetup = layout::defaultPageSetupJson();
    if (area) {
        if (model::parseRange(text)) sheet.pageSetup.set("printArea", Json(text));
    } else if (const auto rows = layout::parseTitleRows(text)) {
        // firstArea has removed the "$" markers, so they are put back here: rows 1 to 3 are stored
        // as "$1:$3".
        sheet.pageSetup.set("titleRows",
                            Json("$" + std::to_string(rows->first) + ":$" + std::to_string(rows->second)));
    }
    return true;
}

}  // namespace lumicel::io::xlsx
