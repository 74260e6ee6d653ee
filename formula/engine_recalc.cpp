#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/reserve.h"
#include "formula/column_prefixes.h"
#include "formula/engine.h"
#include "formula/evaluator.h"
#include "formula/flat_cell_map.h"
#include "formula/parser.h"
#include "formula/range_cache.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

constexpr std::string_view kCellsChanged = "cells:changed";
// How many cells of the order ahead a cell's table place is loaded.
constexpr std::uint32_t kLookAhead = 8;

bool holdsFormula(const model::Cell* cell) { return cell && cell->formula && !cell->formula->empty(); }

// A fresh state for the next formula; most formulas use no names, so the
// common case costs a few comparisons.
void clearNames(NameEvaluationState& names) {
    if (names.chain.empty() && names.memo.empty() && names.expansions == 0) return;
    names = NameEvaluationState{};
}

std::vector<std::string> addressTexts(const std::vector<model::CellKey>& cells) {
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    for (const model::CellKey& cell : cells) texts.push_back(cellAddressText(cell.row, cell.col));
    return texts;
}

// Each address once, at its first occurrence. The seen set views the
// texts in place, so none is moved before every one has been looked at.
std::vector<std::string> firstOccurrences(std::vector<std::string> addresses) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(addresses.size());
    std::vector<bool> first(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) first[i] = seen.insert(addresses[i]).second;
    std::vector<std::string> unique;
    unique.reserve(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (first[i]) unique.push_back(std::move(addresses[i]));
    }
    return unique;
}

// Appends one sheet's unique addresses to the result, prefixed by the sheet
// id unless it is the current sheet, and announces them.
void reportSheet(std::vector<std::string>& result, model::EventBus* bus, const std::string& sheetId, bool current,
                 std::vector<std::string> unique) {
    const bool announced = bus && bus->delivers(kCellsChanged);
    if (current && !announced && result.empty()) {
        // The usual case, one sheet and nobody listening: the texts become the result as they are.
        result = std::move(unique);
        return;
    }
    core::reserveGrowing(result, result.size() + unique.size());
    if (!current) {
        for (const std::string& address : unique) result.push_back(sheetId + "!" + address);
    } else if (announced) {
        result.insert(result.end(), unique.begin(), unique.end());
    } else {
        std::move(unique.begin(), unique.end(), std::back_inserter(result));
    }
    if (announced) bus->emitCellsChanged(sheetId, std::move(unique));
}

// The sheet's formula cells, by row, then column. Cells are stored in the
// order they were written, which is usually that order already.
void appendFormulaCells(const model::Sheet& sheet, std::vector<SheetCells>& runs) {
    std::vector<model::CellKey> positions;
    positions.reserve(sheet.cells.size());
    for (const auto& [position, cell] : sheet.cells) {
        if (holdsFormula(&cell)) positions.push_back(position);
    }
    if (positions.empty()) return;
    if (!std::is_sorted(positions.begin(), positions.end())) std::sort(positions.begin(), positions.end());
    runs.push_back({sheet.id, std::move(positions)});
}

// The touched cells grouped by the order's sheet numbers, in the order each
// sheet was first reached.
class TouchedGroups {
public:
    // Most recalculations reach one sheet: its group gets room for every cell.
    explicit TouchedGroups(const RecalcOrder& order)
        : order(order), groupOfSheet(order.sheetIds.size(), kNoGroup) {}

    std::vector<model::CellKey>& on(std::uint32_t sheet) {
        std::uint32_t& group = groupOfSheet[sheet];
        if (group == kNoGroup) {
            group = static_cast<std::uint32_t>(groups.size());
            groups.push_back({order.sheetIds[sheet], {}});
            if (groups.size() == 1) groups.back().cells.reserve(order.order.size());
        }
        return groups[group].cells;
    }
    std::vector<SheetCells> take() { return std::move(groups); }

private:
    static constexpr std::uint32_t kNoGroup = ~std::uint32_t{0};
    const RecalcOrder& order;
    std::vector<std::uint32_t> groupOfSheet;
    std::vector<SheetCells> groups;
};

}  // namespace

