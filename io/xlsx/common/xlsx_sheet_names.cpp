/*
 * Settles the name each sheet has in a package and rewrites formulas to match. A stored name is
 * cleaned, then numbered if its key is taken; a changed name is warned about and may enter the
 * rename map. The formula rewriter looks sheet prefixes up in such a map, so all names must be
 * settled before formulas are rewritten.
 */
#include "io/xlsx/common/xlsx_sheet_names.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/unicode.h"
#include "formula/reference_rewriting.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/sheet_name.h"

namespace lumicel::io::xlsx {
namespace {

// Drops whole code points, so a character of two UTF-16 units is never halved: 30 units plus such
// a character, cut to 31, leave 30.
std::u32string cutToUnits(std::u32string name, std::size_t units) {
    while (!name.empty() && core::utf16Length(name) > units) name.pop_back();
    return name;
}

// The model's checks turned into repairs.
std::u32string cleanedName(std::string_view stored, std::size_t position) {
    std::u32string name = model::trimCodePoints(core::utf8ToUtf32(stored));
    for (char32_t& c : name) {
        // The range test comes before the narrowing cast, since a wider code point cut to one byte
        // could match a forbidden character.
        if (c < 0x80 && model::kForbiddenSheetNameCharacters.find(static_cast<char>(c)) != std::string_view::npos) {
            c = U'_';
        }
    }
    while (!name.empty() && name.front() == U'\'') name.erase(name.begin());
    while (!name.empty() && name.back() == U'\'') name.pop_back();
    name = cutToUnits(std::move(name), model::kMaxSheetNameUnits);
    // Positions count from 0, so a third sheet left without a name becomes "Hoja3".
    if (name.empty()) name = core::utf8ToUtf32("Hoja" + std::to_string(position + 1));
    return name;
}

}  // namespace

PackageSheetNames packageSheetNames(const model::Workbook& workbook, WarningList* warnings) {
    PackageSheetNames result;
    // Held as taken from the start, so a sheet with this key is numbered like a duplicate.
    std::unordered_set<std::string> taken{"history"};
    // Per base key, the next number to try, so many equal names stay linear.
    std::unordered_map<std::string, std::uint64_t> nextSuffix;
    std::unordered_set<std::string> storedKeys;
    for (std::size_t i = 0; i < workbook.ownedSheets.size(); ++i) {
        const std::string& stored = workbook.ownedSheets[i]->name;
        // Recorded for unchanged names too. Of two sheets stored as "Data", the first keeps its
        // name and the second is numbered without a rename, so references to "Data" stay with the
        // first.
        const bool firstWithName = storedKeys.insert(model::sheetNameKey(stored)).second;
        const std::u32string base = cleanedName(stored, i);
        std::string name = core::utf32ToUtf8(base);
        std::string key = model::sheetNameKey(name);
        if (taken.count(key)) {
            // Numbering starts at 2 and is kept under the key of the unnumbered name; key itself
            // is recomputed below for the numbered one.
            std::uint64_t& suffix = nextSuffix.try_emplace(key, 2).first->second;
            auto numbered = model::numberedSheetName(base, suffix, [&taken](const std::string& k) { return taken.count(k) > 0; });
            name = std::move(numbered.first);
            suffix = numbered.second + 1;
            key = model::sheetNameKey(name);
        }
        taken.insert(key);
        if (name != stored) {
            addWarningOnce(warnings, "La hoja \"" + stored + "\" se exporta con el nombre \"" + name + "\"");
            // References by a duplicated name keep meaning the earlier sheet.
            if (firstWithName) result.renames.emplace(model::sheetNameKey(stored), name);
        }
        result.names.push_back(std::move(name));
    }
    return result;
}

std::string renameSheetsInFormula(std::string formula, const SheetRenames* renames) {
    // Without a "!" no reference can carry a sheet prefix, so the formula need not be read.
    if (!renames || renames->empty() || formula.find('!') == std::string::npos) return formula;
    // One pass, so a name given to one sheet is never renamed again for another.
    const bool hasSign = formula.starts_with('=');
    // The text is always passed with "="; one added here is taken off again at the end.
    std::string rewritten = formula::mapReferenceTokens(
        hasSign ? formula : "=" + formula,
        [renames](std::string_view reference) {
            const std::size_t prefix = formula::sheetPrefixLength(reference);
            if (prefix == 0) return std::string(reference);
            const auto found = renames->find(model::sheetNameKey(formula::prefixSheetName(reference)));
            if (found == renames->end()) return std::string(reference);
            // The prefix length covers the "!", so it is written again after the new name, quoted
            // where needed.
            return formula::quoteSheetName(found->second) + "!" + std::string(reference.substr(prefix));
        },
        formula::FormulaLocale::Spanish);
    return hasSign ? rewritten : rewritten.substr(1);
}

}  // namespace lumicel::io::xlsx
