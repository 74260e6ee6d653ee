#pragma once

// What typed input is (formula, number, percentage, date, time, boolean or
// text) and the number format it implies, in the Spanish convention.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "formula/node.h"
#include "model/cell.h"
#include "model/model_dates.h"

namespace lumicel::model {
class Sheet;
}

namespace lumicel::formula {

enum class InputKind : std::int32_t { Empty = 0, Formula = 1, Value = 2 };

struct ParsedInput {
    InputKind kind = InputKind::Empty;
    std::string formula;
    model::CellKind cellKind = model::CellKind::String;
    model::CellValue value;
    std::optional<std::string> numberFormat;
};

ParsedInput parseCellInput(std::string_view text, const model::Clock& clock);
ParsedInput typeInputValue(const model::CellValue& input, const model::Clock& clock);
// The date or time format of the formula's leading function, if any.
std::optional<std::string_view> impliedNumberFormat(const Node& root);
bool hasGeneralNumberFormat(const core::Json& style);
void applyNumberFormatIfGeneral(model::Sheet& sheet, std::int32_t row, std::int32_t col, std::string_view code);

}  // namespace lumicel::formula