// One context serves every cell: it is moved to each cell in turn, so the
// hooks are not copied per cell. The clock is read through the engine, so
// a clock set while the recalculation runs is seen as before. The engine
// points at the recalculation while it exists.
//
// Reads through INDIRECT and OFFSET are not in the graph, so they can reach
// a formula that comes later in the order; such a cell is computed first
// (on an explicit stack), and the reading formula is evaluated again.
struct Engine::Recalculation final : PendingCells {
    Recalculation(Engine& engine, const RecalcOrder* order)
        : engine(engine), order(order), context(engine.workbook, nullptr, 0, 0) {
        context.clockHook = [&engine] { return engine.clock(); };
        if (engine.random) context.randomHook = engine.random;
        context.registry = engine.functions;
        context.rangeCache = &cache;
        context.prefixes = &prefixes;
        if (order) {
            context.pending = this;
            // Evaluation adds or removes no sheet.
            sheets.reserve(order->sheetIds.size());
            for (const std::string& id : order->sheetIds) sheets.push_back(engine.workbook->sheetById(id));
        }
        engine.running = this;
    }
    ~Recalculation() { engine.running = nullptr; }
    Recalculation(const Recalculation&) = delete;
    Recalculation& operator=(const Recalculation&) = delete;

    enum class State : char { Waiting, InProgress, Done };

    void beforeDynamicRead(const model::Sheet& sheet, const model::CellRange& cells) override {
        if (state.empty()) findPositions();
        const auto found = positions.find(&sheet);
        if (found == positions.end()) return;
        const FlatCellMap<std::uint32_t>& onSheet = found->second;
        needed.clear();
        const auto consider = [&](std::uint32_t at) {
            if (at > current && state[at] == State::Waiting) needed.push_back(at);
        };
        const model::CellRange r = cells.normalized();
        if (positionCount(r) <= onSheet.size()) {
            for (std::int32_t row = r.row1; row <= r.row2; ++row) {
                for (std::int32_t col = r.col1; col <= r.col2; ++col) {
                    if (const std::uint32_t* at = onSheet.find({0, row, col})) consider(*at);
                }
            }
        } else {
            onSheet.forEach([&](const PackedCellKey& key, std::uint32_t at) {
                if (key.row >= r.row1 && key.row <= r.row2 && key.col >= r.col1 && key.col <= r.col2) consider(at);
            });
        }
        if (needed.empty()) return;
        std::sort(needed.begin(), needed.end());
        throw PendingRead{};
    }

    model::Sheet* sheetOf(std::uint32_t sheet) const { return sheets[sheet]; }

    // The key of the cell at that position of the order, valid until the next call.
    const CellKey& keyAt(std::uint32_t at) {
        const PackedCellKey& packed = order->order[at];
        if (packed.sheet != keySheet || key.sheetId.empty()) {
            key.sheetId = order->sheetIds[packed.sheet];
            keySheet = packed.sheet;
        }
        key.row = packed.row;
        key.col = packed.col;
        return key;
    }

    // Each cell is a random place in its sheet's table; the order is known,
    // so the place of a later cell is loaded while this one is computed.
    void prefetchCell(std::uint32_t at) const {
        if (at >= order->order.size()) return;
        const PackedCellKey& key = order->order[at];
        if (const model::Sheet* sheet = sheetOf(key.sheet)) sheet->cells.prefetch({key.row, key.col});
    }

    // The order position of every formula cell of the order, by sheet.
    void findPositions() {
        state.assign(order->order.size(), State::Waiting);
        for (std::uint32_t at = 0; at < order->order.size(); ++at) {
            const PackedCellKey& key = order->order[at];
            const model::Sheet* sheet = sheetOf(key.sheet);
            if (sheet && holdsFormula(sheet->findCell(key.row, key.col))) positions[sheet][{0, key.row, key.col}] = at;
        }
    }

    static std::uint64_t positionCount(const model::CellRange& r) {
        return static_cast<std::uint64_t>(std::int64_t{r.row2} - r.row1 + 1) *
               static_cast<std::uint64_t>(std::int64_t{r.col2} - r.col1 + 1);
    }

