/*
 * Converts one conditional formatting rule from the editor's JSON into the JSON form used for the
 * xlsx export. cfRuleToXlsx parses the rule, turns its ranges into a reference, and then switches
 * on the rule kind, with the helpers filling in the type, operands and kind-specific parts.
 * Formulas are built with Spanish function names and semicolon separators, and refer to the first
 * range's top-left cell, the anchor. A rule that cannot be expressed yields no value and leaves a
 * warning, except that input that is not an object is dropped silently.
 */
#include "io/xlsx/write/xlsx_cf_export.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "edit/cf_rule.h"
#include "formula/operators.h"
#include "io/xlsx/write/xlsx_extras_export_helpers.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// Formula text for an empty string, the two quote characters themselves. It stands in for operands
// that are missing or blank, so a formula is never left empty.
constexpr std::string_view kEmptyLiteral = "\"\"";

// Uses the first value only; a null, array or object there gives empty text. Booleans become
// lowercase English words because this is text to search for, whereas cfValueToFormula writes them
// as Spanish formula constants.
std::string textOperand(const std::vector<core::Json>& values) {
    if (values.empty()) return {};
    const core::Json& value = values.front();
    if (value.isString()) return value.asString();
    if (value.isNumber()) return core::numberToString(value.asNumber(0));
    if (value.isBool()) return value.asBool(false) ? "true" : "false";
    return {};
}

// Writes the operator and raw text together with an equivalent formula for the anchor cell. An
// operator not matched below is treated as "contains".
void mapText(core::Json& out, const edit::CfRule& rule, const std::string& anchor) {
    const std::string text = textOperand(rule.values);
    const std::string literal = quoteFormulaText(text);
    const std::string& op = rule.operatorName;
    std::string type = "containsText", ooxmlOperator = "containsText";
    // HALLAR gives an error when the text is not found, so a match is the absence of an error. The
    // notContains branch is the same test without the NO.
    std::string formula = "NO(ESERROR(HALLAR(" + literal + ";" + anchor + ")))";
    if (op == "notContains") {
        type = "notContainsText";
        ooxmlOperator = "notContains";
        formula = "ESERROR(HALLAR(" + literal + ";" + anchor + "))";
    } else if (op == "begins" || op == "beginsWith") {
        type = ooxmlOperator = "beginsWith";
        // Compares as many leading characters as the literal has: for "ab" and anchor B2 this is
        // IZQUIERDA(B2;LARGO("ab"))="ab". The ends branch does the same from the right.
        formula = "IZQUIERDA(" + anchor + ";LARGO(" + literal + "))=" + literal;
    } else if (op == "ends" || op == "endsWith") {
        type = ooxmlOperator = "endsWith";
        formula = "DERECHA(" + anchor + ";LARGO(" + literal + "))=" + literal;
    }
    setRuleType(out, type);
    out.set("operator", core::Json(ooxmlOperator));
    out.set("text", core::Json(text));
    core::Json formulas(core::Json::Type::Array);
    formulas.push(core::Json(formula));
    out.set("formulas", std::move(formulas));
}

std::string periodFormula(std::string_view period, const std::string& anchor) {
    // ENTERO drops the time of day, so a cell holding today at 18:00 still equals HOY().
    const std::string d = "ENTERO(" + anchor + ")";
    if (period == "yesterday") return d + "=HOY()-1";
    if (period == "tomorrow") return d + "=HOY()+1";
    // Covers today and the six days before it: the difference may run from 0 to 6.
    if (period == "last7Days") return "Y(HOY()-" + d + "<=6;" + d + "<=HOY())";
    // DIASEM without a second argument counts Sunday as 1, so weeks run from Sunday to Saturday.
    // On a Wednesday (4) this week spans 3 days back to 3 days ahead, last week 4 to 10 days back,
    // and next week 4 to 10 days ahead.
    if (period == "thisWeek") return "Y(HOY()-" + d + "<=DIASEM(HOY())-1;" + d + "-HOY()<=7-DIASEM(HOY()))";
    if (period == "lastWeek") return "Y(HOY()-" + d + ">=DIASEM(HOY());HOY()-" + d + "<DIASEM(HOY())+7)";
    if (period == "nextWeek") return "Y(" + d + "-HOY()>7-DIASEM(HOY());" + d + "-HOY()<15-DIASEM(HOY()))";
    if (period == "thisMonth") return "Y(MES(" + d + ")=MES(HOY());AÑO(" + d + ")=AÑO(HOY()))";
    if (period == "lastMonth") {
        // FECHA.MES moves the date before month and year are taken, so in January both comparisons
        // point to December of the previous year. Comparing the month alone would match that month
        // in every year.
        return "Y(MES(" + d + ")=MES(FECHA.MES(HOY();-1));AÑO(" + d + ")=AÑO(FECHA.MES(HOY();-1)))";
    }
    if (period == "nextMonth") {
        return "Y(MES(" + d + ")=MES(FECHA.MES(HOY();1));AÑO(" + d + ")=AÑO(FECHA.MES(HOY();1)))";
    }
    return d + "=HOY()";
}

