#include "io/deflate_last_block.h"

#include <array>
#include <cstring>

namespace lumicel::io {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kTableBits = 10;
constexpr std::size_t kLitLenSymbols = 288;
constexpr std::size_t kDistanceSymbols = 32;
constexpr std::size_t kCodeLengthSymbols = 19;
constexpr std::uint16_t kEndOfBlock = 256;
constexpr std::uint8_t kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint8_t kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits in stream order, lowest first; past the end they read as zeros, and
// the caller checks the position against the end.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    // At least 57 bits from the position.
    std::uint64_t peek() const {
        const std::size_t byte = position / 8;
        std::uint64_t word = 0;
        if (byte + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + byte, sizeof word);
        } else {
            for (std::size_t i = byte; i < bytes.size(); ++i) word |= std::uint64_t{bytes[i]} << (8 * (i - byte));
        }
        return word >> (position % 8);
    }
    unsigned take(unsigned count) {
        const auto bits = static_cast<unsigned>(peek() & ((1u << count) - 1));
        position += count;
        return bits;
    }
    void skip(std::size_t count) { position += count; }
    void alignToByte() { position = (position + 7) / 8 * 8; }
    std::size_t bit() const { return position; }
    bool pastEnd() const { return position > bytes.size() * 8; }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// What a symbol asks of the walk: the bits of its code and of its extra bits.
struct Step {
    enum Kind : std::uint8_t { Literal, Length, End, Invalid };
    std::uint16_t symbol = 0;
    Kind kind = Invalid;
    std::uint8_t codeBits = 0;  // 0 in the table: no code of up to kTableBits bits starts so
    std::uint8_t extraBits = 0;
};
using StepOf = Step (*)(std::uint16_t symbol);

// A canonical Huffman code: a table for the codes of up to kTableBits bits,
// read by the next bits at once, and the counts and sorted symbols for the
// longer ones, read bit by bit.
class Code {
public:
    // False for an over-subscribed set of lengths.
    bool build(const std::uint8_t* lengths, std::size_t symbols, StepOf stepOf) {
        this->stepOf = stepOf;
        counts.fill(0);
        for (std::size_t s = 0; s < symbols; ++s) ++counts[lengths[s]];
        counts[0] = 0;
        std::array<std::uint16_t, kMaxCodeBits + 2> offsets{};
        int left = 1;
        for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
            left = left * 2 - counts[bits];
            if (left < 0) return false;
            offsets[bits + 1] = static_cast<std::uint16_t>(offsets[bits] + counts[bits]);
        }
        for (std::size_t s = 0; s < symbols; ++s)
            if (lengths[s] != 0) sorted[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
        fast.fill(Step{});
        // Codes in canonical order, each entered under its bits reversed, as they arrive.
        unsigned code = 0;
        std::size_t index = 0;
        for (unsigned bits = 1; bits <= kTableBits; ++bits) {
            for (unsigned n = 0; n < counts[bits]; ++n, ++code, ++index) {
                Step step = stepOf(sorted[index]);
                step.codeBits = static_cast<std::uint8_t>(bits);
                for (unsigned slot = reversed(code, bits); slot < fast.size(); slot += 1u << bits) fast[slot] = step;
            }
            code <<= 1;
        }
        return true;
    }

