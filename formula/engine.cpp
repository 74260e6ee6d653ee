#include "formula/engine.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "formula/defined_names.h"
#include "formula/evaluable_formula.h"
#include "formula/formula_shape.h"
#include "formula/parser.h"
#include "formula/shared_precedents.h"
#include "model/model_dates.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

std::string_view formulaBody(std::string_view text) {
    if (!text.empty() && text[0] == '=') text.remove_prefix(1);
    return text;
}

std::optional<Node> parseFormulaText(std::string_view text) {
    auto parsed = parseFormula(formulaBody(text), FormulaLocale::Spanish);
    if (auto* tree = std::get_if<Node>(&parsed)) return std::move(*tree);
    return std::nullopt;
}

bool hasFormula(const model::Cell& cell) { return cell.formula && !cell.formula->empty(); }

bool holdsValue(const model::Cell& cell) { return !std::holds_alternative<std::monostate>(cell.value); }

}  // namespace

std::vector<FormulaPosition> formulaPositions(const model::Sheet& sheet) {
    std::vector<FormulaPosition> positions;
    positions.reserve(sheet.cells.size());  // a bound: the pages past the formulas stay untouched
    for (const auto& [position, cell] : sheet.cells) {
        if (hasFormula(cell)) positions.push_back({position, &cell});
    }
    const auto byPosition = [](const FormulaPosition& a, const FormulaPosition& b) { return a.position < b.position; };
    // Cells come in the order they were stored, usually row by row already.
    if (!std::is_sorted(positions.begin(), positions.end(), byPosition)) {
        std::sort(positions.begin(), positions.end(), byPosition);
    }
    return positions;
}

Engine::Engine(model::Workbook& workbook) : Engine(workbook, nullptr) {}

Engine::Engine(model::Workbook& workbook, const FunctionRegistry& functions) : Engine(workbook, &functions) {}

Engine::Engine(model::Workbook& workbook, const FunctionRegistry* functions)
    : workbook(&workbook), functions(functions), clock(model::systemClock()) {
    indexAll();
}

void Engine::setClock(std::function<core::LocalTime()> newClock) {
    clock = newClock ? std::move(newClock) : model::systemClock();
}

void Engine::indexAll() {
    // The graph and the volatile cells are built again whole rather than
    // emptied sheet by sheet. The trees are replaced sheet by sheet, so one
    // still used by a later sheet is found by its shape and kept.
    graph = DependencyGraph{};
    volatileCells.clear();
    keptCells.clear();
    formulaCache.eraseSheetsIf([this](std::string_view sheetId) { return workbook->sheetById(sheetId) == nullptr; });
    std::vector<FormulaTemplate*> above;
    for (const auto& sheet : workbook->ownedSheets) {
        formulaCache.eraseSheet(sheet->id);
        registerSheet(*sheet, above);
    }
}

void Engine::indexSheet(std::string_view sheetId) {
    const model::Sheet* sheet = workbook->sheetById(sheetId);
    if (!sheet) return;
    graph.removeSheet(sheetId);
    formulaCache.eraseSheet(sheetId);
    const auto onSheet = [sheetId](const CellKey& key) { return key.sheetId == sheetId; };
    std::erase_if(volatileCells, onSheet);
    std::erase_if(keptCells, onSheet);
    std::vector<FormulaTemplate*> above;
    registerSheet(*sheet, above);
}

void Engine::registerSheet(const model::Sheet& sheet, std::vector<FormulaTemplate*>& above) {
    const std::vector<FormulaPosition> positions = formulaPositions(sheet);
    graph.reserve(positions.size());
    // Copied formulas are recognised by their tokens and share the tree parsed for the first of them.
    FormulaShape shape(FormulaLocale::Spanish);
    std::vector<SheetRange> precedents;
    std::optional<NameEvaluability> names;
    for (const auto& [position, cell] : positions) {
        CellKey key{sheet.id, position.row, position.col};
        // A value read with a formula that cannot be evaluated here is the
        // best this cell can show: it stays, and the graph never reaches it.
        const auto keepIfStored = [this, &key, cell = cell] {
            if (holdsValue(*cell)) keptCells.insert(std::move(key));
        };
        if (!shape.read(formulaBody(*cell->formula), position.row, position.col)) {
            keepIfStored();
            continue;
        }
        const auto column = static_cast<std::size_t>(position.col);
        if (column >= above.size()) above.resize(column + 1);
        FormulaTemplate*& shared = above[column];
        if (!shared || !formulaCache.hasShape(*shared, shape.key())) shared = formulaCache.findShape(shape.key());
        if (shared) {
            formulaCache.share(key, *shared);
        } else {
            auto parsed = parseTokens(shape.tokens(), FormulaLocale::Spanish);
            auto* tree = std::get_if<Node>(&parsed);
            if (!tree) {
                keepIfStored();
                continue;
            }
            shared = &formulaCache.putShaped(key, std::move(*tree), shape.key());
        }
        if (holdsValue(*cell) && !isEvaluable(*shared, sheet, names)) {
            keptCells.insert(std::move(key));
            continue;
        }
        registerShared(key, *shared, sheet, precedents);
    }
    // Emptied by the formulas' columns, so that a sheet costs its formulas and
    // not its widest column; the next sheet's templates may free these.
    for (const auto& [position, cell] : positions) {
        const auto column = static_cast<std::size_t>(position.col);
        if (column < above.size()) above[column] = nullptr;
    }
}

