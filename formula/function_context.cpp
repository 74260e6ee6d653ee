/*
 * Supplies the default behaviour of the evaluation context and turns stored cells and sheet names
 * into what formulas work with. The defaults for names and column shortcuts answer with no value,
 * so a context overrides just those it can serve. Random numbers come from an engine kept in each
 * context and seeded on first use.
 */
#include "formula/function_context.h"

#include "core/unicode.h"
#include "formula/function_registry.h"
#include "model/model_dates.h"

namespace lumicel::formula {

std::optional<Value> FunctionContext::evaluateName(std::string_view) { return std::nullopt; }

const FunctionRegistry& FunctionContext::functions() const { return FunctionRegistry::instance(); }

std::function<core::LocalTime()> FunctionContext::clock() const { return model::systemClock(); }

double FunctionContext::random() {
    if (!randomEngine) {
        std::random_device device("default");
        // Two 32-bit draws fill the high and low halves of the seed.
        const std::uint64_t a = device();
        const std::uint64_t b = device();
        randomEngine.emplace((a << 32) ^ b);
    }
    constexpr double kLargestBelowOne = 0.9999999999999999;
    const double x = static_cast<double>((*randomEngine)()) * 0x1p-64;
    // Converting the largest 64-bit integers to double rounds them up to 2^64, which scales to
    // exactly 1.0. The cap keeps the result below 1.
    return x < 1.0 ? x : kLargestBelowOne;
}

std::optional<NameDefinition> FunctionContext::resolveName(std::string_view) const { return std::nullopt; }

std::optional<Value> FunctionContext::columnCriterionCount(std::string_view, const RangeArea&, const Value&) {
    return std::nullopt;
}

std::optional<Value> FunctionContext::columnAggregate(ColumnAggregate, std::string_view, const RangeArea&) {
    return std::nullopt;
}

Value valueFromCell(const model::Cell* cell) {
    if (!cell || std::holds_alternative<std::monostate>(cell->value)) return Blank{};
    // Must come before the plain text case, or a stored error would turn into a string. Error text
    // that cannot be parsed becomes ErrorCode::Value.
    if (cell->kind == model::CellKind::Error) {
        const auto* text = std::get_if<model::Text>(&cell->value);
        if (text) {
            if (const auto code = parseErrorCode(*text)) return *code;
        }
        return ErrorCode::Value;
    }
    if (const auto* d = std::get_if<double>(&cell->value)) return *d;
    if (const auto* text = std::get_if<model::Text>(&cell->value)) return text->str();
    return std::get<bool>(cell->value);
}

std::optional<std::size_t> sheetNumber(const FunctionContext& context, std::string_view name) {
    const std::u32string wanted = core::toUpper(std::u32string_view(core::utf8ToUtf32(name)));
    const std::vector<std::string> names = context.sheetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (core::toUpper(std::u32string_view(core::utf8ToUtf32(names[i]))) == wanted) return i + 1;
    }
    return std::nullopt;
}

std::size_t currentSheetNumber(const FunctionContext& context) {
    // Falls back to 1 when the current sheet is not in the list.
    return sheetNumber(context, context.currentSheetName()).value_or(1);
}

}  // namespace lumicel::formula
