#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formula/value.h"

// Every spreadsheet function, registered once by name with its handler.
namespace lumicel::formula {

class FunctionContext;

using FunctionHandler = Value (*)(const Value* args, std::uint64_t count, FunctionContext& context);

struct FunctionSpec {
    std::string name;
    std::int32_t minArgs = 0;
    std::int32_t maxArgs = -1;
    bool isVolatile = false;
    FunctionHandler handler = nullptr;

    bool acceptsArgCount(std::uint64_t count) const;
};

class FunctionRegistry {
public:
    // Built on first use by the registrars of the function groups.
    static const FunctionRegistry& instance();

    FunctionRegistry() = default;

    void registerFunction(std::string_view name, std::int32_t minArgs, std::int32_t maxArgs,
                          FunctionHandler handler, bool isVolatile = false);
    void registerAlias(std::string_view alias, std::string_view canonicalName);

    // English or Spanish, any case, blanks around allowed; null when unknown.
    const FunctionSpec* find(std::string_view name) const;
    bool isVolatile(std::string_view name) const;
    // Runs the handler; every exception but running out of memory becomes an error value.
    Value invoke(const FunctionSpec& spec, const Value* args, std::uint64_t count,
                 FunctionContext& context) const;
    Value call(std::string_view name, const Value* args, std::uint64_t count, FunctionContext& context) const;

    std::vector<std::string> functionNames() const;
    std::vector<std::string> aliasNames() const;
    std::vector<std::string> volatileFunctionNames() const;

private:
    std::map<std::string, FunctionSpec, std::less<>> functions;
    std::map<std::string, std::string, std::less<>> aliases;
};

bool isVolatileFunctionName(std::string_view normalizedName);
std::span<const std::string_view> volatileFunctionNameTable();

}  // namespace lumicel::formula