void mapDate(core::Json& out, const edit::CfRule& rule, const std::string& anchor) {
    static constexpr std::string_view kPeriods[] = {"today",    "yesterday", "tomorrow",  "last7Days", "thisWeek",
                                                    "lastWeek", "nextWeek",  "thisMonth", "lastMonth", "nextMonth"};
    // An unknown operator stays "today". Settling the name here, before it is used twice, keeps
    // the timePeriod field and the formula in agreement.
    std::string period = "today";
    for (std::string_view known : kPeriods) {
        if (rule.operatorName == known) period = std::string(known);
    }
    setRuleType(out, "timePeriod");
    out.set("timePeriod", core::Json(period));
    core::Json formulas(core::Json::Type::Array);
    formulas.push(core::Json(periodFormula(period, anchor)));
    out.set("formulas", std::move(formulas));
}

// Accepts a number, a boolean or numeric text; other types, NaN and 0 give the default of 10. The
// fraction is then cut and the result limited, so 12.9 becomes 12 and 5000 becomes 1000.
double rankValue(const core::Json& rank) {
    double value = 10;
    if (rank.isNumber()) value = rank.asNumber(0);
    else if (rank.isBool()) value = rank.asBool(false) ? 1 : 10;
    else if (rank.isString()) value = core::stringToNumber(rank.asString());
    if (std::isnan(value) || value == 0) value = 10;
    return std::clamp(std::trunc(value), 0.0, 1000.0);
}

core::Json colorPoint(std::string_view type, const std::string& color) {
    return core::Json::object({{"type", core::Json(type)}, {"color", core::Json(color)}});
}

// Two colors give a minimum and a maximum point; three or more give minimum, 50 percent and
// maximum, and colors after the third are ignored. A rule without colors gets the three defaults.
std::optional<core::Json> colorScale(const edit::CfRule& rule, WarningList* warnings) {
    const std::vector<std::string> colors =
        rule.scaleColors ? *rule.scaleColors : std::vector<std::string>{"#F8696B", "#FFEB84", "#63BE7B"};
    // The indexing below relies on at least two colors. The warning is added here, so the caller
    // only has to drop the rule.
    if (colors.size() < 2) {
        addWarningOnce(warnings, "Escala de color con menos de dos colores: no se exporta");
        return std::nullopt;
    }
    core::Json points(core::Json::Type::Array);
    points.push(colorPoint("min", colors[0]));
    if (colors.size() == 2) {
        points.push(colorPoint("max", colors[1]));
    } else {
        core::Json middle = colorPoint("percent", colors[1]);
        middle.set("val", core::Json(50));
        points.push(std::move(middle));
        points.push(colorPoint("max", colors[2]));
    }
    return core::Json::object({{"points", std::move(points)}});
}

// Each bound is decided on its own: with a minimum of 0 and no maximum, the minimum has type "num"
// with its value, and the maximum has type "max" with a null value.
core::Json dataBar(const edit::CfRule& rule) {
    const std::string color = rule.bar ? rule.bar->color : std::string("#638EC6");
    core::Json minVal, maxVal;
    if (rule.bar && rule.bar->min) minVal = core::Json(numberToNativeText(*rule.bar->min));
    if (rule.bar && rule.bar->max) maxVal = core::Json(numberToNativeText(*rule.bar->max));
    // Taken before the values are moved into the result, so the types do not depend on moved-from
    // objects.
    const bool hasMin = !minVal.isNull(), hasMax = !maxVal.isNull();
    return core::Json::object({{"color", core::Json(color)},
                               {"minType", core::Json(hasMin ? "num" : "min")},
                               {"minVal", std::move(minVal)},
                               {"maxType", core::Json(hasMax ? "num" : "max")},
                               {"maxVal", std::move(maxVal)}});
}

