#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formula/cell_key.h"
#include "formula/node.h"
#include "formula/reference_shift.h"

// The engine's parsed formulas by cell. Formulas that differ only by where
// they stand (=A1*2 in B1, =A2*2 in B2) share one tree, evaluated with the
// cell's offset from the cell it was parsed for; a column of copied
// formulas costs one tree.
namespace lumicel::formula {

struct CachedFormula {
    const Node* tree = nullptr;
    ReferenceShift shift;
};

class FormulaStore {
public:
    // The tree as parsed for the key's cell; replaces the cell's formula.
    void put(const CellKey& key, Node tree);
    std::optional<CachedFormula> find(const CellKey& key) const;
    void erase(const CellKey& key);
    void eraseIf(const std::function<bool(const CellKey&)>& condition);
    std::size_t size() const { return cells.size(); }

private:
    struct Template {
        Node tree;
        std::int32_t anchorRow = 0;
        std::int32_t anchorCol = 0;
        std::size_t users = 0;
        const std::string* key = nullptr;
    };

    void release(Template* shared);

    std::unordered_map<std::string, Template> templates;
    std::unordered_map<CellKey, Template*, CellKeyHash> cells;
};

// The tree written with its relative references as offsets from the cell:
// equal for trees that differ only by a move.
std::string relativeFormulaKey(const Node& tree, std::int32_t row, std::int32_t col);

}  // namespace lumicel::formula
