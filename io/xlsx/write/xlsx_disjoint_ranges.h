#pragma once

// A growing set of pairwise disjoint cell ranges that answers "does this
// range share a cell with one of them" in polylogarithmic time, whatever the
// shapes: whole columns, whole rows and small blocks alike.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/cell_address.h"

namespace lumicel::io::xlsx {

class DisjointRanges {
public:
    // Every range that may be added later, normalised and inside the sheet.
    explicit DisjointRanges(const std::vector<model::CellRange>& candidates);

    // Whether no two of the ranges share a cell, by one sweep down the rows.
    static bool allDisjoint(const std::vector<model::CellRange>& ranges);

    bool clashes(const model::CellRange& range) const;
    // Adds candidate `index`, which must not clash.
    void add(std::size_t index);

private:
    // The kept ranges by the span of one axis, each at the segment-tree nodes
    // that cover its span. The ranges at one node all cover the node's span,
    // so, being disjoint, their intervals on the other axis are disjoint too.
    class SpanIndex {
    public:
        explicit SpanIndex(std::int32_t extent);
        void add(std::int32_t first, std::int32_t last, std::int32_t low, std::int32_t high);
        // Whether a range covering `at` overlaps [low, high] on the other axis.
        bool overlaps(std::int32_t at, std::int32_t low, std::int32_t high) const;

    private:
        std::uint32_t leaves = 1;
        std::unordered_map<std::uint32_t, std::map<std::int32_t, std::int32_t>> nodes;
    };

    // The first cells of the kept ranges: a merge-sort tree over the
    // candidates in row order, with per block counts of the kept ones.
    class CornerIndex {
    public:
        explicit CornerIndex(const std::vector<model::CellRange>& candidates);
        void add(std::size_t index);
        bool anyWithin(const model::CellRange& area) const;

    private:
        bool anyInBlock(std::size_t level, std::size_t block, std::int32_t col1, std::int32_t col2) const;

        std::size_t leaves = 1;
        std::vector<std::int32_t> firstRows;     // by position
        std::vector<std::uint32_t> positionOf;   // by candidate
        std::vector<std::vector<std::uint16_t>> keys;  // by level: first columns, sorted per block
        std::vector<std::vector<std::int32_t>> kept;   // by level: a Fenwick tree per block
    };

    const std::vector<model::CellRange>& candidates;
    SpanIndex byRows;
    SpanIndex byColumns;
    CornerIndex corners;
};

}  // namespace lumicel::io::xlsx
