/*
 * Takes a sheet's data validations to worksheet XML in two steps. validationToXlsx turns one model
 * rule into a flat JSON object with OOXML names and values, and writeDataValidations turns an
 * array of such objects into the dataValidations element. The steps meet in that JSON alone, so a
 * key set in the first must be read under the same name in the second. Formula text travels
 * without its leading "=" and meets the sheet renames in the second step. A rule that cannot be
 * expressed is left out whole, in many cases with a warning, and the others go on.
 */
#include "io/xlsx/write/xlsx_validation_export.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/number_text.h"
#include "core/unicode.h"
#include "formula/operators.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_extras_export_helpers.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/write/xlsx_style_elements.h"

namespace lumicel::io::xlsx {
namespace {

// Checked by the writer, which takes any JSON array and so cannot rely on validationToXlsx having
// filtered the entries. "none" is accepted here though validationToXlsx returns nothing for it.
constexpr std::string_view kTypes[] = {"none", "whole", "decimal", "list", "date", "time", "textLength", "custom"};
constexpr std::string_view kOperators[] = {"between",  "notBetween",      "equal",       "notEqual",
                              "lessThan", "lessThanOrEqual", "greaterThan", "greaterThanOrEqual"};
// "stop" passes the check but gets no attribute, being the default of the format.
constexpr std::string_view kErrorStyles[] = {"stop", "warning", "information"};

// Drops every leading "=", so "==A1" gives "A1". A lone "=" gives an empty string, which the list
// and custom formulas treat as missing.
std::string withoutLeadingEquals(std::string_view text) {
    while (!text.empty() && text.front() == '=') text.remove_prefix(1);
    return std::string(text);
}

// The model's two short spellings get their OOXML names; the rest must already be one of the names
// in kSame.
std::string ooxmlOperator(std::string_view op) {
    if (op == "greaterOrEqual") return "greaterThanOrEqual";
    if (op == "lessOrEqual") return "lessThanOrEqual";
    static constexpr std::string_view kSame[] = {"between",  "notBetween", "equal", "notEqual", "greaterThan",
                                    "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};
    // A missing or unknown operator becomes "between", so the result is in kOperators whatever the
    // input.
    return isListed(kSame, op) ? std::string(op) : std::string("between");
}

// A value that is not a JSON boolean counts as absent: 0 or "false" gives the fallback.
bool boolOr(const core::Json& rule, std::string_view key, bool fallback) {
    const core::Json& value = rule.get(key);
    return value.isBool() ? value.asBool(fallback) : fallback;
}

constexpr std::string_view kNoValues = "Validación de lista sin valores: no se exporta";

// A list item as the literal holds it: numbers with ".", so a "," can only
// separate items. None when an item would read as several.
std::optional<std::string> listItem(std::string text, bool fromNumber) {
    // A number was already turned into text with ".", and text without a comma cannot be split, so
    // both pass unchanged.
    if (fromNumber || text.find(',') == std::string::npos) return text;
    // "1,5" reads as a number and becomes "1.5"; "rojo, verde" does not, and refuses the item.
    if (std::optional<double> number = formula::parseSpanishNumber(text)) return core::numberToString(*number);
    return std::nullopt;
}

std::optional<std::string> listFormula(const core::Json& rule, WarningList* warnings) {
    // The first member present wins, in this order; the others are not consulted even if it turns
    // out to hold no values.
    const core::Json* list = presentMember(rule, "list");
    if (!list) list = presentMember(rule, "v1");
    if (!list) list = presentMember(rule, "source");
    if (!list) {
        addWarningOnce(warnings, std::string(kNoValues));
        return std::nullopt;
    }
    // Text starting with "=" after trimming is a formula or reference and goes out unquoted: "
    // =A1:A5" gives "A1:A5". Other text falls through to be split into items.
    if (list->isString()) {
        const std::string trimmed = trimText(list->asString());
        if (trimmed.starts_with('=')) {
            std::string formula = withoutLeadingEquals(trimmed);
            if (formula.empty()) addWarningOnce(warnings, std::string(kNoValues));
            if (formula.empty()) return std::nullopt;
            return formula;
        }
    }
    std::vector<std::string> items;
    bool splitsItem = false;
    // Shared by the three input shapes. Empty items are skipped, while an item with an inner comma
    // just raises the flag, so that the whole list is refused below rather than exported with a
    // value missing.
    const auto add = [&](std::string text, bool fromNumber) {
        if (text.empty()) return;
        std::optional<std::string> item = listItem(std::move(text), fromNumber);
        if (item) items.push_back(std::move(*item));
        else splitsItem = true;
    };
    if (list->isArray()) {
        for (const core::Json& element : list->asArray()) {
            // Booleans become the Spanish words a user would see in a cell. Nulls, arrays and
            // objects inside the list are passed over.
            if (element.isBool()) add(element.asBool(false) ? "VERDADERO" : "FALSO", false);
            else if (element.isNumber()) add(core::numberToString(element.asNumber(0)), true);
            else if (element.isString()) add(element.asString(), false);
        }
    } else if (list->isNumber()) {
        add(core::numberToString(list->asNumber(0)), true);
    } else {
        const std::string text = jsonToText(*list);
        std::size_t start = 0;
        // Splits at ";", so "a; b;c" gives three items. The "<=" lets the piece after the last ";"
        // through even when it is empty; setting start to one past the end then stops the loop.
        while (start <= text.size()) {
            std::size_t end = text.find(';', start);
            if (end == std::string::npos) end = text.size();
            add(trimText(std::string_view(text).substr(start, end - start)), false);
            start = end + 1;
        }
    }
    if (splitsItem) {
        addWarningOnce(warnings, "Lista de validación con comas dentro de un valor: no se exporta (use un rango)");
        return std::nullopt;
    }
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
    // Excel's limit for a literal list, counted in UTF-16 units with the separating commas but
    // before quoting. 255 units pass and 256 are refused; a character outside the basic plane
    // counts as two.
    if (core::utf16Length(core::utf8ToUtf32(joined)) > 255) {
        addWarningOnce(warnings, "Lista de validación de más de 255 caracteres: no se exporta (use un rango)");
        return std::nullopt;
    }
    if (joined.empty()) {
        addWarningOnce(warnings, std::string(kNoValues));
        return std::nullopt;
    }
    // The items go out as one quoted text constant, which tells a literal list from a reference.
    return quoteFormulaText(joined);
}

std::optional<std::string> customFormula(const core::Json& rule, WarningList* warnings) {
    const core::Json* value = presentMember(rule, "formula");
    // A blank "formula" is treated as absent so that "v1" still gets its turn.
    if (value && value->isString() && trimText(value->asString()).empty()) value = nullptr;
    if (!value) value = presentMember(rule, "v1");
    std::string formula = value ? withoutLeadingEquals(trimText(jsonToText(*value))) : std::string();
    if (formula.empty()) {
        addWarningOnce(warnings, "Validación personalizada sin fórmula: no se exporta");
        return std::nullopt;
    }
    return formula;
}

// Empty text leaves the key out.
void setText(core::Json& out, std::string_view key, std::string text) {
    if (!text.empty()) out.set(key, core::Json(std::move(text)));
}

}  // namespace

// Booleans become 1 or 0, numbers native text, and text is tried as a formula, then as a date or
// number, before it is passed on as typed.
std::optional<std::string> validationOperandText(const core::Json* operand, bool isDate, const model::Clock& clock) {
    if (!operand) return std::nullopt;
    if (operand->isBool()) return std::string(operand->asBool(false) ? "1" : "0");
    if (operand->isNumber()) {
        const double number = operand->asNumber(0);
        // Infinity and NaN cannot be written in a formula, so they count as no operand.
        if (!std::isfinite(number)) return std::nullopt;
        return numberToNativeText(number);
    }
    if (!operand->isString()) return std::nullopt;
    const std::string text = trimText(operand->asString());
    if (text.empty()) return std::nullopt;
    if (text.starts_with('=')) return withoutLeadingEquals(text);
    std::optional<double> number;
    // Text that reads both as a date and as a number is a date in date and time rules. In the
    // other rules the number is tried first and the date is the fallback, hence the second call
    // below.
    if (isDate) number = model::parseDateText(text, "es-ES", clock);
    if (!number) number = formula::parseSpanishNumber(text);
    if (!number) number = model::parseDateText(text, "es-ES", clock);
    // Text that is neither number nor date goes out trimmed but otherwise unchanged, as formula
    // text.
    return number ? numberToNativeText(*number) : text;
}

std::optional<core::Json> validationToXlsx(const core::Json& validation, WarningList* warnings,
                                           const model::Clock& clock) {
    if (!validation.isObject()) return std::nullopt;
    // The rule may sit under "rule" or be the validation itself; the ranges are read from the
    // outer object in both cases.
    const core::Json& rule = validation.get("rule").isObject() ? validation.get("rule") : validation;
    const std::string type = jsonStringText(rule.get("type"));
    // These types restrict nothing, so dropping them loses nothing and gives no warning.
    if (type.empty() || type == "any" || type == "none") return std::nullopt;
    static constexpr std::string_view kSupported[] = {"whole", "decimal", "list", "date", "time", "textLength", "custom"};
    if (!isListed(kSupported, type)) {
        addWarningOnce(warnings, "Validación de datos de tipo \"" + type + "\" no soportada: no se exporta");
        return std::nullopt;
    }
    std::vector<std::string> ranges;
    // An array in "ranges" wins even when it is empty; "range" is read when "ranges" is not an
    // array.
    if (const core::Json& list = validation.get("ranges"); list.isArray()) {
        for (const core::Json& item : list.asArray()) {
            if (item.isString()) ranges.push_back(item.asString());
        }
    } else if (const core::Json& single = validation.get("range"); single.isString()) {
        ranges.push_back(single.asString());
    }
    const std::optional<Sqref> sqref = sqrefFromRanges(ranges);
    if (!sqref) {
        addWarningOnce(warnings, "Validación de datos sin rango válido: no se exporta");
        return std::nullopt;
    }
    core::Json out = core::Json::object({{"range", core::Json(sqref->text)}, {"type", core::Json(type)}});
    // List and custom rules have no operator and take a single formula; the other types compare
    // with one or two operands.
    const bool compares = type != "list" && type != "custom";
    const std::string op = compares ? ooxmlOperator(jsonStringText(rule.get("operator"))) : std::string();
    if (compares) out.set("operator", core::Json(op));
    out.set("allowBlank", core::Json(boolOr(rule, "ignoreBlank", true)));
    // Keeps the model's sense, where true shows the arrow. The writer turns it round, because the
    // OOXML attribute of this name hides the arrow.
    if (type == "list") out.set("showDropDown", core::Json(boolOr(rule, "showDropdown", true)));
    const std::string errorStyle = jsonStringText(rule.get("errorStyle"));
    // Both spellings of the information style become the OOXML one. Any other value leaves the key
    // out, which means "stop".
    if (errorStyle == "warning") out.set("errorStyle", core::Json("warning"));
    if (errorStyle == "info" || errorStyle == "information") out.set("errorStyle", core::Json("information"));
    const std::string title = jsonStringText(rule.get("inputTitle"));
    const std::string message = jsonStringText(rule.get("inputMessage"));
    setText(out, "promptTitle", title);
    setText(out, "prompt", message);
    // Set when there is something to show; otherwise the writer decides by its own default for a
    // missing key.
    if (!title.empty() || !message.empty()) out.set("showInputMessage", core::Json(boolOr(rule, "showInput", true)));
    setText(out, "errorTitle", jsonStringText(rule.get("errorTitle")));
    setText(out, "error", jsonStringText(rule.get("errorMessage")));
    out.set("showErrorMessage", core::Json(boolOr(rule, "showError", true)));

    if (compares) {
        const bool isDate = type == "date" || type == "time";
        if (auto first = validationOperandText(rule.find("v1"), isDate, clock)) out.set("formula1", core::Json(*first));
        // A "v2" left over under a one-operand operator such as "equal" is ignored.
        if (op == "between" || op == "notBetween") {
            if (auto second = validationOperandText(rule.find("v2"), isDate, clock)) {
                out.set("formula2", core::Json(*second));
            }
        }
    } else {
        std::optional<std::string> formula = type == "list" ? listFormula(rule, warnings) : customFormula(rule, warnings);
        // The helper has already added its warning.
        if (!formula) return std::nullopt;
        out.set("formula1", core::Json(std::move(*formula)));
    }
    return out;
}

std::string writeDataValidations(const core::Json& validations, WarningList* warnings,
                                 const SheetRenames* renames) {
    if (!validations.isArray()) return {};
    std::string elements;
    std::size_t count = 0;
    for (const core::Json& entry : validations.asArray()) {
        if (!entry.isObject()) continue;
        const core::Json* range = presentMember(entry, "range");
        // A "range" wins over "sqref"; the reference is upper-cased, so "a1:b2" goes out as
        // "A1:B2".
        const std::string sqref = toUpperAscii(jsonToText(range ? *range : entry.get("sqref")));
        const std::string type = jsonToText(entry.get("type"));
        // Entries with no range or type are skipped silently, unlike the unlisted values below.
        if (sqref.empty() || type.empty()) continue;
        const std::string op = jsonToText(entry.get("operator"));
        const core::Json& errorStyle = entry.get("errorStyle");
        // An absent style is fine, but one that is present must be a listed string, so a number is
        // refused.
        const bool styleListed = errorStyle.isNull() || (errorStyle.isString() && isListed(kErrorStyles, errorStyle.asString()));
        if (!isListed(kTypes, type) || (!op.empty() && !isListed(kOperators, op)) || !styleListed) {
            addWarningOnce(warnings, "Validación de datos con valores no válidos en .xlsx: no se exporta");
            continue;
        }
        std::string out = "<dataValidation type=\"" + xml::escapeAttribute(type) + "\"";
        if (!op.empty()) out += " operator=\"" + xml::escapeAttribute(op) + "\"";
        const core::Json* allowBlank = entry.find("allowBlank");
        if (!allowBlank || jsonTruthy(*allowBlank)) out += " allowBlank=\"1\"";
        const core::Json& dropDown = entry.get("showDropDown");
        // The attribute's sense is inverted: "1" hides the arrow, so it is written for an explicit
        // false alone.
        if (dropDown.isBool() && !dropDown.asBool(true) && type == "list") out += " showDropDown=\"1\"";
        if (errorStyle.isString() && (errorStyle.asString() == "warning" || errorStyle.asString() == "information")) {
            out += " errorStyle=\"" + errorStyle.asString() + "\"";
        }
        const std::string promptTitle = jsonToText(entry.get("promptTitle"));
        const std::string prompt = jsonToText(entry.get("prompt"));
        const core::Json& showInput = entry.get("showInputMessage");
        const bool showInputTrue = showInput.isBool() && showInput.asBool(false);
        const bool showInputFalse = showInput.isBool() && !showInput.asBool(true);
        // Without a title or prompt, an explicit true is needed; with either, anything but an
        // explicit false writes the attribute.
        if (promptTitle.empty() && prompt.empty() ? showInputTrue : !showInputFalse) out += " showInputMessage=\"1\"";
        if (!promptTitle.empty()) out += " promptTitle=\"" + xml::escapeAttribute(promptTitle) + "\"";
        if (!prompt.empty()) out += " prompt=\"" + xml::escapeAttribute(prompt) + "\"";
        const core::Json& showError = entry.get("showErrorMessage");
        if (!(showError.isBool() && !showError.asBool(true))) out += " showErrorMessage=\"1\"";
        const std::string errorTitle = jsonToText(entry.get("errorTitle"));
        const std::string error = jsonToText(entry.get("error"));
        if (!errorTitle.empty()) out += " errorTitle=\"" + xml::escapeAttribute(errorTitle) + "\"";
        if (!error.empty()) out += " error=\"" + xml::escapeAttribute(error) + "\"";
        out += " sqref=\"" + xml::escapeAttribute(sqref) + "\"";
        std::string formulas;
        // The formulas are child elements, so they are gathered apart until the start tag has all
        // its attributes. The schema wants formula1 before formula2.
        for (std::string_view key : {"formula1", "formula2"}) {
            const core::Json* formula = presentMember(entry, key);
            const std::string text = formula ? jsonToText(*formula) : std::string();
            if (!text.empty()) {
                formulas += "<" + std::string(key) + ">" + xlsxFormulaText(text, renames) + "</" + std::string(key) + ">";
            }
        }
        out += formulas.empty() ? "/>" : ">" + formulas + "</dataValidation>";
        elements += out;
        // Counts the entries written, not those given, since the count attribute must match the
        // children.
        ++count;
    }
    if (count == 0) return {};
    return "<dataValidations count=\"" + std::to_string(count) + "\">" + elements + "</dataValidations>";
}

}  // namespace lumicel::io::xlsx
