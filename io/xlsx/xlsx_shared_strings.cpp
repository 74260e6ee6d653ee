/*
 * Reads shared string items into a list of texts, and the first sheet view of a worksheet into the
 * sheet's gridlines, zoom, frozen panes, active cell and selections. Both walk a parsed node tree,
 * but readSharedStrings parses its own text while readSheetViews is given the root. A worksheet
 * without a view leaves the sheet as it was.
 */
#include "io/xlsx/xlsx_shared_strings.h"

#include "io/package/xml_parser.h"
#include "io/xlsx/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// "a1:b2  c3" gives "A1:B2" and "C3"; empty or blank text gives no pieces.
std::vector<std::string> splitSqref(std::string_view text) {
    std::vector<std::string> pieces;
    const std::string upper = toUpperAscii(text);
    std::size_t start = 0;
    while (start < upper.size()) {
        const std::size_t begin = upper.find_first_not_of(" \t\r\n", start);
        if (begin == std::string::npos) break;
        const std::size_t end = upper.find_first_of(" \t\r\n", begin);
        pieces.push_back(upper.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        start = end == std::string::npos ? upper.size() : end;
    }
    return pieces;
}

// A selection without a pane attribute counts as "topLeft". When none matches, the last one is
// taken; null means there are none.
const xml::Node* chosenSelection(const xml::Node& view, std::string_view activePane) {
    const std::vector<const xml::Node*> selections = view.children("selection");
    for (const xml::Node* selection : selections)
        if (selection->attribute("pane").value_or("topLeft") == activePane) return selection;
    return selections.empty() ? nullptr : selections.back();
}

}  // namespace

std::optional<std::vector<std::string>> readSharedStrings(std::string_view text) {
    const xml::ParseResult parsed = xml::parse(text, xml::ParseOptions{});
    // A table without items is not a failure: it gives an empty list.
    if (parsed.root == nullptr) return std::nullopt;
    std::vector<std::string> strings;
    for (const xml::Node* item : parsed.root->children("si")) strings.push_back(inlineStringText(*item));
    return strings;
}

void readSheetViews(const xml::Node& root, model::Sheet& sheet) {
    const xml::Node* views = root.child("sheetViews");
    const xml::Node* view = views != nullptr ? views->child("sheetView") : nullptr;
    if (view == nullptr) return;
    const auto gridLines = view->attribute("showGridLines");
    // A missing attribute equals neither text, so the gridlines stay as they were.
    if (gridLines == "0" || gridLines == "false") sheet.gridlines = false;
    if (const auto zoom = view->attribute("zoomScale")) {
        const int percent = parseIntAttribute(*zoom);
        // A zoom of 150 is stored as 1.5; one outside 10 to 400 is ignored.
        if (percent >= 10 && percent <= 400) sheet.zoom = percent / 100.0;
    }
    std::string activePane = "topLeft";
    if (const xml::Node* pane = view->child("pane")) {
        const auto state = pane->attribute("state");
        // A pane that is split but not frozen leaves both counts alone, yet its activePane below
        // still chooses the selection.
        if (state == "frozen" || state == "frozenSplit") {
            sheet.freezeRows = std::max(0, intAttribute(*pane, "ySplit"));
            sheet.freezeCols = std::max(0, intAttribute(*pane, "xSplit"));
        }
        if (const auto named = pane->attribute("activePane"); named && !named->empty()) activePane = *named;
    }
    const xml::Node* selection = chosenSelection(*view, activePane);
    if (selection == nullptr) return;
    const std::string activeCell = toUpperAscii(trimXmlSpace(selection->attributeValue("activeCell")));
    if (!activeCell.empty()) sheet.activeCell = activeCell;
    // The sqref wins over the active cell, which becomes the selection when sqref has no pieces.
    std::vector<std::string> pieces = splitSqref(selection->attributeValue("sqref"));
    if (!pieces.empty()) sheet.selections = std::move(pieces);
    else if (!activeCell.empty()) sheet.selections = {activeCell};
}

}  // namespace lumicel::io::xlsx
