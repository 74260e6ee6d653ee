/*
 * Turns conditional-format rules from worksheet XML into the application's model rules in two
 * passes. readCfRule builds a JSON object that keeps the XML's type names and resolves colours,
 * styles and formula text. cfRuleToModel then renames and reshapes that object for the model, so
 * the second pass needs neither the XML nor the style table. A rule that can't be kept comes back
 * as an empty optional, while one that only loses detail is kept and reported as approximate in
 * the WarningList.
 */
#include "io/xlsx/read/xlsx_cf_import.h"

#include <array>
#include <cmath>

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// These periods have the same spelling in the model, so mapRuleType copies them unchanged. Another
// period, such as "lastYear", is kept only if the rule has a formula to fall back on.
constexpr std::array<std::string_view, 10> kTimePeriods = {"today",     "yesterday", "last7Days", "thisMonth",
                                                           "lastMonth", "nextMonth", "tomorrow",  "thisWeek",
                                                           "lastWeek",  "nextWeek"};

// Keyed by the rule's type, not its operator attribute: a beginsWith rule maps to "begins" even
// when it has no operator.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTextOperators = {{
    {"containsText", "contains"},
    {"notContainsText", "notContains"},
    {"beginsWith", "begins"},
    {"endsWith", "ends"},
}};

// Types for which readCfRule stores nothing beyond the common members and the formulas.
// duplicateValues and uniqueValues are listed for that pass; mapRuleType handles them before it
// consults this list.
constexpr std::array<std::string_view, 7> kFormulaOnlyTypes = {
    "expression",        "duplicateValues", "uniqueValues",     "containsBlanks",
    "notContainsBlanks", "containsErrors",  "notContainsErrors"};

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::string_view name : names)
        if (name == text) return true;
    return false;
}

std::optional<std::string_view> textOperatorFor(std::string_view type) {
    for (const auto& [ooxml, model] : kTextOperators)
        if (ooxml == type) return model;
    return std::nullopt;
}

// The result is in the application's own formula language, not the file's: LEFT(A1,1) comes back
// as IZQUIERDA(A1;1). Later steps must therefore read this text with the localized separators.
std::string importedText(std::string_view text, const RuleContext& context, WarningList& warnings) {
    return importFormula(text, warnings, context.renames);
}

// Counts only the color children, so their position among the cfvo elements doesn't matter. The
// result is empty both when there is no such child and when readColor gives no colour, which lets
// callers use one default for both.
std::optional<std::string> colorAt(const xml::Node& element, std::size_t index, const RuleContext& context) {
    const std::vector<const xml::Node*> colors = element.children("color");
    if (index >= colors.size()) return std::nullopt;
    return readColor(*colors[index], *context.theme);
}

// The first cfvo is the lower end and the second the upper; further ones are ignored. An absent
// end gets the type "min" or "max" and keeps a null value.
Json readDataBar(const xml::Node& bar, const RuleContext& context, WarningList& warnings) {
    const std::vector<const xml::Node*> cfvos = bar.children("cfvo");
    const auto end = [&](std::size_t index, std::string_view fallback, Json& type, Json& value) {
        if (index < cfvos.size()) {
            Json point = readCfvo(*cfvos[index], context, warnings);
            type = Json(point.get("type"));
            value = Json(point.get("val"));
        } else {
            type = Json(fallback);
        }
    };
    // These stay null unless the lambda assigns them, so the object below has all five keys even
    // for a bar with no cfvo.
    Json minType, minVal, maxType, maxVal;
    end(0, "min", minType, minVal);
    end(1, "max", maxType, maxVal);
    return Json::object({{"color", Json(colorAt(bar, 0, context).value_or("#638EC6"))},
                         {"minType", std::move(minType)},
                         {"minVal", std::move(minVal)},
                         {"maxType", std::move(maxType)},
                         {"maxVal", std::move(maxVal)}});
}