void Engine::registerFormula(const CellKey& key, Node tree, const model::Sheet& sheet) {
    std::vector<SheetRange> precedents;
    registerShared(key, formulaCache.put(key, std::move(tree)), sheet, precedents);
}

void Engine::registerShared(const CellKey& key, FormulaTemplate& shared, const model::Sheet& sheet,
                            std::vector<SheetRange>& precedents) {
    precedents.clear();
    appendPrecedents(precedents, *workbook, sheet, shared.references, shared.shiftAt(key.row, key.col), shared.tree,
                     shared.usesNames);
    graph.setPrecedents(key, precedents);
    // The tree is the cell's own but for its references, which volatility does not read.
    bool isVolatile = false;
    if (shared.usesNames) {
        isVolatile = isVolatileFormula(shared.tree, sheet);
    } else {
        if (!shared.volatileWithoutNames) shared.volatileWithoutNames = isVolatileFormula(shared.tree, sheet);
        isVolatile = *shared.volatileWithoutNames;
    }
    if (isVolatile) volatileCells.insert(key);
}

bool Engine::isEvaluable(FormulaTemplate& shared, const model::Sheet& sheet,
                         std::optional<NameEvaluability>& names) const {
    if (!shared.evaluability) shared.evaluability = treeEvaluability(shared.tree, registry());
    switch (*shared.evaluability) {
        case TreeEvaluability::Evaluable: break;
        case TreeEvaluability::UnknownFunction: return false;
        case TreeEvaluability::SheetsToCheck:
            if (!namesOnlySheetsOf(shared.tree, *workbook)) return false;
            break;
    }
    if (!shared.usesNames) return true;
    if (!names) names.emplace(*workbook, sheet, registry());
    return names->reachesOnlyEvaluable(shared.tree);
}

const FunctionRegistry& Engine::registry() const { return functions ? *functions : FunctionRegistry::instance(); }

std::vector<SheetRange> Engine::collectPrecedents(const Node& tree, const model::Sheet& sheet) const {
    std::vector<SheetRange> result;
    appendPrecedents(result, *workbook, sheet, referenceNodes(tree), {}, tree, containsName(tree));
    return result;
}

bool Engine::isVolatileFormula(const Node& tree, const model::Sheet& sheet) const {
    // Each name is followed once, at the shallowest depth it is met at.
    std::unordered_map<std::string, std::int32_t> namesSeen;
    std::optional<std::deque<Node>> definitions;  // stable addresses for the stack's pointers; made on the first name
    // Kept from call to call: registering a sheet asks this of every distinct formula.
    thread_local std::vector<std::pair<const Node*, std::int32_t>> stack;
    stack.assign(1, {&tree, 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Call &&
            (isVolatileFunctionName(node->text()) || registry().isVolatile(node->text()))) {
            return true;
        }
        if (node->kind == NodeKind::Name && depth != kMaxNameDepth) {
            const auto seen = namesSeen.find(node->text());
            if (seen == namesSeen.end() || seen->second > depth) {
                namesSeen[node->text()] = depth;
                const auto definition = resolveDefinedName(workbook, &sheet, node->text());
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
    keptCells.erase(key);
}

std::optional<CachedFormula> Engine::cachedFormula(std::string_view sheetId, std::int32_t row,
                                                   std::int32_t col) const {
    return formulaCache.find({std::string(sheetId), row, col});
}

bool Engine::isVolatileCell(std::string_view sheetId, std::int32_t row, std::int32_t col) const {
    return volatileCells.contains({std::string(sheetId), row, col});
}

bool Engine::keepsStoredValue(std::string_view sheetId, std::int32_t row, std::int32_t col) const {
    return !keptCells.empty() && keptCells.contains({std::string(sheetId), row, col});
}

model::CellAddress Engine::parseAddress(std::string_view text) {
    auto parsed = model::parseCellAddressChecked(text);
    if (auto* address = std::get_if<model::CellAddress>(&parsed)) return *address;
    throw std::invalid_argument("Engine: invalid cell address '" + std::string(text) + "'");
}

}  // namespace lumicel::formula
