/*
 * Writes the sheetViews and cols elements of a worksheet, appending both to the caller's text.
 * writeSheetViews turns zoom, frozen panes and selection into one view, and the pane it picks also
 * decides where the selection belongs. writeCols merges custom widths and hidden columns, which
 * the sheet stores separately, into one entry per column. Out-of-range settings are clamped or
 * skipped, so they do not stop the export.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "io/package/xml_escape.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_style_elements.h"
#include "io/xlsx/write/xlsx_worksheet_writer.h"
#include "model/axis_metrics.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

struct ColumnEntry {
    bool custom = false;
    double width = 0;
    bool hidden = false;
};

// Bijective base 26 of one to three letters; 0 when not a column.
int columnOfKey(std::string_view key) {
    if (key.empty() || key.size() > 3) return 0;
    int column = 0;
    for (char c : key) {
        if (c < 'A' || c > 'Z') return 0;
        // "AB" gives 1 * 26 + 2 = 28. With three letters at most the value cannot overflow, but it
        // can pass the last column: "XFE" is 16385 and yields 0.
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= model::kMaxColumns ? column : 0;
}

}  // namespace

void writeSheetViews(const WorksheetWriteContext& context, std::string& out) {
    const model::Sheet& sheet = *context.sheet;
    out += "<sheetViews><sheetView";
    if (!sheet.gridlines) out += " showGridLines=\"0\"";
    if (context.isActive) out += " tabSelected=\"1\"";
    if (sheet.zoom > 0 && std::fabs(sheet.zoom - 1) > 1e-9) {
        // The format allows 10 to 400 percent, so a zoom of 0.05 is written as 10.
        const double scale = std::clamp(std::round(sheet.zoom * 100), 10.0, 400.0);
        out += " zoomScale=\"" + numberText(scale) + "\"";
    }
    out += " workbookViewId=\"0\">";
    // At least one row and one column stay unfrozen, so the topLeftCell below remains inside the
    // sheet.
    const int rows = std::min(sheet.freezeRows, model::kMaxRows - 1);
    const int cols = std::min(sheet.freezeCols, model::kMaxColumns - 1);
    std::string_view pane;
    if (rows > 0 || cols > 0) {
        pane = rows > 0 && cols > 0 ? "bottomRight" : rows > 0 ? "bottomLeft" : "topRight";
        out += "<pane";
        if (cols > 0) out += " xSplit=\"" + std::to_string(cols) + "\"";
        if (rows > 0) out += " ySplit=\"" + std::to_string(rows) + "\"";
        // The first unfrozen cell: two frozen rows and no frozen columns give A3 in the bottomLeft
        // pane.
        out += " topLeftCell=\"" + model::columnLetters(cols > 0 ? cols + 1 : 1) +
               std::to_string(rows > 0 ? rows + 1 : 1) + "\" activePane=\"" + std::string(pane) +
               "\" state=\"frozen\"/>";
    }
    const std::string active = sheet.activeCell.empty() ? std::string("A1") : toUpperAscii(sheet.activeCell);
    std::string sqref;
    for (const std::string& range : sheet.selections) {
        if (!sqref.empty()) sqref += ' ';
        sqref += toUpperAscii(range);
    }
    // The selection may not be empty, so it falls back to the active cell.
    if (sqref.empty()) sqref = active;
    out += "<selection";
    if (!pane.empty()) out += " pane=\"" + std::string(pane) + "\"";
    out += " activeCell=\"" + xml::escapeAttribute(active) + "\" sqref=\"" + xml::escapeAttribute(sqref) + "\"/>";
    out += "</sheetView></sheetViews>";
}

void writeCols(const WorksheetWriteContext& context, std::string& out) {
    const model::Sheet& sheet = *context.sheet;
    // The map yields columns in ascending order without duplicates, as cols needs, and lets a
    // hidden column keep its custom width.
    std::map<int, ColumnEntry> columns;
    for (const auto& [key, pixels] : sheet.colWidths) {
        const int column = columnOfKey(toUpperAscii(key));
        if (column == 0) continue;
        columns[column].custom = true;
        columns[column].width = model::pixelsToStoredWidth(pixels);
    }
    for (int column : sheet.hiddenCols) {
        if (column >= 1 && column <= model::kMaxColumns) columns[column].hidden = true;
    }
    // The schema does not allow cols without a col, so nothing is written.
    if (columns.empty()) return;
    const double defaultWidth = model::pixelsToStoredWidth(sheet.defaultColWidth);
    out += "<cols>";
    for (const auto& [column, entry] : columns) {
        const std::string number = std::to_string(column);
        // A column that is just hidden takes the sheet's default width and is not marked as
        // custom.
        out += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
               numberText(entry.custom ? entry.width : defaultWidth) + "\"";
        if (entry.custom) out += " customWidth=\"1\"";
        if (entry.hidden) out += " hidden=\"1\"";
        out += "/>";
    }
    out += "</cols>";
}

}  // namespace lumicel::io::xlsx
