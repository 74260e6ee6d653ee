#pragma once

// The warning list of one import: each text once, in the order it first arose,
// each marked with whether it tells of content dropped, approximated or cut.
// The mark, not the words, is what a save over the input is refused by.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/first_seen_index.h"

namespace lumicel::io {

enum class WarningKind : std::uint8_t {
    Notice,  // the file's content is kept, read another way (a renamed sheet, a guessed encoding)
    Loss,    // something the file holds is dropped, approximated or cut
};

class WarningList {
public:
    // A text said again keeps its first place; said once as a loss, it stays one.
    void add(std::string text, WarningKind kind = WarningKind::Notice);
    // A text said for each formula that raises it: kept once, and read with
    // " (N fórmulas)" inserted at `countAt` when N formulas raised it.
    void addPerFormula(std::string text, std::size_t countAt, WarningKind kind = WarningKind::Notice);
    // Moves every text in and leaves the vector empty.
    void addAll(std::vector<std::string>& more, WarningKind kind);
    std::vector<std::string> texts() const;
    // The texts that tell of a loss, in their order among the others.
    std::vector<std::string> lossTexts() const;
    std::vector<std::string> release();
    std::size_t size() const { return texts_.size(); }
    // Forgets the texts added since the list held `count`.
    void truncate(std::size_t count);

private:
    // The index of the text, added when new.
    std::size_t indexOf(std::string text, WarningKind kind);
    std::string counted(std::size_t index) const;
    auto textAt() const {
        return [this](std::size_t index) -> std::string_view { return texts_[index]; };
    }

    struct Tally {
        std::size_t countAt = 0;
        std::size_t formulas = 0;
        WarningKind kind = WarningKind::Notice;
    };

    std::vector<std::string> texts_;
    core::FirstSeenIndex index_;
    // By index; `formulas` stays 0 for texts not said per formula.
    std::vector<Tally> tallies_;
};

}  // namespace lumicel::io