// Writes only what the format sets. Bold, italic and underline are tested for presence, so an
// explicit false is written too, while empty colors are skipped. The result can be an empty
// object, which the caller checks for.
core::Json ruleStyle(const edit::CfFormat& format) {
    core::Json style(core::Json::Type::Object);
    core::Json font(core::Json::Type::Object);
    if (format.bold) font.set("bold", core::Json(*format.bold));
    if (format.italic) font.set("italic", core::Json(*format.italic));
    if (format.underline) font.set("underline", core::Json(*format.underline));
    if (format.fontColor && !format.fontColor->empty()) font.set("color", core::Json(*format.fontColor));
    if (font.size() > 0) style.set("font", std::move(font));
    if (format.fill && !format.fill->empty()) {
        style.set("fill", core::Json::object({{"type", core::Json("solid")}, {"color", core::Json(*format.fill)}}));
    }
    // A border given as an object is copied through unchanged; a non-empty string is taken as a
    // color and becomes a thin line on all four sides.
    if (format.border.isObject()) {
        style.set("border", core::Json(format.border));
    } else if (format.border.isString() && !format.border.asString().empty()) {
        const core::Json side =
            core::Json::object({{"style", core::Json("thin")}, {"color", core::Json(format.border.asString())}});
        style.set("border", core::Json::object({{"top", side}, {"bottom", side}, {"left", side}, {"right", side}}));
    }
    return style;
}

core::Json formulaList(std::initializer_list<std::string> formulas) {
    core::Json list(core::Json::Type::Array);
    for (const std::string& formula : formulas) list.push(core::Json(formula));
    return list;
}

}  // namespace

void setRuleType(core::Json& object, std::string_view type) { object.set("type", core::Json(type)); }

// Names with no branch here, "eq" among them, come out as "equal". The two between forms are
// spelled the same on both sides.
std::string cfOperatorToXlsx(std::string_view op) {
    if (op == "gt") return "greaterThan";
    if (op == "lt") return "lessThan";
    if (op == "gte") return "greaterThanOrEqual";
    if (op == "lte") return "lessThanOrEqual";
    if (op == "neq") return "notEqual";
    if (op == "between" || op == "notBetween") return std::string(op);
    return "equal";
}

// An empty result marks a name with no counterpart; cfRuleToXlsx then drops the rule with a
// warning.
std::string iconSetToXlsx(std::string_view name) {
    if (name == "arrows") return "5Arrows";
    if (name == "traffic") return "3TrafficLights1";
    if (name == "ratings") return "5Rating";
    if (name == "flags") return "3Flags";
    return {};
}

// Turns an operand into formula text by trying readings in a fixed order: number, boolean,
// formula, Spanish number, date, boolean word, and finally quoted text. The order matters, since
// the first reading that succeeds wins and text that looks like a number is never quoted. Null and
// other non-scalar values become the empty literal.
std::string cfValueToFormula(const core::Json& value, const model::Clock& clock) {
    if (value.isNumber()) return numberToNativeText(value.asNumber(0));
    if (value.isBool()) return value.asBool(false) ? "VERDADERO" : "FALSO";
    if (!value.isString()) return std::string(kEmptyLiteral);
    std::string text = trimText(value.asString());
    if (text.starts_with('=')) {
        // Strips all leading equals signs, so "==A1" gives "A1", and "=" alone gives the empty
        // literal.
        const std::size_t body = text.find_first_not_of('=');
        text = body == std::string::npos ? std::string() : trimText(std::string_view(text).substr(body));
        return text.empty() ? std::string(kEmptyLiteral) : text;
    }
    if (std::optional<double> number = formula::parseSpanishNumber(text)) return numberToNativeText(*number);
    if (std::optional<double> serial = model::parseDateText(text, "es-ES", clock)) return numberToNativeText(*serial);
    // The uppercase copy serves only for comparison; ordinary text is quoted below in its own
    // case, though trimmed.
    const std::string upper = toUpperAscii(text);
    if (upper == "TRUE" || upper == "VERDADERO") return "VERDADERO";
    if (upper == "FALSE" || upper == "FALSO") return "FALSO";
    return quoteFormulaText(text);
}

