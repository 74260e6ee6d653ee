/*
 * Turns a sheet and its print options into a PrintModel, or into a page count alone. Both paths
 * run planPrint and then planPageGrid, which fixes the scale, splits rows and columns into bands
 * and marks the pages that show something; sharing these steps keeps the two counts equal. Only
 * buildPrintModelWith goes on to lay out cells, and only in the column bands that print. The grid
 * has to be made while the plan still holds its columns, because the model takes them over
 * afterwards.
 */
#include "layout/print_model.h"

#include <algorithm>
#include <numeric>

#include "layout/print_column_bands.h"
#include "layout/print_plan.h"
#include "model/cell_address.h"
#include "layout/sheet_axes.h"

namespace lumicel::layout {

namespace {

double sumOf(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// In unscaled px; callers turn it into points with 0.75 and the scale.
double heightOf(const std::vector<std::int32_t>& rows, const model::AxisMetrics& axis) {
    double sum = 0;
    for (std::int32_t row : rows) sum += axis.rawSize(row);
    return sum;
}

// Title rows that start inside the printed rows, below some of them.
std::optional<std::size_t> titlePlace(const PrintPlan& plan, const model::CellRange& range) {
    if (plan.titleRows.empty() || plan.titleRows.front() > range.row2) return std::nullopt;
    // Both row lists must ascend for this search. With titles 5:6 and body rows 1 to 4 and 7 to
    // 20, it stops at index 4, the place of row 7.
    const auto below = std::lower_bound(plan.bodyRows.begin(), plan.bodyRows.end(), plan.titleRows.front());
    // No body row lies above the titles, so they print at the top as on other pages.
    if (below == plan.bodyRows.begin()) return std::nullopt;
    return static_cast<std::size_t>(below - plan.bodyRows.begin());
}

// The row band whose pages hold the title rows where they fall in sheet
// order; none when they lie outside the printed rows.
std::optional<std::size_t> titlesOwnBand(const PrintPlan& plan, const model::CellRange& range,
                                         const std::vector<PageBand>& rowBands) {
    if (plan.titleRows.empty() || plan.titleRows.front() < range.row1 || plan.titleRows.front() > range.row2)
        return std::nullopt;
    // The index of the first body row below the titles. It equals bodyRows.size() when the titles
    // are the last printed rows.
    const auto at = static_cast<std::size_t>(
        std::lower_bound(plan.bodyRows.begin(), plan.bodyRows.end(), plan.titleRows.front()) - plan.bodyRows.begin());
    // Takes the first band that ends after the index. With bands {0, 6} and {6, 4}, index 6
    // belongs to the second one.
    for (std::size_t band = 0; band < rowBands.size(); ++band)
        if (at < rowBands[band].first + rowBands[band].count) return band;
    // The titles come after the last body row, so they belong to the last band. The subtraction
    // needs at least one band, which orSingleEmptyBand provides.
    return rowBands.size() - 1;
}

// When the title rows use up the whole range there are no body rows to split, but the titles still
// need a page to print on.
std::vector<PageBand> orSingleEmptyBand(std::vector<PageBand> bands) {
    if (bands.empty()) bands.push_back({0, 0});
    return bands;
}

// The merged areas on printed rows, as spans of printed column indexes.
std::vector<ColumnSpan> mergedColumnSpans(const model::Sheet& sheet, const PrintPlan& plan) {
    // Finds the first printed row at or below the area's top; the area prints if that row is not
    // past its bottom. An area whose rows are all hidden fails this.
    const auto printsARow = [](const std::vector<std::int32_t>& rows, const model::CellRange& area) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), area.row1);
        return at != rows.end() && *at <= area.row2;
    };
    const model::CellRange& range = *plan.range;
    std::vector<ColumnSpan> spans;
    for (const model::CellRange& merged : sheet.merged.index().ranges()) {
        const model::CellRange area = merged.normalized();
        // Most areas of a sheet with many lie beside the range.
        if (area.col1 == area.col2 || area.col2 < range.col1 || area.col1 > range.col2) continue;
        if (!printsARow(plan.bodyRows, area) && !printsARow(plan.titleRows, area)) continue;
        // Turns sheet columns into indexes of the printed ones. With B hidden, A:C covers indexes
        // 0 and 1, since bands count printed columns only.
        const auto first = std::lower_bound(plan.columns.begin(), plan.columns.end(), area.col1);
        const auto end = std::upper_bound(first, plan.columns.end(), area.col2);
        // No break can fall inside fewer than two printed columns.
        if (end - first < 2) continue;
        // `end` is one past the area, while ColumnSpan includes its last index, hence the minus
        // one.
        spans.push_back({static_cast<std::size_t>(first - plan.columns.begin()),
                         static_cast<std::size_t>(end - plan.columns.begin()) - 1});
    }
    return spans;
}

