#pragma once

// Everything one sheet prints as, worked out before anything is drawn: the
// printed range, its visible columns and laid-out rows, the repeated title
// rows, the effective scale, the printable area and the page bands.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "formula/engine.h"
#include "layout/print_cells.h"
#include "layout/print_page_marks.h"
#include "layout/print_row_index.h"
#include "layout/print_spill.h"
#include "layout/print_style_store.h"
#include "model/page_setup.h"
#include "model/sheet.h"

namespace lumicel::layout {

struct PrintModel {
    std::optional<model::CellRange> range;  // empty: nothing to print
    // What `range` was before the row and column limits cut it.
    std::optional<model::CellRange> wholeRange;
    std::vector<std::int32_t> columns;      // visible columns of the range, ascending
    std::vector<double> columnWidths;       // px, same index as columns
    std::vector<PrintRow> titleRows;
    std::vector<PrintRow> bodyRows;
    // When printed rows lie above the title rows: the index in bodyRows of
    // the first body row below them. On the page that holds this place the
    // title rows print there, in sheet order, instead of at the top.
    std::optional<std::size_t> titlesFallAt;
    double totalWidthPx = 0;
    double totalHeightPx = 0;
    double scale = 1.0;
    double printableWidthPt = 0;
    double printableHeightPt = 0;
    double titleHeightPt = 0;
    double bodyHeightPt = 0;
    std::int32_t columnBandCount = 0;
    std::int32_t rowBandCount = 0;
    std::int32_t pageCount = 0;  // the pages that print
    std::vector<PageBand> rowBands;
    std::vector<PageBand> columnBands;
    // Which column band by row band pages show something and print.
    PageMarks shownPages;
    PageSetup pageSetup;
    double marginTopCm = 1.91;
    double marginRightCm = 1.78;
    double marginBottomCm = 1.91;
    double marginLeftCm = 1.78;
    double paperWidthMm = 210;
    double paperHeightMm = 297;
    // What the cells point to besides the sheet, shared by copies of the model.
    std::shared_ptr<PrintStyleStore> styles;
    std::shared_ptr<PrintTextStore> texts;
    // Worked out once for placing the cells of each page.
    PrintRowIndex titleIndex;
    PrintRowIndex bodyIndex;
};

inline constexpr std::int64_t kMaxPrintPages = 10000;

// "El documento tendría N páginas; el máximo es 10000. ..."
std::string printPageLimitText(std::int64_t pages);
// "Solo se imprimen las filas 1 a 10000 y las columnas A a IV de la hoja «…»."
// when the limits left part of the sheet's range unprinted.
std::optional<std::string> printCutText(const PrintModel& print, std::string_view sheetName);

// What a sheet prints besides its cells, found by the caller; both may be empty.
struct PrintExtras {
    // The cells under each chart: they show on the pages they reach and,
    // without a print area, the printed range covers them.
    std::vector<model::CellRange> chartAreas;
    // How far texts spill; empty, no text is taken to spill past its page.
    TextReachFunction textReach;
};

// `engine` may be null: then stored values print unformatted. The cells'
// texts may be the sheet's: it must outlive the model, unchanged.
PrintModel buildPrintModel(const model::Sheet& sheet, const formula::Engine* engine, const core::Json& options,
                           const PrintExtras& extras = {});
PrintModel buildPrintModelWith(const model::Sheet& sheet, const CellTextFunction& text, const core::Json& options,
                               const PrintExtras& extras = {});
struct PrintPageCount {
    std::int64_t pages = 0;
    bool showsSomething = false;
};

// The page count buildPrintModel gives, and whether the pages show anything,
// from the sizes, title rows, page setup and stored cells alone: no cell is
// laid out.
PrintPageCount countPrintPages(const model::Sheet& sheet, const core::Json& options, const PrintExtras& extras = {});
// The display texts the engine gives; empty without an engine.
CellTextFunction engineCellText(const formula::Engine* engine);

std::vector<PageBand> splitRows(const std::vector<PrintRow>& rows, double availablePt, double scale);
std::vector<PageBand> splitColumns(const std::vector<double>& widthsPx, double availablePt, double scale);

}  // namespace lumicel::layout
