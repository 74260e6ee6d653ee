/*
 * Reads stored name definitions and follows them in two ways: evaluateDefinedName computes a
 * value, and ReferenceCollector lists the ranges a name reads without evaluating anything. Both
 * start at resolveDefinedName, which looks on the sheet before the workbook and turns the stored
 * JSON into a constant, a reference or a formula. Formula text is parsed again at each expansion,
 * so both paths bound their work by kMaxNameExpansionsPerFormula. Cycles are stopped by the chain
 * in NameEvaluationState during evaluation, and by the shallowest-depth table during collection.
 */
#include "formula/defined_names.h"

#include <unordered_map>

#include "core/unicode.h"
#include "formula/argument_conversion.h"
#include "formula/evaluator.h"
#include "formula/function_context.h"
#include "formula/operators.h"
#include "formula/parser.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

std::u32string upperCodePoints(std::string_view text) {
    return core::toUpper(std::u32string_view(core::utf8ToUtf32(text)));
}

std::optional<std::string> unquoteTextConstant(std::u32string_view s) {
    if (s.size() < 2 || s.front() != U'"' || s.back() != U'"') return std::nullopt;
    const std::u32string_view inner = s.substr(1, s.size() - 2);
    std::u32string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == U'"') {
            // A single inner quote means the text is more than one literal: in "a"&"b" the second
            // quote is followed by &, so the definition stays a formula.
            if (i + 1 >= inner.size() || inner[i + 1] != U'"') return std::nullopt;
            ++i;
        }
        text.push_back(inner[i]);
    }
    return core::utf32ToUtf8(text);
}

std::optional<Node> parseDefinitionFormula(const NameDefinition& definition) {
    // Definitions hold Spanish formula text, such as SUMA(A1:A3), so the locale is fixed here.
    // Text that does not parse gives no tree.
    auto parsed = parseFormula(definition.formula, FormulaLocale::Spanish);
    if (auto* tree = std::get_if<Node>(&parsed)) return std::move(*tree);
    return std::nullopt;
}

// Removes the innermost chain entry on every way out.
class ChainEntry {
public:
    ChainEntry(std::vector<std::u32string>& chain, std::u32string name) : chain(chain) {
        chain.push_back(std::move(name));
    }
    // Pops the last entry whichever it is, so these objects must end in reverse order of creation,
    // as nested scopes ensure.
    ~ChainEntry() { chain.pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;

private:
    std::vector<std::u32string>& chain;
};

// Expands each name once per collection: again only when reached at a
// shallower depth, which can reach further.
class ReferenceCollector {
public:
    ReferenceCollector(const model::Workbook* workbook, const model::Sheet* sheet)
        : workbook(workbook), sheet(sheet) {}

    // The depth limit and the expansion budget end the walk silently, leaving the references found
    // so far.
    void addName(std::string_view name, std::int32_t depth) {
        if (depth > kMaxNameDepth || expansions >= kMaxNameExpansionsPerFormula) return;
        const std::u32string key = upperCodePoints(name);
        const auto seen = shallowest.find(key);
        // A name first met at depth 4 has only one more level below it; met again at depth 1 it is
        // expanded anew, and its references are then listed a second time.
        if (seen != shallowest.end() && seen->second <= depth) return;
        // Recorded before following the formula, so a name that leads back to itself arrives
        // deeper and stops at the test above.
        shallowest[key] = depth;
        ++expansions;
        const auto definition = resolveDefinedName(workbook, sheet, name);
        if (!definition) return;
        if (definition->kind == NameDefinitionKind::Reference) {
            const model::CellRange& r = definition->range;
            references.push_back({definition->sheet, r.row1, r.col1, r.row2, r.col2});
            return;
        }
        if (definition->kind != NameDefinitionKind::Formula) return;
        const auto tree = parseDefinitionFormula(*definition);
        if (!tree) return;
        for (RangeReference& reference : collectReferences(*tree)) references.push_back(std::move(reference));
        for (const std::string& used : namesUsedBy(*tree)) addName(used, depth + 1);
    }

    std::vector<RangeReference> references;

private:
    const model::Workbook* workbook;
    const model::Sheet* sheet;
    std::unordered_map<std::u32string, std::int32_t> shallowest;
    std::size_t expansions = 0;
};

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool looksLikeA1(std::u32string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isAsciiLetter(s[i])) ++i;
    // One to three letters and then digits to the end count, whether or not the grid has such a
    // cell: iva21 matches, ABCD1 does not.
    if (i < 1 || i > 3) return false;
    const std::size_t letters = i;
    while (i < s.size() && isAsciiDigit(s[i])) ++i;
    return i > letters && i == s.size();
}

