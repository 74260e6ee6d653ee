#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <unordered_map>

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
        const auto run = runAt(column->second, row);
        return run == column->second.end() ? V{} : run->second.value;
    }

    // The cell's new value; gives back the one it replaces.
    V set(std::int32_t row, std::int32_t col, V value) {
        if (value == V{}) return erase(row, col);
        Runs& runs = columns[col];
        const V old = clearIn(runs, row);
        ++count;
        auto next = runs.upper_bound(row);
        if (next != runs.begin()) {
            const auto before = std::prev(next);
            if (before->second.lastRow == row - 1 && before->second.value == value) {
                before->second.lastRow = row;
                if (next != runs.end() && next->first == row + 1 && next->second.value == value) {
                    before->second.lastRow = next->second.lastRow;
                    runs.erase(next);
                }
                return old;
            }
        }
        if (next != runs.end() && next->first == row + 1 && next->second.value == value) {
            moveStart(runs, next, row);
            return old;
        }
        runs.emplace_hint(next, row, Run{row, value});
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
            for (const auto& [firstRow, run] : runs) {
                visit(run.value, static_cast<std::size_t>(run.lastRow) - static_cast<std::size_t>(firstRow) + 1);
            }
        }
    }

    std::size_t size() const { return count; }

private:
    struct Run {
        std::int32_t lastRow;
        V value;
    };
    // By first row.
    using Runs = std::map<std::int32_t, Run>;

    static typename Runs::const_iterator runAt(const Runs& runs, std::int32_t row) {
        auto next = runs.upper_bound(row);
        if (next == runs.begin()) return runs.end();
        const auto run = std::prev(next);
        return run->second.lastRow >= row ? run : runs.end();
    }

    static void moveStart(Runs& runs, typename Runs::iterator run, std::int32_t firstRow) {
        auto node = runs.extract(run);
        node.key() = firstRow;
        runs.insert(std::move(node));
    }

    V clearIn(Runs& runs, std::int32_t row) {
        auto next = runs.upper_bound(row);
        if (next == runs.begin()) return V{};
        const auto run = std::prev(next);
        const std::int32_t first = run->first;
        const std::int32_t last = run->second.lastRow;
        if (last < row) return V{};
        const V old = run->second.value;
        --count;
        if (first == last) {
            runs.erase(run);
        } else if (row == first) {
            moveStart(runs, run, row + 1);
        } else if (row == last) {
            run->second.lastRow = row - 1;
        } else {
            run->second.lastRow = row - 1;
            runs.emplace_hint(next, row + 1, Run{last, old});
        }
        return old;
    }

    std::unordered_map<std::int32_t, Runs> columns;
    std::size_t count = 0;
};

}  // namespace lumicel::formula
