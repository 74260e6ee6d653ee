#pragma once

// The texts that the laid-out cells of one print model point to and the sheet
// does not hold as they print: formatted numbers, dates, booleans, texts a
// text function changed. Entries never move once made.

#include <deque>
#include <string>
#include <string_view>

namespace lumicel::layout {

class PrintTextStore {
public:
    std::string_view keep(std::string text) {
        if (text.empty()) return {};
        return texts.emplace_back(std::move(text));
    }

private:
    std::deque<std::string> texts;
};

}  // namespace lumicel::layout
