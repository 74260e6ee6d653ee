/*
 * Translates conditional-format rules between Json and typed records while keeping what the typed
 * fields cannot express. Reading sorts members into typed fields, leftovers into one extra object
 * per Json object, and notes some optional keys in presentKeys. Writing emits the typed fields in
 * a fixed order, uses those notes to decide whether a default value is written, and appends the
 * leftovers. The key tables, the reader and the writer must therefore change together.
 */
#include "edit/cf_rule.h"

#include <algorithm>
#include <array>

#include "edit/json_members.h"

namespace lumicel::edit {

namespace {

using core::Json;

// The position of a name is its CfRuleType value, so the order must match the enum. Unknown is 11,
// one past the end, and so has no name.
constexpr std::array<std::string_view, 11> kTypeNames = {
    "cellIs", "text", "date", "duplicates", "unique", "top10", "aboveAverage", "formula", "dataBar", "colorScale", "iconSet",
};

// Keys listed here are kept out of the leftovers, so they survive only through their typed fields.
// A key added to a table without code to read and write it would be lost.
constexpr std::array<std::string_view, 17> kRuleKeys = {
    "id", "ranges", "type", "operator", "values", "formula", "format", "bar", "scale",
    "icons", "rank", "percent", "bottom", "above", "equal", "priority", "stopIfTrue",
};
constexpr std::array<std::string_view, 6> kFormatKeys = {"fill", "fontColor", "bold", "italic", "underline", "border"};
constexpr std::array<std::string_view, 5> kBarKeys = {"color", "gradient", "min", "max", "negColor"};
constexpr std::array<std::string_view, 1> kScaleKeys = {"colors"};
constexpr std::array<std::string_view, 2> kIconsKeys = {"set", "reversed"};

// Must equal the default of CfBar::negColor, since barToJson leaves the colour out when it has
// this value and was not in the input.
constexpr std::string_view kDefaultNegColor = "#FF0000";

template <std::size_t N>
bool isKnown(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An empty string is still a value; only a missing member or another type gives nothing.
std::optional<std::string> optionalText(const Json* member) {
    if (member && member->isString()) return member->asString();
    return std::nullopt;
}

// Returns an object even when nothing is left over. The writer relies on this: an extra that is an
// object shows that its source object was there, even if it was "{}".
template <std::size_t N>
Json unknownMembers(const Json& object, const std::array<std::string_view, N>& known) {
    Json out(Json::Type::Object);
    for (const auto& [key, value] : object.asObject()) {
        if (!isKnown(known, key)) out.set(key, Json(value));
    }
    return out;
}

void mergeMembers(Json& target, const Json& source) {
    for (const auto& [key, value] : source.asObject()) target.set(key, Json(value));
}

// Null counts as missing, but 0 gives an explicit false, so "bold":0 is written back as false and
// "bold":null is not written.
std::optional<bool> optionalFlag(const Json* member) {
    if (!member || member->isNull()) return std::nullopt;
    return isTruthy(*member);
}

void readFormat(const Json& object, CfRule& rule) {
    CfFormat& format = rule.format;
    format.fill = optionalText(object.find("fill"));
    format.fontColor = optionalText(object.find("fontColor"));
    format.bold = optionalFlag(object.find("bold"));
    format.italic = optionalFlag(object.find("italic"));
    format.underline = optionalFlag(object.find("underline"));
    // The border is kept as raw Json and not interpreted.
    if (const Json* border = object.find("border")) format.border = *border;
    rule.formatExtra = unknownMembers(object, kFormatKeys);
}

void readBar(const Json& object, CfRule& rule) {
    CfBar bar;
    // An empty or non-string colour leaves the default in place.
    if (const Json* color = object.find("color"); color && color->isString() && !color->asString().empty()) {
        bar.color = color->asString();
    }
    // Only a Bool can turn the gradient off: 0 falls back to true, unlike the flags that go
    // through isTruthy.
    if (const Json* gradient = object.find("gradient")) bar.gradient = gradient->asBool(true);
    if (const Json* min = object.find("min"); min && min->isNumber()) bar.min = min->asNumber(0.0);
    if (const Json* max = object.find("max"); max && max->isNumber()) bar.max = max->asNumber(0.0);
    if (const Json* neg = object.find("negColor"); neg && neg->isString() && !neg->asString().empty()) {
        bar.negColor = neg->asString();
        // Noted because "#FF0000" given in the input equals the default and would otherwise be
        // left out on writing.
        rule.presentKeys.emplace_back("bar.negColor");
    }
    rule.bar = std::move(bar);
    rule.barExtra = unknownMembers(object, kBarKeys);
}

void readScale(const Json& object, CfRule& rule) {
    if (const Json* colors = object.find("colors"); colors && colors->isArray()) {
        std::vector<std::string> texts;
        texts.reserve(colors->size());
        // A colour that is not a string becomes empty text instead of being skipped, so the others
        // keep their positions: ["#FF0000",3] reads as two entries.
        for (const Json& color : colors->asArray()) texts.push_back(color.asString());
        rule.scaleColors = std::move(texts);
    }
    rule.scaleExtra = unknownMembers(object, kScaleKeys);
}

void readIcons(const Json& object, CfRule& rule) {
    rule.iconSet = optionalText(object.find("set"));
    if (rule.iconSet) rule.presentKeys.emplace_back("icons.set");
    // Noted even when false, so that an explicit "reversed":false comes back.
    if (const Json* reversed = object.find("reversed")) {
        rule.iconsReversed = isTruthy(*reversed);
        rule.presentKeys.emplace_back("icons.reversed");
    }
    rule.iconsExtra = unknownMembers(object, kIconsKeys);
}

// A flag read with the common truth rule, remembered as written.
void readTruthyFlag(const Json& object, std::string_view key, bool& flag, CfRule& rule) {
    // A missing key leaves the flag at its default and unnoted. "stopIfTrue":0 sets false and is
    // noted, so the writer emits false.
    if (const Json* member = object.find(key)) {
        flag = isTruthy(*member);
        rule.presentKeys.emplace_back(key);
    }
}

// The rule must have a bar; cfRuleToJson checks this before the call.
Json barToJson(const CfRule& rule) {
    const CfBar& bar = *rule.bar;
    Json out(Json::Type::Object);
    out.set("color", Json(bar.color));
    out.set("gradient", Json(bar.gradient));
    if (bar.min) out.set("min", Json(*bar.min));
    if (bar.max) out.set("max", Json(*bar.max));
    if (bar.negColor != kDefaultNegColor || rule.hasKey("bar.negColor")) out.set("negColor", Json(bar.negColor));
    mergeMembers(out, rule.barExtra);
    return out;
}

Json scaleToJson(const CfRule& rule) {
    Json out(Json::Type::Object);
    // No colours and an empty list differ: the first writes no "colors" member, the second writes
    // [].
    if (rule.scaleColors) {
        Json colors(Json::Type::Array);
        for (const std::string& color : *rule.scaleColors) colors.push(Json(color));
        out.set("colors", std::move(colors));
    }
    mergeMembers(out, rule.scaleExtra);
    return out;
}

// Three sources give three results. An "icons" object read as "{}" writes "{}" again; one read
// with a set writes that set; a record made in code with only iconsReversed true writes "arrows"
// and true.
Json iconsToJson(const CfRule& rule) {
    // A record not read from an "icons" object writes the full default.
    const bool built = !rule.iconsExtra.isObject();
    Json out(Json::Type::Object);
    if (rule.iconSet) {
        out.set("set", Json(*rule.iconSet));
    } else if (built || rule.hasKey("icons.set")) {
        out.set("set", Json("arrows"));
    }
    if (rule.iconsReversed || built || rule.hasKey("icons.reversed")) out.set("reversed", Json(rule.iconsReversed));
    mergeMembers(out, rule.iconsExtra);
    return out;
}

// Optionals are written when set, even if false or empty. A null border counts as not set.
Json formatToJson(const CfRule& rule) {
    const CfFormat& format = rule.format;
    Json out(Json::Type::Object);
    if (format.fill) out.set("fill", Json(*format.fill));
    if (format.fontColor) out.set("fontColor", Json(*format.fontColor));
    if (format.bold) out.set("bold", Json(*format.bold));
    if (format.italic) out.set("italic", Json(*format.italic));
    if (format.underline) out.set("underline", Json(*format.underline));
    if (!format.border.isNull()) out.set("border", Json(format.border));
    mergeMembers(out, rule.formatExtra);
    return out;
}

}  // namespace

// An explicit false or an empty fill counts as content, because the test is on presence and not on
// value.
bool CfFormat::isEmpty() const { return !fill && !fontColor && !bold && !italic && !underline && border.isNull(); }

// Top-level keys are stored plain, nested ones with their object in front, as in "bar.negColor".
// The reader and the writer must spell them alike.
bool CfRule::hasKey(std::string_view key) const {
    return std::find(presentKeys.begin(), presentKeys.end(), key) != presentKeys.end();
}

bool CfRule::isVisual() const {
    return kind == CfRuleType::DataBar || kind == CfRuleType::ColorScale || kind == CfRuleType::IconSet;
}

std::string_view cfRuleTypeName(CfRuleType type) {
    // A negative value turns into a huge index here, so the single upper check covers both ends.
    const auto index = static_cast<std::size_t>(type);
    return index < kTypeNames.size() ? kTypeNames[index] : std::string_view();
}

CfRuleType cfRuleTypeFromName(std::string_view name) {
    const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), name);
    if (found == kTypeNames.end()) return CfRuleType::Unknown;
    return static_cast<CfRuleType>(found - kTypeNames.begin());
}