// Pairs thresholds and colours by position: the second cfvo takes the second color. With four cfvo
// and three colours the last point becomes white, and surplus colours are dropped.
Json readColorScale(const xml::Node& scale, const RuleContext& context, WarningList& warnings) {
    const std::vector<const xml::Node*> colors = scale.children("color");
    Json points(Json::Type::Array);
    std::size_t index = 0;
    for (const xml::Node* cfvo : scale.children("cfvo")) {
        Json point = readCfvo(*cfvo, context, warnings);
        std::optional<std::string> color;
        if (index < colors.size()) color = readColor(*colors[index], *context.theme);
        point.set("color", Json(color.value_or("#FFFFFF")));
        points.push(std::move(point));
        ++index;
    }
    return Json::object({{"points", std::move(points)}});
}

// A missing set name becomes the default set here, so later code sees a real name. The reverse key
// is written only when set, and its absence reads as false.
Json readIconSet(const xml::Node& icons, const RuleContext& context, WarningList& warnings) {
    std::string name = icons.attributeValue("iconSet");
    if (name.empty()) name = "3TrafficLights1";
    Json points(Json::Type::Array);
    for (const xml::Node* cfvo : icons.children("cfvo")) points.push(readCfvo(*cfvo, context, warnings));
    Json set = Json::object({{"set", Json(std::move(name))}, {"points", std::move(points)}});
    if (attributeFlag(icons, "reverse")) set.set("reverse", Json(true));
    return set;
}

// Also true for anything that isn't an object, such as null, so the caller needs one test before
// attaching a style.
bool isEmptyObject(const Json& value) { return value.type() != Json::Type::Object || value.size() == 0; }

// The rule's format from its differential style; null when nothing applies.
Json formatFromStyle(const Json& style) {
    if (style.type() != Json::Type::Object) return Json();
    Json format(Json::Type::Object);
    const Json& fill = style.get("fill");
    // The model keeps a single fill colour, so the pattern type matters only when it is "none",
    // which suppresses the fill even if a colour is present.
    if (fill.type() == Json::Type::Object && fill.get("type").asString() != "none" &&
        !fill.get("color").asString().empty())
        format.set("fill", Json(fill.get("color").asString()));
    const Json& font = style.get("font");
    if (font.type() == Json::Type::Object) {
        if (!font.get("color").asString().empty()) format.set("fontColor", Json(font.get("color").asString()));
        // An explicit false is copied too, which keeps a style that turns bold off distinct from
        // one that doesn't mention bold.
        for (std::string_view flag : {"bold", "italic", "underline"})
            if (font.get(flag).type() == Json::Type::Bool) format.set(flag, Json(font.get(flag).asBool(false)));
    }
    const Json& border = style.get("border");
    // One side that isn't null is enough to copy the whole border object, so the loop stops at the
    // first. A border whose sides are all null adds nothing.
    if (border.type() == Json::Type::Object)
        for (const auto& [side, value] : border.asObject())
            if (value.type() != Json::Type::Null) {
                format.set("border", Json(border));
                break;
            }
    // Collapsing an empty format to null lets cfRuleToModel leave the key out altogether.
    return format.size() == 0 ? Json() : format;
}

// False when the bar loses something the model cannot hold.
bool mapDataBarEnd(const Json& bar, std::string_view typeKey, std::string_view valueKey, std::string_view fallback,
                   std::string_view autoType, std::string_view member, Json& model) {
    // A missing type counts as the natural end, "min" or "max", and so as no loss.
    const Json& typeValue = bar.get(typeKey);
    const std::string type = typeValue.type() == Json::Type::String ? typeValue.asString() : std::string(fallback);
    // Only a numeric end is stored. A "num" whose value is a formula or is absent doesn't parse,
    // so the member stays unset and the loss is reported.
    if (type == "num") {
        if (const auto number = cfvoNumber(bar.get(valueKey))) {
            model.set(member, Json(*number));
            return true;
        }
        return false;
    }
    // Natural and automatic ends are expressed by leaving the member out. A percentile end also
    // leaves it out but returns false, so the caller warns.
    return type == fallback || type == autoType;
}

// Gives a drawable bar in every case: a rule without a dataBar object still gets the default
// colour and gradient, marked approximate.
Json dataBarToModel(const Json& rule, bool& approximate) {
    const Json& bar = rule.get("dataBar");
    const Json& color = bar.get("color");
    Json model = Json::object({{"color", Json(color.type() == Json::Type::String ? color.asString() : "#638EC6")},
                               {"gradient", Json(true)}});
    if (bar.type() != Json::Type::Object) {
        approximate = true;
        return model;
    }
    // Two separate statements, because joining the calls with || would skip the upper end whenever
    // the lower one failed.
    if (!mapDataBarEnd(bar, "minType", "minVal", "min", "autoMin", "min", model)) approximate = true;
    if (!mapDataBarEnd(bar, "maxType", "maxVal", "max", "autoMax", "max", model)) approximate = true;
    return model;
}

