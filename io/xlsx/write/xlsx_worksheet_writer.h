#pragma once

// One sheet as the text of its worksheet part, in the element order the
// SpreadsheetML schema requires.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/exchange_formats.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/write/xlsx_shared_strings_writer.h"
#include "io/xlsx/write/xlsx_style_registry.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

struct WorksheetWriteContext {
    const model::Sheet* sheet = nullptr;
    bool isActive = false;
    // Used only while the stream is made: the sheet's styles and texts are
    // registered then, and its warnings given.
    StyleRegistry* styles = nullptr;
    SharedStringTable* strings = nullptr;
    WarningList* warnings = nullptr;
    const XlsxExportOptions* options = nullptr;
    std::map<std::pair<int, bool>, std::size_t> styleCache;
    std::string filterRef;
    const SheetParts* parts = nullptr;
    // Sheets the package names differently, for the references to them.
    const SheetRenames* sheetRenames = nullptr;
    // A chunk ends at the first row start past this many cells.
    std::size_t cellsPerChunk = 16384;
};

// One sheet's worksheet part in two steps, since the styles and shared
// strings precede it in the package: made, it registers the sheet's styles
// and texts in row order, cuts the rows into chunks of about
// `cellsPerChunk` cells and
// writes what surrounds them; the chunks are then written on any thread, and
// joined in order they are the part's text, whatever the cut.
class WorksheetStream {
public:
    explicit WorksheetStream(WorksheetWriteContext context);
    WorksheetStream(const WorksheetStream&) = delete;
    WorksheetStream& operator=(const WorksheetStream&) = delete;
    ~WorksheetStream();

    const std::string& filterRef() const;
    std::size_t chunkCount() const;
    // Appends the text of chunk `index`; safe on several threads at once.
    void writeChunk(std::size_t index, std::string& out) const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// Shortest round-trip text, plain or with an exponent; "0" for -0, empty
// when not finite.
std::string cellNumberText(double value);

void writeSheetViews(const WorksheetWriteContext& context, std::string& out);
void writeCols(const WorksheetWriteContext& context, std::string& out);

}  // namespace lumicel::io::xlsx
