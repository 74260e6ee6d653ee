/*
 * Finds where a wildcard pattern first matches in a text. findWildcardPattern tries the offsets
 * from left to right, and matchPrefix tells it, besides match or miss, whether an any-run had been
 * passed, which decides if later offsets are tried.
 */
#include "formula/functions/text_search.h"

namespace lumicel::formula {

namespace {

enum class Outcome { Match, Miss, MissAfterRun };

Outcome matchPrefix(const std::vector<WildcardToken>& pattern, std::u16string_view rest) {
    std::size_t t = 0;
    std::size_t j = 0;
    std::optional<std::size_t> runItem;
    std::size_t runUnit = 0;
    while (t < pattern.size()) {
        const WildcardToken& item = pattern[t];
        if (item.kind == WildcardToken::Kind::Star) {
            runItem = t;
            runUnit = j;
            ++t;
        } else if (j < rest.size() && (item.kind == WildcardToken::Kind::One || item.unit == rest[j])) {
            ++t;
            ++j;
        } else if (runItem && runUnit < rest.size()) {
            // Gives the run one more unit and retries the items after it. For "*c" on "abc",
            // runUnit goes 0, 1, 2, and then c matches.
            j = ++runUnit;
            t = *runItem + 1;
        } else {
            return runItem ? Outcome::MissAfterRun : Outcome::Miss;
        }
    }
    return Outcome::Match;
}

}  // namespace

std::optional<std::size_t> findWildcardPattern(const std::vector<WildcardToken>& pattern, std::u16string_view text) {
    // The offset equal to the size is tried too, so "*" is found at 0 in an empty text.
    for (std::size_t s = 0; s <= text.size(); ++s) {
        const Outcome outcome = matchPrefix(pattern, text.substr(s));
        if (outcome == Outcome::Match) return s;
        if (outcome == Outcome::MissAfterRun) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace lumicel::formula
