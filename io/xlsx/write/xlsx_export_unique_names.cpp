/*
 * Hands out names by their sheetNameKey, where one set insertion both tests a key and claims it.
 */
#include "io/xlsx/write/xlsx_export_unique_names.h"

#include "model/sheet_name.h"

namespace lumicel::io::xlsx {

void UniqueNames::claim(std::string_view name) { keys.insert(model::sheetNameKey(name)); }

std::string UniqueNames::claimUnique(const std::string& name, std::string_view separator) {
    std::string key = model::sheetNameKey(name);
    if (keys.insert(key).second) return name;
    long long& suffix = nextSuffix[key + '\x1f' + std::string(separator)];
    // A new map entry starts at 0; numbering begins at 2 because the bare name counts as the
    // first.
    if (suffix < 2) suffix = 2;
    for (;; ++suffix) {
        std::string candidate = name + std::string(separator) + std::to_string(suffix);
        if (keys.insert(model::sheetNameKey(candidate)).second) {
            // The stored suffix moves past the one just used.
            ++suffix;
            return candidate;
        }
    }
}

}  // namespace lumicel::io::xlsx
