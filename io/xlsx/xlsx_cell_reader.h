#pragma once

// The rows and cells of one worksheet into its sheet, element by element as
// the streamed reader meets them: values, formulas, styles and the caps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/xlsx/xlsx_worksheet.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

// One "c" element as written, its attributes read at its start tag; its
// strings keep their capacity from cell to cell.
struct CellMarkup {
    bool hasReference = false;
    std::optional<model::CellAddress> address;  // "r", when valid
    std::string invalidReference;               // the start of "r" as written, when it is no address
    int formatIndex = 0;                        // "s"
    std::string type;                           // "t"
    bool hasValue = false;
    std::string value;  // the first "v", at most kMaxKeptTextBytes
    bool hasFormula = false;
    std::string formula;  // the first "f", at most kMaxKeptFormulaBytes
    bool formulaCut = false;
    std::string formulaKind;
    std::string formulaIndex;
    std::string formulaRange;  // "ref"
    bool hasInline = false;
    std::string inlineText;  // the first "is", escapes undone
    bool textCut = false;    // "v" or "is" was longer than it keeps

    void clear();
    // Keeps `r` as written when it is no address.
    void setReference(std::string_view reference);
};

class CellReader {
public:
    CellReader(model::Sheet& sheet, const WorksheetContext& context, ImportTotals& totals, WarningList& warnings);

    // A "row" start tag; a null attribute is one not written.
    void startRow(const char* number, const char* height, const char* hidden);
    // An engaged result is the error that ends the import.
    std::optional<std::string> readCell(const CellMarkup& cell);

private:
    struct SharedMaster {
        std::optional<SharedFormulaShift> formula;  // none: its dependents keep only their values
        int row = 0;
        int col = 0;
    };

    int styleId(int index);
    std::string imported(std::string_view text);
    // Into `formula`; an engaged result is the error that ends the import.
    std::optional<std::string> readFormula(const CellMarkup& cell, int row, int column, bool valueStored,
                                           std::optional<std::string>& formula);
    std::optional<std::string> admitDependents(std::string_view range, const SharedFormulaShift& shift, int row,
                                               int column);
    std::string sheetLimitError() const;
    // Said once per sheet and kind, naming the first cell dropped.
    void warnDropped(bool& warned, const std::string& what);
    std::string cellText(std::string text, bool cut);
    // Styled by the caller.
    model::Cell readValue(const CellMarkup& cell, int formatIndex);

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
};

}  // namespace lumicel::io::xlsx
