/*
 * Turns a dataValidation element into the model's object of ranges and rule, in two steps.
 * readDataValidation gathers attributes and formulas into an intermediate object that keeps the
 * package's type and operator names. validationToModel then checks those names, fills in defaults
 * and builds the rule. Either step may return empty to drop the validation, but only the second
 * warns of the drop. A caller must therefore test the first result before passing it on, and hand
 * both steps the same warning list.
 */
#include "io/xlsx/read/xlsx_validation_import.h"

#include <array>
#include <utility>

#include "edit/json_members.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;
using edit::stringMember;

// These names go into the model unchanged. The type "none" is not among them because
// readDataValidation has already dropped it in silence.
constexpr std::array<std::string_view, 7> kTypes = {"whole", "decimal", "list", "date", "time", "textLength", "custom"};

// The direct text children only, as the formula elements hold them.
std::string ownText(const xml::Node& element) {
    std::string text;
    for (const xml::Node& child : element.children())
        if (child.kind() == xml::NodeKind::Text) text += child.text();
    return text;
}

// A quoted list becomes one text split by semicolons: "a,b,c" gives a;b;c. If an item itself holds
// a semicolon that form would be ambiguous, so "x;y,z" becomes an array of "x;y" and "z". Anything
// that is not a string literal is a reference or formula and gets a leading "=", while an empty
// formula stays empty.
Json listValue(const std::string& formula1) {
    const std::optional<std::string> content = unquoteStringLiteral(formula1);
    if (!content) return Json(formula1.empty() ? std::string() : "=" + formula1);
    if (content->find(';') == std::string::npos) {
        std::string items = *content;
        for (char& c : items)
            if (c == ',') c = ';';
        return Json(std::move(items));
    }
    Json items(Json::Type::Array);
    std::size_t start = 0;
    // The item is pushed before the end is tested, so the piece after the last comma is kept even
    // when empty. For "x;y,z" the comma is at 3, "x;y" is pushed, start moves to 4, and "z" ends
    // the loop.
    for (;;) {
        const std::size_t comma = content->find(',', start);
        items.push(Json(content->substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A missing operand becomes an empty string, so the rule still has the member.
Json operand(const std::string& formula) { return formula.empty() ? Json(std::string()) : valueFromFormulaText(formula); }

}  // namespace

// The match is exact, case included. Only the last two names differ in the model, as in
// greaterThanOrEqual to greaterOrEqual. An absent operator is not handled here; validationToModel
// puts "between" first.
std::optional<std::string> validationOperatorFromXlsx(std::string_view op) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kOperators = {{
        {"between", "between"},
        {"notBetween", "notBetween"},
        {"equal", "equal"},
        {"notEqual", "notEqual"},
        {"greaterThan", "greaterThan"},
        {"lessThan", "lessThan"},
        {"greaterThanOrEqual", "greaterOrEqual"},
        {"lessThanOrEqual", "lessOrEqual"},
    }};
    for (const auto& [ooxml, model] : kOperators)
        if (ooxml == op) return std::string(model);
    return std::nullopt;
}

// An absent or unknown style falls to "stop", the format's default.
std::string errorStyleFromXlsx(std::string_view style) {
    if (style == "warning") return "warning";
    if (style == "information") return "info";
    return "stop";
}

std::string unsupportedValidationWarning(std::string_view text) {
    return "Validación de datos de tipo \"" + std::string(text) + "\" no soportada: descartada";
}

std::optional<Json> readDataValidation(const xml::Node& validation, WarningList& warnings,
                                       const SheetRenames* renames) {
    // Several ranges stay in one text here, "a1:a3 c1" becoming "A1:A3 C1"; validationToModel
    // splits them.
    const std::string range = toUpperAscii(trimXmlSpace(validation.attributeValue("sqref")));
    const std::string type = validation.attributeValue("type");
    if (range.empty() || type.empty() || type == "none") return std::nullopt;
    Json object = Json::object({{"range", Json(range)}, {"type", Json(type)}});
    // Set only when present, so that the mapping step can tell a missing operator from an unknown
    // one.
    if (const auto op = validation.attribute("operator")) object.set("operator", Json(*op));
    object.set("allowBlank", Json(attributeFlag(validation, "allowBlank")));
    // In the format this flag hides the arrow when set, so it is stored inverted: from here on
    // true means the arrow is shown.
    if (type == "list") object.set("showDropDown", Json(!attributeFlag(validation, "showDropDown")));
    for (std::string_view key : {"promptTitle", "prompt", "errorTitle", "error", "errorStyle"})
        if (std::string text = validation.attributeValue(key); !text.empty()) object.set(key, Json(std::move(text)));
    for (std::string_view key : {"formula1", "formula2"})
        if (const xml::Node* formula = validation.child(key)) {
            const std::string text = ownText(*formula);
            // Trimming only decides whether the formula is blank; importFormula receives the text
            // as it was.
            if (!trimXmlSpace(text).empty()) object.set(key, Json(importFormula(text, warnings, renames)));
        }
    object.set("showInputMessage", Json(attributeFlag(validation, "showInputMessage")));
    object.set("showErrorMessage", Json(attributeFlag(validation, "showErrorMessage")));
    return object;
}

std::optional<Json> validationToModel(const Json& validation, WarningList& warnings) {
    if (validation.type() != Json::Type::Object) return std::nullopt;
    const std::string type = stringMember(validation, "type");
    bool known = false;
    for (std::string_view name : kTypes) known = known || name == type;
    if (!known) {
        // The type is checked before the range, so an unsupported type is reported even if its
        // range is blank.
        warnings.add(unsupportedValidationWarning(type), WarningKind::Loss);
        return std::nullopt;
    }
    Json ranges = rangesFromSqref(stringMember(validation, "range"));
    if (ranges.size() == 0) return std::nullopt;
    Json rule = Json::object({{"type", Json(type)}});
    const std::string formula1 = stringMember(validation, "formula1");
    const std::string formula2 = stringMember(validation, "formula2");
    if (type == "custom") {
        // Formulas are held without their "=" until this point; an empty one must not turn into a
        // lone "=".
        rule.set("v1", Json(formula1.empty() ? std::string() : "=" + formula1));
    } else if (type == "list") {
        rule.set("list", listValue(formula1));
    } else {
        std::string op = stringMember(validation, "operator");
        // Between is the default for a missing operator. An unknown one drops the whole
        // validation, since a guessed comparison would change what the cells accept.
        if (op.empty()) op = "between";
        const std::optional<std::string> mapped = validationOperatorFromXlsx(op);
        if (!mapped) {
            warnings.add(unsupportedValidationWarning(type + "/" + op), WarningKind::Loss);
            return std::nullopt;
        }
        rule.set("operator", Json(*mapped));
        rule.set("v1", operand(formula1));
        // Only the two range operators have a second bound. With greaterThanOrEqual, 1.5 and 9,
        // the 9 is ignored.
        if (*mapped == "between" || *mapped == "notBetween") rule.set("v2", operand(formula2));
    }
    const Json* dropDown = validation.find("showDropDown");
    rule.set("ignoreBlank", Json(validation.get("allowBlank").asBool(false)));
    // The value was already inverted on reading, so it is used as it is. Other types than list get
    // true.
    rule.set("showDropdown", Json(type == "list" && dropDown != nullptr ? dropDown->asBool(true) : true));
    rule.set("inputTitle", Json(stringMember(validation, "promptTitle")));
    rule.set("inputMessage", Json(stringMember(validation, "prompt")));
    rule.set("showInput", Json(validation.get("showInputMessage").asBool(false)));
    rule.set("errorStyle", Json(errorStyleFromXlsx(stringMember(validation, "errorStyle"))));
    rule.set("errorTitle", Json(stringMember(validation, "errorTitle")));
    rule.set("errorMessage", Json(stringMember(validation, "error")));
    rule.set("showError", Json(validation.get("showErrorMessage").asBool(false)));
    return Json::object({{"ranges", std::move(ranges)}, {"rule", std::move(rule)}});
}

}  // namespace lumicel::io::xlsx
