/*
 * Reads a worksheet's layout from its root element into the model's sheet: tab colour, views,
 * default sizes, columns, merged ranges, and the conditional formats, validations and autofilter.
 * readWorksheetLayout leads the way and leaves the columns to readColumns, which reports back what
 * the model cannot hold so that it can be warned about once per sheet. The sheet needs its name
 * beforehand, because those warnings quote it, and the context's styles and theme colours must be
 * set. The remaining functions measure texts and ranges and do not touch a sheet.
 */
#include "io/xlsx/read/xlsx_worksheet.h"

#include <utility>

#include "core/grouped_count.h"
#include "io/text/import_sheet.h"
#include "io/xlsx/read/xlsx_extras_import.h"
#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_styles.h"
#include "model/axis_metrics.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {


// Both ends are inclusive and count from 1; the width is in pixels.
struct ColumnSpan {
    int min;
    int max;
    std::optional<int> width;
};

// The first column at or after `c` that no later span has given a width.
int nextUnsized(std::vector<int>& next, int c) {
    // A column without a width points at itself, and one that has been given a width points
    // further right. The first loop follows the links to the free column, and the second points
    // each column passed straight at it, which keeps later searches short. The slot after the last
    // column is never given a width, so the search ends there at the latest.
    int root = c;
    while (next[static_cast<std::size_t>(root)] != root) root = next[static_cast<std::size_t>(root)];
    while (next[static_cast<std::size_t>(c)] != root) c = std::exchange(next[static_cast<std::size_t>(c)], root);
    return root;
}

struct ColumnAttributes {
    // These are views and own no text. Unset means the attribute is absent, which is not the same
    // as an empty value.
    std::optional<std::string_view> min, max, hidden, width, outlineLevel, style;
};

// One pass over a col's attributes; as with Node::attribute, the first of each local name counts.
ColumnAttributes columnAttributes(const xml::Node& col) {
    ColumnAttributes read;
    for (const xml::Attribute attribute : col.attributes()) {
        const std::string_view name = attribute.localName();
        std::optional<std::string_view>* slot = name == "min"      ? &read.min
                                                : name == "max"    ? &read.max
                                                : name == "hidden" ? &read.hidden
                                                : name == "width"  ? &read.width
                                                : name == "outlineLevel" ? &read.outlineLevel
                                                : name == "style"        ? &read.style
                                                                         : nullptr;
        // A filled slot is left alone, so the first attribute wins. A declaration such as
        // xmlns:min has the local name "min" too and must not be taken for the attribute.
        if (slot != nullptr && !*slot && !attribute.isNamespaceDeclaration()) *slot = attribute.value();
    }
    return read;
}

// What the columns hold that the model does not keep.
struct DroppedColumnExtras {
    bool outlined = false;
    bool styled = false;
};

// Linear in the elements whatever their overlaps: hidden spans are counted
// through a difference array, and widths are laid from the last span back,
// each column once, since the last span to name a column sets its width.
DroppedColumnExtras readColumns(const xml::Node& root, const StyleSheet& styles, model::Sheet& sheet) {
    DroppedColumnExtras dropped;
    const xml::Node* cols = root.child("cols");
    if (cols == nullptr) return dropped;
    std::vector<ColumnSpan> spans;
    // A span ending at the last column writes its decrement one place after it, hence the extra
    // room.
    std::vector<int> hiddenDelta(model::kMaxColumns + 2, 0);
    bool anyHidden = false;
    for (const xml::Node& col : cols->children()) {
        if (col.kind() != xml::NodeKind::Element || col.localName() != "col") continue;
        const ColumnAttributes read = columnAttributes(col);
        if (!read.min || !read.max) continue;
        const int min = parseIntAttribute(*read.min);
        const int max = std::min(parseIntAttribute(*read.max), model::kMaxColumns);
        // A span may cover at most 256 columns after the cut to the sheet's width: 1 to 256 is
        // read, 1 to 257 is skipped with its width, its hidden flag and its style.
        if (min < 1 || min > max || max - min > 255) continue;
        dropped.outlined = dropped.outlined || (read.outlineLevel && parseIntAttribute(*read.outlineLevel) > 0);
        dropped.styled = dropped.styled || (read.style && setsStyle(styles, parseIntAttribute(*read.style)));
        const auto width = parseNumberAttribute(read.width.value_or(std::string_view()));
        const std::optional<int> pixels = width ? std::optional<int>(model::storedWidthToPixels(*width)) : std::nullopt;
        // A column too narrow to show a pixel is hidden, as other programs show it.
        if (parseBoolAttribute(read.hidden) || pixels == 0) {
            // Spans 2 to 4 and 3 to 5 add 1 at 2 and 3 and take 1 away at 5 and 6. The running sum
            // is then 1, 2, 2, 1, 0, so columns 2 to 5 are hidden, each entered once.
            ++hiddenDelta[static_cast<std::size_t>(min)];
            --hiddenDelta[static_cast<std::size_t>(max) + 1];
            anyHidden = true;
        }
        // Hidden columns keep their width as well.
        if (pixels) spans.push_back({min, max, *pixels});
    }
    if (anyHidden) {
        // The columns come out in ascending order, so inserting at the end is the right place.
        int depth = 0;
        for (int c = 1; c <= model::kMaxColumns; ++c)
            if ((depth += hiddenDelta[static_cast<std::size_t>(c)]) > 0) sheet.hiddenCols.insert(sheet.hiddenCols.end(), c);
    }
    if (spans.empty()) return dropped;
    std::vector<int> next(model::kMaxColumns + 2);
    for (std::size_t c = 0; c < next.size(); ++c) next[c] = static_cast<int>(c);
    std::vector<std::optional<int>> widths(model::kMaxColumns + 1);
    // With 1 to 5 at 80 pixels followed by 3 to 4 at 120, the later span is laid first and takes 3
    // and 4. The earlier one then sets 1 and 2, jumps over the two taken columns and sets 5.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        for (int c = nextUnsized(next, span->min); c <= span->max; c = nextUnsized(next, c)) {
            widths[static_cast<std::size_t>(c)] = span->width;
            next[static_cast<std::size_t>(c)] = c + 1;
        }
    for (int c = 1; c <= model::kMaxColumns; ++c)
        if (const auto& width = widths[static_cast<std::size_t>(c)]) sheet.colWidths[model::columnLetters(c)] = *width;
    return dropped;
}

}  // namespace

