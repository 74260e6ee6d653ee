#pragma once

// The rows and cells of one worksheet into its sheet, element by element as
// the streamed reader meets them: values, formulas, styles and the caps.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/xlsx/read/xlsx_worksheet.h"
#include "model/cell_address.h"
#include "model/size_map.h"

namespace lumicel::io::xlsx {

// One "c" element as written, its attributes read at its start tag; its
// strings keep their capacity from cell to cell.
// A cell's "t", read once so that the cells compare kinds, not texts; a
// kind the reader does not know reads as a number, as the attribute's
// absence does.
enum class CellType : std::uint8_t { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };
CellType cellTypeOf(std::string_view type);
// A formula's "t"; an unknown kind is an ordinary formula.
enum class FormulaKind : std::uint8_t { Normal, Shared, Array, DataTable };
FormulaKind formulaKindOf(std::string_view kind);

struct CellMarkup {
    bool hasReference = false;
    std::optional<model::CellAddress> address;  // "r", when valid
    std::string invalidReference;               // the start of "r" as written, when it is no address
    int formatIndex = 0;                        // "s"
    CellType type = CellType::Number;           // "t"
    bool hasValue = false;
    std::string value;  // the first "v", at most kMaxKeptTextBytes
    bool hasFormula = false;
    std::string formula;  // the first "f", at most kMaxKeptFormulaBytes
    bool formulaCut = false;
    FormulaKind formulaKind = FormulaKind::Normal;
    std::string formulaIndex;
    std::string formulaRange;  // "ref"
    bool hasInline = false;
    std::string inlineText;  // the first "is", escapes undone
    bool inlineFormatted = false;  // a run of "is" has formatting of its own
    bool textCut = false;    // "v" or "is" was longer than it keeps

    void clear();
    // Keeps `r` as written when it is no address.
    void setReference(std::string_view reference);
};

// What a "row" start tag says; a row outside the sheet is number 0.
struct RowStart {
    int row = 0;
    std::optional<double> height;  // in pixels
    bool hidden = false;
};

// A null attribute is one not written; a row without a number follows `previousRow`.
RowStart readRowStart(const char* number, const char* height, const char* hidden, int previousRow);

// What a row's start tag may hold that the model does not keep.
struct RowExtras {
    bool outlined = false;     // an outline level above 0
    std::optional<int> style;  // a format of its own, for the cells it leaves empty
    bool any() const { return outlined || style; }
};

// A null attribute is one not written.
RowExtras readRowExtras(const char* outlineLevel, const char* customFormat, const char* style);
// The row's height under its number, as a sheet keys it; the row has one.
void setRowHeight(model::SizeMap& heights, const RowStart& row);

// What a cell read from its markup and placed still needs from the reader
// to be counted, styled and stored.
struct CellSource {
    int formatIndex = 0;
    // The shared string the cell takes, -1 for none, made its text only as
    // it is stored: threads reading chunks would all count references on the
    // few texts of a small table, and on the blocks that hold them.
    int sharedString = -1;
};

// Cells read apart from the sheet, in their order, each beside its source.
struct PlacedCells {
    std::vector<std::pair<model::CellKey, model::Cell>> cells;
    std::vector<CellSource> sources;

    void clear() {
        cells.clear();
        sources.clear();
    }
};

// The value of a cell's markup, unstyled and without its formula; the
// texts it cuts and the shared strings it misses are said in `warnings`.
model::Cell readCellValue(const CellMarkup& cell, const WorksheetContext& context, WarningList& warnings);
// The shared string a cell's markup takes, when it names one there is.
std::optional<int> sharedStringIndex(const CellMarkup& cell, const WorksheetContext& context);

// What the sheet-data scanner hands rows and cells to.
class CellSink {
public:
    virtual ~CellSink() = default;
    // A "row" start tag; a null attribute is one not written.
    virtual void startRow(const char* number, const char* height, const char* hidden) = 0;
    // After startRow, for a row that holds any of them.
    virtual void dropRowExtras(RowExtras extras) = 0;
    // An engaged result is the error that ends the import.
    virtual std::optional<std::string> readCell(const CellMarkup& cell) = 0;
};

class CellReader : public CellSink {
public:
    CellReader(model::Sheet& sheet, const WorksheetContext& context, ImportTotals& totals, WarningList& warnings);

    void startRow(const char* number, const char* height, const char* hidden) override;
    void dropRowExtras(RowExtras extras) override;
    std::optional<std::string> readCell(const CellMarkup& cell) override;
    // What startRow and readCell do with rows and cells read elsewhere, in
    // their order. The rows' heights were put in `heights` as they were read,
    // so that their map nodes were made there: the nodes move into the
    // sheet's. The cells are moved from.
    void applyRows(std::span<const RowStart> rows, model::SizeMap& heights);
    std::optional<std::string> storeCells(PlacedCells& placed);

private:
    struct SharedMaster {
        std::optional<SharedFormulaShift> formula;  // none: its dependents keep only their values
        int row = 0;
        int col = 0;
    };

    void applyRow(const RowStart& row);
    int styleId(int index);
    std::string imported(std::string_view text);
    // The formula of a cell that has one, into `formula`; an engaged result is the error that ends the import.
    std::optional<std::string> readFormula(const CellMarkup& cell, int row, int column, bool valueStored,
                                           std::optional<std::string>& formula);
    std::optional<std::string> admitDependents(std::string_view range, const SharedFormulaShift& shift, int row,
                                               int column);
    // Counted against the caps before it is read; an engaged result is the error that ends the import.
    std::optional<std::string> countCell();
    std::optional<std::string> keep(int row, int column, int formatIndex, model::Cell&& stored);
    // Styles the cell; false for a bare one of the default style, which is not stored.
    bool styleKept(int formatIndex, model::Cell& stored);
    std::optional<std::string> countTextBytes(std::uint64_t bytes);
    // The cells one by one, as readCell stores them.
    std::optional<std::string> storeEach(PlacedCells& placed);
    model::Cell sharedCell(int index) const;
    std::string sheetLimitError() const;
    // Said once per sheet and kind, naming the first cell dropped.
    void warnDropped(bool& warned, const std::string& what);
    void warnDroppedFormatting(DroppedFormatting dropped);

    model::Sheet& sheet_;
    const WorksheetContext& context_;
    ImportTotals& totals_;
    WarningList& warnings_;
    std::vector<int> styleCache_;
    std::unordered_map<std::string, SharedMaster> masters_;
    std::int64_t cellCount_ = 0;
    int previousRow_ = 0;
    int rowNumber_ = 0;  // 0 for a row outside the sheet
    int column_ = 0;
    std::string rowWritten_;  // the number of a row outside the sheet, as written
    bool badAddressWarned_ = false;
    bool badRowWarned_ = false;
    bool outlineWarned_ = false;
    bool rowStyleWarned_ = false;
    bool patternFillWarned_ = false;
    bool scriptWarned_ = false;
};

}  // namespace lumicel::io::xlsx
