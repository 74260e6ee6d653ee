/*
 * Turns rule objects into conditionalFormatting XML. For each rule with a range and a type,
 * writeCfRule first checks that the type is known, then typeBody gathers tag attributes and nested
 * elements in a RuleBody. Enumerated values are checked while the text is built, so an unlisted
 * one only marks the RuleBody, and the half-made text is dropped afterwards. The style registry is
 * touched last, which keeps dropped rules from leaving a style behind. Sheet renames travel along
 * as a pointer to every place where formula text is written.
 */
#include "io/xlsx/write/xlsx_cf_rule_writer.h"

#include <algorithm>
#include <cmath>

#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_extras_export_helpers.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_style_dxf.h"
#include "io/xlsx/write/xlsx_style_elements.h"

namespace lumicel::io::xlsx {
namespace {

// Membership decides two things: writeCfRule accepts the type, and typeBody writes its formulas
// when no earlier branch has claimed it.
constexpr std::string_view kFormulaTypes[] = {"cellIs",          "expression",        "containsText",   "notContainsText",
                                 "beginsWith",      "endsWith",          "containsBlanks", "notContainsBlanks",
                                 "containsErrors",  "notContainsErrors", "timePeriod"};
// Accepted types that carry no formula elements. A name added here also needs a branch in typeBody
// if it has attributes or nested elements.
constexpr std::string_view kOtherTypes[] = {"top10",   "aboveAverage",    "dataBar",     "colorScale",
                               "iconSet", "duplicateValues", "uniqueValues"};
// One list serves both the cellIs rules and the text rules.
constexpr std::string_view kOperators[] = {"lessThan",   "lessThanOrEqual", "equal",        "notEqual",
                              "greaterThanOrEqual", "greaterThan", "between", "notBetween",
                              "containsText", "notContains",   "beginsWith",   "endsWith"};
constexpr std::string_view kTimePeriods[] = {"today",    "yesterday", "tomorrow",  "last7Days", "thisMonth",
                                "lastMonth", "nextMonth", "thisWeek", "lastWeek",  "nextWeek"};
constexpr std::string_view kCfvoTypes[] = {"num", "percent", "max", "min", "formula", "percentile"};
// Each name starts with its number of icons, and iconSetBody reads that digit to make default
// thresholds.
constexpr std::string_view kIconSets[] = {"3Arrows",  "3ArrowsGray", "3Flags",      "3TrafficLights1", "3TrafficLights2",
                             "3Signs",   "3Symbols",    "3Symbols2",   "4Arrows",         "4ArrowsGray",
                             "4RedToBlack", "4Rating",  "4TrafficLights", "5Arrows",      "5ArrowsGray",
                             "5Rating",  "5Quarters"};

// The fallback stands in only when presentMember finds nothing; a member that is found is
// converted to text whatever its JSON type.
std::string textOf(const core::Json& object, std::string_view key, std::string_view fallback) {
    const core::Json* member = presentMember(object, key);
    return member ? jsonToText(*member) : std::string(fallback);
}

// Drops the fraction, so 2.9 gives 2 and -0.5 gives 0. The clamp to 9e18 stays inside the int64
// range, since casting a double beyond it is undefined behaviour; NaN and infinities give 0 for
// the same reason.
std::int64_t truncatedRank(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -9e18, 9e18));
}

// No rank at all means 10, while a rank of an unusable kind, such as an array, gives 0. Booleans
// count as 1 and 0.
std::int64_t rankAttribute(const core::Json* rank) {
    if (!rank) return 10;
    if (rank->isNumber()) return truncatedRank(rank->asNumber(0));
    if (rank->isBool()) return rank->asBool(false) ? 1 : 0;
    if (rank->isString()) return truncatedRank(jsonNumber(*rank, 0));
    return 0;
}

// The operator is spelled like the type except for notContainsText, whose operator is notContains.
std::string_view defaultTextOperator(std::string_view type) {
    if (type == "containsText") return "containsText";
    if (type == "notContainsText") return "notContains";
    return type;
}