int iconCount(std::string_view iconSetName) {
    if (iconSetName == "arrows" || iconSetName == "ratings") return 5;
    if (iconSetName == "traffic" || iconSetName == "flags") return 3;
    return 0;
}

// Does not reject input: a value that is not an object gives a default record, and a member of the
// wrong type leaves its field at the default.
CfRule cfRuleFromJson(const Json& value) {
    CfRule rule;
    if (!value.isObject()) return rule;
    for (const auto& [key, member] : value.asObject()) {
        if (!isKnown(kRuleKeys, key)) rule.extra.set(key, Json(member));
    }
    if (const Json* id = value.find("id")) rule.id = *id;
    if (const Json* ranges = value.find("ranges"); ranges && ranges->isArray()) {
        for (const Json& range : ranges->asArray()) {
            // Entries that are not strings are dropped, so ["A1:B2",7,"C3"] keeps two ranges.
            if (range.isString()) rule.ranges.push_back(range.asString());
        }
    }
    if (const Json* type = value.find("type"); type && type->isString()) {
        // The text is kept beside the kind, so an unrecognised type such as "CellIs" is Unknown to
        // the code yet is written back unchanged.
        rule.type = type->asString();
        rule.kind = cfRuleTypeFromName(rule.type);
    }
    if (auto op = optionalText(value.find("operator"))) rule.operatorName = std::move(*op);
    if (const Json* values = value.find("values"); values && values->isArray()) rule.values = values->asArray();
    if (auto formula = optionalText(value.find("formula"))) rule.formula = std::move(*formula);
    if (const Json* format = value.find("format"); format && format->isObject()) readFormat(*format, rule);
    if (const Json* bar = value.find("bar"); bar && bar->isObject()) readBar(*bar, rule);
    if (const Json* scale = value.find("scale"); scale && scale->isObject()) readScale(*scale, rule);
    if (const Json* icons = value.find("icons"); icons && icons->isObject()) readIcons(*icons, rule);
    if (const Json* rank = value.find("rank")) rule.rank = *rank;
    readTruthyFlag(value, "percent", rule.percent, rule);
    readTruthyFlag(value, "bottom", rule.bottom, rule);
    if (const Json* above = value.find("above")) {
        // Unlike the other flags this one defaults to true, and only a Bool can make it false: 0
        // still reads as true.
        rule.above = above->asBool(true);
        rule.presentKeys.emplace_back("above");
    }
    readTruthyFlag(value, "equal", rule.equal, rule);
    if (const Json* priority = value.find("priority")) rule.priority = *priority;
    readTruthyFlag(value, "stopIfTrue", rule.stopIfTrue, rule);
    return rule;
}

