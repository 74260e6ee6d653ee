/*
 * Turns a stored cell into the text, colour and alignment shown for it. Numbers and dates go
 * through the number format of the cell's style, booleans become Spanish words, and other kinds
 * show the plain text of their value. An alignment from the style is looked up early but applied
 * last, so it wins over the one chosen by kind. The address variant parses the text and then takes
 * the same path.
 */
#include <cmath>

#include "core/number_text.h"
#include "formula/engine.h"
#include "model/numfmt/formatter.h"
#include "model/sheet.h"

namespace lumicel::formula {

namespace {

// A Boolean cell may hold something other than a bool, so the other types get a truth value too:
// 0, NaN, empty text and no value show as FALSO, 2.5 or the text "x" as VERDADERO.
bool booleanShown(const model::CellValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    if (const auto* d = std::get_if<double>(&value)) return *d != 0 && !std::isnan(*d);
    if (const auto* t = std::get_if<model::Text>(&value)) return !t->empty();
    return false;
}

}  // namespace

std::string cellValueText(const model::CellValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return core::numberToString(*d);
    if (const auto* t = std::get_if<model::Text>(&value)) return t->str();
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return "null";
}

CellDisplay Engine::displayText(const model::Sheet& sheet, std::int32_t row, std::int32_t col) const {
    CellDisplay display;
    const model::Cell* cell = sheet.findCell(row, col);
    // A cell without a value leaves here with the default display, so an alignment set in its
    // style has no effect yet.
    if (!cell || std::holds_alternative<std::monostate>(cell->value)) return display;
    const core::Json& style = sheet.styleAt(row, col);
    const core::Json* format = style.find("numFmt");
    const std::string code = format && format->isString() ? format->asString() : "General";
    std::optional<std::string> alignOverride;
    if (const core::Json* align = style.find("align"); align && align->isObject()) {
        const core::Json* h = align->find("h");
        // An alignment of general counts as none, which leaves the choice to the cell's kind.
        if (h && h->isString() && !h->asString().empty() && h->asString() != "general") alignOverride = h->asString();
    }
    switch (cell->kind) {
        case model::CellKind::Number:
        case model::CellKind::Date:
            if (const auto* d = std::get_if<double>(&cell->value)) {
                auto formatted = model::numfmt::formatNumber(*d, code, model::numfmt::esES());
                display.text = std::move(formatted.text);
                display.color = formatted.color;
            } else {
                display.text = cellValueText(cell->value);
            }
            display.align = "right";
            break;
        case model::CellKind::Boolean:
            display.text = booleanShown(cell->value) ? "VERDADERO" : "FALSO";
            display.align = "center";
            break;
        case model::CellKind::Error:
            display.text = cellValueText(cell->value);
            display.align = "center";
            break;
        default: display.text = cellValueText(cell->value); break;
    }
    if (alignOverride) display.align = *alignOverride;
    return display;
}

CellDisplay Engine::displayTextAt(const model::Sheet& sheet, std::string_view address) const {
    const model::CellAddress parsed = parseAddress(address);
    return displayText(sheet, parsed.row, parsed.col);
}

}  // namespace lumicel::formula
