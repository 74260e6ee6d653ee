#include "formula/engine.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "formula/defined_names.h"
#include "formula/parser.h"
#include "model/model_dates.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

std::optional<Node> parseFormulaText(std::string_view text) {
    if (!text.empty() && text[0] == '=') text.remove_prefix(1);
    auto parsed = parseFormula(text, FormulaLocale::Spanish);
    if (auto* tree = std::get_if<Node>(&parsed)) return std::move(*tree);
    return std::nullopt;
}

bool hasFormula(const model::Cell& cell) { return cell.formula && !cell.formula->empty(); }

}  // namespace

std::vector<FormulaPosition> formulaPositions(const model::Sheet& sheet) {
    std::vector<FormulaPosition> positions;
    for (const auto& [position, cell] : sheet.cells) {
        if (hasFormula(cell)) positions.push_back({position, &cell});
    }
    std::sort(positions.begin(), positions.end(),
              [](const FormulaPosition& a, const FormulaPosition& b) { return a.position < b.position; });
    return positions;
}

namespace {

bool usesNames(const Node& root) {
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Name) return true;
        for (const Node& child : node->children) stack.push_back(&child);
    }
    return false;
}

}  // namespace

Engine::Engine(model::Workbook& workbook, const FunctionRegistry& functions)
    : workbook(&workbook), functions(&functions), clock(model::systemClock()) {
    indexAll();
}

void Engine::setClock(std::function<core::LocalTime()> newClock) {
    clock = newClock ? std::move(newClock) : model::systemClock();
}

void Engine::indexAll() {
    const auto gone = [this](const CellKey& key) { return workbook->sheetById(key.sheetId) == nullptr; };
    formulaCache.eraseIf(gone);
    std::erase_if(volatileCells, gone);
    for (const auto& sheet : workbook->ownedSheets) indexSheet(sheet->id);
}

void Engine::indexSheet(std::string_view sheetId) {
    const model::Sheet* sheet = workbook->sheetById(sheetId);
    if (!sheet) return;
    graph.removeSheet(sheetId);
    const auto onSheet = [sheetId](const CellKey& key) { return key.sheetId == sheetId; };
    formulaCache.eraseIf(onSheet);
    std::erase_if(volatileCells, onSheet);
    const std::vector<FormulaPosition> positions = formulaPositions(*sheet);
    graph.reserve(positions.size());
    for (const auto& [position, cell] : positions) {
        if (auto tree = parseFormulaText(*cell->formula)) {
            registerFormula({sheet->id, position.row, position.col}, std::move(*tree), *sheet);
        }
    }
}

void Engine::registerFormula(const CellKey& key, Node tree, const model::Sheet& sheet) {
    graph.setPrecedents(key, collectPrecedents(tree, sheet));
    if (isVolatileFormula(tree, sheet)) volatileCells.insert(key);
    formulaCache.put(key, std::move(tree));
}

std::vector<SheetRange> Engine::collectPrecedents(const Node& tree, const model::Sheet& sheet) const {
    std::vector<RangeReference> references = collectReferences(tree);
    if (usesNames(tree)) {
        for (RangeReference& reference : nameReferencesOf(workbook, &sheet, tree)) {
            references.push_back(std::move(reference));
        }
    }
    std::vector<SheetRange> result;
    result.reserve(references.size());
    for (const RangeReference& reference : references) {
        const model::Sheet* target = &sheet;
        if (reference.sheet) {
            target = workbook->sheetByName(*reference.sheet);
            if (!target) continue;
        }
        result.push_back({target->id, {reference.firstRow, reference.firstColumn, reference.lastRow, reference.lastColumn}});
    }
    return result;
}

bool Engine::isVolatileFormula(const Node& tree, const model::Sheet& sheet) const {
    // Each name is followed once, at the shallowest depth it is met at.
    std::unordered_map<std::string, std::int32_t> namesSeen;
    std::optional<std::deque<Node>> definitions;  // stable addresses for the stack's pointers; made on the first name
    std::vector<std::pair<const Node*, std::int32_t>> stack{{&tree, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Call &&
            (isVolatileFunctionName(node->text) || functions->isVolatile(node->text))) {
            return true;
        }
        if (node->kind == NodeKind::Name && depth != kMaxNameDepth) {
            const auto seen = namesSeen.find(node->text);
            if (seen == namesSeen.end() || seen->second > depth) {
                namesSeen[node->text] = depth;
                const auto definition = resolveDefinedName(workbook, &sheet, node->text);
                if (definition && definition->kind == NameDefinitionKind::Formula) {
                    if (auto parsed = parseFormulaText(definition->formula)) {
                        if (!definitions) definitions.emplace();
                        definitions->push_back(std::move(*parsed));
                        stack.emplace_back(&definitions->back(), depth + 1);
                    }
                }
            }
        }
        for (const Node& child : node->children) stack.emplace_back(&child, depth);
    }
    return false;
}

void Engine::forgetCell(const CellKey& key) {
    formulaCache.erase(key);
    volatileCells.erase(key);
}

std::optional<CachedFormula> Engine::cachedFormula(std::string_view sheetId, std::int32_t row,
                                                   std::int32_t col) const {
    return formulaCache.find({std::string(sheetId), row, col});
}

bool Engine::isVolatileCell(std::string_view sheetId, std::int32_t row, std::int32_t col) const {
    return volatileCells.contains({std::string(sheetId), row, col});
}

model::CellAddress Engine::parseAddress(std::string_view text) {
    auto parsed = model::parseCellAddressChecked(text);
    if (auto* address = std::get_if<model::CellAddress>(&parsed)) return *address;
    throw std::invalid_argument("Engine: invalid cell address '" + std::string(text) + "'");
}

}  // namespace lumicel::formula