// The order of the set calls is the order of the output members. "ranges" and "type" are written
// even when empty, so a default record gives {"ranges":[],"type":""}.
Json cfRuleToJson(const CfRule& rule) {
    Json out(Json::Type::Object);
    if (!rule.id.isNull()) out.set("id", Json(rule.id));
    if (!rule.priority.isNull()) out.set("priority", Json(rule.priority));
    Json ranges(Json::Type::Array);
    for (const std::string& range : rule.ranges) ranges.push(Json(range));
    out.set("ranges", std::move(ranges));
    out.set("type", Json(rule.type));
    if (!rule.operatorName.empty()) out.set("operator", Json(rule.operatorName));
    if (!rule.values.empty()) {
        Json values(Json::Type::Array);
        values.makeArray() = rule.values;
        out.set("values", std::move(values));
    }
    if (!rule.rank.isNull()) out.set("rank", Json(rule.rank));
    const bool top10 = rule.kind == CfRuleType::Top10;
    // A flag is written for one of three reasons: it differs from its default, the rule type calls
    // for it, or the input had it. A bare top10 rule thus gains "percent":false and
    // "bottom":false, while a cellIs rule gets neither.
    if (rule.percent || top10 || rule.hasKey("percent")) out.set("percent", Json(rule.percent));
    if (rule.bottom || top10 || rule.hasKey("bottom")) out.set("bottom", Json(rule.bottom));
    if (!rule.above || rule.kind == CfRuleType::AboveAverage || rule.hasKey("above")) out.set("above", Json(rule.above));
    if (rule.equal || rule.hasKey("equal")) out.set("equal", Json(rule.equal));
    if (!rule.formula.empty()) out.set("formula", Json(rule.formula));
    if (rule.bar) out.set("bar", barToJson(rule));
    // The test on the extra object brings back a scale that held no colours, such as {"mid":1};
    // bar needs no such test because reading the object sets it.
    if (rule.scaleColors || rule.scaleExtra.isObject()) out.set("scale", scaleToJson(rule));
    if (rule.iconSet || rule.iconsReversed || rule.iconsExtra.isObject()) out.set("icons", iconsToJson(rule));
    if (!rule.format.isEmpty() || rule.formatExtra.isObject()) out.set("format", formatToJson(rule));
    if (rule.stopIfTrue || rule.hasKey("stopIfTrue")) out.set("stopIfTrue", Json(rule.stopIfTrue));
    // Leftovers come last, in the order they were read, so unknown members move behind the known
    // ones.
    mergeMembers(out, rule.extra);
    return out;
}

std::vector<CfRule> cfRulesFromJson(const Json& value) {
    std::vector<CfRule> rules;
    if (!value.isArray()) return rules;
    rules.reserve(value.size());
    // An element that is not an object still yields a default record, so rule positions match the
    // positions in the array.
    for (const Json& element : value.asArray()) rules.push_back(cfRuleFromJson(element));
    return rules;
}

Json cfRulesToJson(const std::vector<CfRule>& rules) {
    Json out(Json::Type::Array);
    for (const CfRule& rule : rules) out.push(cfRuleToJson(rule));
    return out;
}

}  // namespace lumicel::edit