// Collects the enumerated values a rule writes, to check them all at once.
class RuleBody {
public:
    // The renames are borrowed, not owned, and must outlive this object.
    explicit RuleBody(const SheetRenames* renames) : renames(renames) {}

    // Checks the same type text that writeCfvo will write, default included. The element is
    // appended even when the type is not listed, because writeCfRule discards the whole body then.
    void cfvo(const core::Json& point, std::string_view defaultType, const core::Json* value) {
        const std::string type = textOf(point, "type", defaultType);
        if (!isListed(kCfvoTypes, type)) valid = false;
        body += writeCfvo(point, defaultType, value, renames);
    }

    const SheetRenames* renames;
    // Goes inside the opening cfRule tag, so each attribute brings its own leading space.
    std::string attributes;
    std::string body;
    // Only ever goes from true to false, so one bad value condemns the rule however many good ones
    // follow.
    bool valid = true;
};

void dataBarBody(const core::Json& rule, RuleBody& out) {
    const core::Json& bar = rule.get("dataBar");
    const core::Json emptyPoint(core::Json::Type::Object);
    // Wraps the bare type name as a point object, the shape cfvo expects. Without a type the point
    // stays empty and cfvo falls back to "min" or "max".
    const auto point = [&](std::string_view key) {
        const core::Json* type = presentMember(bar, key);
        return type ? core::Json::object({{"type", *type}}) : emptyPoint;
    };
    const core::Json* color = presentMember(bar, "color");
    // A color inside the dataBar object wins over one on the rule itself.
    if (!color) color = presentMember(rule, "color");
    out.body += "<dataBar>";
    out.cfvo(point("minType"), "min", presentMember(bar, "minVal"));
    out.cfvo(point("maxType"), "max", presentMember(bar, "maxVal"));
    out.body += writeCfColor(color, "#638EC6") + "</dataBar>";
}

void colorScaleBody(const core::Json& rule, RuleBody& out) {
    const core::Json* points = presentMember(rule.get("colorScale"), "points");
    if (!points) points = presentMember(rule, "points");
    // Declared outside the block below because `points` may refer to it until the loop ends.
    core::Json fallback(core::Json::Type::Array);
    // A scale needs at least two points, so a missing, malformed or single-point list is replaced
    // as a whole by a min to max pair.
    if (!points || !points->isArray() || points->size() < 2) {
        fallback.push(core::Json::object({{"type", core::Json("min")}, {"color", core::Json("#FFEF9C")}}));
        fallback.push(core::Json::object({{"type", core::Json("max")}, {"color", core::Json("#63BE7B")}}));
        points = &fallback;
    }
    // The schema wants every cfvo before the first color, so the colors are collected here during
    // the loop and appended after it.
    std::string colors;
    out.body += "<colorScale>";
    for (const core::Json& point : points->asArray()) {
        if (!point.isObject()) continue;
        out.cfvo(point, "min", presentMember(point, "val"));
        colors += writeCfColor(presentMember(point, "color"), "#FFFFFF");
    }
    out.body += colors + "</colorScale>";
}

void iconSetBody(const core::Json& rule, RuleBody& out) {
    const core::Json& icons = rule.get("iconSet");
    std::string name = "3TrafficLights1";
    // The name inside iconSet comes first, then one on the rule; with neither, three traffic
    // lights are used.
    if (const core::Json* set = presentMember(icons, "set")) name = jsonToText(*set);
    else if (const core::Json* top = presentMember(rule, "set")) name = jsonToText(*top);
    if (!isListed(kIconSets, name)) out.valid = false;
    out.body += "<iconSet iconSet=\"" + xml::escapeAttribute(name) + "\"";
    if (jsonTruthy(icons.get("reverse"))) out.body += " reverse=\"1\"";
    out.body += ">";
    const core::Json& points = icons.get("points");
    if (points.isArray() && points.size() > 0) {
        const core::Json zero(0);
        for (const core::Json& point : points.asArray()) {
            if (!point.isObject()) continue;
            const core::Json* value = presentMember(point, "val");
            // A point without a value gets an explicit 0, so its cfvo still carries a val
            // attribute.
            out.cfvo(point, "percent", value ? value : &zero);
        }
    } else {
        // Without points, the percent scale is split evenly by the icon count in the name:
        // "3Flags" gives 0, 33 and 67, and "4Arrows" gives 0, 25, 50 and 75. A name without a
        // digit counts as 3, though it has already been marked invalid by then.
        const std::size_t digit = name.find_first_of("0123456789");
        const int count = digit == std::string::npos ? 3 : name[digit] - '0';
        for (int i = 0; i < count; ++i) {
            const core::Json threshold(std::round(100.0 * i / count));
            out.cfvo(core::Json::object({{"type", core::Json("percent")}}), "percent", &threshold);
        }
    }
    out.body += "</iconSet>";
}

