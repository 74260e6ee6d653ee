#include <algorithm>
#include <unordered_set>

#include "formula/engine.h"
#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/range_cache.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

model::CellPatch computedPatch(const Value& value) {
    const ComputedValue computed = toComputedCellValue(value);
    model::CellPatch patch;
    switch (computed.kind) {
        case ComputedKind::Number:
            patch.kind = model::CellKind::Number;
            patch.value = computed.number;
            break;
        case ComputedKind::Text:
            patch.kind = model::CellKind::String;
            patch.value = computed.text;
            break;
        case ComputedKind::Boolean:
            patch.kind = model::CellKind::Boolean;
            patch.value = computed.boolean;
            break;
        case ComputedKind::Error: return makeErrorCellValue(computed.error);
    }
    return patch;
}

bool holdsFormula(const model::Cell* cell) { return cell && cell->formula && !cell->formula->empty(); }

// Gives the engine's range cache to the evaluations of one recalculation.
class RangeCacheScope {
public:
    RangeCacheScope(RangeCache*& slot, RangeCache& cache) : slot(slot) { slot = &cache; }
    ~RangeCacheScope() { slot = nullptr; }
    RangeCacheScope(const RangeCacheScope&) = delete;
    RangeCacheScope& operator=(const RangeCacheScope&) = delete;

private:
    RangeCache*& slot;
};

}  // namespace

model::CellPatch makeErrorCellValue(ErrorCode code) {
    model::CellPatch patch;
    patch.kind = model::CellKind::Error;
    patch.value = std::string(errorText(code));
    return patch;
}

void addChangedCell(std::vector<SheetChanges>& groups, const CellKey& key) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const SheetChanges& g) { return g.sheetId == key.sheetId; });
    if (group == groups.end()) {
        groups.push_back({key.sheetId, {}});
        group = groups.end() - 1;
    }
    group->addresses.push_back(cellAddressText(key.row, key.col));
}

std::vector<SheetChanges> Engine::recalculate(const std::vector<CellKey>& changed) {
    std::vector<CellKey> start(volatileCells.begin(), volatileCells.end());
    std::sort(start.begin(), start.end());
    start.insert(start.end(), changed.begin(), changed.end());
    const RecalcOrder order = graph.recalculationOrder(start);
    RangeCache cache;
    const RangeCacheScope scope(rangeCache, cache);
    std::vector<SheetChanges> groups;
    for (const CellKey& key : order.order) {
        model::Sheet* sheet = workbook->sheetById(key.sheetId);
        if (!sheet) continue;
        const model::Cell* cell = sheet->findCell(key.row, key.col);
        // Only cells that still hold a formula are marked: an edit the
        // engine did not see may have put a constant there.
        if (!order.cycles.empty() && order.cycles.contains(key)) {
            if (holdsFormula(cell)) {
                sheet->patchCell(key.row, key.col, makeErrorCellValue(ErrorCode::Circular));
                cache.cellChanged(sheet, key.row, key.col);
            }
        } else if (holdsFormula(cell)) {
            evaluateCell(*sheet, key, *cell);
        }
        addChangedCell(groups, key);
    }
    return groups;
}

void Engine::evaluateCell(model::Sheet& sheet, const CellKey& key, const model::Cell& cell) {
    auto cached = formulaCache.find(key);
    if (!cached) {
        std::string_view text = *cell.formula;
        if (!text.empty() && text[0] == '=') text.remove_prefix(1);
        auto parsed = parseFormula(text, FormulaLocale::Spanish);
        auto* tree = std::get_if<Node>(&parsed);
        if (!tree) {
            sheet.patchCell(key.row, key.col, makeErrorCellValue(ErrorCode::Name));
            if (rangeCache) rangeCache->cellChanged(&sheet, key.row, key.col);
            return;
        }
        formulaCache.put(key, std::move(*tree));
        cached = formulaCache.find(key);
    }
    WorkbookContext context(workbook, &sheet, key.row, key.col);
    if (clock) context.clockHook = clock;
    if (random) context.randomHook = random;
    context.registry = functions;
    context.rangeCache = rangeCache;
    Value value;
    try {
        value = evaluateFormula(*cached->tree, context, cached->shift);
    } catch (const std::exception&) {
        value = ErrorCode::Value;
    }
    sheet.patchCell(key.row, key.col, computedPatch(value));
    if (rangeCache) rangeCache->cellChanged(&sheet, key.row, key.col);
}

std::vector<std::string> Engine::publishChanges(std::vector<SheetChanges> groups, std::string_view currentSheetId,
                                                std::optional<std::string> extraAddress) {
    if (extraAddress) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SheetChanges& g) { return g.sheetId == currentSheetId; });
        if (group == groups.end()) {
            groups.push_back({std::string(currentSheetId), {*extraAddress}});
        } else if (std::find(group->addresses.begin(), group->addresses.end(), *extraAddress) ==
                   group->addresses.end()) {
            group->addresses.push_back(*extraAddress);
        }
    }
    std::vector<std::string> result;
    for (SheetChanges& group : groups) {
        std::unordered_set<std::string_view> seen;
        seen.reserve(group.addresses.size());
        std::vector<std::string> unique;
        unique.reserve(group.addresses.size());
        for (std::string& address : group.addresses) {
            if (seen.insert(address).second) unique.push_back(std::move(address));
        }
        const bool current = group.sheetId == currentSheetId;
        result.reserve(result.size() + unique.size());
        for (const std::string& address : unique) {
            result.push_back(current ? address : group.sheetId + "!" + address);
        }
        if (workbook->bus) workbook->bus->emitCellsChanged(group.sheetId, std::move(unique));
    }
    return result;
}

std::vector<std::string> Engine::recalculateAll() {
    std::vector<CellKey> changed;
    for (const auto& sheet : workbook->ownedSheets) {
        for (const auto& [position, cell] : formulaPositions(*sheet)) changed.push_back({sheet->id, position.row, position.col});
    }
    auto groups = recalculate(changed);
    const std::string current = workbook->activeSheetId.value_or("");
    return publishChanges(std::move(groups), current, std::nullopt);
}

std::vector<std::string> Engine::recalculateCells(std::string_view sheetId, const std::vector<std::string>& addresses) {
    std::vector<CellKey> changed;
    changed.reserve(addresses.size());
    for (const std::string& text : addresses) {
        const model::CellAddress address = parseAddress(text);
        changed.push_back({std::string(sheetId), address.row, address.col});
    }
    return publishChanges(recalculate(changed), sheetId, std::nullopt);
}

}  // namespace lumicel::formula