// The page bands and the pages that print, from the sizes and the stored
// cells alone: the model and the page count share them.
struct PageGrid {
    double scale = 1;
    double titleHeightPt = 0;
    double bodyHeightPt = 0;
    std::vector<PageBand> rowBands;
    std::vector<PageBand> columnBands;
    // Marks are looked up by column band first, then row band.
    PageMarks shown;
};

// What shows on each page: the cells, merged areas and charts on it, and
// the texts spilling into it.
PageGrid planPageGrid(const model::Sheet& sheet, const SheetAxes& axes, const PrintPlan& plan,
                      const PrintExtras& extras) {
    PageGrid grid;
    std::vector<double> bodyHeights;
    bodyHeights.reserve(plan.bodyRows.size());
    for (std::int32_t row : plan.bodyRows) bodyHeights.push_back(axes.rows.rawSize(row));
    // The scale comes first, as the title height and both splits are measured with it.
    grid.scale = effectiveScale(plan.setup, sumOf(plan.columnWidths), plan.printableWidthPt);
    grid.titleHeightPt = 0.75 * heightOf(plan.titleRows, axes.rows) * grid.scale;
    // Title rows taller than the page would leave nothing, or less, for the body; the floor of 8
    // pt keeps the height positive.
    grid.bodyHeightPt = std::max(8.0, plan.printableHeightPt - grid.titleHeightPt);
    grid.rowBands = orSingleEmptyBand(splitSizes(bodyHeights, grid.bodyHeightPt, grid.scale, 0));
    grid.columnBands = splitColumns(plan.columnWidths, plan.printableWidthPt, grid.scale);
    // Only a break can cut a merged area.
    if (grid.columnBands.size() > 1) {
        // The areas are gathered only once a plain split has shown a break, which spares sheets
        // that fit one page wide the walk over their merged areas.
        const std::vector<ColumnSpan> areas = mergedColumnSpans(sheet, plan);
        if (!areas.empty())
            grid.columnBands = splitColumnsAroundAreas(plan.columnWidths, plan.printableWidthPt, grid.scale, areas);
    }
    grid.columnBands = orSingleEmptyBand(std::move(grid.columnBands));

    // The axes tie rows and columns to band indexes, so they are built after the last change to
    // the bands. Marks made against an earlier split would name the wrong pages.
    const BandAxis columnAxis(plan.columns, grid.columnBands);
    const BandAxis rowAxis(plan.bodyRows, grid.rowBands);
    const TitleRows titles{plan.titleRows, titlesOwnBand(plan, *plan.range, grid.rowBands)};
    grid.shown = markShownPages(sheet, columnAxis, rowAxis, titles, extras.chartAreas);
    // Goes after markShownPages, since it works on the marks that call returned.
    markSpilledPages(sheet, {plan.columns, plan.columnWidths}, columnAxis, rowAxis, titles, extras.textReach,
                     grid.shown);
    return grid;
}

// The column indexes of the column bands that print, as spans.
ColumnSpans printedColumns(const PageGrid& grid, const std::vector<bool>& bandPrints) {
    ColumnSpans spans;
    for (std::size_t c = 0; c < grid.columnBands.size(); ++c) {
        if (!bandPrints[c]) continue;
        const PageBand& band = grid.columnBands[c];
        // Joins neighbouring bands into one span. Bands {0, 6} and {6, 4} that both print give the
        // half-open span 0 to 10; if a band between two others does not print, they stay separate
        // spans.
        if (!spans.empty() && spans.back().second == band.first)
            spans.back().second += band.count;
        else
            spans.emplace_back(band.first, band.first + band.count);
    }
    return spans;
}