// The branch order matters: cellIs, the text types and timePeriod are also in kFormulaTypes, so
// they must be tested before the general formula branch or they would lose their attributes.
// duplicateValues and uniqueValues match no branch and add nothing.
void typeBody(const core::Json& rule, std::string_view type, RuleBody& out) {
    if (type == "cellIs") {
        const std::string op = textOf(rule, "operator", "greaterThan");
        if (!isListed(kOperators, op)) out.valid = false;
        out.attributes += " operator=\"" + xml::escapeAttribute(op) + "\"";
        out.body = writeCfFormulas(rule, out.renames);
    } else if (type == "containsText" || type == "notContainsText" || type == "beginsWith" || type == "endsWith") {
        const std::string op = textOf(rule, "operator", defaultTextOperator(type));
        if (!isListed(kOperators, op)) out.valid = false;
        out.attributes += " operator=\"" + xml::escapeAttribute(op) + "\"";
        if (const core::Json* text = presentMember(rule, "text")) {
            out.attributes += " text=\"" + xml::escapeAttribute(jsonToText(*text)) + "\"";
        }
        out.body = writeCfFormulas(rule, out.renames);
    } else if (type == "timePeriod") {
        const std::string period = textOf(rule, "timePeriod", "today");
        if (!isListed(kTimePeriods, period)) out.valid = false;
        out.attributes += " timePeriod=\"" + xml::escapeAttribute(period) + "\"";
        out.body = writeCfFormulas(rule, out.renames);
    } else if (isListed(kFormulaTypes, type)) {
        out.body = writeCfFormulas(rule, out.renames);
    } else if (type == "top10") {
        out.attributes += " rank=\"" + std::to_string(rankAttribute(presentMember(rule, "rank"))) + "\"";
        if (jsonTruthy(rule.get("percent"))) out.attributes += " percent=\"1\"";
        if (jsonTruthy(rule.get("bottom"))) out.attributes += " bottom=\"1\"";
    } else if (type == "aboveAverage") {
        const core::Json& above = rule.get("above");
        // Only an explicit false is written, because the attribute defaults to true in the format;
        // a missing or non-boolean member leaves it out.
        if (above.isBool() && !above.asBool(true)) out.attributes += " aboveAverage=\"0\"";
        if (jsonTruthy(rule.get("equalAverage"))) out.attributes += " equalAverage=\"1\"";
    } else if (type == "dataBar") {
        dataBarBody(rule, out);
    } else if (type == "colorScale") {
        colorScaleBody(rule, out);
    } else if (type == "iconSet") {
        iconSetBody(rule, out);
    }
}

}  // namespace

// Takes `formulas` before `formula`, and either may be a single value or an array. Each number or
// string becomes its own element in list order, so a between rule with two operands gets two;
// items of other kinds are passed over.
std::string writeCfFormulas(const core::Json& rule, const SheetRenames* renames) {
    const core::Json* formulas = rule.find("formulas");
    if (!formulas) formulas = rule.find("formula");
    if (!formulas) return {};
    std::string out;
    const auto one = [&](const core::Json& item) {
        if (item.isNumber() || item.isString()) {
            out += "<formula>" + xlsxFormulaText(jsonToText(item), renames) + "</formula>";
        }
    };
    if (formulas->isArray()) {
        for (const core::Json& item : formulas->asArray()) one(item);
    } else {
        one(*formulas);
    }
    return out;
}

