#pragma once

// One worksheet of a template under construction, written out as a native
// sheet object. Every operation that changes the sheet returns the builder
// so that calls chain; misuse throws std::invalid_argument with a Spanish
// text, and an operation that writes several cells keeps what it wrote
// before the failing one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/json.h"
#include "model/style_table.h"
#include "templates/a1_helpers.h"
#include "templates/cell_content.h"
#include "templates/ordered_members.h"
#include "templates/style_presets.h"

namespace lumicel::templates {

struct SheetCell {
    std::string type = "s";  // "s" text or no value, "n" number or formula, "b", "d"
    core::Json value;
    core::Json formula;  // Null or the formula text with its "="
    std::int32_t style = 0;
};

struct RowOptions {
    std::string startColumn = "A";
    StyleRef style;
    std::int32_t height = 0;  // 0 leaves the row height alone
};

struct RowStyleOptions {
    std::string startColumn = "A";
    StyleRef style;
    std::vector<StyleRef> columnStyles;
    bool useColumnStyles = false;
    std::function<StyleRef(int)> styleForColumn;
};

struct TitleRowOptions {
    std::int32_t row = 1;
    std::int32_t height = 0;
};

struct ClientBlockOptions {
    std::string numberLabel;
    std::string dueLabel;
    std::int32_t dueDays = 0;
    std::string labelColumn;
    std::string valueColumn;
};

struct ColumnSpec {
    std::string header;
    std::string type = "text";
    double width = 0;      // 0 leaves the sheet's default width
    std::string formula;   // row formula template for body cells given as None
    std::string total;     // empty, "sum" or a formula template
    StyleRef bodyStyle;    // None: the preset of the column type
    StyleRef headerStyle;  // None: "cabecera"
};

struct TableOptions {
    std::string startColumn = "A";
    std::int32_t extraRows = 0;  // negative counts as 0
    std::string totalLabel;      // empty: no totals row
    std::string labelColumn;     // empty: the table's first column
    std::int32_t headerHeight = 0;
};

struct TableRange {
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    std::int32_t totalRow = 0;
    bool hasTotals = false;
    std::int32_t nextRow = 0;
};

enum class RuleTone : std::int32_t { Good = 0, Bad = 1, Neutral = 2 };

struct ListPrompt {
    std::string title;
    std::string message;
};

// Replaces "{r1}", then "{r2}", then "{r}" by the decimal rows.
std::string expandRowFormula(std::string_view formulaTemplate, int r, int r1, int r2);
// Empty for an unknown type word.
std::string_view columnBodyStyle(std::string_view type);
// "total" for any word without a totals preset of its own.
std::string_view columnTotalStyle(std::string_view type);
core::Json jsonStringArray(const std::vector<std::string>& texts);

class SheetBuilder {
public:
    struct CellEntry {
        std::string address;
        SheetCell cell;
    };

    SheetBuilder(std::string id, std::string name);

    core::Json toSheetJson() const;

    const std::string& sheetId() const { return id; }
    const std::string& sheetName() const { return name; }
    const std::vector<CellEntry>& cellEntries() const { return cells; }
    std::size_t styleCount() const { return styles.size(); }

    // The address must already be canonical; a missing cell is created empty.
    SheetCell& cellAt(const std::string& address);
    SheetCell* findCell(std::string_view address);
    const SheetCell* findCellChecked(std::string_view address) const;