// Per row band, the column indexes of its pages that print, as spans; the
// title rows take those of the column bands printing in any row band.
std::vector<ColumnSpans> printedColumnsByRowBand(const PageGrid& grid, ColumnSpans& titleColumns) {
    std::vector<ColumnSpans> byRowBand;
    byRowBand.reserve(grid.rowBands.size());
    // Gathers over the row bands what `prints` holds for one of them. A title row is laid out once
    // for the whole sheet, so it needs the columns of each band that prints anywhere.
    std::vector<bool> anyPrints(grid.columnBands.size(), false);
    std::vector<bool> prints(grid.columnBands.size(), false);
    for (std::size_t r = 0; r < grid.rowBands.size(); ++r) {
        for (std::size_t c = 0; c < prints.size(); ++c) {
            prints[c] = grid.shown.holds(c, r);
            if (prints[c]) anyPrints[c] = true;
        }
        byRowBand.push_back(printedColumns(grid, prints));
    }
    titleColumns = printedColumns(grid, anyPrints);
    return byRowBand;
}

}  // namespace

std::string printPageLimitText(std::int64_t pages) {
    return "El documento tendría " + std::to_string(pages) +
           " páginas; el máximo es 10000. Reduzca el área de impresión, la escala o los márgenes.";
}

std::optional<std::string> printCutText(const PrintModel& print, std::string_view sheetName) {
    // Silent when nothing prints and when the limits took nothing away.
    if (!print.range || print.range == print.wholeRange) return std::nullopt;
    const model::CellRange& r = *print.range;
    return "Solo se imprimen las filas " + std::to_string(r.row1) + " a " + std::to_string(r.row2) + " y las columnas " +
           model::columnLetters(r.col1) + " a " + model::columnLetters(r.col2) + " de la hoja «" +
           std::string(sheetName) + "».";
}

std::vector<PageBand> splitRows(const std::vector<PrintRow>& rows, double availablePt, double scale) {
    std::vector<double> heights;
    heights.reserve(rows.size());
    for (const PrintRow& row : rows) heights.push_back(row.heightPx);
    // Rows get no tolerance, unlike columns, which may run over by half a point.
    return splitSizes(heights, availablePt, scale, 0);
}

std::vector<PageBand> splitColumns(const std::vector<double>& widthsPx, double availablePt, double scale) {
    // Without areas keptStarts comes back empty, so no break moves.
    return splitColumnsAroundAreas(widthsPx, availablePt, scale, {});
}

// The function keeps the bare pointer, so the engine must live as long as the function is used.
// Without an engine the result is an empty function, not one that returns nothing.
CellTextFunction engineCellText(const formula::Engine* engine) {
    if (!engine) return {};
    return [engine](const model::Sheet& s, int row, int column) -> std::optional<formula::CellDisplay> {
        return engine->displayText(s, row, column);
    };
}

PrintModel buildPrintModel(const model::Sheet& sheet, const formula::Engine* engine, const core::Json& options,
                           const PrintExtras& extras) {
    return buildPrintModelWith(sheet, engineCellText(engine), options, extras);
}