    // The step of the code the bits start with; Invalid where none does.
    Step decode(std::uint64_t bits) const {
        const Step step = fast[bits & (fast.size() - 1)];
        if (step.codeBits != 0) return step;
        int code = 0;
        int first = 0;
        int index = 0;
        for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
            code |= static_cast<int>((bits >> (length - 1)) & 1);
            const int count = counts[length];
            if (code - count < first) {
                Step found = stepOf(sorted[static_cast<std::size_t>(index + code - first)]);
                found.codeBits = static_cast<std::uint8_t>(length);
                return found;
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return Step{};
    }

private:
    static unsigned reversed(unsigned code, unsigned bits) {
        unsigned result = 0;
        for (unsigned i = 0; i < bits; ++i) result |= ((code >> i) & 1) << (bits - 1 - i);
        return result;
    }

    std::array<Step, 1u << kTableBits> fast{};
    std::array<std::uint16_t, kMaxCodeBits + 1> counts{};
    std::array<std::uint16_t, kLitLenSymbols> sorted{};
    StepOf stepOf = nullptr;
};

Step litLenStep(std::uint16_t symbol) {
    if (symbol < kEndOfBlock) return {symbol, Step::Literal, 0, 0};
    if (symbol == kEndOfBlock) return {symbol, Step::End, 0, 0};
    if (symbol - 257u < sizeof kLengthExtraBits) return {symbol, Step::Length, 0, kLengthExtraBits[symbol - 257]};
    return {};
}

Step distanceStep(std::uint16_t symbol) {
    if (symbol < sizeof kDistanceExtraBits) return {symbol, Step::Literal, 0, kDistanceExtraBits[symbol]};
    return {};
}

Step codeLengthStep(std::uint16_t symbol) {
    static constexpr std::uint8_t kRepeatBits[3] = {2, 3, 7};
    return {symbol, Step::Literal, 0, symbol < 16 ? std::uint8_t{0} : kRepeatBits[symbol - 16]};
}

struct Codes {
    Code litLen;
    Code distance;
};

void buildFixed(Codes& codes) {
    std::uint8_t lengths[kLitLenSymbols];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::uint8_t distances[kDistanceSymbols];
    std::memset(distances, 5, sizeof distances);
    codes.litLen.build(lengths, kLitLenSymbols, litLenStep);
    codes.distance.build(distances, kDistanceSymbols, distanceStep);
}

bool readDynamic(BitReader& reader, Codes& codes) {
    const unsigned litLens = reader.take(5) + 257;
    const unsigned distances = reader.take(5) + 1;
    const unsigned codeLengthCount = reader.take(4) + 4;
    std::uint8_t codeLengthLengths[kCodeLengthSymbols] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(reader.take(3));
    Code codeLengths;
    if (!codeLengths.build(codeLengthLengths, kCodeLengthSymbols, codeLengthStep)) return false;

    std::uint8_t lengths[kLitLenSymbols + kDistanceSymbols] = {};
    const unsigned total = litLens + distances;
    for (unsigned at = 0; at < total;) {
        const Step step = codeLengths.decode(reader.peek());
        if (step.kind == Step::Invalid) return false;
        reader.skip(step.codeBits);
        if (step.symbol < 16) {
            lengths[at++] = static_cast<std::uint8_t>(step.symbol);
            continue;
        }
        std::uint8_t value = 0;
        unsigned repeat = 0;
        if (step.symbol == 16) {
            if (at == 0) return false;
            value = lengths[at - 1];
            repeat = 3 + reader.take(2);
        } else {
            repeat = step.symbol == 17 ? 3 + reader.take(3) : 11 + reader.take(7);
        }
        if (repeat > total - at) return false;
        std::memset(lengths + at, value, repeat);
        at += repeat;
        if (reader.pastEnd()) return false;
    }
    if (lengths[kEndOfBlock] == 0) return false;
    return codes.litLen.build(lengths, litLens, litLenStep) &&
           codes.distance.build(lengths + litLens, distances, distanceStep);
}

// Steps over the codes of one block up to its end code.
bool walkCodes(BitReader& reader, const Codes& codes) {
    for (;;) {
        const Step step = codes.litLen.decode(reader.peek());
        if (step.kind == Step::Literal) {
            reader.skip(step.codeBits);
        } else if (step.kind == Step::Length) {
            reader.skip(step.codeBits + step.extraBits);
            const Step distance = codes.distance.decode(reader.peek());
            if (distance.kind == Step::Invalid) return false;
            reader.skip(distance.codeBits + distance.extraBits);
        } else if (step.kind == Step::End) {
            reader.skip(step.codeBits);
            return !reader.pastEnd();
        } else {
            return false;
        }
        if (reader.pastEnd()) return false;
    }
}

bool skipStored(BitReader& reader, std::size_t streamBytes) {
    reader.alignToByte();
    const unsigned length = reader.take(16);
    const unsigned complement = reader.take(16);
    if ((length ^ complement) != 0xFFFF || reader.pastEnd()) return false;
    if (length > streamBytes - reader.bit() / 8) return false;
    reader.skip(std::size_t{length} * 8);
    return true;
}

}  // namespace

std::optional<DeflateLastBlock> findDeflateLastBlock(std::span<const std::uint8_t> stream) {
    BitReader reader(stream);
    Codes codes;
    for (;;) {
        const std::size_t header = reader.bit();
        const bool final = reader.take(1) != 0;
        const unsigned type = reader.take(2);
        bool walked = false;
        if (type == 0) {
            walked = skipStored(reader, stream.size());
        } else if (type == 1) {
            buildFixed(codes);
            walked = walkCodes(reader, codes);
        } else if (type == 2) {
            walked = readDynamic(reader, codes) && walkCodes(reader, codes);
        }
        if (!walked) return std::nullopt;
        if (!final) continue;
        const std::size_t usedBytes = (reader.bit() + 7) / 8;
        if (usedBytes != stream.size()) return std::nullopt;
        return DeflateLastBlock{header, static_cast<unsigned>(usedBytes * 8 - reader.bit())};
    }
}

}  // namespace lumicel::io
