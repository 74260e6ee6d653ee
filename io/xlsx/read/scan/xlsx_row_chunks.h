#pragma once

// Whole rows of sheet data read apart from the sheet, so that the chunks of
// a long run of rows can be read on several threads and stored in order: a
// chunk's cells are placed as the cell reader places them, but counted,
// styled and stored only afterwards. A chunk that meets anything depending
// on what came before it or said to the user (a row without its number, a
// formula, a warning) is declined and read again on the one-thread road.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/xlsx/read/xlsx_cell_reader.h"
#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

namespace lumicel::io::xlsx {

struct ChunkRows {
    std::vector<RowStart> rows;
    model::SizeMap heights;  // of the rows, made on the thread that reads them
    PlacedCells cells;
    std::uint64_t nodes = 0;  // as the scanner counts them

    void clear() {
        rows.clear();
        heights.clear();
        cells.clear();
        nodes = 0;
    }
};

class ChunkCellSink : public CellSink {
public:
    ChunkCellSink(const WorksheetContext& context, ChunkRows& rows) : context_(context), rows_(rows) {}

    void startRow(const char* number, const char* height, const char* hidden) override;
    // Warned of where the rows are stored: the chunk is read again there.
    void dropRowExtras(RowExtras) override { declined_ = true; }
    std::optional<std::string> readCell(const CellMarkup& cell) override;
    bool declined() const { return declined_; }

private:
    const WorksheetContext& context_;
    ChunkRows& rows_;
    WarningList warnings_;
    int row_ = 0;
    int column_ = 0;
    bool declined_ = false;
};

// Chunks of rows are cut before these.
inline constexpr std::string_view kRowStartTag = "<row";

// Reads a chunk of whole rows into `chunk`: false when it is declined.
bool readRowChunk(std::string_view rows, const markup::Namespaces& namespaces, const WorksheetContext& context,
                  ChunkRows& chunk);

}  // namespace lumicel::io::xlsx