PrintModel buildPrintModelWith(const model::Sheet& sheet, const CellTextFunction& text, const core::Json& options,
                               const PrintExtras& extras) {
    const SheetAxes axes = loadSheetAxes(sheet);
    // Not const, because its column lists are moved into the model below.
    PrintPlan plan = planPrint(sheet, axes, options, extras);

    PrintModel model;
    model.styles = std::make_shared<PrintStyleStore>();
    model.texts = std::make_shared<PrintTextStore>();
    model.pageSetup = plan.setup;
    model.marginTopCm = plan.margins.top;
    model.marginRightCm = plan.margins.right;
    model.marginBottomCm = plan.margins.bottom;
    model.marginLeftCm = plan.margins.left;
    model.paperWidthMm = plan.paperWidthMm;
    model.paperHeightMm = plan.paperHeightMm;
    model.printableWidthPt = plan.printableWidthPt;
    model.printableHeightPt = plan.printableHeightPt;
    // Stands when there is no range; otherwise the grid's height, less the titles, replaces it.
    model.bodyHeightPt = plan.printableHeightPt;
    // Leaves the bands empty and the page count 0, but the paper, margins and both stores are
    // already set.
    if (!plan.range) return model;

    model.range = plan.range;
    model.wholeRange = plan.wholeRange;
    // Must precede the moves below, as the grid reads the plan's columns and widths.
    PageGrid grid = planPageGrid(sheet, axes, plan, extras);
    model.columns = std::move(plan.columns);
    model.columnWidths = std::move(plan.columnWidths);
    // Only the cells of the pages that print are laid out; the title rows
    // print on every page.
    ColumnSpans titleColumns;
    const std::vector<ColumnSpans> bandColumns = printedColumnsByRowBand(grid, titleColumns);
    // Maps a body row's index to its band for the layout below, which therefore comes before the
    // bands are moved into the model.
    const BandAxis rowAxis(plan.bodyRows, grid.rowBands);

    PrintLayoutContext context;
    context.sheet = &sheet;
    context.text = &text;
    context.range = *model.range;
    context.columns = model.columns;
    context.merged = &sheet.merged.index();
    context.rowHeights = &axes.rows;
    context.styles = model.styles.get();
    context.texts = model.texts.get();
    model.titleRows = layoutPrintCells(context, plan.titleRows, [&](std::size_t) -> const ColumnSpans& {
        return titleColumns;
    });
    // A row gets cells only in the columns of its own band's printing pages. A band without such
    // pages gives an empty list, while the row itself stays in bodyRows.
    model.bodyRows = layoutPrintCells(context, plan.bodyRows, [&](std::size_t i) -> const ColumnSpans& {
        return bandColumns[rowAxis.bandOf(i)];
    });
    model.titlesFallAt = titlePlace(plan, *model.range);

    model.totalWidthPx = sumOf(model.columnWidths);
    // Title rows count once here, however many pages repeat them.
    model.totalHeightPx = heightOf(plan.titleRows, axes.rows) + heightOf(plan.bodyRows, axes.rows);
    model.scale = grid.scale;
    model.titleHeightPt = grid.titleHeightPt;
    model.bodyHeightPt = grid.bodyHeightPt;
    model.rowBands = std::move(grid.rowBands);
    model.columnBands = std::move(grid.columnBands);
    model.rowBandCount = static_cast<std::int32_t>(model.rowBands.size());
    model.columnBandCount = static_cast<std::int32_t>(model.columnBands.size());
    model.shownPages = std::move(grid.shown);
    // Uses the sizes of the bands already moved into the model; those of the grid are no longer to
    // be read.
    model.pageCount = static_cast<std::int32_t>(
        model.shownPages.printedCount(model.rowBands.size() * model.columnBands.size()));
    // Built last, from the laid-out rows in their final place in the model.
    model.titleIndex = PrintRowIndex(model.titleRows);
    model.bodyIndex = PrintRowIndex(model.bodyRows);
    return model;
}

PrintPageCount countPrintPages(const model::Sheet& sheet, const core::Json& options, const PrintExtras& extras) {
    const SheetAxes axes = loadSheetAxes(sheet);
    const PrintPlan plan = planPrint(sheet, axes, options, extras);
    // No range means zero pages and nothing shown, as in the model.
    if (!plan.range) return {};
    const PageGrid grid = planPageGrid(sheet, axes, plan, extras);
    // Kept in 64 bits, so that a caller can compare a huge count with kMaxPrintPages before
    // building a model.
    return {static_cast<std::int64_t>(grid.shown.printedCount(grid.rowBands.size() * grid.columnBands.size())),
            grid.shown.anyMarked()};
}

}  // namespace lumicel::layout
