/*
 * Stores what is entered into cells and recalculates what depends on it. storeInput sorts the
 * input into formula, value or nothing, and updates the sheet together with the engine's record of
 * the cell, but computes no result. Its callers then recalculate and publish: setCellInput for its
 * one cell, setCellInputs once after the whole batch is stored. A formula that does not parse is
 * kept as text, and the parser's message is returned as the error.
 */
#include "formula/cell_input.h"
#include "formula/engine.h"
#include "formula/parser.h"
#include "model/sheet.h"

namespace lumicel::formula {

std::optional<std::string> Engine::storeInput(model::Sheet& sheet, std::int32_t row, std::int32_t col,
                                              const model::CellValue& input) {
    const CellKey key{sheet.id, row, col};
    const model::Cell* existing = sheet.findCell(row, col);
    // New content never resets the style: each branch below that stores a cell puts this back.
    const std::int32_t style = existing ? existing->style : 0;
    ParsedInput typed = typeInputValue(input, clock);
    forgetCell(key);
    if (typed.kind == InputKind::Formula) {
        auto parsed = parseFormula(std::string_view(typed.formula).substr(1), FormulaLocale::Spanish);
        if (auto* tree = std::get_if<Node>(&parsed)) {
            model::Cell cell;
            // Only a starting kind: the cell has no value yet, and the recalculation that follows
            // writes the computed kind and value.
            cell.kind = model::CellKind::Number;
            cell.formula = typed.formula;
            cell.style = style;
            sheet.setCell(row, col, std::move(cell));
            // Must be worked out before the tree is moved into registerFormula on the next line.
            const auto format = impliedNumberFormat(*tree);
            registerFormula(key, std::move(*tree), sheet);
            if (format) applyNumberFormatIfGeneral(sheet, row, col, *format);
            return std::nullopt;
        }
        // The cell is plain text from now on, so the dependencies of a formula that stood here
        // before must go.
        graph.removeCell(key);
        sheet.setCell(row, col, model::Cell::makeString(typed.formula, style));
        return std::get<std::string>(parsed);
    }
    graph.removeCell(key);
    if (typed.kind == InputKind::Value) {
        model::Cell cell;
        cell.kind = typed.cellKind;
        cell.value = std::move(typed.value);
        cell.style = style;
        sheet.setCell(row, col, std::move(cell));
        if (typed.numberFormat) applyNumberFormatIfGeneral(sheet, row, col, *typed.numberFormat);
        return std::nullopt;
    }
    // Clearing a cell that does not exist creates nothing. An existing one is erased only with
    // style 0; otherwise an empty cell stays to carry the style.
    if (existing) {
        if (style != 0) {
            model::Cell styled;  // keeps the style; String, as a styled empty cell is stored
            styled.kind = model::CellKind::String;
            styled.style = style;
            sheet.setCell(row, col, std::move(styled));
        } else {
            sheet.eraseCell(row, col);
        }
    }
    return std::nullopt;
}

CellInputResult Engine::setCellInput(model::Sheet& sheet, std::int32_t row, std::int32_t col,
                                     const model::CellValue& input) {
    CellInputResult result;
    result.error = storeInput(sheet, row, col, input);
    auto groups = recalculate({CellKey{sheet.id, row, col}});
    // The cell's own address is passed along so that it is reported even if the recalculation did
    // not list it; publishChanges adds it only when missing.
    result.changed = publishChanges(std::move(groups), sheet.id, cellAddressText(row, col));
    if (const model::Cell* cell = sheet.findCell(row, col)) result.cell = *cell;
    return result;
}

CellInputResult Engine::setCellInputAt(model::Sheet& sheet, std::string_view address, const model::CellValue& input) {
    const model::CellAddress parsed = parseAddress(address);
    return setCellInput(sheet, parsed.row, parsed.col, input);
}

CellInputResult Engine::clearCellAt(model::Sheet& sheet, std::string_view address) {
    return setCellInputAt(sheet, address, model::CellValue{});
}

CellInputBatchResult Engine::setCellInputs(model::Sheet& sheet,
                                           const std::vector<std::pair<std::string, model::CellValue>>& inputs) {
    // Every address is checked before anything is stored, so a bad one leaves the sheet untouched.
    std::vector<model::CellAddress> addresses;
    addresses.reserve(inputs.size());
    for (const auto& [text, input] : inputs) addresses.push_back(parseAddress(text));
    CellInputBatchResult result;
    std::vector<CellKey> changed;
    changed.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const model::CellAddress& address = addresses[i];
        if (auto message = storeInput(sheet, address.row, address.col, inputs[i].second)) {
            result.errors.push_back({cellAddressText(address.row, address.col), std::move(*message)});
        }
        // Added after a parse error too, because the cell now holds the rejected text and its
        // dependents must see that. As the recalculation waits for the whole batch, a formula may
        // come before the values it reads.
        changed.push_back({sheet.id, address.row, address.col});
    }
    result.changed = publishChanges(recalculate(changed), sheet.id, std::nullopt);
    return result;
}

}  // namespace lumicel::formula