bool looksLikeR1C1(std::u32string_view s) {
    if (s == U"C" || s == U"c" || s == U"R" || s == U"r") return true;
    std::size_t i = 0;
    if (i >= s.size() || (s[i] != 'R' && s[i] != 'r')) return false;
    ++i;
    while (i < s.size() && isAsciiDigit(s[i])) ++i;
    // The digits after either letter are optional, so RC and r12c match; R2D2 fails here because D
    // stands where C is needed.
    if (i >= s.size() || (s[i] != 'C' && s[i] != 'c')) return false;
    ++i;
    while (i < s.size() && isAsciiDigit(s[i])) ++i;
    return i == s.size();
}

}  // namespace

// Returns the message to show, or nothing when the name is acceptable. The first failing check
// decides, and surrounding spaces are ignored.
std::optional<std::string> validateDefinedName(std::string_view name) {
    const std::u32string s = trimSpaces(core::utf8ToUtf32(name));
    if (s.empty()) return "Escriba un nombre.";
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    if (core::utf16Length(s) > 255) return "El nombre no puede superar los 255 caracteres.";
    const std::string invalid =
        "Nombre no válido: debe empezar por letra o \"_\" y no puede contener espacios ni símbolos.";
    if (!core::isLetter(s[0]) && s[0] != U'_') return invalid;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (!core::isLetterOrNumeric(c) && c != U'.' && c != U'_') return invalid;
    }
    const std::u32string upper = core::toUpper(std::u32string_view(s));
    if (upper == U"TRUE" || upper == U"VERDADERO" || upper == U"FALSE" || upper == U"FALSO") return invalid;
    // Checked before R1C1, so R1 gets the cell message.
    if (looksLikeA1(s)) return "El nombre no puede parecerse a una referencia de celda (p. ej. A1).";
    if (looksLikeR1C1(s)) return "El nombre no puede parecerse a una referencia R1C1 (ni ser \"C\" o \"R\").";
    return std::nullopt;
}

// Tries the readings from narrowest to widest: range, number, boolean, quoted text, and whatever
// is left is kept as a formula without parsing it. A broken formula such as SUMA( is therefore
// accepted here and gives ErrorCode::Name when evaluated.
std::optional<NameDefinition> interpretNameDefinition(std::string_view text) {
    std::u32string s = trimSpaces(core::utf8ToUtf32(text));
    if (s.empty()) return std::nullopt;
    if (s.front() == U'=') {
        s = trimSpaces(std::u32string_view(s).substr(1));
        if (s.empty()) return std::nullopt;
    }
    const std::string utf8 = core::utf32ToUtf8(s);
    NameDefinition definition;
    const auto reference = model::parseQualifiedRange(utf8);
    if (const auto* range = std::get_if<model::QualifiedRange>(&reference)) {
        definition.kind = NameDefinitionKind::Reference;
        definition.sheet = range->sheet;
        definition.range = range->range;
        return definition;
    }
    // Constants leave kind at its initial value, so evaluateDefinedName depends on that value
    // being Constant.
    if (const auto number = parseNumber(utf8)) {
        definition.constant = *number;
        return definition;
    }
    const std::u32string upper = core::toUpper(std::u32string_view(s));
    if (upper == U"TRUE" || upper == U"VERDADERO" || upper == U"FALSE" || upper == U"FALSO") {
        definition.constant = upper == U"TRUE" || upper == U"VERDADERO";
        return definition;
    }
    if (auto textConstant = unquoteTextConstant(s)) {
        definition.constant = std::move(*textConstant);
        return definition;
    }
    definition.kind = NameDefinitionKind::Formula;
    definition.formula = utf8;
    return definition;
}

// A stored string is interpreted again on each lookup, while a null or any other type gives no
// definition, as if the name did not exist.
std::optional<NameDefinition> definitionFromJson(const core::Json& value) {
    NameDefinition definition;
    switch (value.type()) {
        case core::Json::Type::Number: definition.constant = value.asNumber(0); return definition;
        case core::Json::Type::Bool: definition.constant = value.asBool(false); return definition;
        case core::Json::Type::String: return interpretNameDefinition(value.asString());
        default: return std::nullopt;
    }
}