// Counts one unit for each byte that starts a character, and a second for a four-byte character,
// which needs a surrogate pair. The bytes 61, C3 A9 and F0 9F 98 80 give 1 + 1 + 2 = 4. The text
// must be valid UTF-8.
std::size_t utf16Units(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

// A single address counts as a range of one cell, so "D4" has D4 at both ends. The corners may
// come in either order, C4:A1 giving the same bounds as A1:C4; if either end is not an address the
// result is empty.
std::optional<model::CellRange> rangeBounds(std::string_view range) {
    const std::size_t colon = range.find(':');
    const auto first = model::parseCellAddressChecked(range.substr(0, colon));
    const auto last = model::parseCellAddressChecked(colon == std::string_view::npos ? range : range.substr(colon + 1));
    const auto* from = std::get_if<model::CellAddress>(&first);
    const auto* to = std::get_if<model::CellAddress>(&last);
    if (from == nullptr || to == nullptr) return std::nullopt;
    return model::CellRange{from->row, from->col, to->row, to->col}.normalized();
}

std::int64_t rangeArea(std::string_view range) {
    const std::optional<model::CellRange> bounds = rangeBounds(range);
    if (!bounds) return 0;
    // The product is taken in 64 bits, because a whole sheet, A1:XFD1048576, has 17179869184 cells
    // and would overflow an int. A1:B3 gives (2 + 1) * (1 + 1) = 6.
    return (std::int64_t{bounds->row2 - bounds->row1} + 1) * (bounds->col2 - bounds->col1 + 1);
}

std::string workbookCellLimitError(std::int64_t maxCells) {
    return "El libro supera el límite de " + core::groupThousands(maxCells) + " celdas; importación abortada";
}

// True means the text was replaced by its cut form, so a caller can report the loss; on false it
// is untouched.
bool cutCellText(std::string& text) {
    std::optional<std::string> cut = cutToCellText(text);
    if (!cut) return false;
    text = std::move(*cut);
    return true;
}

void readWorksheetLayout(const xml::Node& root, model::Sheet& sheet, const WorksheetContext& context,
                         WarningList& warnings) {
    if (const xml::Node* properties = root.child("sheetPr"))
        if (const xml::Node* tab = properties->child("tabColor"))
            if (auto color = readColor(*tab, *context.themeColors)) sheet.tabColor = std::move(*color);
    readSheetViews(root, sheet);
    if (const xml::Node* format = root.child("sheetFormatPr")) {
        // A missing or unreadable size leaves the sheet's default as it was. The width is stored
        // in character units and the height in points, so each has its own conversion to pixels.
        if (const auto width = parseNumberAttribute(format->attributeValue("defaultColWidth")))
            sheet.defaultColWidth = model::storedWidthToPixels(*width);
        if (const auto height = parseNumberAttribute(format->attributeValue("defaultRowHeight")))
            sheet.defaultRowHeight = model::pointsToWholePixels(*height);
    }
    const DroppedColumnExtras dropped = readColumns(root, *context.styles, sheet);
    const std::string onSheet = "Hoja \"" + sheet.name + "\": ";
    if (dropped.outlined) warnings.add(onSheet + std::string(kOutlineLevelsDropped), WarningKind::Loss);
    if (dropped.styled) warnings.add(onSheet + std::string(kLineStylesDropped), WarningKind::Loss);
    if (const xml::Node* merges = root.child("mergeCells"))
        for (const xml::Node* merge : merges->children("mergeCell")) {
            // The refs stay as text: they are trimmed and upper-cased, blank ones are skipped, and
            // nothing here checks that they are ranges.
            std::string ref = toUpperAscii(trimXmlSpace(merge->attributeValue("ref")));
            if (!ref.empty()) sheet.merged.push_back(std::move(ref));
        }
    WorksheetExtras extras =
        readWorksheetExtras(root, RuleContext{&context.styles->dxfs, context.themeColors, context.renames}, warnings);
    // These three replace what the sheet held, whereas the merged ranges above are added to its
    // list.
    sheet.conditionalFormatting = std::move(extras.conditionalFormats);
    sheet.dataValidations = std::move(extras.dataValidations);
    sheet.autofilter = std::move(extras.autofilter);
}

}  // namespace lumicel::io::xlsx