    Engine& engine;
    const RecalcOrder* order;
    RangeCache cache;
    ColumnPrefixes prefixes;
    WorkbookContext context;
    std::uint32_t current = 0;
    std::unordered_map<const model::Sheet*, FlatCellMap<std::uint32_t>> positions;
    std::vector<State> state;  // empty until a dynamic read
    std::vector<std::uint32_t> needed;
    std::vector<model::Sheet*> sheets;  // by the order's sheet number
    CellKey key;
    std::uint32_t keySheet = 0;
};

model::CellPatch makeErrorCellValue(ErrorCode code) {
    model::CellPatch patch;
    patch.kind = model::CellKind::Error;
    patch.value = std::string(errorText(code));
    return patch;
}

std::vector<SheetChanges> Engine::recalculate(const std::vector<CellKey>& changed) {
    std::vector<SheetCells> runs;
    appendSheetRuns(changed, runs);
    std::vector<SheetChanges> groups;
    for (SheetCells& touched : recalculateTouched(std::move(runs))) {
        groups.push_back({std::move(touched.sheetId), addressTexts(touched.cells)});
    }
    return groups;
}

std::vector<SheetCells> Engine::recalculateTouched(std::vector<SheetCells> changed) {
    std::vector<SheetCells> start;
    if (volatileCells.empty()) {
        start = std::move(changed);
    } else {
        std::vector<CellKey> volatiles(volatileCells.begin(), volatileCells.end());
        std::sort(volatiles.begin(), volatiles.end());
        appendSheetRuns(volatiles, start);
        start.insert(start.end(), std::make_move_iterator(changed.begin()), std::make_move_iterator(changed.end()));
    }
    const RecalcOrder order = graph.recalculationOrder(start);
    Recalculation run(*this, &order);
    TouchedGroups touched(order);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t at = 0; at < order.order.size(); ++at) {
        run.prefetchCell(at + kLookAhead);
        const PackedCellKey& key = order.order[at];
        if (!run.sheetOf(key.sheet)) continue;
        run.current = at;
        if (run.state.empty() || run.state[at] != Recalculation::State::Done) {
            stack.assign(1, at);
            while (!stack.empty()) {
                const std::uint32_t next = stack.back();
                if (!run.state.empty()) {
                    // A cell asked for twice was computed the first time.
                    if (run.state[next] == Recalculation::State::Done) {
                        stack.pop_back();
                        continue;
                    }
                    run.state[next] = Recalculation::State::InProgress;
                }
                // A cell computed ahead of its turn may find even the cells
                // it reads directly not computed yet.
                const std::uint32_t ahead = next != at ? 1 : 0;
                run.context.dynamicReads += ahead;
                try {
                    computeAt(run, next);
                    run.context.dynamicReads -= ahead;
                } catch (const PendingRead&) {
                    run.context.dynamicReads -= ahead;
                    stack.insert(stack.end(), run.needed.rbegin(), run.needed.rend());
                    continue;
                }
                if (!run.state.empty()) run.state[next] = Recalculation::State::Done;
                stack.pop_back();
            }
        }
        touched.on(key.sheet).push_back({key.row, key.col});
    }
    return touched.take();
}

// Computes the cell at that position of the order, or marks it when it is on a cycle.
void Engine::computeAt(Recalculation& run, std::uint32_t at) {
    const PackedCellKey& packed = run.order->order[at];
    model::Sheet* sheet = run.sheetOf(packed.sheet);
    if (!sheet) return;
    const auto found = sheet->cells.find(model::CellKey{packed.row, packed.col});
    model::Cell* cell = found == sheet->cells.end() ? nullptr : &found->second;
    if (!holdsFormula(cell)) return;
    const CellKey& key = run.keyAt(at);
    // Only cells that still hold a formula are marked: an edit the engine
    // did not see may have put a constant there.
    if (!run.order->cycles.empty() && run.order->cycles.contains(key)) {
        writeComputed(*sheet, *cell, key, {model::CellKind::Error, std::string(errorText(ErrorCode::Circular))});
    } else {
        // Evaluation only reads the workbook, so the cell stays where it is.
        writeComputed(*sheet, *cell, key, computeCell(run, *sheet, key, *cell));
    }
}