// Reduces the points to two or three colours and drops their positions, so any position other than
// min, middle and max is flagged. Returns null with fewer than two points.
Json colorScaleToModel(const Json& rule, bool& approximate) {
    const Json& points = rule.get("colorScale").get("points");
    if (points.type() != Json::Type::Array) {
        approximate = true;
        return Json();
    }
    const std::size_t n = points.size();
    if (n != 2 && n != 3) approximate = true;
    if (n == 0) return Json();
    // The check for zero points has to come first, since n - 1 would wrap around for an unsigned
    // zero.
    if (points.at(0).get("type").asString() != "min" || points.at(n - 1).get("type").asString() != "max")
        approximate = true;
    // A midpoint is exact only at 50 percent or the 50th percentile; 40 is approximate. A value
    // that doesn't parse gives an empty optional, which compares unequal to 50.0 and is flagged as
    // well.
    if (n == 3) {
        const Json& middle = points.at(1);
        const std::string type = middle.get("type").asString();
        if ((type != "percentile" && type != "percent") || cfvoNumber(middle.get("val")) != 50.0) approximate = true;
    }
    if (n == 1) return Json();
    // With more than three points the first, the one at n / 2 and the last survive: four points
    // keep indexes 0, 2 and 3, five keep 0, 2 and 4.
    const std::vector<std::size_t> taken = n == 2 ? std::vector<std::size_t>{0, 1}
                                                  : std::vector<std::size_t>{0, n / 2, n - 1};
    Json colors(Json::Type::Array);
    for (std::size_t index : taken) {
        const Json& color = points.at(index).get("color");
        colors.push(Json(color.type() == Json::Type::String ? color.asString() : "#FFFFFF"));
    }
    return Json::object({{"colors", std::move(colors)}});
}

// The model gets only the set name and direction. The thresholds are compared with an even split
// to decide whether that loses anything, and are then discarded.
Json iconSetToModelRule(const Json& rule, bool& approximate) {
    const Json& icons = rule.get("iconSet");
    const Json& set = icons.get("set");
    const auto [name, exact] = iconSetToModel(set.type() == Json::Type::String ? set.asString() : "3TrafficLights1");
    if (!exact) approximate = true;
    const Json& points = icons.get("points");
    const std::size_t n = points.size();
    if (points.type() == Json::Type::Array)
        for (std::size_t i = 0; i < n; ++i) {
            const Json& point = points.at(i);
            // Even split rounded to whole percents: three icons expect 0, 33 and 67, four expect
            // 0, 25, 50 and 75. The 0.5 tolerance accepts 33.3 for 33, while 30 is flagged.
            const double expected = std::round(100.0 * static_cast<double>(i) / static_cast<double>(n));
            const auto value = cfvoNumber(point.get("val"));
            if (point.get("type").asString() != "percent" || !value || std::fabs(*value - expected) > 0.5)
                approximate = true;
        }
    const Json& reverse = icons.get("reverse");
    return Json::object({{"set", Json(name)}, {"reversed", Json(reverse.asBool(false))}});
}

// Unlike the other types with formulas, a cellIs rule that doesn't map is dropped here with its
// own warning, because its formula is an operand and not a condition.
bool cellIsToModel(const Json& rule, Json& model, WarningList& warnings) {
    const std::string written = rule.get("operator").asString();
    const std::string op = written.empty() ? std::string("greaterThan") : written;
    const std::optional<std::string> mapped = cfOperatorToModel(op);
    const std::size_t needed = op == "between" || op == "notBetween" ? 2 : 1;
    const Json& formulas = rule.get("formulas");
    // Checked before the first write to the model. The warning names the operator as well, as in
    // "cellIs/between" for a between rule with one formula.
    if (!mapped || formulas.type() != Json::Type::Array || formulas.size() < needed) {
        warnings.add(cfDroppedMessage(written.empty() ? std::string("cellIs") : "cellIs/" + written), WarningKind::Loss);
        return false;
    }
    model.set("type", Json("cellIs"));
    model.set("operator", Json(*mapped));
    Json values(Json::Type::Array);
    // Operands become typed values: 10 stays a number, "abc" in quotes becomes plain text and A1*2
    // becomes "=A1*2". Formulas beyond the needed count are ignored.
    for (std::size_t i = 0; i < needed; ++i) values.push(valueFromFormulaText(formulas.at(i).asString()));
    model.set("values", std::move(values));
    return true;
}