    SheetBuilder& setCell(std::string_view address, std::string type, core::Json value, core::Json formula,
                          const StyleRef& style);
    SheetBuilder& setText(std::string_view address, std::string text, const StyleRef& style = {});
    SheetBuilder& setNoteText(std::string_view address, std::string text);
    SheetBuilder& setNumber(std::string_view address, double number, const StyleRef& style = {});
    SheetBuilder& setBool(std::string_view address, bool value, const StyleRef& style = {});
    SheetBuilder& setDate(std::string_view address, double serial, const StyleRef& style = {});
    SheetBuilder& setFormula(std::string_view address, std::string formula, const StyleRef& style = {});
    SheetBuilder& setCellSpec(std::string_view address, const CellSpec& spec, const StyleRef& fallback);
    SheetBuilder& setLabelValue(std::string_view address, std::string label, const CellSpec& value,
                                const StyleRef& valueStyle, const StyleRef& labelStyle);
    SheetBuilder& writeRow(int row, const std::vector<CellSpec>& cells, const RowOptions& options);
    SheetBuilder& writeRowStyled(int row, const std::vector<CellSpec>& cells, const RowStyleOptions& options);
    SheetBuilder& setCellStyle(std::string_view address, const StyleRef& style);

    int styleIdOf(const StyleRef& style);
    int styleId(const core::Json& style);
    int presetStyleId(std::string_view name);

    SheetBuilder& setColumnWidths(const std::vector<std::pair<std::string, double>>& widths);
    SheetBuilder& setColumnWidthList(const std::vector<double>& widths);
    SheetBuilder& setRowHeight(int row, double height);
    SheetBuilder& freeze(int rows, int cols);
    SheetBuilder& setTabColor(std::string colour);
    SheetBuilder& setActiveCell(std::string_view address);
    SheetBuilder& addComment(std::string_view address, std::string text, std::string author);
    SheetBuilder& merge(std::string_view range, const StyleRef& style);
    SheetBuilder& mergeRow(int row, std::string_view firstColumn, std::string_view lastColumn,
                           const StyleRef& style);
    SheetBuilder& styleRange(std::string_view range, const StyleRef& style);

    // Document blocks.
    SheetBuilder& titleRow(std::string text, std::string_view lastColumn, const TitleRowOptions& options);
    SheetBuilder& subtitleRow(std::string text, std::string_view lastColumn, const TitleRowOptions& options);
    void clientBlock(const ClientBlockOptions& options, double date);
    // Returns the first row below the block, row + 3.
    int totalsBlock(int row, std::string_view valueColumn, std::string_view sumRange, std::string_view labelColumn);
    void signatureBlock(int row, const std::vector<std::string>& columns);

    // Tables.
    TableRange addTable(int headerRow, const std::vector<ColumnSpec>& columns, const std::vector<RowSpec>& rows,
                        const TableOptions& options);

    // Conditional formats and list validations.
    SheetBuilder& addConditionalFormat(const core::Json& members);
    SheetBuilder& addCellIsRule(const std::vector<std::string>& ranges, core::Json value, RuleTone tone);
    SheetBuilder& addLessThanRule(const std::vector<std::string>& ranges, double threshold);
    SheetBuilder& addListValidation(const std::vector<std::string>& ranges, const std::vector<std::string>& items,
                                    const ListPrompt& prompt);

private:
    // The width of the columns from the first to the last that print, in pixels.
    double printedWidthPx() const;
    // Null, or fitted to one page wide when the printed columns are wider than a portrait page.
    core::Json pageSetupJson() const;
    // Writes an empty cell of the given style where none exists yet.
    void fillMissing(const model::CellRange& range, const StyleRef& style, int skipRow, int skipColumn);

    std::string id;
    std::string name;
    std::vector<CellEntry> cells;
    std::unordered_map<std::string, std::size_t> cellIndex;
    model::StyleTable styles;
    std::unordered_map<std::string, int> presetIds;
    OrderedMembers colWidths;
    std::map<int, double> rowHeights;
    std::vector<std::string> merged;
    std::unordered_set<std::string> mergedTexts;
    std::int32_t freezeRows = 0;
    std::int32_t freezeCols = 0;
    core::Json conditionalFormats{core::Json::Type::Array};
    core::Json dataValidations{core::Json::Type::Array};
    OrderedMembers comments;
    core::Json tabColor;
    std::string activeCell = "A1";
};

}  // namespace lumicel::templates
