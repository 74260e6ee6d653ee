// Formulas of conditional-format rules. Each formula is parsed once, for the
// top-left cell of the rule's first range, and evaluated at every other cell
// through a reference shift. Only an offset that pushes a reference off the
// sheet, where the moved text would read "#REF!", is translated and parsed
// on its own, and those trees are kept in a bounded map.

#include <exception>
#include <limits>

#include "edit/cf_cache.h"
#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/reference_rewriting.h"
#include "model/sheet.h"

namespace lumicel::edit {

namespace {

// Interval of shifts that every reference seen so far tolerates. It starts at the full 32-bit
// range, so a formula without relative references accepts each shift that fits there, and the
// later narrowing casts to int32 lose nothing. The 64-bit fields keep the subtractions from
// overflowing.
struct ShiftBounds {
    std::int64_t min = std::numeric_limits<std::int32_t>::min();
    std::int64_t max = std::numeric_limits<std::int32_t>::max();

    // A relative coordinate must stay within 1..limit once shifted.
    void keep(std::int32_t coordinate, std::int32_t limit) {
        // With a limit of 100, row 3 allows shifts from 1 - 3 = -2 to 100 - 3 = 97. Each call can
        // only narrow the interval.
        min = std::max<std::int64_t>(min, std::int64_t{1} - coordinate);
        max = std::min<std::int64_t>(max, std::int64_t{limit} - coordinate);
    }
};

std::shared_ptr<const formula::Node> parseTree(std::string_view formulaWithEquals) {
    // substr(1) on an empty view would throw, and this call is made outside the try block of
    // evaluateFormulaRule.
    if (formulaWithEquals.empty()) return nullptr;
    auto parsed = formula::parseFormula(formulaWithEquals.substr(1), formula::FormulaLocale::Spanish);
    auto* tree = std::get_if<formula::Node>(&parsed);
    if (!tree) return nullptr;
    return std::make_shared<const formula::Node>(std::move(*tree));
}

// Both "A1>0" and "=A1>0" become "=A1>0", so parseTree can drop exactly one leading character.
// Empty text becomes "=", which reaches the parser as an empty formula.
std::string withEquals(std::string_view text) {
    if (!text.empty() && text.front() == '=') return std::string(text);
    return "=" + std::string(text);
}

// Text that does not parse gives a null tree, and the caller caches that result too, so a bad
// formula is parsed once and not again for each cell.
CfShiftedFormula shiftedFormula(std::string_view text) {
    CfShiftedFormula result;
    result.tree = parseTree(withEquals(text));
    if (!result.tree) return result;
    ShiftBounds rows;
    ShiftBounds cols;
    for (const formula::Node* node : formula::referenceNodes(*result.tree)) {
        if (node->kind == formula::NodeKind::CellRef) {
            // An absolute coordinate does not move with the cell, so it sets no bound.
            if (!node->cell().rowAbsolute) rows.keep(node->cell().row, model::kMaxRows);
            if (!node->cell().columnAbsolute) cols.keep(node->cell().column, model::kMaxColumns);
            continue;
        }
        const formula::RangeRefInfo& range = node->range();
        // A whole-column range such as A:C has no rows to push off the sheet and limits only the
        // column shift; whole rows work the other way round. For A3:$B5 the two rows allow at
        // least -2 and -4, so -2 wins, while only column A limits the columns.
        if (!range.wholeColumns) {
            if (!range.firstRowAbsolute) rows.keep(range.firstRow, model::kMaxRows);
            if (!range.lastRowAbsolute) rows.keep(range.lastRow, model::kMaxRows);
        }
        if (!range.wholeRows) {
            if (!range.firstColumnAbsolute) cols.keep(range.firstColumn, model::kMaxColumns);
            if (!range.lastColumnAbsolute) cols.keep(range.lastColumn, model::kMaxColumns);
        }
    }
    result.minRowShift = rows.min;
    result.maxRowShift = rows.max;
    result.minColShift = cols.min;
    result.maxColShift = cols.max;
    return result;
}

bool staysOnSheet(const CfShiftedFormula& formula, std::int64_t dRow, std::int64_t dCol) {
    return formula.minRowShift <= dRow && dRow <= formula.maxRowShift && formula.minColShift <= dCol &&
           dCol <= formula.maxColShift;
}

// The returned reference points into the map and dies with the next clear, so the caller copies
// the pointer before it evaluates.
const std::shared_ptr<const formula::Node>& offsetTree(CfCache& cache, const CfRuleEntry& entry, int index,
                                                       std::string_view text, std::int64_t dRow, std::int64_t dCol) {
    // The text is not part of the key: entry.key and index must stand for the same formula as long
    // as the cache holds it.
    const auto key = std::make_tuple(entry.key, index, dRow, dCol);
    if (auto found = cache.offsetFormulas.find(key); found != cache.offsetFormulas.end()) return found->second;
    // Reached only on a miss, so a full map still serves its hits. Dropping everything at once
    // needs no record of use.
    if (cache.offsetFormulas.size() >= CfCache::kMaxOffsetFormulas) cache.offsetFormulas.clear();
    const std::string translated = formula::translateFormula(withEquals(text), static_cast<int>(dRow),
                                                             static_cast<int>(dCol), formula::FormulaLocale::Spanish);
    // A null tree is stored as well, which keeps a failed translation from being repeated for the
    // same offset.
    return cache.offsetFormulas.emplace(key, parseTree(translated)).first->second;
}

// Reuses one context for all cells of a workbook and rebuilds it only when the workbook pointer
// changes. The fields that depend on the cell, the names and the clock are therefore set again on
// every call. It borrows the range cache of CfCache by address.
formula::WorkbookContext& formulaContext(const CfEvalContext& context) {
    CfCache& cache = *context.cache;
    if (!cache.formulaContext || cache.formulaContext->workbook != context.workbook) {
        cache.formulaContext =
            std::make_unique<formula::WorkbookContext>(context.workbook, context.sheet, context.row, context.col);
        cache.formulaContext->rangeCache = &cache.rangeCache;
    }
    formula::WorkbookContext& evaluation = *cache.formulaContext;
    evaluation.sheet = context.sheet;
    evaluation.row = context.row;
    evaluation.col = context.col;
    formula::NameEvaluationState& names = evaluation.names;
    // Name state from the previous cell must not reach this one; the test avoids building a fresh
    // state when nothing was used.
    if (!names.chain.empty() || !names.memo.empty() || names.expansions != 0) names = formula::NameEvaluationState{};
    if (context.clock && *context.clock) {
        // The hook holds the pointer, not a copy of the clock, so the clock must outlive the
        // evaluation. Without a clock the hook is cleared, so that none from an earlier call
        // remains.
        const std::function<core::LocalTime()>* clock = context.clock;
        evaluation.clockHook = [clock] { return (*clock)(); };
    } else {
        evaluation.clockHook = nullptr;
    }
    return evaluation;
}

}  // namespace

// Gives the formula's value at the context's cell, or nothing when there is no tree, no workbook,
// an exception or an error value. With a first range starting at B2 and the formula A1>0, cell D5
// has shift (3, 2) and tests C4.
std::optional<formula::Value> evaluateFormulaRule(const CfEvalContext& context, const CfRuleEntry& entry, int index,
                                                  std::string_view formulaText) {
    std::int64_t dRow = 0;
    std::int64_t dCol = 0;
    if (!entry.cellRanges.empty()) {
        dRow = std::int64_t{context.row} - entry.cellRanges.front().row1;
        dCol = std::int64_t{context.col} - entry.cellRanges.front().col1;
    }
    CfCache& cache = *context.cache;
    const std::pair<std::int64_t, int> key{entry.key, index};
    auto shifted = cache.formulas.find(key);
    if (shifted == cache.formulas.end()) shifted = cache.formulas.emplace(key, shiftedFormula(formulaText)).first;
    if (!shifted->second.tree || !context.workbook) return std::nullopt;

    const bool onSheet = staysOnSheet(shifted->second, dRow, dCol);
    // Holding a copy keeps the tree alive during evaluation, whatever happens to the map.
    const std::shared_ptr<const formula::Node> tree =
        onSheet ? shifted->second.tree : offsetTree(cache, entry, index, formulaText, dRow, dCol);
    if (!tree) return std::nullopt;

    formula::WorkbookContext& evaluation = formulaContext(context);
    formula::Value value;
    try {
        // The shared tree needs the shift at evaluation. A tree from offsetTree already has the
        // offset in its references, and shifting it again would move them twice.
        value = onSheet ? formula::evaluateFormula(
                              *tree, evaluation,
                              formula::ReferenceShift{static_cast<std::int32_t>(dRow), static_cast<std::int32_t>(dCol)})
                        : formula::evaluateFormula(*tree, evaluation);
    } catch (const std::exception&) {
        // A range too large to build, or memory running out: no result.
        return std::nullopt;
    }
    if (std::holds_alternative<formula::ErrorCode>(value)) return std::nullopt;
    return value;
}

}  // namespace lumicel::edit