// Fills the type and its members; false when the rule is dropped (warned).
bool mapRuleType(const Json& rule, const std::string& type, Json& model, WarningList& warnings) {
    // Last resort for a rule the model can't name: keep it as a formula rule if it has a formula,
    // otherwise drop it with a warning.
    const auto fallback = [&] {
        if (cfFormulaFallback(rule, model)) return true;
        warnings.add(cfDroppedMessage(type), WarningKind::Loss);
        return false;
    };
    // Returns true whatever the flag, since an approximate rule is still kept.
    const auto approximated = [&](bool approximate) {
        if (approximate) warnings.add(cfApproximateMessage(type), WarningKind::Loss);
        return true;
    };
    if (type == "cellIs") return cellIsToModel(rule, model, warnings);
    if (const auto op = textOperatorFor(type)) {
        const Json& text = rule.get("text");
        // Without the text attribute the operand is unknown, but the rule's formula still
        // expresses the same test.
        if (text.type() != Json::Type::String) return fallback();
        model.set("type", Json("text"));
        model.set("operator", Json(*op));
        Json values(Json::Type::Array);
        values.push(Json(text.asString()));
        model.set("values", std::move(values));
        return true;
    }
    if (type == "timePeriod") {
        const std::string period = rule.get("timePeriod").asString();
        if (!isOneOf(period, kTimePeriods)) return fallback();
        model.set("type", Json("date"));
        model.set("operator", Json(period));
        return true;
    }
    // Has to precede the kFormulaOnlyTypes check, which also lists these two. There, a rule
    // without formulas would be dropped although the model supports it.
    if (type == "duplicateValues" || type == "uniqueValues") {
        model.set("type", Json(type == "duplicateValues" ? "duplicates" : "unique"));
        return true;
    }
    if (isOneOf(type, kFormulaOnlyTypes)) return fallback();
    if (type == "top10") {
        const Json& rank = rule.get("rank");
        model.set("type", Json("top10"));
        model.set("rank", rank.type() == Json::Type::Number ? Json(rank) : Json(10));
        if (rule.get("percent").asBool(false)) model.set("percent", Json(true));
        if (rule.get("bottom").asBool(false)) model.set("bottom", Json(true));
        return true;
    }
    if (type == "aboveAverage") {
        const Json& above = rule.get("above");
        model.set("type", Json("aboveAverage"));
        model.set("above", Json(above.type() == Json::Type::Bool ? above.asBool(true) : true));
        if (rule.get("equalAverage").asBool(false)) model.set("equal", Json(true));
        // The model has no place for a deviation count, so the presence of stdDev alone marks the
        // rule approximate.
        return approximated(rule.find("stdDev") != nullptr);
    }
    bool approximate = false;
    if (type == "dataBar") {
        model.set("type", Json("dataBar"));
        model.set("bar", dataBarToModel(rule, approximate));
        return approximated(approximate);
    }
    if (type == "colorScale") {
        model.set("type", Json("colorScale"));
        Json scale = colorScaleToModel(rule, approximate);
        // A null scale is left out, so the rule survives with a type and no scale, along with the
        // approximation warning.
        if (scale.type() == Json::Type::Object) model.set("scale", std::move(scale));
        return approximated(approximate);
    }
    if (type == "iconSet") {
        model.set("type", Json("iconSet"));
        model.set("icons", iconSetToModelRule(rule, approximate));
        return approximated(approximate);
    }
    // Objects built by readCfRule don't get this far, because it rejects unknown types itself with
    // the same message.
    warnings.add(cfDroppedMessage(type), WarningKind::Loss);
    return false;
}

}  // namespace

