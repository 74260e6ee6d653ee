#pragma once

// Names that must differ ignoring case (table names across an export, column
// names within a table): a taken name gets the first free numeric suffix.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace lumicel::io::xlsx {

class UniqueNames {
public:
    void claim(std::string_view name);
    // The name itself when free, else base + separator + 2, 3, ...; claimed.
    std::string claimUnique(const std::string& name, std::string_view separator);

private:
    std::unordered_set<std::string> keys;
    // Per key of a base, the next suffix to try, so repeated bases stay linear.
    std::unordered_map<std::string, long long> nextSuffix;
};

}  // namespace lumicel::io::xlsx