// A null pointer, a JSON null and an empty text all leave the attribute out, which suits min and
// max points that need no value.
std::string cfvoValAttribute(const core::Json* value, const SheetRenames* renames) {
    if (!value || value->isNull()) return {};
    const std::string text = jsonToText(*value);
    if (text.empty()) return {};
    return " val=\"" + xlsxFormulaText(text, renames) + "\"";
}

std::string writeCfvo(const core::Json& point, std::string_view defaultType, const core::Json* value,
                      const SheetRenames* renames) {
    return "<cfvo type=\"" + xml::escapeAttribute(textOf(point, "type", defaultType)) + "\"" +
           cfvoValAttribute(value, renames) + "/>";
}

std::string writeCfColor(const core::Json* color, std::string_view defaultColor) {
    return "<color rgb=\"" + argbColor(color ? jsonToText(*color) : std::string(defaultColor)) + "\"/>";
}

std::optional<std::string> writeCfRule(const core::Json& rule, std::string_view type, int priority,
                                       StyleRegistry& registry, const SheetRenames* renames,
                                       CfRuleOutcome* outcome) {
    const auto report = [&](CfRuleOutcome value) {
        if (outcome) *outcome = value;
    };
    if (!isListed(kFormulaTypes, type) && !isListed(kOtherTypes, type)) {
        report(CfRuleOutcome::Skipped);
        return std::nullopt;
    }
    // Built before the opening tag because both the attributes and the verdict on the values are
    // needed first.
    RuleBody body(renames);
    typeBody(rule, type, body);
    if (!body.valid) {
        report(CfRuleOutcome::InvalidValue);
        return std::nullopt;
    }
    std::string out = "<cfRule type=\"" + xml::escapeAttribute(type) + "\" priority=\"" + std::to_string(priority) + "\"";
    // Registered only once the rule is sure to be written.
    if (const core::Json& style = rule.get("style"); style.isObject() && style.size() > 0) {
        out += " dxfId=\"" + std::to_string(dxfXml(registry, style)) + "\"";
    }
    if (jsonTruthy(rule.get("stopIfTrue"))) out += " stopIfTrue=\"1\"";
    out += body.attributes;
    // Rules without nested elements, such as top10, close themselves.
    out += body.body.empty() ? "/>" : ">" + body.body + "</cfRule>";
    report(CfRuleOutcome::Written);
    return out;
}

std::string writeConditionalFormatting(const core::Json& rules, StyleRegistry& registry,
                                       WarningList* warnings, const SheetRenames* renames) {
    if (!rules.isArray()) return {};
    std::string out;
    int written = 0;
    for (const core::Json& rule : rules.asArray()) {
        if (!rule.isObject()) continue;
        const core::Json* range = presentMember(rule, "range");
        // `range` takes precedence over `sqref`, and the reference is written in upper case.
        const std::string sqref = toUpperAscii(jsonToText(range ? *range : rule.get("sqref")));
        const std::string type = jsonToText(rule.get("type"));
        if (sqref.empty() || type.empty()) continue;
        CfRuleOutcome outcome = CfRuleOutcome::Skipped;
        // The priority counts rules written, not rules read, so omitted ones leave no gap: if the
        // second of three is invalid, the others get 1 and 2.
        std::optional<std::string> element = writeCfRule(rule, type, written + 1, registry, renames, &outcome);
        // Only invalid values warn; a rule of an unknown type is left out silently.
        if (outcome == CfRuleOutcome::InvalidValue) {
            addWarningOnce(warnings, "Regla de formato condicional con valores no válidos en .xlsx: no se exporta");
        }
        if (!element) continue;
        out += "<conditionalFormatting sqref=\"" + xml::escapeAttribute(sqref) + "\">" + *element +
               "</conditionalFormatting>";
        ++written;
    }
    return out;
}

}  // namespace lumicel::io::xlsx