// User-facing text in Spanish. The type is quoted as given, so it may be empty or a compound such
// as "cellIs/foo".
std::string cfDroppedMessage(std::string_view type) {
    return "Regla de formato condicional de tipo \"" + std::string(type) + "\" no soportada: descartada";
}

std::string cfApproximateMessage(std::string_view type) {
    return "Regla de formato condicional de tipo \"" + std::string(type) + "\" importada de forma aproximada";
}

// The match is exact and case-sensitive; an empty result makes the cellIs rule unmappable.
std::optional<std::string> cfOperatorToModel(std::string_view op) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kOperators = {{
        {"greaterThan", "gt"},
        {"lessThan", "lt"},
        {"greaterThanOrEqual", "gte"},
        {"lessThanOrEqual", "lte"},
        {"equal", "eq"},
        {"notEqual", "neq"},
        {"between", "between"},
        {"notBetween", "notBetween"},
    }};
    for (const auto& [ooxml, model] : kOperators)
        if (ooxml == op) return std::string(model);
    return std::nullopt;
}

// The flag is true only when the model has that very set. Others go to the nearest family, so
// "3Arrows" gives arrows and false, and unmatched names such as "3Symbols" end as traffic and
// false.
std::pair<std::string, bool> iconSetToModel(std::string_view name) {
    const auto has = [&](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (name == "3TrafficLights1" || name.empty()) return {"traffic", true};
    if (name == "5Arrows") return {"arrows", true};
    if (name == "5Rating") return {"ratings", true};
    if (name == "3Flags") return {"flags", true};
    // The family tests must follow the exact names, since "5Arrows" also contains "Arrows" and
    // would be reported as inexact.
    if (has("Arrows")) return {"arrows", false};
    if (has("Rating") || has("Quarters") || has("Stars") || has("Boxes")) return {"ratings", false};
    if (has("Flags")) return {"flags", false};
    return {"traffic", false};
}

// Uses the first formula only and leaves the model untouched when it returns false. The stored
// text has no leading equals sign, so "$A1>0" becomes "=$A1>0".
bool cfFormulaFallback(const Json& rule, Json& model) {
    const Json& formulas = rule.get("formulas");
    if (formulas.type() != Json::Type::Array || formulas.size() == 0) return false;
    const Json& first = formulas.at(0);
    if (first.type() != Json::Type::String || first.asString().empty()) return false;
    model.set("type", Json("formula"));
    model.set("formula", Json("=" + first.asString()));
    return true;
}

// Takes ',' as the decimal mark because readCfvo has already passed the value through
// importFormula. Null and formula text give an empty result.
std::optional<double> cfvoNumber(const Json& value) {
    if (value.type() != Json::Type::String) return std::nullopt;
    return parseDecimalText(value.asString(), ',');
}

// A threshold may be a formula, so its value is imported like one. An absent value is stored as
// null, not as an empty string.
Json readCfvo(const xml::Node& cfvo, const RuleContext& context, WarningList& warnings) {
    std::string type = cfvo.attributeValue("type");
    if (type.empty()) type = "min";
    const std::string value = cfvo.attributeValue("val");
    return Json::object({{"type", Json(std::move(type))},
                         {"val", value.empty() ? Json() : Json(importedText(value, context, warnings))}});
}

std::optional<Json> readCfRule(const xml::Node& rule, std::string_view sqref, const RuleContext& context,
                               WarningList& warnings) {
    const std::string type = rule.attributeValue("type");
    // The range stays one string, trimmed and in upper case; cfRuleToModel splits it into separate
    // ranges later.
    Json object = Json::object({{"range", Json(toUpperAscii(trimXmlSpace(sqref)))}, {"type", Json(type)}});
    // An unreadable priority such as "x" leaves the key out, and cfRuleToModel then uses its
    // fallback.
    if (const auto priority = parseIntegerText(rule.attributeValue("priority")))
        object.set("priority", Json(static_cast<double>(*priority)));
    if (attributeFlag(rule, "stopIfTrue")) object.set("stopIfTrue", Json(true));
    // An index outside the style table costs the rule its style but not its existence. The style
    // is copied, so the object doesn't depend on the table afterwards.
    if (const auto dxfId = parseIntegerText(rule.attributeValue("dxfId"));
        dxfId && *dxfId >= 0 && static_cast<std::size_t>(*dxfId) < context.dxfs->size()) {
        const Json& style = (*context.dxfs)[static_cast<std::size_t>(*dxfId)];
        if (!isEmptyObject(style)) object.set("style", Json(style));
    }
    // Read before the type is examined, so a formula can add its own warning even when the rule is
    // dropped below.
    Json formulas(Json::Type::Array);
    for (const xml::Node* formula : rule.children("formula"))
        formulas.push(Json(importedText(formula->textContent(), context, warnings)));

    if (type == "cellIs") {
        const std::string op = rule.attributeValue("operator");
        object.set("operator", Json(op.empty() ? std::string("greaterThan") : op));
        object.set("formulas", std::move(formulas));
    } else if (isOneOf(type, kFormulaOnlyTypes)) {
        object.set("formulas", std::move(formulas));
    } else if (textOperatorFor(type)) {
        if (const auto op = rule.attribute("operator")) object.set("operator", Json(*op));
        if (const auto text = rule.attribute("text")) object.set("text", Json(*text));
        object.set("formulas", std::move(formulas));
    } else if (type == "timePeriod") {
        if (const auto period = rule.attribute("timePeriod")) object.set("timePeriod", Json(*period));
        object.set("formulas", std::move(formulas));
    } else if (type == "top10") {
        object.set("rank", Json(static_cast<double>(parseIntegerText(rule.attributeValue("rank")).value_or(10))));
        if (attributeFlag(rule, "percent")) object.set("percent", Json(true));
        if (attributeFlag(rule, "bottom")) object.set("bottom", Json(true));
    } else if (type == "aboveAverage") {
        const auto above = rule.attribute("aboveAverage");
        // True unless the attribute is exactly "0" or "false". An absent attribute compares
        // unequal to both, and so does "no".
        object.set("above", Json(!(above == "0" || above == "false")));
        if (attributeFlag(rule, "equalAverage")) object.set("equalAverage", Json(true));
        // Zero is treated as absent, because a stored stdDev makes mapRuleType report an
        // approximation.
        if (const auto deviation = parseIntegerText(rule.attributeValue("stdDev")); deviation && *deviation != 0)
            object.set("stdDev", Json(static_cast<double>(*deviation)));
    } else if (type == "dataBar") {
        // A missing child element leaves the key out; the mapping pass then supplies defaults and
        // warns.
        if (const xml::Node* bar = rule.child("dataBar")) object.set("dataBar", readDataBar(*bar, context, warnings));
    } else if (type == "colorScale") {
        if (const xml::Node* scale = rule.child("colorScale"))
            object.set("colorScale", readColorScale(*scale, context, warnings));
    } else if (type == "iconSet") {
        if (const xml::Node* icons = rule.child("iconSet")) object.set("iconSet", readIconSet(*icons, context, warnings));
    } else {
        warnings.add(cfDroppedMessage(type), WarningKind::Loss);
        return std::nullopt;
    }
    return object;
}

// The fallback priority applies only when the rule has no numeric one. The caller chooses it and
// assigns any id, neither of which is derived here.
std::optional<Json> cfRuleToModel(const Json& rule, int fallbackPriority, WarningList& warnings) {
    if (rule.type() != Json::Type::Object) return std::nullopt;
    const std::string type = rule.get("type").asString();
    Json ranges = rangesFromSqref(rule.get("range").asString());
    // A rule that covers no cells is dropped without a warning.
    if (ranges.size() == 0) return std::nullopt;
    Json model = Json::object({{"ranges", std::move(ranges)}});
    if (!mapRuleType(rule, type, model, warnings)) return std::nullopt;
    // Bars, scales and icons do their own drawing, so a style attached to such a rule is not
    // carried over.
    if (type != "dataBar" && type != "colorScale" && type != "iconSet") {
        Json format = formatFromStyle(rule.get("style"));
        if (format.type() == Json::Type::Object) model.set("format", std::move(format));
    }
    const Json& priority = rule.get("priority");
    model.set("priority", priority.type() == Json::Type::Number ? Json(priority) : Json(fallbackPriority));
    if (rule.get("stopIfTrue").asBool(false)) model.set("stopIfTrue", Json(true));
    return model;
}

}  // namespace lumicel::io::xlsx
