#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_map.h"
#include "formula/cell_key.h"
#include "formula/cell_runs.h"
#include "formula/evaluable_formula.h"
#include "formula/formula_store_index.h"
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

// One shared tree with what holds for every cell that shares it.
class FormulaTemplate {
public:
    Node tree;
    std::int32_t anchorRow = 0;
    std::int32_t anchorCol = 0;
    // The tree's cell and range references, in the order of collectReferences.
    std::vector<const Node*> references;
    bool usesNames = false;
    // Whether a call makes the tree volatile, once the engine has asked; only
    // for trees without names, since names resolve per sheet.
    std::optional<bool> volatileWithoutNames;
    // What the tree alone tells of whether this library can evaluate it, once
    // the engine has asked.
    std::optional<TreeEvaluability> evaluability;

    ReferenceShift shiftAt(std::int32_t row, std::int32_t col) const { return {row - anchorRow, col - anchorCol}; }

private:
    friend class FormulaStore;
    std::uint32_t id = 0;
    std::size_t users = 0;
};

class FormulaStore {
public:
    // The sheet last found points into its map, so the store stays where it is.
    FormulaStore() = default;
    FormulaStore(const FormulaStore&) = delete;
    FormulaStore& operator=(const FormulaStore&) = delete;
    ~FormulaStore();

    // The tree as parsed for the key's cell; replaces the cell's formula.
    FormulaTemplate& put(const CellKey& key, Node tree);
    // The same, filed under the formula's token shape (FormulaShape) instead,
    // where formulas of that shape will find it.
    FormulaTemplate& putShaped(const CellKey& key, Node tree, std::string_view shape);
    // The template whose formulas have this token shape, or null.
    FormulaTemplate* findShape(std::string_view shape);
    // Whether the template is the one filed under this token shape.
    bool hasShape(const FormulaTemplate& shared, std::string_view shape) const;
    // The key's cell shares the template; replaces the cell's formula.
    void share(const CellKey& key, FormulaTemplate& shared);

    std::optional<CachedFormula> find(const CellKey& key) const;
    void erase(const CellKey& key);
    void eraseSheet(std::string_view sheetId);
    void eraseSheetsIf(const std::function<bool(std::string_view sheetId)>& condition);
    std::size_t size() const;

private:

    using SheetFormulas = CellRuns<FormulaTemplate*>;

    // Files the tree under scratchKey, or shares the template filed there.
    FormulaTemplate& store(const CellKey& key, Node tree);
    FormulaTemplate& templateAt(std::uint32_t id);
    std::uint32_t newTemplateId();
    SheetFormulas* sheetOf(std::string_view id);
    const SheetFormulas* sheetOf(std::string_view id) const;
    SheetFormulas& sheetFor(std::string_view id);
    void release(FormulaTemplate* shared, std::size_t cells = 1);
    void releaseAll(const SheetFormulas& sheet);

    // Templates stay where they are made: blocks of doubling size, each place
    // built when first used, a freed template's place taken by the next one made.
    std::vector<FormulaTemplate*> templateBlocks;
    std::uint32_t templatesMade = 0;
    std::vector<std::uint32_t> freedTemplates;
    // Template ids by the tree's relative key or by the token shape of its
    // text: a template parsed while indexing is found by its shape alone,
    // which spares a key per distinct formula.
    TextIdIndex templateIds;
    // By sheet id: a workbook may hold many thousands of sheets.
    core::TextMap<SheetFormulas> sheets;
    // The entry sheetOf found last, or null; entries stay put until erased.
    std::pair<const std::string, SheetFormulas>* lastSheet = nullptr;
    std::string scratchKey;
};

// The tree written with its relative references as offsets from the cell:
// equal for trees that differ only by a move.
void appendRelativeFormulaKey(std::string& key, const Node& tree, std::int32_t row, std::int32_t col);

bool containsName(const Node& root);

}  // namespace lumicel::formula
