#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

// A map from the cells of one sheet to values, kept as runs of consecutive
// rows of one column holding the same value: a column of copied formulas is
// one entry, so filling it row by row neither allocates nor misses the cache
// per cell. A value-initialised V means "no value".
namespace lumicel::formula {

template <typename V>
class CellRuns {
public:
    V find(std::int32_t row, std::int32_t col) const {
        const auto column = columns.find(col);
        if (column == columns.end()) return V{};
        const Run* run = column->second.containing(row);
        return run ? run->value : V{};
    }

    // The cell's new value; gives back the one it replaces.
    V set(std::int32_t row, std::int32_t col, V value) {
        if (value == V{}) return erase(row, col);
        RunList& runs = columns[col];
        if (runs.endsAbove(row)) {
            // Filling a column top to bottom, as indexing does: no search.
            ++count;
            runs.append(row, value);
            return V{};
        }
        const V old = clearIn(runs, row);
        ++count;
        const Position next = runs.upperBound(row);
        Run* after = runs.at(next);
        if (Run* before = runs.before(next); before && before->last == row - 1 && before->value == value) {
            before->last = row;
            if (after && after->first == row + 1 && after->value == value) {
                before->last = after->last;
                runs.erase(next);
            }
            return old;
        }
        if (after && after->first == row + 1 && after->value == value) {
            after->first = row;  // still after the run before it, which ends above the row
            return old;
        }
        runs.insert(next, Run{row, row, value});
        return old;
    }

    // Empties the cell; gives back the value it held.
    V erase(std::int32_t row, std::int32_t col) {
        const auto column = columns.find(col);
        if (column == columns.end()) return V{};
        const V old = clearIn(column->second, row);
        if (column->second.empty()) columns.erase(column);
        return old;
    }

    // visit(value, cells) once per run.
    template <typename F>
    void forEachRun(F visit) const {
        for (const auto& [col, runs] : columns) {
            runs.forEach([&](const Run& run) {
                visit(run.value, static_cast<std::size_t>(run.last) - static_cast<std::size_t>(run.first) + 1);
            });
        }
    }

    std::size_t size() const { return count; }

private:
    struct Run {
        std::int32_t first;
        std::int32_t last;
        V value;
    };
    struct Position {
        std::size_t chunk;
        std::size_t at;
    };

    // One column's runs by first row, in sorted chunks of a bounded length:
    // a run costs its 16 bytes instead of a tree node, a column filled top to
    // bottom appends, and an insert elsewhere moves at most one chunk.
    class RunList {
    public:
        static constexpr std::size_t kMaxChunk = 128;

        bool empty() const { return chunks.empty(); }
        // Whether every run ends above the row.
        bool endsAbove(std::int32_t row) const { return chunks.empty() || chunks.back().back().last < row; }

        // A cell below every run: extends the last run when it ends just above with the same value.
        void append(std::int32_t row, V value) {
            if (!chunks.empty()) {
                Run& last = chunks.back().back();
                if (last.last == row - 1 && last.value == value) {
                    last.last = row;
                    return;
                }
            }
            insert({chunks.size(), 0}, Run{row, row, value});
        }

        // The first run that starts below the row; chunk == chunks.size() at the end.
        Position upperBound(std::int32_t row) const {
            const auto startsBelow = [](std::int32_t r, const std::vector<Run>& chunk) { return r < chunk.front().first; };
            const auto chunk = std::upper_bound(chunks.begin(), chunks.end(), row, startsBelow);
            if (chunk == chunks.begin()) return {0, 0};
            const auto& runs = *std::prev(chunk);
            const auto run = std::upper_bound(runs.begin(), runs.end(), row,
                                              [](std::int32_t r, const Run& candidate) { return r < candidate.first; });
            return normalized({static_cast<std::size_t>(std::prev(chunk) - chunks.begin()),
                               static_cast<std::size_t>(run - runs.begin())});
        }

        Run* at(Position position) {
            return position.chunk < chunks.size() ? &chunks[position.chunk][position.at] : nullptr;
        }
        Run* before(Position position) {
            if (position.at > 0) return &chunks[position.chunk][position.at - 1];
            return position.chunk > 0 ? &chunks[position.chunk - 1].back() : nullptr;
        }
        Position previous(Position position) const {
            if (position.at > 0) return {position.chunk, position.at - 1};
            return {position.chunk - 1, chunks[position.chunk - 1].size() - 1};
        }

        const Run* containing(std::int32_t row) const {
            const Position next = upperBound(row);
            if (next.chunk == 0 && next.at == 0) return nullptr;
            const Position run = previous(next);
            const Run& found = chunks[run.chunk][run.at];
            return found.last >= row ? &found : nullptr;
        }

        void insert(Position position, Run run) {
            if (position.chunk == chunks.size()) {
                // Past the end: onto the last chunk, so that filling in order appends.
                if (chunks.empty() || chunks.back().size() >= kMaxChunk) chunks.emplace_back();
                chunks.back().push_back(run);
                return;
            }
            std::vector<Run>& chunk = chunks[position.chunk];
            chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(position.at), run);
            if (chunk.size() <= kMaxChunk) return;
            std::vector<Run> upper(chunk.begin() + kMaxChunk / 2, chunk.end());
            chunk.erase(chunk.begin() + kMaxChunk / 2, chunk.end());
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(position.chunk) + 1, std::move(upper));
        }

        void erase(Position position) {
            std::vector<Run>& chunk = chunks[position.chunk];
            chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(position.at));
            if (chunk.empty()) chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(position.chunk));
        }

        template <typename F>
        void forEach(F visit) const {
            for (const auto& chunk : chunks) {
                for (const Run& run : chunk) visit(run);
            }
        }

    private:
        Position normalized(Position position) const {
            if (position.at == chunks[position.chunk].size()) return {position.chunk + 1, 0};
            return position;
        }

        std::vector<std::vector<Run>> chunks;
    };

    V clearIn(RunList& runs, std::int32_t row) {
        const Position next = runs.upperBound(row);
        Run* run = runs.before(next);
        if (!run || run->last < row) return V{};
        const V old = run->value;
        --count;
        if (run->first == run->last) {
            runs.erase(runs.previous(next));
        } else if (row == run->first) {
            ++run->first;
        } else if (row == run->last) {
            --run->last;
        } else {
            const std::int32_t last = run->last;
            run->last = row - 1;
            runs.insert(next, Run{row + 1, last, old});
        }
        return old;
    }

    std::unordered_map<std::int32_t, RunList> columns;
    std::size_t count = 0;
};

}  // namespace lumicel::formula