std::optional<std::string> findNameKey(const core::Json& names, std::string_view name) {
    if (!names.isObject()) return std::nullopt;
    // An exact spelling wins over a case-insensitive match; otherwise the first match in the
    // object's own order is taken. The stored key is returned, not the spelling asked for.
    for (const auto& [key, value] : names.asObject()) {
        if (key == name) return key;
    }
    const std::u32string wanted = upperCodePoints(name);
    for (const auto& [key, value] : names.asObject()) {
        if (upperCodePoints(key) == wanted) return key;
    }
    return std::nullopt;
}

const core::Json* findDefinedName(const model::Workbook* workbook, const model::Sheet* sheet, std::string_view name) {
    if (sheet) {
        // A key on the sheet ends the search even if its value is unusable, so a null entry there
        // hides the workbook's name.
        if (const auto key = findNameKey(sheet->definedNames, name)) return sheet->definedNames.find(*key);
    }
    if (workbook) {
        if (const auto key = findNameKey(workbook->definedNames, name)) return workbook->definedNames.find(*key);
    }
    return nullptr;
}

std::optional<NameDefinition> resolveDefinedName(const model::Workbook* workbook, const model::Sheet* sheet,
                                                 std::string_view name) {
    const core::Json* value = findDefinedName(workbook, sheet, name);
    if (!value) return std::nullopt;
    return definitionFromJson(*value);
}

std::optional<Value> evaluateDefinedName(NameEvaluationState& state, const model::Workbook* workbook,
                                         const model::Sheet* sheet, std::string_view name, FunctionContext& context) {
    const auto definition = resolveDefinedName(workbook, sheet, name);
    if (!definition) return std::nullopt;
    switch (definition->kind) {
        case NameDefinitionKind::Constant: return definition->constant;
        case NameDefinitionKind::Reference: {
            const std::string_view sheetName = definition->sheet ? std::string_view(*definition->sheet) : "";
            const model::CellRange& r = definition->range;
            if (r.row1 == r.row2 && r.col1 == r.col2) return context.cellValue(sheetName, r.row1, r.col1);
            return context.rangeValue(sheetName, RangeArea{r, r.row2 == model::kMaxRows, r.col2 == model::kMaxColumns});
        }
        case NameDefinitionKind::Formula: break;
    }
    std::u32string key = upperCodePoints(name);
    // The chain holds the names being evaluated right now. If A uses B and B uses A, the second A
    // is found here and becomes the circular error.
    for (const std::u32string& entry : state.chain) {
        if (entry == key) return Value{ErrorCode::Circular};
    }
    // Memo hits come before the counter, so reusing a finished name costs no expansion.
    if (const auto known = state.memo.find(key); known != state.memo.end()) return known->second;
    // The counter is not lowered afterwards; once past the limit, further formula names that are
    // not in the memo give ErrorCode::Value.
    if (++state.expansions > kMaxNameExpansionsPerFormula) return Value{ErrorCode::Value};
    const auto tree = parseDefinitionFormula(*definition);
    if (!tree) return Value{ErrorCode::Name};
    Value value;
    {
        // The key is copied into the chain because the memo needs it afterwards; the scope ends
        // before the memo is filled.
        ChainEntry entry(state.chain, key);
        value = evaluateNode(*tree, context);
    }
    state.memo.emplace(std::move(key), value);
    return value;
}

std::vector<RangeReference> definedNameReferences(const model::Workbook* workbook, const model::Sheet* sheet,
                                                  std::string_view name, std::int32_t depth) {
    ReferenceCollector collector(workbook, sheet);
    collector.addName(name, depth);
    // A member is not moved implicitly on return, so without std::move the vector would be copied.
    return std::move(collector.references);
}

std::vector<RangeReference> nameReferencesOf(const model::Workbook* workbook, const model::Sheet* sheet,
                                             const Node& root) {
    // One collector serves the whole tree, so its names share the depth table and the expansion
    // budget.
    ReferenceCollector collector(workbook, sheet);
    for (const std::string& name : namesUsedBy(root)) collector.addName(name, 0);
    return std::move(collector.references);
}

std::vector<std::string> namesUsedBy(const Node& root) {
    std::vector<std::string> names;
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Name) names.push_back(node->text());
        // Children are pushed last to first, so the first is popped next and names come out in
        // reading order. The stack holds pointers into root's tree, and deep trees do not deepen
        // the call stack.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) stack.push_back(&*child);
    }
    return names;
}

}  // namespace lumicel::formula
