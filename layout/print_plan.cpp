/*
 * Decides what of a sheet prints before any cell is laid out, and cuts a run of sizes into pages.
 * planPrint reads the setup, has chooseRange pick the range from the print area or from what
 * shows, cuts it to the limits and lists the visible columns, title rows and body rows.
 * effectiveScale and splitSizes work on plain numbers and share no state with it.
 */
#include "layout/print_plan.h"

#include <algorithm>
#include <unordered_set>

#include "layout/print_extent.h"
#include "layout/print_spill.h"

namespace lumicel::layout {

namespace {

// At most the first 10000 rows and 256 columns of a range print.
std::int32_t lastPrintedRow(const model::CellRange& r) { return r.row1 + 9999; }
std::int32_t lastPrintedColumn(const model::CellRange& r) { return r.col1 + 255; }

// Before the row and column limits.
std::optional<model::CellRange> chooseRange(const model::Sheet& sheet, const SheetAxes& axes, const PageSetup& setup,
                                            const PrintExtras& extras) {
    // What shows, not every stored cell: styled blanks make no pages.
    const std::optional<model::CellRange> used = shownExtent(sheet);
    // `range` may grow below, while `used` stays as it is, because open ends are cut back to it.
    std::optional<model::CellRange> range = used;
    std::optional<model::CellRange> area;
    if (setup.printArea) {
        auto parsed = model::parseRangeChecked(*setup.printArea);
        // A print area that does not parse leaves `area` empty, and the range then comes from what
        // shows.
        if (parsed.index() == 0) area = std::get<0>(parsed);
    }
    if (area) {
        range = area;
    } else {
        for (const model::CellRange& chart : extras.chartAreas)
            range = range ? boundingRange(*range, chart.normalized()) : chart.normalized();
        // A text spilling out of what shows prints whole, as far as it shows.
        if (range) range = widenForSpill(sheet, axes.columns, *range, extras.textReach);
    }
    if (!range) return std::nullopt;
    model::CellRange r = *range;
    // Whole columns or whole rows end where what shows ends; on a sheet that
    // shows nothing they end at the limits, leaving nothing unprinted.
    if (r.row2 == model::kMaxRows) r.row2 = used ? std::max(r.row1, used->row2) : lastPrintedRow(r);
    // The max keeps the range from turning inside out: an area from column 8 on, with content only
    // up to 3, ends at 8.
    if (r.col2 == model::kMaxColumns) r.col2 = used ? std::max(r.col1, used->col2) : lastPrintedColumn(r);
    return r;
}

// The limits count from the range's own start, hidden rows and columns included: from row 5 the
// last is 10004.
model::CellRange limitRange(model::CellRange r) {
    r.row2 = std::min(r.row2, lastPrintedRow(r));
    r.col2 = std::min(r.col2, lastPrintedColumn(r));
    return r;
}

}  // namespace

model::CellRange boundingRange(const model::CellRange& a, const model::CellRange& b) {
    return {std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2), std::max(a.col2, b.col2)};
}

PrintPlan planPrint(const model::Sheet& sheet, const SheetAxes& axes, const core::Json& options,
                    const PrintExtras& extras) {
    PrintPlan plan;
    plan.setup = readPageSetup(options, sheet);
    plan.margins = readMargins(plan.setup.margins);
    std::tie(plan.paperWidthMm, plan.paperHeightMm) = plan.setup.paperSizeMm();
    std::tie(plan.printableWidthPt, plan.printableHeightPt) = plan.setup.printableSizePt();

    plan.wholeRange = chooseRange(sheet, axes, plan.setup, extras);
    // Without a range the lists stay empty, but the setup, margins and paper sizes are filled in.
    if (!plan.wholeRange) return plan;
    plan.range = limitRange(*plan.wholeRange);
    const model::CellRange& r = *plan.range;

    for (std::int32_t c = r.col1; c <= r.col2; ++c) {
        if (axes.columns.isHidden(c)) continue;
        plan.columns.push_back(c);
        plan.columnWidths.push_back(axes.columns.rawSize(c));
    }
    std::unordered_set<std::int32_t> titles;
    if (auto title = plan.setup.titleRowRange()) {
        // Titles are not held to the range: titles 9:12 with range rows 1 to 10 give titleRows 9
        // to 12 and bodyRows 1 to 8.
        for (std::int32_t t = title->first; t <= std::min(title->second, model::kMaxRows); ++t) {
            if (axes.rows.isHidden(t)) continue;
            plan.titleRows.push_back(t);
            titles.insert(t);
        }
    }
    for (std::int32_t row = r.row1; row <= r.row2; ++row) {
        if (!axes.rows.isHidden(row) && titles.count(row) == 0) plan.bodyRows.push_back(row);
    }
    return plan;
}

double effectiveScale(const PageSetup& setup, double totalWidthPx, double printableWidthPt) {
    if (setup.fitToWidth) {
        const double widthPt = 0.75 * totalWidthPx;
        if (widthPt > 0) {
            // 800 px are 600 pt, which on 480 pt gives 0.8. At the floor of 0.1 the columns may
            // stay wider than the page.
            const double ratio = printableWidthPt / widthPt;
            if (ratio < 1) return std::max(0.1, ratio);
        }
        return 1.0;
    }
    return std::clamp(setup.scale / 100.0, 0.1, 4.0);
}

std::vector<PageBand> splitSizes(const std::vector<double>& sizesPx, double availablePt, double scale,
                                 double tolerancePt, const std::vector<std::size_t>& starts) {
    std::vector<PageBand> bands;
    PageBand open;
    double running = 0;
    for (std::size_t i = 0; i < sizesPx.size(); ++i) {
        const double item = 0.75 * sizesPx[i] * scale;
        running += item;
        if (open.count == 0) {
            open = {i, 1};
        } else if (running > availablePt + tolerancePt) {
            // The test against open.first leaves the closed band at least one item. With
            // open.first = 0, i = 10 and starts[10] = 9, band {0, 9} closes and {9, 2} opens.
            const std::size_t start = i < starts.size() && starts[i] > open.first ? starts[i] : i;
            bands.push_back({open.first, start - open.first});
            open = {start, i - start + 1};
            running = item;
            // Items moved over from the closed band count toward the new one.
            for (std::size_t k = start; k < i; ++k) running += 0.75 * sizesPx[k] * scale;
        } else {
            ++open.count;
        }
    }
    if (open.count > 0) bands.push_back(open);
    return bands;
}

}  // namespace lumicel::layout