void Engine::evaluateCell(model::Sheet& sheet, const CellKey& key, const model::Cell& cell) {
    std::optional<Recalculation> own;
    Recalculation& run = running ? *running : own.emplace(*this, nullptr);
    ComputedCell computed = computeCell(run, sheet, key, cell);
    writeComputed(sheet, sheet.cells[model::Sheet::cellKey(key.row, key.col)], key, std::move(computed));
}

Engine::ComputedCell Engine::computeCell(Recalculation& run, const model::Sheet& sheet, const CellKey& key,
                                         const model::Cell& cell) {
    if (!keptCells.empty() && keptCells.contains(key)) return {cell.kind, cell.value};
    auto cached = formulaCache.find(key);
    if (!cached) {
        std::string_view text = *cell.formula;
        if (!text.empty() && text[0] == '=') text.remove_prefix(1);
        auto parsed = parseFormula(text, FormulaLocale::Spanish);
        auto* tree = std::get_if<Node>(&parsed);
        if (!tree) return {model::CellKind::Error, std::string(errorText(ErrorCode::Name))};
        formulaCache.put(key, std::move(*tree));
        cached = formulaCache.find(key);
    }
    WorkbookContext& context = run.context;
    context.sheet = &sheet;
    context.row = key.row;
    context.col = key.col;
    clearNames(context.names);
    Value value;
    try {
        value = evaluateFormula(*cached->tree, context, cached->shift);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        value = ErrorCode::Value;
    }
    ComputedValue computed = toComputedCellValue(value);
    switch (computed.kind) {
        case ComputedKind::Number: return {model::CellKind::Number, computed.number};
        case ComputedKind::Text: return {model::CellKind::String, std::move(computed.text)};
        case ComputedKind::Boolean: return {model::CellKind::Boolean, computed.boolean};
        case ComputedKind::Error: break;
    }
    return {model::CellKind::Error, std::string(errorText(computed.error))};
}

// The kind and value only, as a patch of both would: formula and style stay.
void Engine::writeComputed(model::Sheet& sheet, model::Cell& cell, const CellKey& key, ComputedCell computed) {
    const model::CellKey position = model::Sheet::cellKey(key.row, key.col);
    cell.kind = computed.kind;
    cell.value = std::move(computed.value);
    sheet.notifyCellChanged(position);
    if (running) {
        running->cache.cellChanged(&sheet, key.row, key.col);
        running->prefixes.cellChanged(&sheet, key.row, key.col);
    }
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
        reportSheet(result, workbook->bus.get(), group.sheetId, group.sheetId == currentSheetId,
                    firstOccurrences(std::move(group.addresses)));
    }
    return result;
}

std::vector<std::string> Engine::publishTouched(std::vector<SheetCells> touched, std::string_view currentSheetId) {
    std::vector<std::string> result;
    // The order holds each cell once, so no sheet's cells repeat.
    for (SheetCells& sheet : touched) {
        reportSheet(result, workbook->bus.get(), sheet.sheetId, sheet.sheetId == currentSheetId,
                    addressTexts(sheet.cells));
    }
    return result;
}

std::vector<std::string> Engine::recalculateAll() {
    std::vector<SheetCells> changed;
    for (const auto& sheet : workbook->ownedSheets) appendFormulaCells(*sheet, changed);
    const std::string current = workbook->activeSheetId.value_or("");
    return publishTouched(recalculateTouched(std::move(changed)), current);
}

std::vector<std::string> Engine::recalculateCells(std::string_view sheetId, const std::vector<std::string>& addresses) {
    std::vector<SheetCells> changed(1, {std::string(sheetId), {}});
    changed[0].cells.reserve(addresses.size());
    for (const std::string& text : addresses) {
        const model::CellAddress address = parseAddress(text);
        changed[0].cells.push_back({address.row, address.col});
    }
    return publishTouched(recalculateTouched(std::move(changed)), sheetId);
}

}  // namespace lumicel::formula
