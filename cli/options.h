#pragma once

// The words after a command word, sorted into positional arguments, flags
// and value options; the first problem is kept as a text, never thrown.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::cli {

struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // the last repeat wins
    std::set<std::string> flags;
    std::string error;

    bool hasFlag(std::string_view name) const { return flags.count(std::string(name)) > 0; }
};

ParsedArgs parseArgs(const std::string* args, std::size_t count, std::span<const std::string_view> flagNames,
                     std::span<const std::string_view> valueNames);
std::optional<std::string> optionValue(const ParsedArgs& parsed, std::string_view name);

}  // namespace lumicel::cli
