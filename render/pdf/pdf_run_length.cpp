#include "render/pdf/pdf_run_length.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/byte_words.h"

namespace lumicel::render {
namespace {

constexpr std::size_t kLongestRun = 128;
constexpr std::size_t kShortestRun = 3;  // two like bytes cost as much as literals
constexpr char kEndOfData = static_cast<char>(128);
constexpr std::size_t kWorthwhileGain = 2;
// Bytes are compared eight at a time in words read first byte lowest.
static_assert(std::endian::native == std::endian::little);

void appendLiterals(std::string_view literals, std::string& out) {
    while (!literals.empty()) {
        const std::size_t length = std::min(literals.size(), kLongestRun);
        out += static_cast<char>(length - 1);
        out.append(literals.substr(0, length));
        literals.remove_prefix(length);
    }
}

// Where the run of data[at] ends, at most at `limit`: eight bytes at a time,
// as image rows are mostly long runs.
std::size_t runEnd(std::string_view data, std::size_t at, std::size_t limit) {
    const std::uint64_t repeated = core::kEveryByte * static_cast<std::uint8_t>(data[at]);
    std::size_t end = at + 1;
    for (; end + 8 <= limit; end += 8) {
        if (const std::uint64_t differs = core::loadWord(data.data() + end) ^ repeated; differs != 0) {
            return end + static_cast<std::size_t>(std::countr_zero(differs) / 8);
        }
    }
    while (end < limit && data[end] == data[at]) ++end;
    return end;
}

// The first index from `at` whose byte equals the next one, else the last
// index: eight pairs at a time, as flat colours alternate their channels.
std::size_t nextPair(std::string_view data, std::size_t at) {
    for (; at + 9 <= data.size(); at += 8) {
        const std::uint64_t pairs = core::loadWord(data.data() + at) ^ core::loadWord(data.data() + at + 1);
        // The lowest flagged byte is the first zero one: borrows only run upwards.
        if (const std::uint64_t zero = core::zeroByteFlags(pairs); zero != 0)
            return at + static_cast<std::size_t>(std::countr_zero(zero) / 8);
    }
    while (at + 1 < data.size() && data[at] != data[at + 1]) ++at;
    return at;
}

}  // namespace

void appendRunLength(std::string_view data, std::string& out) {
    std::size_t literalStart = 0;
    std::size_t at = 0;
    while (at < data.size()) {
        at = nextPair(data, at);
        const std::size_t end = runEnd(data, at, std::min(data.size(), at + kLongestRun));
        if (end - at >= kShortestRun) {
            appendLiterals(data.substr(literalStart, at - literalStart), out);
            out += static_cast<char>(257 - (end - at));
            out += data[at];
            literalStart = end;
        }
        at = end;
    }
    appendLiterals(data.substr(literalStart), out);
    out += kEndOfData;
}

std::string halvingRunLength(std::string_view data) {
    std::string runs;
    appendRunLength(data, runs);
    if (runs.size() * kWorthwhileGain > data.size()) runs.clear();
    return runs;
}

}  // namespace lumicel::render
