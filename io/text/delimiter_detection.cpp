#include "io/text/delimiter_detection.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace lumicel::io {
namespace {

constexpr std::array<char, 4> kCandidates{',', ';', '\t', '|'};
constexpr std::size_t kComma = 0;
constexpr std::size_t kDelimiterLines = 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How often each candidate stands outside quotes on each counted line.
struct LineCounts {
    std::array<std::array<int, kDelimiterLines>, kCandidates.size()> perLine{};
    std::array<int, kCandidates.size()> current{};
    std::size_t lines = 0;
    bool hasContent = false;
    bool commasBetweenDigits = true;  // every comma seen stands between two digits

    void endLine() {
        if (hasContent) {
            for (std::size_t k = 0; k < kCandidates.size(); ++k) perLine[k][lines] = current[k];
            ++lines;
        }
        current.fill(0);
        hasContent = false;
    }
};

void countCandidates(std::string_view text, LineCounts& counts) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size() && counts.lines < kDelimiterLines; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') continue;
            if (i + 1 < text.size() && text[i + 1] == '"') {
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == '\n') {
            counts.endLine();
            continue;
        }
        if (c != ' ') counts.hasContent = true;
        if (c == '"') {
            quoted = true;
            continue;
        }
        for (std::size_t k = 0; k < kCandidates.size(); ++k) {
            if (c == kCandidates[k]) ++counts.current[k];
        }
        if (c == ',' && !(i > 0 && isDigit(text[i - 1]) && i + 1 < text.size() && isDigit(text[i + 1]))) {
            counts.commasBetweenDigits = false;
        }
    }
    // The last line, which the end of the head may have cut, counts only when it is the only one.
    if (counts.lines == 0 && counts.hasContent) counts.endLine();
}

// The count of a candidate that most of its lines share (the larger on a
// tie), on how many lines it stands, and whether the candidate stands on all.
struct CommonCount {
    int count = 0;
    std::size_t lines = 0;
    bool onEveryLine = false;
};

CommonCount commonCount(const std::array<int, kDelimiterLines>& perLine, std::size_t lines) {
    std::array<int, kDelimiterLines> sorted = perLine;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(lines));
    CommonCount best;
    for (std::size_t start = 0; start < lines;) {
        std::size_t end = start;
        while (end < lines && sorted[end] == sorted[start]) ++end;
        if (sorted[start] > 0 && end - start >= best.lines) best = {sorted[start], end - start};
        start = end;
    }
    best.onEveryLine = lines > 0 && sorted[0] > 0;
    return best;
}

}  // namespace

char detectDelimiter(std::string_view text) {
    LineCounts counts;
    countCandidates(text, counts);
    if (counts.lines == 0) return kNoDelimiter;

    bool otherSeen = false;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        if (k == kComma) continue;
        for (std::size_t line = 0; line < counts.lines; ++line) otherSeen = otherSeen || counts.perLine[k][line] > 0;
    }
    const bool decimalComma = counts.commasBetweenDigits;
    if (decimalComma && !otherSeen && counts.perLine[kComma][0] == 0) return kNoDelimiter;

    // Ranked by: not a decimal comma, lines agreeing, fields per line; the
    // first candidate of a tie wins.
    struct Rank {
        bool plain = false;
        std::size_t agreeing = 0;
        int count = 0;
        auto operator<=>(const Rank&) const = default;
    };
    Rank best;
    char result = kNoDelimiter;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        const CommonCount common = commonCount(counts.perLine[k], counts.lines);
        // It holds on most lines, or stands on every one however many fields they have.
        if (common.count == 0 || (2 * common.lines <= counts.lines && !common.onEveryLine)) continue;
        const Rank rank{!(k == kComma && decimalComma), common.lines, common.count};
        if (result == kNoDelimiter || rank > best) {
            best = rank;
            result = kCandidates[k];
        }
    }
    return result;
}

}  // namespace lumicel::io
