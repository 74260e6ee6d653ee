/*
 * Works out what conditional formatting needs from a sheet and keeps it in a cache: the rules
 * sorted by priority with an index of their ranges, number statistics, counts of equal values, and
 * converted operands. Each is computed on first request and then served as stored until the cache
 * is cleared or replaced, so changes to cells or rules show only after that. Statistics and counts
 * scan cells within a limit per rule and a budget shared by the whole cache.
 */
#include "edit/cf_cache.h"

#include <algorithm>
#include <numeric>

#include "core/number_text.h"
#include "edit/edit_text.h"
#include "formula/operators.h"
#include "model/model_dates.h"
#include "model/sheet.h"

namespace lumicel::edit {

namespace {

// Each rule's statistics and value counts look at no more positions than this.
constexpr std::int64_t kRulePositionLimit = 200000;

// The kind alone is not enough: the caller reads the value with std::get<double>, which throws for
// another type.
bool isNumberCell(const model::Cell& cell) {
    return (cell.kind == model::CellKind::Number || cell.kind == model::CellKind::Date) &&
           std::holds_alternative<double>(cell.value);
}

// The first `count` positions, in row-major order, of one clipped range.
struct RangeSlice {
    model::CellRange range;
    std::int64_t count;
};

// The positions a rule's statistics look at: each range clipped to the used
// range, within one budget for the whole rule.
std::vector<RangeSlice> ruleSlices(const model::Sheet& sheet, const CfRuleEntry& entry) {
    std::vector<RangeSlice> slices;
    const std::optional<model::CellRange> used = sheet.usedRange();
    if (!used) return slices;
    // If the first range covers 150000 positions and the second 100000, the second is cut to its
    // first 50000 and any later range is left out.
    std::int64_t budget = kRulePositionLimit;
    for (const model::CellRange& range : entry.cellRanges) {
        const model::CellRange clipped{std::max(range.row1, used->row1), std::max(range.col1, used->col1),
                                       std::min(range.row2, used->row2), std::min(range.col2, used->col2)};
        // The range lies wholly outside the used range and costs nothing.
        if (clipped.row1 > clipped.row2 || clipped.col1 > clipped.col2) continue;
        // Multiplied in 64 bits, since the rows times the columns of a large sheet can exceed 32
        // bits.
        const std::int64_t size = std::int64_t{clipped.row2 - clipped.row1 + 1} * (clipped.col2 - clipped.col1 + 1);
        const std::int64_t count = std::min(budget, size);
        slices.push_back({clipped, count});
        budget -= count;
        if (budget <= 0) break;
    }
    return slices;
}

// Takes the slices' positions from the cache's shared budget; false when they do not fit.
bool chargePositions(const std::vector<RangeSlice>& slices, CfCache& cache) {
    std::int64_t cost = 0;
    for (const RangeSlice& slice : slices) cost += slice.count;
    if (cost > cache.positionsLeft) {
        // A rule that does not fit uses up the rest, so later scans with any positions are refused
        // too, even small ones, until the cache is cleared.
        cache.positionsLeft = 0;
        return false;
    }
    cache.positionsLeft -= cost;
    return true;
}

// Walks the stored cells when they are fewer than the slice's positions, and otherwise looks up
// position by position. The two ways may visit in different orders, so a visitor must not depend
// on it; the statistics sort and the counts only add up.
template <typename Visit>
void forEachSliceCell(const model::Sheet& sheet, const RangeSlice& slice, Visit&& visit) {
    const model::CellRange& r = slice.range;
    const std::int64_t width = r.col2 - r.col1 + 1;
    if (static_cast<std::int64_t>(sheet.cells.size()) < slice.count) {
        for (const auto& [key, cell] : sheet.cells) {
            if (key.row < r.row1 || key.row > r.row2 || key.col < r.col1 || key.col > r.col2) continue;
            // The cell's row-major index within the range. In a range three columns wide, the
            // second cell of the third row has index 2 * 3 + 1 = 7 and is visited only if the
            // slice counts at least 8 positions.
            if (std::int64_t{key.row - r.row1} * width + (key.col - r.col1) < slice.count) visit(cell);
        }
        return;
    }
    std::int64_t left = slice.count;
    for (std::int32_t row = r.row1; row <= r.row2 && left > 0; ++row) {
        for (std::int32_t col = r.col1; col <= r.col2 && left > 0; ++col, --left) {
            if (const model::Cell* cell = sheet.findCell(row, col)) visit(*cell);
        }
    }
}

// The first reading that fits wins: number, date, truth word in English or Spanish, and finally
// the text itself.
formula::Value convertOperandText(std::string_view text, const CfEvalContext& context) {
    if (auto number = formula::parseSpanishNumber(text)) return *number;
    // Both a null pointer and an empty function fall back to the system clock.
    const bool hasClock = context.clock && *context.clock;
    if (auto serial = model::parseDateText(text, "es-ES", hasClock ? *context.clock : model::systemClock())) {
        return *serial;
    }
    if (equalsIgnoreAsciiCase(text, "true") || equalsIgnoreAsciiCase(text, "verdadero")) return true;
    if (equalsIgnoreAsciiCase(text, "false") || equalsIgnoreAsciiCase(text, "falso")) return false;
    return std::string(text);
}

}  // namespace

void makeCfCache(std::unique_ptr<CfCache>& slot) { slot = std::make_unique<CfCache>(); }

CfCache& cfCacheFor(std::unique_ptr<CfCache>& slot) {
    if (!slot) makeCfCache(slot);
    return *slot;
}

void clearCfCache(std::unique_ptr<CfCache>& slot) {
    // Overwrites the object instead of freeing it: a reference to the cache stays good, but
    // references to its contents do not.
    if (slot) *slot = CfCache{};
}

void destroyCfCache(std::unique_ptr<CfCache>& slot) { slot.reset(); }

void moveCfCache(std::unique_ptr<CfCache>& destination, std::unique_ptr<CfCache>& source) {
    destination = std::move(source);
    source.reset();
}

bool isCfCacheEmpty(const std::unique_ptr<CfCache>& slot) {
    if (!slot) return true;
    const CfCache& cache = *slot;
    // Parsed rules count as content even when the sheet turned out to have none.
    return !cache.rulesParsed && cache.stats.empty() && cache.valueCounts.empty() && cache.operands.empty() &&
           cache.formulas.empty() && cache.offsetFormulas.empty();
}

std::vector<model::CellRange> parseCfRanges(const CfRule& rule) {
    std::vector<model::CellRange> ranges;
    ranges.reserve(rule.ranges.size());
    for (const std::string& text : rule.ranges) {
        auto parsed = model::parseRangeChecked(text);
        // Text that is no valid range is dropped, so the result can be shorter than the rule's
        // list.
        if (auto* range = std::get_if<model::CellRange>(&parsed)) ranges.push_back(range->normalized());
    }
    return ranges;
}

const std::vector<CfRuleEntry>& sheetCfRules(const model::Sheet& sheet, CfCache& cache) {
    if (cache.rulesParsed) return cache.rules;
    // Set before the list is checked, so that a sheet without a rule list is remembered as parsed
    // too.
    cache.rulesParsed = true;
    cache.rules.clear();
    cache.rangeIndex.clear();
    const core::Json& list = sheet.conditionalFormatting;
    if (!list.isArray()) return cache.rules;
    std::int64_t position = 0;
    for (const core::Json& element : list.asArray()) {
        // Counts skipped elements as well, so the key stays the position in the sheet's list. In a
        // list of a number followed by a rule, the rule gets key 1 and the default priority 2.
        const std::int64_t key = position++;
        if (!element.isObject()) continue;
        CfRule rule = cfRuleFromJson(element);
        if (rule.type.empty()) continue;
        CfRuleEntry entry;
        entry.key = key;
        entry.priority = static_cast<double>(key + 1);
        if (const core::Json* priority = element.find("priority")) {
            const double number = jsonToNumber(*priority);
            // Zero and non-numbers leave the default. Keeping NaN out also matters for the sort
            // below, whose comparison needs a consistent order.
            if (number != 0 && !std::isnan(number)) entry.priority = number;
        }
        // Must run before the rule is moved into the entry on the next line.
        entry.cellRanges = parseCfRanges(rule);
        entry.rule = std::move(rule);
        cache.rules.push_back(std::move(entry));
    }
    // Stable, so rules of equal priority keep the order of the list.
    std::stable_sort(cache.rules.begin(), cache.rules.end(),
                     [](const CfRuleEntry& a, const CfRuleEntry& b) { return a.priority < b.priority; });

    std::vector<CfRangeIndex::Item> items;
    // Built after the sort, because the items refer to rules by their place in the sorted list.
    for (std::size_t i = 0; i < cache.rules.size(); ++i) {
        for (const model::CellRange& range : cache.rules[i].cellRanges) {
            items.push_back({static_cast<std::uint32_t>(i), range});
        }
    }
    cache.rangeIndex.build(std::move(items));
    return cache.rules;
}

// A rule refused for lack of budget is stored with empty statistics, so it is not tried again
// until the cache is cleared.
const CfRuleStats& cfRuleStats(const model::Sheet& sheet, const CfRuleEntry& entry, CfCache& cache) {
    if (auto found = cache.stats.find(entry.key); found != cache.stats.end()) return found->second;
    CfRuleStats stats;
    const std::vector<RangeSlice> slices = ruleSlices(sheet, entry);
    if (chargePositions(slices, cache)) {
        for (const RangeSlice& slice : slices) {
            forEachSliceCell(sheet, slice, [&](const model::Cell& cell) {
                if (isNumberCell(cell)) stats.values.push_back(std::get<double>(cell.value));
            });
        }
    }
    if (!stats.values.empty()) {
        // Sorting puts the extremes at the ends: 4, 1 and 7 give minimum 1, maximum 7 and average
        // 4.
        std::sort(stats.values.begin(), stats.values.end());
        stats.min = stats.values.front();
        stats.max = stats.values.back();
        stats.average = std::accumulate(stats.values.begin(), stats.values.end(), 0.0) /
                        static_cast<double>(stats.values.size());
    }
    cache.stats.max_load_factor(1.0);
    return cache.stats.emplace(entry.key, std::move(stats)).first->second;
}

// The prefix keeps the number 1 apart from the text "1", and lower-casing makes "Ana" equal to
// "ANA". Errors, empty texts and cells without a value have no key and are neither duplicate nor
// unique.
std::optional<std::string> cfValueKey(const model::Cell* cell) {
    if (!cell || cell->kind == model::CellKind::Error) return std::nullopt;
    if (const auto* number = std::get_if<double>(&cell->value)) return "n:" + core::numberToString(*number);
    if (const auto* flag = std::get_if<bool>(&cell->value)) return std::string(*flag ? "b:true" : "b:false");
    if (const auto* text = std::get_if<model::Text>(&cell->value)) {
        if (text->empty()) return std::nullopt;
        return "s:" + lowerText(*text);
    }
    return std::nullopt;
}

// The first call for a rule counts all its values, and later calls only look them up. For "a", "A"
// and "b", the first two share a count of 2 and are duplicates, while "b" has 1 and is unique.
bool isDuplicateValue(const CfEvalContext& context, const CfRuleEntry& entry, const model::Cell* cell, bool unique) {
    const std::optional<std::string> key = cfValueKey(cell);
    if (!key) return false;
    CfCache& cache = *context.cache;
    auto table = cache.valueCounts.find(entry.key);
    if (table == cache.valueCounts.end()) {
        std::unordered_map<std::string, int> counts;
        counts.max_load_factor(1.0);
        const std::vector<RangeSlice> slices = ruleSlices(*context.sheet, entry);
        // Over budget, the empty table is stored all the same, and every value then counts 0.
        if (chargePositions(slices, cache)) {
            for (const RangeSlice& slice : slices) {
                forEachSliceCell(*context.sheet, slice, [&](const model::Cell& stored) {
                    if (auto storedKey = cfValueKey(&stored)) ++counts[std::move(*storedKey)];
                });
            }
        }
        cache.valueCounts.max_load_factor(1.0);
        table = cache.valueCounts.emplace(entry.key, std::move(counts)).first;
    }
    const auto count = table->second.find(*key);
    const int n = count == table->second.end() ? 0 : count->second;
    // A count of 0 answers false to both questions, so a value that was not scanned is not taken
    // for unique.
    return unique ? n == 1 : n > 1;
}

// A missing operand or one of another JSON type gives a blank; numbers and booleans are returned
// as they are.
formula::Value cfOperandValue(const CfEvalContext& context, const CfRuleEntry& entry, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entry.rule.values.size()) return formula::Blank{};
    const core::Json& operand = entry.rule.values[static_cast<std::size_t>(index)];
    if (operand.isNumber()) return operand.asNumber(0.0);
    if (operand.isBool()) return operand.asBool(false);
    if (!operand.isString()) return formula::Blank{};
    const std::string_view text = trimAsciiSpace(operand.asString());
    // Formulas bypass the operand table, which is keyed by rule and operand index alone; a formula
    // without a result gives a blank.
    if (!text.empty() && text.front() == '=') {
        auto value = evaluateFormulaRule(context, entry, index, text);
        return value ? std::move(*value) : formula::Value(formula::Blank{});
    }
    CfCache& cache = *context.cache;
    const std::pair<std::int64_t, int> key{entry.key, index};
    if (auto found = cache.operands.find(key); found != cache.operands.end()) return found->second;
    // The conversion is done once per operand, so a text read with the help of the clock keeps its
    // first value until the cache is cleared.
    return cache.operands.emplace(key, convertOperandText(text, context)).first->second;
}

}  // namespace lumicel::edit
