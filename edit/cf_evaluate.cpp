/*
 * Works out what conditional formatting does to one cell and turns the answer into a style
 * overlay. evaluateConditionalFormats takes the rules whose ranges hold the cell from the cache
 * and walks them in order. A cell rule is tested by matchesCellRule and then merged by
 * applyFormat, while a visual rule goes through applyVisualRule. Both paths fill just what is
 * still unset, so the order of the candidates decides who wins. The CfCache carries range
 * statistics, parsed scale colours, the candidate buffer and the remaining test budget from one
 * cell to the next.
 */
#include "edit/cf_evaluate.h"

#include <cmath>

#include "core/date_time.h"
#include "core/number_text.h"
#include "edit/cf_color.h"
#include "edit/edit_text.h"
#include "formula/function_context.h"
#include "formula/operators.h"
#include "model/model_dates.h"
#include "model/sheet.h"

namespace lumicel::edit {

namespace {

// Ordered from the lowest value to the highest, as scaleColor reads them. Used when a rule brings
// no colours of its own.
const char* const kDefaultScale[] = {"#F8696B", "#FFEB84", "#63BE7B"};

// Both the kind and the stored value must say number, so text, booleans, errors and absent cells
// give nothing. The ranked, average, date and visual rules all take their operand from here and
// skip such cells.
std::optional<double> numberOf(const model::Cell* cell) {
    if (!cell || (cell->kind != model::CellKind::Number && cell->kind != model::CellKind::Date)) return std::nullopt;
    if (const auto* number = std::get_if<double>(&cell->value)) return *number;
    return std::nullopt;
}

// A date cell holds a double, so it turns into the text of its serial number rather than a
// formatted date. Values of other types become empty text.
std::string valueText(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return text->str();
    if (const auto* number = std::get_if<double>(&value)) return core::numberToString(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    return {};
}

// Formats numbers and booleans just as valueText does, so that a rule value and a cell value can
// be compared as text: 5 in the rule is found in a cell holding 15. Null, arrays and objects give
// empty text.
std::string jsonText(const core::Json& value) {
    if (value.isNumber()) return core::numberToString(value.asNumber(0.0));
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool(false) ? "true" : "false";
    return {};
}

// An error cell matches no operator, not even neq or notBetween. A null cell goes on to the
// comparison, where it equals 0. An operator without a branch here, such as "equal" or "eq", falls
// through to the equality test at the end.
bool matchesCellValue(const CfEvalContext& context, const CfRuleEntry& entry, const model::Cell* cell) {
    if (cell && cell->kind == model::CellKind::Error) return false;
    const formula::Value cv = formula::valueFromCell(cell);
    formula::Value x = cfOperandValue(context, entry, 0);
    const std::string& op = entry.rule.operatorName;
    if (op == "between" || op == "notBetween") {
        formula::Value y = cfOperandValue(context, entry, 1);
        const auto* lo = std::get_if<double>(&x);
        const auto* hi = std::get_if<double>(&y);
        // Bounds given in reverse are swapped when both are numbers, so 10 and 1 still hold 5.
        // Text bounds stay as written: between "z" and "a" matches nothing that sorts between
        // them.
        if (lo && hi && *lo > *hi) std::swap(x, y);
        const bool inside = formula::compareValues(cv, x) >= 0 && formula::compareValues(cv, y) <= 0;
        return op == "between" ? inside : !inside;
    }
    const int c = formula::compareValues(cv, x);
    if (op == "gt") return c > 0;
    if (op == "gte") return c >= 0;
    if (op == "lt") return c < 0;
    if (op == "lte") return c <= 0;
    if (op == "neq") return c != 0;
    return c == 0;
}

// Compares lower-cased text, with "contains" as the fallback for any operator that has no branch.
// An empty needle is found in any cell that reaches the last line, yet makes notContains fail.
// Absent, empty and error cells leave early and match notContains alone, whatever the needle.
bool matchesText(const CfRule& rule, const model::Cell* cell) {
    const std::string needle = lowerText(rule.values.empty() ? std::string() : jsonText(rule.values.front()));
    const std::string& op = rule.operatorName;
    if (!cell || std::holds_alternative<std::monostate>(cell->value) || cell->kind == model::CellKind::Error) {
        return op == "notContains";
    }
    const std::string hay = lowerText(valueText(cell->value));
    if (op == "notContains") return !needle.empty() && (hay.empty() || hay.find(needle) == std::string::npos);
    if (op == "begins" || op == "beginsWith") return hay.starts_with(needle);
    if (op == "ends" || op == "endsWith") return hay.ends_with(needle);
    return needle.empty() || (!hay.empty() && hay.find(needle) != std::string::npos);
}

// Compares whole days: both serials are floored, so a cell at 18:30 still counts as today. A plain
// number is read as a serial too. An operator without a branch is treated as "today".
bool matchesDate(const CfEvalContext& context, const std::string& op, const model::Cell* cell) {
    const std::optional<double> value = numberOf(cell);
    if (!value) return false;
    const double d = std::floor(*value);
    const double t = std::floor(model::todaySerial(*context.clock));
    const core::DateTime day = core::dateTimeFromSerial(d);
    const core::DateTime today = core::dateTimeFromSerial(t);
    // Weeks start on Monday: the remainder is the number of days since then, 0 on a Monday, 2 on a
    // Wednesday and 6 on a Sunday.
    const double weekStart = t - ((today.weekday + 5) % 7);
    // Signed distance in calendar months, which carries over the turn of the year: December 2023
    // seen from January 2024 is -12 + 11 = -1, last month.
    const double m = (static_cast<double>(day.year) - today.year) * 12 + (static_cast<double>(day.month) - today.month);
    if (op == "yesterday") return d == t - 1;
    if (op == "tomorrow") return d == t + 1;
    if (op == "last7Days") return t - 6 <= d && d <= t;
    if (op == "thisWeek") return weekStart <= d && d < weekStart + 7;
    if (op == "lastWeek") return weekStart - 7 <= d && d < weekStart;
    if (op == "nextWeek") return weekStart + 7 <= d && d < weekStart + 14;
    if (op == "thisMonth") return m == 0;
    if (op == "lastMonth") return m == -1;
    if (op == "nextMonth") return m == 1;
    return d == t;
}

// Arithmetic in double throughout, so huge or non-finite ranks stay harmless.
bool matchesTop10(const CfRuleEntry& entry, double v, const CfRuleStats& stats) {
    const double n = static_cast<double>(stats.values.size());
    if (n == 0) return false;
    const CfRule& rule = entry.rule;
    double r = rule.rank.isNull() ? 0 : jsonToNumber(rule.rank);
    const bool defaultRank = std::isnan(r) || r == 0;
    if (defaultRank) r = 10;
    // A percentage is rounded to the nearest count and a plain rank is cut down: 10 percent of 4
    // values is floor(0.9) = 0 and a rank of 2.7 is 2. A count of 0 or less matches nothing.
    double k = rule.percent ? std::floor(r * n / 100 + 0.5) : (defaultRank ? 10 : std::floor(r));
    if (!(k > 0)) return false;
    // Capping at n has to come before the cast, since converting a double too large for size_t is
    // undefined. It also keeps both index expressions below within the list.
    k = std::min(k, n);
    const auto index = static_cast<std::size_t>(k);
    if (rule.bottom) return v <= stats.values[index - 1];
    return v >= stats.values[stats.values.size() - index];
}

bool matchesAverage(const CfRule& rule, double v, const CfRuleStats& stats) {
    const double a = stats.average;
    if (rule.equal) return rule.above ? v >= a : v <= a;
    return rule.above ? v > a : v < a;
}

// Decides whether a formula's result counts as true. Any number but 0 does, NaN included, and so
// does the text TRUE or VERDADERO in any letter case with spaces around it. No result, other text
// or another type of value does not match.
bool matchesFormula(const CfEvalContext& context, const CfRuleEntry& entry) {
    const std::optional<formula::Value> result = evaluateFormulaRule(context, entry, -1, entry.rule.formula);
    if (!result) return false;
    if (const auto* flag = std::get_if<bool>(&*result)) return *flag;
    if (const auto* number = std::get_if<double>(&*result)) return *number != 0 || std::isnan(*number);
    if (const auto* text = std::get_if<std::string>(&*result)) {
        const std::string_view trimmed = trimAsciiSpace(*text);
        return equalsIgnoreAsciiCase(trimmed, "TRUE") || equalsIgnoreAsciiCase(trimmed, "VERDADERO");
    }
    return false;
}

// Sends the rule to the test for its kind. Statistics are fetched after the cell has proved to be
// numeric, so other cells don't cost a lookup. Kinds without a case, the visual ones among them,
// report no match.
bool matchesCellRule(const CfEvalContext& context, const CfRuleEntry& entry, const model::Cell* cell) {
    const CfRule& rule = entry.rule;
    switch (rule.kind) {
        case CfRuleType::CellIs: return matchesCellValue(context, entry, cell);
        case CfRuleType::Text: return matchesText(rule, cell);
        case CfRuleType::Date: return matchesDate(context, rule.operatorName, cell);
        case CfRuleType::Duplicates: return isDuplicateValue(context, entry, cell, false);
        case CfRuleType::Unique: return isDuplicateValue(context, entry, cell, true);
        case CfRuleType::Top10:
        case CfRuleType::AboveAverage: {
            const std::optional<double> v = numberOf(cell);
            if (!v) return false;
            const CfRuleStats& stats = cfRuleStats(*context.sheet, entry, *context.cache);
            if (rule.kind == CfRuleType::Top10) return matchesTop10(entry, *v, stats);
            return !stats.values.empty() && matchesAverage(rule, *v, stats);
        }
        case CfRuleType::Formula: return matchesFormula(context, entry);
        default: return false;
    }
}

// The first rule to set an attribute keeps it. The optionals are tested for presence, not value,
// so a bold of false is a setting too and blocks a later true.
void applyFormat(const CfFormat& format, CfResult& result) {
    if (!result.fill && format.fill) result.fill = format.fill;
    if (!result.fontColor && format.fontColor) result.fontColor = format.fontColor;
    if (!result.bold && format.bold) result.bold = format.bold;
    if (!result.italic && format.italic) result.italic = format.italic;
    if (!result.underline && format.underline) result.underline = format.underline;
    if (result.border.isNull() && !format.border.isNull()) result.border = format.border;
}

// Whether a matching rule would set anything an earlier rule left unset.
bool addsToResult(const CfFormat& format, const CfResult& result) {
    // Must list the same attributes as applyFormat. One missing here would let the evaluation loop
    // skip a rule that had only that attribute to give.
    return (!result.fill && format.fill) || (!result.fontColor && format.fontColor) || (!result.bold && format.bold) ||
           (!result.italic && format.italic) || (!result.underline && format.underline) ||
           (result.border.isNull() && !format.border.isNull());
}

CfDataBar dataBar(const CfRule& rule, double v, const CfRuleStats& stats) {
    const CfBar bar = rule.bar.value_or(CfBar{});
    const double min = bar.min.value_or(stats.min);
    const double max = bar.max.value_or(stats.max);
    double length = 0;
    // With a negative minimum the bar grows from a centre axis and is scaled by the larger
    // magnitude of the two ends: -5 in a range from -5 to 10 gives 5 / 10 = 0.5. The divisor can't
    // be 0, because min is below 0.
    if (min < 0) {
        length = std::fabs(v) / std::max(std::fabs(min), std::fabs(max));
    } else if (max - min > 0) {
        length = (v - min) / (max - min);
    } else {
        // No span, or a rule minimum above the maximum: the bar is either full or absent.
        length = v >= max ? 1 : 0;
    }
    // NaN, as from infinity divided by infinity, has to be caught first because std::clamp would
    // hand it back unchanged.
    length = std::isnan(length) ? 1 : std::clamp(length, 0.0, 1.0);
    return {length,  bar.color.empty() ? std::string("#638EC6") : bar.color, bar.gradient, min < 0 && v < 0,
            min < 0, bar.negColor.empty() ? std::string("#FF0000") : bar.negColor};
}

// Parses a rule's colours once and keeps them under its key, so later cells of the same rule skip
// the parsing. The returned list belongs to the cache.
const std::vector<CfRgb>& scaleColors(const CfRuleEntry& entry, CfCache& cache) {
    if (auto found = cache.scaleColors.find(entry.key); found != cache.scaleColors.end()) return found->second;
    std::vector<CfRgb> colors;
    if (entry.rule.scaleColors) {
        for (const std::string& text : *entry.rule.scaleColors) colors.push_back(parseHexColor(text));
    } else {
        for (const char* text : kDefaultScale) colors.push_back(parseHexColor(text));
    }
    return cache.scaleColors.emplace(entry.key, std::move(colors)).first->second;
}

std::optional<std::string> scaleColor(const CfRuleEntry& entry, double v, const CfRuleStats& stats, CfCache& cache) {
    const std::vector<CfRgb>& colors = scaleColors(entry, cache);
    if (colors.size() < 2) return std::nullopt;
    // Position of v between the extremes. With no span it is 0.5, which gives the middle colour of
    // three or an even mix of two.
    const double t = stats.max - stats.min > 0 ? std::clamp((v - stats.min) / (stats.max - stats.min), 0.0, 1.0) : 0.5;
    if (colors.size() == 2) return mixRgb(colors[0], colors[1], t);
    // Three colours are two ramps joined at 0.5, each stretched to 0..1: t = 0.75 lies halfway
    // between the second and third colour. Colours after the third are ignored.
    if (t <= 0.5) return mixRgb(colors[0], colors[1], 2 * t);
    return mixRgb(colors[1], colors[2], (t - 0.5) * 2);
}

// Picks the band of v, where index 0 is the highest and the lower bound of a band belongs to it.
// In a set of five, 8 between 0 and 10 gives t = 0.8 and index 0. With no span the middle icon is
// taken, and a set for which iconCount gives 0 yields no icon.
std::optional<CfIcon> icon(const CfRule& rule, double v, const CfRuleStats& stats) {
    std::string set = rule.iconSet.value_or(std::string());
    if (set.empty()) set = "arrows";
    const int count = iconCount(set);
    if (count == 0) return std::nullopt;
    int index = 0;
    if (stats.max - stats.min <= 0) {
        index = count == 3 ? 1 : 2;
    } else {
        const double t = (v - stats.min) / (stats.max - stats.min);
        if (count == 3) {
            index = t >= 2.0 / 3.0 ? 0 : t >= 1.0 / 3.0 ? 1 : 2;
        } else {
            index = t >= 0.8 ? 0 : t >= 0.6 ? 1 : t >= 0.4 ? 2 : t >= 0.2 ? 3 : 4;
        }
    }
    if (rule.iconsReversed) index = count - 1 - index;
    return CfIcon{std::move(set), index, count};
}

// Fills the visual rule's part of the result when it has none yet.
void applyVisualRule(const CfEvalContext& context, const CfRuleEntry& entry, const model::Cell* cell,
                     CfResult& result) {
    // The part is checked before any work, so the first rule that produces one keeps it. A rule
    // that yields nothing, such as a one-colour scale, leaves the part open to the next rule of
    // its kind.
    const CfRuleType kind = entry.rule.kind;
    if ((kind == CfRuleType::DataBar && result.dataBar) || (kind == CfRuleType::ColorScale && result.scaleColor) ||
        (kind == CfRuleType::IconSet && result.icon)) {
        return;
    }
    const std::optional<double> v = numberOf(cell);
    if (!v) return;
    const CfRuleStats& stats = cfRuleStats(*context.sheet, entry, *context.cache);
    if (stats.values.empty()) return;
    if (kind == CfRuleType::DataBar) {
        result.dataBar = dataBar(entry.rule, *v, stats);
    } else if (kind == CfRuleType::ColorScale) {
        result.scaleColor = scaleColor(entry, *v, stats, *context.cache);
    } else {
        result.icon = icon(entry.rule, *v, stats);
    }
}

}  // namespace

bool CfResult::isEmpty() const {
    return CfFormat::isEmpty() && !dataBar && !scaleColor && !icon;
}

bool hasConditionalFormat(const model::Sheet& sheet, int row, int col, std::unique_ptr<CfCache>& slot) {
    CfCache& cache = cfCacheFor(slot);
    // Called for its effect on the cache, since the returned rules are dropped: it must run before
    // rangeIndex is read.
    sheetCfRules(sheet, cache);
    return cache.rangeIndex.covers(row, col);
}

std::optional<CfResult> evaluateConditionalFormats(const model::Sheet& sheet, const model::Workbook& workbook, int row,
                                                   int col, std::unique_ptr<CfCache>& slot,
                                                   const std::function<core::LocalTime()>& clock) {
    CfCache& cache = cfCacheFor(slot);
    const std::vector<CfRuleEntry>& rules = sheetCfRules(sheet, cache);
    if (rules.empty()) return std::nullopt;
    std::vector<std::uint32_t>& candidates = cache.candidates;
    cache.rangeIndex.entriesAt(row, col, candidates);
    if (candidates.empty()) return std::nullopt;
    // The budget is charged per candidate, before testing. Once a cell needs more than is left,
    // the rest is forfeited: with 3 left and 5 candidates it falls to 0, and a later cell with a
    // single candidate gets nothing either.
    if (cache.ruleTestsLeft < static_cast<std::int64_t>(candidates.size())) {
        cache.ruleTestsLeft = 0;
        return std::nullopt;
    }
    cache.ruleTestsLeft -= static_cast<std::int64_t>(candidates.size());

    // May be null. The rules are still tested then, because an absent cell can match, for instance
    // through notContains or a formula.
    const model::Cell* cell = sheet.findCell(row, col);
    const CfEvalContext context{&sheet, &workbook, row, col, &cache, &clock};
    CfResult result;
    for (const std::uint32_t candidate : candidates) {
        const CfRuleEntry& entry = rules[candidate];
        if (entry.rule.isVisual()) {
            // Visual rules go straight on to the next candidate, so a stopIfTrue on one has no
            // effect. One on a matching cell rule ends the loop for visual rules as well.
            applyVisualRule(context, entry, cell, result);
            continue;
        }
        // A rule that could change nothing, nor stop the rules after it, need not be tested.
        if (!entry.rule.stopIfTrue && !addsToResult(entry.rule.format, result)) continue;
        if (!matchesCellRule(context, entry, cell)) continue;
        applyFormat(entry.rule.format, result);
        if (entry.rule.stopIfTrue) break;
    }
    // A rule may match without setting anything, say one that just stops the others. The caller
    // sees that as no formatting.
    if (result.isEmpty()) return std::nullopt;
    return result;
}

std::optional<CfResult> evaluateConditionalFormats(const model::Sheet& sheet, const model::Workbook& workbook, int row,
                                                   int col) {
    // Nothing is kept between calls here, so statistics and colours are worked out anew each time.
    // Callers with many cells should hold a slot and use the other overload.
    std::unique_ptr<CfCache> slot;
    makeCfCache(slot);
    auto result = evaluateConditionalFormats(sheet, workbook, row, col, slot, model::systemClock());
    destroyCfCache(slot);
    return result;
}

core::Json cfStyleOverlay(const CfResult& result) {
    core::Json overlay(core::Json::Type::Object);
    // An explicit fill beats the colour scale. The border, data bar and icon are not part of the
    // overlay.
    const std::optional<std::string>& fill = result.fill ? result.fill : result.scaleColor;
    if (fill) overlay.set("fill", core::Json::object({{"type", core::Json("solid")}, {"color", core::Json(*fill)}}));
    core::Json font(core::Json::Type::Object);
    if (result.fontColor) font.set("color", core::Json(*result.fontColor));
    if (result.bold) font.set("bold", core::Json(*result.bold));
    if (result.italic) font.set("italic", core::Json(*result.italic));
    if (result.underline) font.set("underline", core::Json(*result.underline));
    // The font member is left out when no attribute is set, so a result without fill or font gives
    // an empty object.
    if (font.size() > 0) overlay.set("font", std::move(font));
    return overlay;
}

}  // namespace lumicel::edit
