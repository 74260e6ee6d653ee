// Conditional-format rules and list validations, written in the model's
// vocabulary; the kit never evaluates them.

#include "templates/sheet_builder.h"

namespace lumicel::templates {

namespace {

using core::Json;

// Both members point at string literals, so a copy owns nothing and stays valid for the whole run.
struct ToneColours {
    const char* fill;
    const char* font;
};

// The default branch covers every tone other than Bad and Neutral, so a tone added later shows up
// green until it gets a case of its own.
ToneColours toneColours(RuleTone tone) {
    switch (tone) {
        case RuleTone::Bad:
            return {"#FFC7CE", "#9C0006"};
        case RuleTone::Neutral:
            return {"#FFEB9C", "#9C5700"};
        default:
            return {"#C6EFCE", "#006100"};
    }
}

// The "values" member of a rule is a list even when the operator takes one operand, so the rule
// makers wrap their single value here.
Json singleElement(Json value) {
    Json array(Json::Type::Array);
    array.push(std::move(value));
    return array;
}

}  // namespace

// Fills the array's own element vector in place, in input order and with duplicates kept. An empty
// input still gives an array, not a null.
Json jsonStringArray(const std::vector<std::string>& texts) {
    Json array(Json::Type::Array);
    auto& elements = array.makeArray();
    elements.reserve(texts.size());
    for (const std::string& text : texts) elements.emplace_back(text);
    return array;
}

SheetBuilder& SheetBuilder::addConditionalFormat(const Json& members) {
    // The number is taken before the push, so the first rule gets id "cf1" and priority 1 and the
    // third gets "cf3" and 3. Later rules therefore carry larger priority numbers.
    const std::size_t n = conditionalFormats.size() + 1;
    Json rule = Json::object({{"id", "cf" + std::to_string(n)}, {"priority", n}});
    // The caller's members go in after id and priority, in the order they were given.
    for (const auto& [key, value] : members.asObject()) rule.set(key, Json(value));
    conditionalFormats.push(std::move(rule));
    return *this;
}

SheetBuilder& SheetBuilder::addCellIsRule(const std::vector<std::string>& ranges, Json value, RuleTone tone) {
    const ToneColours colours = toneColours(tone);
    return addConditionalFormat(Json::object({{"type", "cellIs"},
                                              {"operator", "eq"},
                                              {"ranges", jsonStringArray(ranges)},
                                              {"values", singleElement(std::move(value))},
                                              {"format", Json::object({{"fill", colours.fill},
                                                                       {"fontColor", colours.font}})}}));
}

// The comparison is strict: with a threshold of 3 a cell holding 2.9 matches and one holding 3
// does not. The format sets only the font, so the cell's own fill is not touched by the rule.
SheetBuilder& SheetBuilder::addLessThanRule(const std::vector<std::string>& ranges, double threshold) {
    return addConditionalFormat(Json::object({{"type", "cellIs"},
                                              {"operator", "lt"},
                                              {"ranges", jsonStringArray(ranges)},
                                              {"values", singleElement(Json(threshold))},
                                              {"format", Json::object({{"fontColor", "#C00000"}, {"bold", true}})}}));
}

SheetBuilder& SheetBuilder::addListValidation(const std::vector<std::string>& ranges,
                                              const std::vector<std::string>& items, const ListPrompt& prompt) {
    // The error text spells out the whole list, so items P, A and J give "Selecciona un valor de
    // la lista: P, A, J."
    std::string message = "Selecciona un valor de la lista: ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) message += ", ";
        message += items[i];
    }
    message += ".";
    // The input prompt is switched on by its message alone; a title without a message leaves
    // showInput false. The error box is always on and does not depend on the prompt.
    Json rule = Json::object({{"type", "list"},
                              {"list", jsonStringArray(items)},
                              {"ignoreBlank", true},
                              {"showDropdown", true},
                              {"showInput", !prompt.message.empty()},
                              {"inputTitle", prompt.title},
                              {"inputMessage", prompt.message},
                              {"showError", true},
                              {"errorStyle", "stop"},
                              {"errorTitle", "Valor no válido"},
                              {"errorMessage", std::move(message)}});
    dataValidations.push(Json::object({{"ranges", jsonStringArray(ranges)}, {"rule", std::move(rule)}}));
    return *this;
}

}  // namespace lumicel::templates
