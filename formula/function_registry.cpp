/*
 * Maps function names to handlers and runs them for formulas. The registrars fill one registry on
 * first use. A call then translates the name, looks it up among functions and after that among
 * aliases, runs the handler and turns most failures into error values the cell can show. Names
 * pass through normalizeFunctionName on their way in, so both maps share one spelling of keys.
 */
#include "formula/function_registry.h"

#include <algorithm>
#include <array>
#include <new>

#include "formula/error_signal.h"
#include "formula/function_context.h"
#include "formula/function_names.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

// Byte order; the binary search depends on it.
constexpr std::array<std::string_view, 6> kVolatileNames{"INDIRECT", "NOW", "OFFSET", "RAND", "RANDBETWEEN", "TODAY"};

// If two registrars use the same name, the later call wins, because registration replaces.
FunctionRegistry buildRegistry() {
    FunctionRegistry registry;
    registerMathFunctions(registry);
    registerScientificFunctions(registry);
    registerConditionalFunctions(registry);
    registerLogicalFunctions(registry);
    registerTextFunctions(registry);
    registerTextConversionFunctions(registry);
    registerDateTimeFunctions(registry);
    registerCalendarFunctions(registry);
    registerLookupFunctions(registry);
    registerReferenceFunctions(registry);
    registerStatisticalFunctions(registry);
    registerOrderStatisticsFunctions(registry);
    registerFinancialFunctions(registry);
    registerInformationFunctions(registry);
    registerExtraFunctions(registry);
    registerMiscFunctions(registry);
    return registry;
}

}  // namespace

// A negative maxArgs means no upper limit. Both signs are tested before the casts, since a
// negative bound cast to unsigned would become huge. With bounds 1 and 3, counts 0 and 4 are
// refused.
bool FunctionSpec::acceptsArgCount(std::uint64_t count) const {
    if (minArgs > 0 && count < static_cast<std::uint64_t>(minArgs)) return false;
    return maxArgs < 0 || count <= static_cast<std::uint64_t>(maxArgs);
}

// The local static is built once, even when threads race for the first call, and is const from
// then on.
const FunctionRegistry& FunctionRegistry::instance() {
    static const FunctionRegistry registry = buildRegistry();
    return registry;
}

// The volatile table can only add the flag: passing false for NOW still stores true. Registering a
// name again replaces bounds, flag and handler together.
void FunctionRegistry::registerFunction(std::string_view name, std::int32_t minArgs, std::int32_t maxArgs,
                                        FunctionHandler handler, bool isVolatile) {
    std::string normalized = normalizeFunctionName(name);
    const bool volatileFlag = isVolatile || isVolatileFunctionName(normalized);
    FunctionSpec spec{normalized, minArgs, maxArgs, volatileFlag, handler};
    functions.insert_or_assign(std::move(normalized), std::move(spec));
}

void FunctionRegistry::registerAlias(std::string_view alias, std::string_view canonicalName) {
    aliases.insert_or_assign(normalizeFunctionName(alias), normalizeFunctionName(canonicalName));
}

// An alias is followed for one step only, so its target must be a function name and not another
// alias. The target is looked up here rather than at registration, so an alias may be registered
// before its function.
const FunctionSpec* FunctionRegistry::find(std::string_view name) const {
    const std::string english = toEnglishFunctionName(name);
    if (const auto it = functions.find(english); it != functions.end()) return &it->second;
    const auto alias = aliases.find(english);
    if (alias == aliases.end()) return nullptr;
    const auto target = functions.find(alias->second);
    return target == functions.end() ? nullptr : &target->second;
}

bool FunctionRegistry::isVolatile(std::string_view name) const {
    const FunctionSpec* spec = find(name);
    return spec && spec->isVolatile;
}

// The argument count is not compared with the bounds of the spec here; acceptsArgCount answers
// that separately.
Value FunctionRegistry::invoke(const FunctionSpec& spec, const Value* args, std::uint64_t count,
                               FunctionContext& context) const {
    if (!spec.handler) return ErrorCode::Name;
    try {
        Value result = spec.handler(args, count, context);
        // Omitted marks a missing argument and must not escape as a result.
        if (std::holds_alternative<Omitted>(result)) return ErrorCode::Value;
        return result;
    } catch (const ErrorSignal& signal) {
        return signal.code;
    } catch (const PendingRead&) {
        // Needs its own clause ahead of the catch-all, which would turn it into a Value error.
        throw;
    } catch (const std::bad_alloc&) {
        throw;  // out of memory ends the command; it is no value of the cell
    } catch (...) {
        return ErrorCode::Value;
    }
}

Value FunctionRegistry::call(std::string_view name, const Value* args, std::uint64_t count,
                             FunctionContext& context) const {
    const FunctionSpec* spec = find(name);
    if (!spec) return ErrorCode::Name;
    return invoke(*spec, args, count, context);
}

std::vector<std::string> FunctionRegistry::functionNames() const {
    std::vector<std::string> names;
    names.reserve(functions.size());
    for (const auto& [name, spec] : functions) names.push_back(name);
    return names;
}

std::vector<std::string> FunctionRegistry::aliasNames() const {
    std::vector<std::string> names;
    names.reserve(aliases.size());
    for (const auto& [alias, target] : aliases) names.push_back(alias);
    return names;
}

// Reads the stored flags, so functions registered as volatile appear beside those of the table, in
// key order.
std::vector<std::string> FunctionRegistry::volatileFunctionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, spec] : functions) {
        if (spec.isVolatile) names.push_back(name);
    }
    return names;
}

// Compares bytes exactly, so the name must already be normalized. The end check covers names
// sorting after TODAY.
bool isVolatileFunctionName(std::string_view normalizedName) {
    const auto it = std::lower_bound(kVolatileNames.begin(), kVolatileNames.end(), normalizedName);
    return it != kVolatileNames.end() && *it == normalizedName;
}

std::span<const std::string_view> volatileFunctionNameTable() { return kVolatileNames; }

}  // namespace lumicel::formula
