#include "layout/print_model.h"

#include <algorithm>
#include <numeric>

#include "layout/print_plan.h"
#include "model/cell_address.h"
#include "layout/sheet_axes.h"

namespace lumicel::layout {

namespace {

constexpr double kColumnTolerancePt = 0.5;

double sumOf(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

double heightOf(const std::vector<PrintRow>& rows) {
    double sum = 0;
    for (const PrintRow& row : rows) sum += row.heightPx;
    return sum;
}

double heightOf(const std::vector<std::int32_t>& rows, const model::AxisMetrics& axis) {
    double sum = 0;
    for (std::int32_t row : rows) sum += axis.rawSize(row);
    return sum;
}

// Title rows that start inside the printed rows, below some of them.
std::optional<std::size_t> titlePlace(const PrintPlan& plan, const model::CellRange& range) {
    if (plan.titleRows.empty() || plan.titleRows.front() > range.row2) return std::nullopt;
    const auto below = std::lower_bound(plan.bodyRows.begin(), plan.bodyRows.end(), plan.titleRows.front());
    if (below == plan.bodyRows.begin()) return std::nullopt;
    return static_cast<std::size_t>(below - plan.bodyRows.begin());
}

std::vector<PageBand> orSingleEmptyBand(std::vector<PageBand> bands) {
    if (bands.empty()) bands.push_back({0, 0});
    return bands;
}

// What shows on each page: the cells, merged areas and charts on it, and
// the texts spilling into it.
PageMarks markPrintedPages(const model::Sheet& sheet, const std::vector<std::int32_t>& columns,
                           const std::vector<double>& columnWidths, const std::vector<PageBand>& columnBands,
                           const PrintPlan& plan, const std::vector<PageBand>& rowBands, const PrintExtras& extras) {
    const BandAxis columnAxis(columns, columnBands);
    const BandAxis rowAxis(plan.bodyRows, rowBands);
    PageMarks marks = markShownPages(sheet, columnAxis, rowAxis, plan.titleRows, extras.chartAreas);
    markSpilledPages(sheet, {columns, columnWidths}, columnAxis, rowAxis, plan.titleRows, extras.textReach, marks);
    return marks;
}

}  // namespace

std::string printPageLimitText(std::int64_t pages) {
    return "El documento tendría " + std::to_string(pages) +
           " páginas; el máximo es 10000. Reduzca el área de impresión, la escala o los márgenes.";
}

std::optional<std::string> printCutText(const PrintModel& print, std::string_view sheetName) {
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
    return splitSizes(heights, availablePt, scale, 0);
}

std::vector<PageBand> splitColumns(const std::vector<double>& widthsPx, double availablePt, double scale) {
    return splitSizes(widthsPx, availablePt, scale, kColumnTolerancePt);
}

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
    model.bodyHeightPt = plan.printableHeightPt;
    if (!plan.range) return model;

    model.range = plan.range;
    model.wholeRange = plan.wholeRange;
    model.columns = std::move(plan.columns);
    model.columnWidths = std::move(plan.columnWidths);

    PrintLayoutContext context;
    context.sheet = &sheet;
    context.text = &text;
    context.range = *model.range;
    context.columns = model.columns;
    context.merged = &sheet.merged.index();
    context.rowHeights = &axes.rows;
    context.styles = model.styles.get();
    context.texts = model.texts.get();
    model.titleRows = layoutPrintCells(context, plan.titleRows);
    model.bodyRows = layoutPrintCells(context, plan.bodyRows);
    model.titlesFallAt = titlePlace(plan, *model.range);

    const double titleHeightPx = heightOf(model.titleRows);
    model.totalWidthPx = sumOf(model.columnWidths);
    model.totalHeightPx = titleHeightPx + heightOf(model.bodyRows);
    model.scale = effectiveScale(model.pageSetup, model.totalWidthPx, model.printableWidthPt);
    model.titleHeightPt = 0.75 * titleHeightPx * model.scale;
    model.bodyHeightPt = std::max(8.0, model.printableHeightPt - model.titleHeightPt);

    model.rowBands = orSingleEmptyBand(splitRows(model.bodyRows, model.bodyHeightPt, model.scale));
    model.columnBands = orSingleEmptyBand(splitColumns(model.columnWidths, model.printableWidthPt, model.scale));
    model.rowBandCount = static_cast<std::int32_t>(model.rowBands.size());
    model.columnBandCount = static_cast<std::int32_t>(model.columnBands.size());
    model.shownPages = markPrintedPages(sheet, model.columns, model.columnWidths, model.columnBands, plan, model.rowBands,
                                        extras);
    model.pageCount = static_cast<std::int32_t>(
        model.shownPages.printedCount(model.rowBands.size() * model.columnBands.size()));
    model.titleIndex = PrintRowIndex(model.titleRows);
    model.bodyIndex = PrintRowIndex(model.bodyRows);
    return model;
}

std::int64_t countPrintPages(const model::Sheet& sheet, const core::Json& options,
                             const PrintExtras& extras) {
    const SheetAxes axes = loadSheetAxes(sheet);
    const PrintPlan plan = planPrint(sheet, axes, options, extras);
    if (!plan.range) return 0;

    std::vector<double> bodyHeights;
    bodyHeights.reserve(plan.bodyRows.size());
    for (std::int32_t row : plan.bodyRows) bodyHeights.push_back(axes.rows.rawSize(row));

    const double scale = effectiveScale(plan.setup, sumOf(plan.columnWidths), plan.printableWidthPt);
    const double titleHeightPt = 0.75 * heightOf(plan.titleRows, axes.rows) * scale;
    const double bodyHeightPt = std::max(8.0, plan.printableHeightPt - titleHeightPt);
    const std::vector<PageBand> rowBands = orSingleEmptyBand(splitSizes(bodyHeights, bodyHeightPt, scale, 0));
    const std::vector<PageBand> columnBands =
        orSingleEmptyBand(splitSizes(plan.columnWidths, plan.printableWidthPt, scale, kColumnTolerancePt));
    const PageMarks shown = markPrintedPages(sheet, plan.columns, plan.columnWidths, columnBands, plan, rowBands, extras);
    return static_cast<std::int64_t>(shown.printedCount(rowBands.size() * columnBands.size()));
}

}  // namespace lumicel::layout
