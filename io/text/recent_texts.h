#pragma once

// The texts a number format gave the values it met lately, for a writer that
// formats whole columns: dates and prices come back down a column, and
// formatting one costs far more than finding its text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumicel::io {

class RecentTexts {
public:
    // The text of `value` in `style`, made by make() unless it was kept; it
    // stays valid until the next call.
    template <typename Make>
    std::string_view text(double value, int style, const Make& make) {
        if (asked == kSample) giveUpIfRare();
        if (givenUp) {
            scratch = make();
            return scratch;
        }
        ++asked;
        Slot* pair = pairOf(value, style);
        if (pair[0].holds(value, style)) {
            ++found;
        } else if (pair[1].holds(value, style)) {
            ++found;
            std::swap(pair[0], pair[1]);
        } else {
            // The value used last stays, the other one makes room.
            std::swap(pair[0], pair[1]);
            pair[0].keep(value, style, make());
        }
        return pair[0].text;
    }

private:
    // Values are told apart by their bits: -0 and 0, say, may read apart.
    struct Slot {
        std::uint64_t bits = 0;
        int style = 0;
        bool filled = false;
        std::string text;

        bool holds(double value, int style) const;
        void keep(double value, int style, std::string made);
    };

    // Two slots for each of 2^kPairBits hashes, the one used last first.
    static constexpr std::size_t kPairBits = 11;
    // Lookups after which a table whose values seldom came back is dropped.
    static constexpr std::size_t kSample = 4096;

    Slot* pairOf(double value, int style);
    void giveUpIfRare();

    std::vector<Slot> slots;  // filled on first use
    std::size_t asked = 0;
    std::size_t found = 0;
    bool givenUp = false;
    std::string scratch;
};

}  // namespace lumicel::io