std::optional<core::Json> cfRuleToXlsx(const core::Json& value, WarningList* warnings,
                                       const model::Clock& clock) {
    if (!value.isObject()) return std::nullopt;
    const edit::CfRule rule = edit::cfRuleFromJson(value);
    const std::optional<Sqref> sqref = sqrefFromRanges(rule.ranges);
    if (!sqref) {
        addWarningOnce(warnings, "Regla de formato condicional sin rango válido: no se exporta");
        return std::nullopt;
    }
    // Formulas are written for this one cell, the top-left of the first range. A row below 1 is
    // raised to 1 because A1 references start there: column 2 with row 0 gives "B1".
    const std::string anchor =
        model::columnLetters(sqref->first.col1) + std::to_string(std::max(sqref->first.row1, 1));
    core::Json out = core::Json::object({{"range", core::Json(sqref->text)}});
    // Stays true for kinds that carry a format. Data bars, color scales and icon sets clear it, so
    // they are exported with neither style nor stopIfTrue.
    bool styled = true;
    switch (rule.kind) {
        case edit::CfRuleType::CellIs: {
            const std::string op = rule.operatorName.empty() ? std::string("eq") : rule.operatorName;
            setRuleType(out, "cellIs");
            out.set("operator", core::Json(cfOperatorToXlsx(op)));
            // A missing operand becomes the empty literal, so the number of formulas depends on
            // the operator alone: two for between and notBetween, one otherwise.
            const auto operand = [&](std::size_t i) {
                return i < rule.values.size() ? cfValueToFormula(rule.values[i], clock) : std::string(kEmptyLiteral);
            };
            core::Json formulas = formulaList({operand(0)});
            if (op == "between" || op == "notBetween") formulas.push(core::Json(operand(1)));
            out.set("formulas", std::move(formulas));
            break;
        }
        case edit::CfRuleType::Text: mapText(out, rule, anchor); break;
        case edit::CfRuleType::Date: mapDate(out, rule, anchor); break;
        case edit::CfRuleType::Duplicates: setRuleType(out, "duplicateValues"); break;
        case edit::CfRuleType::Unique: setRuleType(out, "uniqueValues"); break;
        case edit::CfRuleType::Top10:
            setRuleType(out, "top10");
            out.set("rank", core::Json(rankValue(rule.rank)));
            // The flags here and under AboveAverage are written only when they differ from the
            // plain case, so an absent field means top, by count, above, and not equal.
            if (rule.percent) out.set("percent", core::Json(true));
            if (rule.bottom) out.set("bottom", core::Json(true));
            break;
        case edit::CfRuleType::AboveAverage:
            setRuleType(out, "aboveAverage");
            if (!rule.above) out.set("above", core::Json(false));
            if (rule.equal) out.set("equalAverage", core::Json(true));
            break;
        case edit::CfRuleType::Formula: {
            // Removes every leading equals sign, so "==A1>3" is written as "A1>3". Emptiness is
            // judged on a trimmed copy, so a formula of "= " is dropped with a warning, while the
            // text that is kept retains its spacing.
            std::string_view text = rule.formula;
            while (!text.empty() && text.front() == '=') text.remove_prefix(1);
            if (trimText(text).empty()) {
                addWarningOnce(warnings, "Regla de formato condicional con fórmula vacía: no se exporta");
                return std::nullopt;
            }
            setRuleType(out, "expression");
            out.set("formulas", formulaList({std::string(text)}));
            break;
        }
        case edit::CfRuleType::DataBar:
            setRuleType(out, "dataBar");
            out.set("dataBar", dataBar(rule));
            styled = false;
            break;
        case edit::CfRuleType::ColorScale: {
            std::optional<core::Json> scale = colorScale(rule, warnings);
            if (!scale) return std::nullopt;
            setRuleType(out, "colorScale");
            out.set("colorScale", std::move(*scale));
            styled = false;
            break;
        }
        case edit::CfRuleType::IconSet: {
            // A rule that names no icon set gets "arrows", exported as 5Arrows; only a name that
            // is given but unknown drops the rule.
            const std::string name = rule.iconSet ? *rule.iconSet : std::string("arrows");
            const std::string set = iconSetToXlsx(name);
            if (set.empty()) {
                addWarningOnce(warnings, "Conjunto de iconos \"" + name + "\" no soportado: no se exporta");
                return std::nullopt;
            }
            setRuleType(out, "iconSet");
            core::Json icons = core::Json::object({{"set", core::Json(set)}});
            if (rule.iconsReversed) icons.set("reverse", core::Json(true));
            out.set("iconSet", std::move(icons));
            styled = false;
            break;
        }
        // Reached for kinds with no export form. The warning quotes the rule's own type text, so
        // different unsupported types produce different messages.
        default:
            addWarningOnce(warnings,
                           "Regla de formato condicional de tipo \"" + rule.type + "\" no soportada: no se exporta");
            return std::nullopt;
    }
    if (styled) {
        if (!rule.format.isEmpty()) {
            core::Json style = ruleStyle(rule.format);
            // A format can count as non-empty and still yield no style entries, for instance when
            // its only color is an empty string, so the built object is checked as well.
            if (style.size() > 0) out.set("style", std::move(style));
        }
        if (rule.stopIfTrue) out.set("stopIfTrue", core::Json(true));
    }
    return out;
}

}  // namespace lumicel::io::xlsx
