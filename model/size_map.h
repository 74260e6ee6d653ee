#pragma once

// Explicit row heights and column widths keyed by their text ("B", "AA",
// "9", "10"): shorter keys first, then bytewise, so that both kinds of key
// iterate in row and column order.

#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace lumicel::model {

struct SizeKeyLess {
    using is_transparent = void;

    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
};

class SizeMap : public std::map<std::string, double, SizeKeyLess> {
public:
    using std::map<std::string, double, SizeKeyLess>::map;

    // The size under the key, inserting 0 when there is none.
    double& findSize(std::string_view key) {
        auto it = lower_bound(key);
        if (it == end() || key_comp()(key, it->first)) it = emplace_hint(it, std::string(key), 0.0);
        return it->second;
    }

    // Keys given in order, as readers meet rows and columns, go in at the end without a search.
    void setSize(std::string_view key, double size) {
        if (empty() || key_comp()(std::prev(end())->first, key)) emplace_hint(end(), std::string(key), size);
        else findSize(key) = size;
    }

    // Inserts next to `hint` when the key is not yet present.
    iterator insertHint(const_iterator hint, std::string_view key, double size) {
        return emplace_hint(hint, std::string(key), size);
    }
};

}  // namespace lumicel::model
