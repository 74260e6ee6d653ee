#pragma once

// A painter's cache of one sheet's conditional formats: the rules in
// priority order with an index of their ranges, and per-rule data computed
// once per painting pass (statistics, value counts, constant operands and
// parsed formulas). Caches do not notice changes to the sheet: empty the
// cache before evaluating again after a change.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "edit/cf_range_index.h"
#include "edit/cf_rule.h"
#include "formula/node.h"
#include "formula/range_cache.h"
#include "formula/value.h"
#include "formula/workbook_context.h"
#include "model/cell.h"
#include "model/cell_address.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::edit {

struct CfRuleEntry {
    CfRule rule;
    // Position of the rule object in the sheet's rule array.
    std::int64_t key = 0;
    double priority = 0;
    std::vector<model::CellRange> cellRanges;
};

struct CfRuleStats {
    std::vector<double> values;  // ascending
    double min = 0;
    double max = 0;
    double average = 0;
};

// One formula of a rule parsed for the top-left cell of its first range, with
// the offsets by which its relative references can move and stay on the sheet.
struct CfShiftedFormula {
    std::shared_ptr<const formula::Node> tree;  // null when the text does not parse
    std::int64_t minRowShift = 0;
    std::int64_t maxRowShift = 0;
    std::int64_t minColShift = 0;
    std::int64_t maxColShift = 0;
};

using CfRgb = std::array<std::uint8_t, 3>;

struct CfCache {
    // Shared by the statistics and value counts of every rule of the cache.
    static constexpr std::int64_t kPositionBudget = 20'000'000;
    // Candidate rules tested for cells; past it cells get no formatting.
    static constexpr std::int64_t kRuleTestBudget = 200'000'000;
    // Fallback trees translated to one offset, kept at most this many at once.
    static constexpr std::size_t kMaxOffsetFormulas = 1024;

    bool rulesParsed = false;
    std::vector<CfRuleEntry> rules;
    std::unordered_map<std::int64_t, CfRuleStats> stats;
    std::unordered_map<std::int64_t, std::unordered_map<std::string, int>> valueCounts;
    std::map<std::pair<std::int64_t, int>, formula::Value> operands;
    // Per (entry key, operand index).
    std::map<std::pair<std::int64_t, int>, CfShiftedFormula> formulas;
    // Per (entry key, operand index, row offset, column offset), for offsets
    // that push a reference off the sheet.
    std::map<std::tuple<std::int64_t, int, std::int64_t, std::int64_t>, std::shared_ptr<const formula::Node>>
        offsetFormulas;
    // Colour-scale colours per entry key, parsed once.
    std::unordered_map<std::int64_t, std::vector<CfRgb>> scaleColors;

    CfRangeIndex rangeIndex;
    std::vector<std::uint32_t> candidates;  // scratch of the evaluator
    std::int64_t positionsLeft = kPositionBudget;
    std::int64_t ruleTestsLeft = kRuleTestBudget;
    // One evaluation context for every rule formula, made for the first workbook seen.
    std::unique_ptr<formula::WorkbookContext> formulaContext;
    formula::RangeCache rangeCache;
};

struct CfEvalContext {
    const model::Sheet* sheet = nullptr;
    const model::Workbook* workbook = nullptr;
    int row = 1;
    int col = 1;
    CfCache* cache = nullptr;
    const std::function<core::LocalTime()>* clock = nullptr;
};

void makeCfCache(std::unique_ptr<CfCache>& slot);
CfCache& cfCacheFor(std::unique_ptr<CfCache>& slot);
void clearCfCache(std::unique_ptr<CfCache>& slot);
void destroyCfCache(std::unique_ptr<CfCache>& slot);
void moveCfCache(std::unique_ptr<CfCache>& destination, std::unique_ptr<CfCache>& source);
bool isCfCacheEmpty(const std::unique_ptr<CfCache>& slot);

const std::vector<CfRuleEntry>& sheetCfRules(const model::Sheet& sheet, CfCache& cache);
std::vector<model::CellRange> parseCfRanges(const CfRule& rule);
const CfRuleStats& cfRuleStats(const model::Sheet& sheet, const CfRuleEntry& entry, CfCache& cache);
std::optional<std::string> cfValueKey(const model::Cell* cell);
bool isDuplicateValue(const CfEvalContext& context, const CfRuleEntry& entry, const model::Cell* cell, bool unique);
formula::Value cfOperandValue(const CfEvalContext& context, const CfRuleEntry& entry, int index);
std::optional<formula::Value> evaluateFormulaRule(const CfEvalContext& context, const CfRuleEntry& entry, int index,
                                                  std::string_view formulaText);

}  // namespace lumicel::edit
