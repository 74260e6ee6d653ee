/*
 * Finds the stored ranges that contain a cell by walking a tree over rows and testing columns on
 * each item met. Building splits the items around a centre row and stores those crossing it in two
 * flat arrays, sorted differently, which all nodes share. A lookup follows one path from the root
 * and reads only the front part of each node's slice. The index is not updated in place: a new
 * build replaces it.
 */
#include "edit/cf_range_index.h"

#include <algorithm>

namespace lumicel::edit {

namespace {

bool holdsColumn(const CfRangeIndex::Item& item, std::int32_t col) {
    return item.range.col1 <= col && col <= item.range.col2;
}

}  // namespace

void CfRangeIndex::clear() {
    nodes.clear();
    byFirstRow.clear();
    byLastRow.clear();
    root = -1;
}

void CfRangeIndex::build(std::vector<Item> items) {
    clear();
    // The comparisons below rely on row1 <= row2 and col1 <= col2.
    for (Item& item : items) item.range = item.range.normalized();
    nodes.reserve(items.size());
    byFirstRow.reserve(items.size());
    byLastRow.reserve(items.size());
    root = buildNode(items);
}

// The centre is the median of the items' first rows, so each side keeps at
// most half of them and the depth stays logarithmic.
std::int32_t CfRangeIndex::buildNode(std::vector<Item>& items) {
    if (items.empty()) return -1;
    const std::size_t middle = items.size() / 2;
    std::nth_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(middle), items.end(),
                     [](const Item& a, const Item& b) { return a.range.row1 < b.range.row1; });
    const std::int32_t center = items[middle].range.row1;

    // Rows 1-3, 5-9 and 8-10 give centre 5: the first goes below, the second stays here and the
    // third goes above. The median item itself always stays, so each recursion gets fewer items
    // and ends.
    std::vector<Item> below;
    std::vector<Item> above;
    std::vector<Item> here;
    for (Item& item : items) {
        if (item.range.row2 < center) {
            below.push_back(item);
        } else if (item.range.row1 > center) {
            above.push_back(item);
        } else {
            here.push_back(item);
        }
    }
    // Frees the parent's list before the recursion makes more copies.
    items.clear();
    items.shrink_to_fit();

    const auto index = static_cast<std::int32_t>(nodes.size());
    // Takes the slot before the children take theirs; it is filled once both child indexes are
    // known.
    nodes.push_back({});
    Node node;
    node.center = center;
    node.first = static_cast<std::uint32_t>(byFirstRow.size());
    // Ties keep the rule order, so that a walk over one node yields its entries already ascending.
    std::sort(here.begin(), here.end(), [](const Item& a, const Item& b) {
        return a.range.row1 != b.range.row1 ? a.range.row1 < b.range.row1 : a.entry < b.entry;
    });
    byFirstRow.insert(byFirstRow.end(), here.begin(), here.end());
    std::sort(here.begin(), here.end(), [](const Item& a, const Item& b) {
        return a.range.row2 != b.range.row2 ? a.range.row2 > b.range.row2 : a.entry < b.entry;
    });
    byLastRow.insert(byLastRow.end(), here.begin(), here.end());
    // Both arrays have grown equally, so one slice serves both. It must be closed before the
    // children append their items.
    node.last = static_cast<std::uint32_t>(byFirstRow.size());
    node.left = buildNode(below);
    node.right = buildNode(above);
    nodes[static_cast<std::size_t>(index)] = node;
    return index;
}

template <typename Visit>
bool CfRangeIndex::visitRow(std::int32_t row, Visit&& visit) const {
    std::int32_t current = root;
    while (current >= 0) {
        const Node& node = nodes[static_cast<std::size_t>(current)];
        // Items here reach the centre, so they end after this row and only their start needs a
        // test. Ascending starts let the loop stop at the first miss; the other branch mirrors
        // this with the ends.
        if (row < node.center) {
            for (std::uint32_t i = node.first; i < node.last && byFirstRow[i].range.row1 <= row; ++i) {
                if (!visit(byFirstRow[i])) return false;
            }
            current = node.left;
        } else {
            for (std::uint32_t i = node.first; i < node.last && byLastRow[i].range.row2 >= row; ++i) {
                if (!visit(byLastRow[i])) return false;
            }
            // On the centre row neither subtree can match: the left one ends before it and the
            // right one starts after it.
            current = row == node.center ? -1 : node.right;
        }
    }
    return true;
}

bool CfRangeIndex::covers(std::int32_t row, std::int32_t col) const {
    // The visitor returns false on a hit, so a walk cut short means covered.
    return !visitRow(row, [col](const Item& item) { return !holdsColumn(item, col); });
}

void CfRangeIndex::entriesAt(std::int32_t row, std::int32_t col, std::vector<std::uint32_t>& out) const {
    out.clear();
    visitRow(row, [&](const Item& item) {
        if (holdsColumn(item, col)) out.push_back(item.entry);
        return true;
    });
    // Items from several nodes can arrive out of order, and unique drops only neighbouring
    // duplicates, which arise when ranges of one rule overlap.
    if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace lumicel::edit
