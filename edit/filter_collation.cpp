// The order of a filter list: each code point gets a key (class, primary
// weight, secondary weight, case flag); classes and primary weights decide
// first, then the length, then accents, then case, then the bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "core/unicode.h"
#include "edit/filter_visibility.h"

namespace lumicel::edit {

namespace {

using CodePointKey = std::array<std::int32_t, 4>;

constexpr char32_t kSmallEnye = U'\u00F1';

CodePointKey keyOf(char32_t c) {
    const char32_t lower = core::toLowerCodePoint(c);
    const std::int32_t caseFlag = lower != c ? 1 : 0;
    // Places ñ as a letter of its own: n weighs 2 * 110 = 220 and o weighs 222, so 221 falls
    // between them.
    if (lower == kSmallEnye) return {3, 221, 0, caseFlag};
    const char32_t folded = core::foldAccent(lower);
    // Letters rank above numeric characters, and those above everything else.
    const std::int32_t cls = core::isLetter(folded) ? 3 : core::isNumeric(folded) ? 2 : 1;
    // Doubling the weight leaves the odd values free. An accented letter shares the primary weight
    // of its base and keeps its own lower-case code point as the secondary one: á gives 194 and
    // 225, a gives 194 and 0.
    return {cls, 2 * static_cast<std::int32_t>(folded), folded != lower ? static_cast<std::int32_t>(lower) : 0,
            caseFlag};
}

std::vector<CodePointKey> sortKey(const std::string& text) {
    const std::u32string codePoints = core::utf8ToUtf32(text);
    std::vector<CodePointKey> keys;
    keys.reserve(codePoints.size());
    for (char32_t c : codePoints) keys.push_back(keyOf(c));
    return keys;
}

// Digits compare one by one, not as a number: "10" precedes "9" because 98 is less than 114.
bool keyLess(const std::vector<CodePointKey>& a, const std::string& textA, const std::vector<CodePointKey>& b,
             const std::string& textB) {
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        if (a[i][0] != b[i][0]) return a[i][0] < b[i][0];
        if (a[i][1] != b[i][1]) return a[i][1] < b[i][1];
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Accents are compared over the whole text before case is looked at. The sizes are equal by
    // now, so shorter covers both keys.
    for (std::size_t field : {std::size_t{2}, std::size_t{3}}) {
        for (std::size_t i = 0; i < shorter; ++i) {
            if (a[i][field] != b[i][field]) return a[i][field] < b[i][field];
        }
    }
    // Different texts can share a key, so the bytes decide and just identical strings tie.
    return textA < textB;
}

}  // namespace

bool filterValueLess(const std::string& a, const std::string& b) { return keyLess(sortKey(a), a, sortKey(b), b); }

void sortFilterValues(std::vector<std::string>& values) {
    // Each key is computed once here, where filterValueLess would rebuild two per comparison.
    std::vector<std::vector<CodePointKey>> keys;
    keys.reserve(values.size());
    for (const std::string& value : values) keys.push_back(sortKey(value));
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indexes so that keys and values stay paired. The comparison reads the values, so they
    // may be moved out just after the sort.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return keyLess(keys[x], values[x], keys[y], values[y]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(values.size());
    for (std::size_t index : order) sorted.push_back(std::move(values[index]));
    values = std::move(sorted);
}

}  // namespace lumicel::edit
