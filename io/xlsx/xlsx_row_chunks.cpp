#include "io/xlsx/xlsx_row_chunks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "core/parallel_tasks.h"
#include "io/xlsx/xlsx_sheet_data_scanner.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kRowTag = "<row";

bool isRowStart(std::string_view run, std::size_t at) {
    if (at + kRowTag.size() >= run.size()) return false;
    const char next = run[at + kRowTag.size()];
    return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r';
}

std::size_t lastRowStart(std::string_view run) {
    for (std::size_t at = run.rfind(kRowTag); at != std::string_view::npos && at > 0; at = run.rfind(kRowTag, at - 1))
        if (isRowStart(run, at)) return at;
    return 0;
}

}  // namespace

std::size_t nextRowStart(std::string_view run, std::size_t from) {
    for (std::size_t at = run.find(kRowTag, from); at != std::string_view::npos; at = run.find(kRowTag, at + 1))
        if (isRowStart(run, at)) return at;
    return std::string_view::npos;
}

void ChunkCellSink::startRow(const char* number, const char* height, const char* hidden) {
    column_ = 0;
    // A row's number without one written depends on the rows before the chunk.
    if (number == nullptr) {
        declined_ = true;
        return;
    }
    const RowStart start = readRowStart(number, height, hidden, 0);
    if (start.row == 0) declined_ = true;
    row_ = start.row;
    rows_.rows.push_back(start);
}

std::optional<std::string> ChunkCellSink::readCell(const CellMarkup& cell) {
    // Formulas may share their text with cells before the chunk; a cell without a place is warned of.
    if (declined_ || cell.hasFormula || (cell.hasReference && !cell.address)) {
        declined_ = true;
        return std::nullopt;
    }
    ++column_;
    int row = row_;
    if (cell.address) {
        row = cell.address->row;
        column_ = cell.address->col;
    }
    if (row == 0 || column_ > model::kMaxColumns) {
        declined_ = true;
        return std::nullopt;
    }
    PlacedCell& placed = rows_.cells.emplace_back();
    placed.row = row;
    placed.col = column_;
    placed.formatIndex = cell.formatIndex;
    if (const auto index = sharedStringIndex(cell, context_)) placed.sharedString = *index;
    else placed.cell = readCellValue(cell, context_, warnings_);
    declined_ = warnings_.size() != 0;
    return std::nullopt;
}

std::vector<std::size_t> rowChunkCuts(std::string_view run, std::size_t chunks) {
    std::vector<std::size_t> cuts;
    const std::size_t last = lastRowStart(run);
    if (chunks < 2 || last == 0) return cuts;
    const std::size_t step = last / chunks;
    for (std::size_t k = 1; k < chunks; ++k) {
        const std::size_t cut = nextRowStart(run, std::max(k * step, cuts.empty() ? 1 : cuts.back() + 1));
        if (cut >= last) break;
        cuts.push_back(cut);
    }
    cuts.push_back(last);
    return cuts;
}

std::size_t readRowChunks(std::string_view run, const std::vector<std::size_t>& cuts,
                          const markup::Namespaces& namespaces, const WorksheetContext& context,
                          std::vector<ChunkRows>& buffers, const std::function<bool(ChunkRows&)>& store) {
    enum : int { kPending, kRead, kDeclined };
    const std::size_t count = cuts.size();
    if (buffers.size() < count) buffers.resize(count);
    std::vector<ChunkRows>& chunks = buffers;
    for (std::size_t index = 0; index < count; ++index) chunks[index].clear();
    const auto states = std::make_unique<std::atomic<int>[]>(count);
    std::atomic<bool> stop{false};
    const auto readChunk = [&](std::size_t index) {
        int state = kDeclined;
        if (!stop) {
            try {
                const std::size_t begin = index == 0 ? 0 : cuts[index - 1];
                ChunkCellSink sink(context, chunks[index]);
                SheetDataScanner scanner(sink, namespaces);
                if (scanner.scanWholeRows(run.substr(begin, cuts[index] - begin)) && !sink.declined()) state = kRead;
                chunks[index].nodes = scanner.nodes();
            } catch (...) {
                // Read again on the one-thread road, where what failed is reported.
            }
        }
        states[index].store(state);
        states[index].notify_one();
    };
    std::atomic<std::size_t> next{0};
    // Claims the next chunk no thread has taken and reads it; false once every chunk is taken.
    const auto readNext = [&] {
        const std::size_t index = next++;
        if (index >= count) return false;
        readChunk(index);
        return true;
    };
    // One reader at least beside this thread, so that the road is the same on any machine.
    const std::size_t readers = std::max<std::size_t>(1, core::parallelThreads(count) - 1);
    std::thread reading;
    try {
        reading = std::thread([&] {
            core::runInParallel(readers, [&](std::size_t) { while (readNext()) {} }, readers);
        });
    } catch (const std::system_error&) {
        return 0;
    }
    // The readers use the chunks and their states: they are joined however storing ends.
    const auto joinReaders = [&] {
        stop = true;
        reading.join();
    };
    std::size_t stored = 0;
    try {
        for (; stored < count; ++stored) {
            // Storing is far quicker than reading: while the chunk due is unread, this thread reads another.
            while (states[stored].load() == kPending && readNext()) {}
            states[stored].wait(kPending);
            if (states[stored].load() != kRead || !store(chunks[stored])) break;
        }
    } catch (...) {
        joinReaders();
        throw;
    }
    joinReaders();
    return stored;
}

}  // namespace lumicel::io::xlsx
