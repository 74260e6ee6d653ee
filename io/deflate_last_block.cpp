#include "io/deflate_last_block.h"

#include <array>
#include <cstring>
#include <optional>

namespace lumicel::io {
namespace {

constexpr unsigned kMaxCodeBits = 15;
// Bits the lookup tables are indexed by: longer codes are decoded bit by bit.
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

// A canonical Huffman code as the counts of codes of each length and the
// symbols in code order: enough to decode any code bit by bit, and to list
// the short codes a lookup table is filled from.
class CanonicalCode {
public:
    struct Decoded {
        std::uint16_t symbol = 0;
        std::uint8_t codeBits = 0;  // 0: no code starts so (a code may be incomplete)
    };

    // False for an over-subscribed set of lengths.
    bool build(const std::uint8_t* lengths, std::size_t symbols) {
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
        return true;
    }

    Decoded decode(std::uint64_t bits) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
            code |= static_cast<int>((bits >> (length - 1)) & 1);
            const int count = counts[length];
            if (code - count < first)
                return {sorted[static_cast<std::size_t>(index + code - first)], static_cast<std::uint8_t>(length)};
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return {};
    }

    // The code each of the 2^tableBits bit patterns starts with, where one of
    // up to tableBits bits does.
    template <std::size_t Size>
    void fillTable(std::array<Decoded, Size>& table) const {
        table.fill(Decoded{});
        unsigned code = 0;
        std::size_t index = 0;
        for (unsigned bits = 1; (1u << bits) <= Size; ++bits) {
            for (unsigned n = 0; n < counts[bits]; ++n, ++code, ++index) {
                const Decoded decoded{sorted[index], static_cast<std::uint8_t>(bits)};
                // Entered under the code's bits reversed, as they arrive.
                for (std::size_t slot = reversed(code, bits); slot < Size; slot += std::size_t{1} << bits)
                    table[slot] = decoded;
            }
            code <<= 1;
        }
    }

private:
    static unsigned reversed(unsigned code, unsigned bits) {
        unsigned result = 0;
        for (unsigned i = 0; i < bits; ++i) result |= ((code >> i) & 1) << (bits - 1 - i);
        return result;
    }

    std::array<std::uint16_t, kMaxCodeBits + 1> counts{};
    std::array<std::uint16_t, kLitLenSymbols> sorted{};
};

// The bits a literal/length symbol takes beyond its code; none for a symbol
// that no stream may hold.
std::optional<unsigned> litLenExtraBits(std::uint16_t symbol) {
    if (symbol <= kEndOfBlock) return 0;
    if (symbol - 257u < sizeof kLengthExtraBits) return kLengthExtraBits[symbol - 257];
    return std::nullopt;
}

std::optional<unsigned> distanceExtraBits(std::uint16_t symbol) {
    if (symbol < sizeof kDistanceExtraBits) return kDistanceExtraBits[symbol];
    return std::nullopt;
}

// What the next kTableBits bits of a block ask of the walk: as many whole
// literal codes as they hold, then possibly one length code with its extra
// bits (a distance follows) or the end code. The walk steps over literals
// without telling them apart, so one lookup passes several.
struct Step {
    enum Kind : std::uint8_t { Literals, Match, End, Decode };
    std::uint8_t bits = 0;
    Kind kind = Decode;  // Decode: the first code is too long for the table, or invalid
};

// The distance code the next kTableBits bits start with, with its
// extra bits; 0 bits where the code is longer or invalid.
struct DistanceStep {
    std::uint8_t bits = 0;
};

class LitLenCode {
public:
    bool build(const std::uint8_t* lengths, std::size_t symbols) {
        if (!code.build(lengths, symbols)) return false;
        std::array<CanonicalCode::Decoded, 1u << kTableBits> first;
        code.fillTable(first);
        // Each pattern's first code on its own: its code bits, and its bits with the extra bits.
        struct Single {
            std::uint8_t codeBits = 0;  // 0: no code, or an invalid symbol
            std::uint8_t bits = 0;
            Step::Kind kind = Step::Decode;
        };
        std::array<Single, 1u << kTableBits> single;
        for (std::size_t slot = 0; slot < single.size(); ++slot) {
            const CanonicalCode::Decoded decoded = first[slot];
            const std::optional<unsigned> extra = litLenExtraBits(decoded.symbol);
            single[slot] = !extra ? Single{}
                                  : Single{decoded.codeBits, static_cast<std::uint8_t>(decoded.codeBits + *extra),
                                           kindOf(decoded.symbol)};
        }
        for (std::size_t slot = 0; slot < steps.size(); ++slot) {
            Step step;
            for (;;) {
                // A code must end within the pattern's bits (those past them read as zeros here);
                // extra bits need not, as the walk passes them unread.
                const Single next = single[slot >> step.bits];
                if (next.codeBits == 0 || step.bits + next.codeBits > kTableBits) break;
                step = Step{static_cast<std::uint8_t>(step.bits + next.bits), next.kind};
                if (step.kind != Step::Literals) break;
            }
            steps[slot] = step;
        }
        return true;
    }

    Step step(std::uint64_t bits) const { return steps[bits & (steps.size() - 1)]; }
    CanonicalCode::Decoded decode(std::uint64_t bits) const { return code.decode(bits); }

    static Step::Kind kindOf(std::uint16_t symbol) {
        return symbol < kEndOfBlock ? Step::Literals : symbol == kEndOfBlock ? Step::End : Step::Match;
    }

private:
    CanonicalCode code;
    std::array<Step, 1u << kTableBits> steps{};
};

class DistanceCode {
public:
    bool build(const std::uint8_t* lengths, std::size_t symbols) {
        if (!code.build(lengths, symbols)) return false;
        std::array<CanonicalCode::Decoded, 1u << kTableBits> first;
        code.fillTable(first);
        for (std::size_t slot = 0; slot < steps.size(); ++slot) {
            const std::optional<unsigned> extra = distanceExtraBits(first[slot].symbol);
            steps[slot].bits = first[slot].codeBits == 0 || !extra ? 0 : static_cast<std::uint8_t>(first[slot].codeBits + *extra);
        }
        return true;
    }

    // The bits of the distance the bits start with, code and extra bits; 0 for an invalid code.
    unsigned bitsOf(std::uint64_t bits) const {
        const DistanceStep step = steps[bits & (steps.size() - 1)];
        if (step.bits != 0) return step.bits;
        const CanonicalCode::Decoded decoded = code.decode(bits);
        const std::optional<unsigned> extra = distanceExtraBits(decoded.symbol);
        return decoded.codeBits == 0 || !extra ? 0 : decoded.codeBits + *extra;
    }

private:
    CanonicalCode code;
    std::array<DistanceStep, 1u << kTableBits> steps{};
};

struct Codes {
    LitLenCode litLen;
    DistanceCode distance;
};

void buildFixed(Codes& codes) {
    std::uint8_t lengths[kLitLenSymbols];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::uint8_t distances[kDistanceSymbols];
    std::memset(distances, 5, sizeof distances);
    codes.litLen.build(lengths, kLitLenSymbols);
    codes.distance.build(distances, kDistanceSymbols);
}

bool readDynamic(BitReader& reader, Codes& codes) {
    const unsigned litLens = reader.take(5) + 257;
    const unsigned distances = reader.take(5) + 1;
    const unsigned codeLengthCount = reader.take(4) + 4;
    std::uint8_t codeLengthLengths[kCodeLengthSymbols] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(reader.take(3));
    CanonicalCode codeLengths;
    if (!codeLengths.build(codeLengthLengths, kCodeLengthSymbols)) return false;

    std::uint8_t lengths[kLitLenSymbols + kDistanceSymbols] = {};
    const unsigned total = litLens + distances;
    for (unsigned at = 0; at < total;) {
        const CanonicalCode::Decoded decoded = codeLengths.decode(reader.peek());
        if (decoded.codeBits == 0) return false;
        reader.skip(decoded.codeBits);
        if (decoded.symbol < 16) {
            lengths[at++] = static_cast<std::uint8_t>(decoded.symbol);
            continue;
        }
        std::uint8_t value = 0;
        unsigned repeat = 0;
        if (decoded.symbol == 16) {
            if (at == 0) return false;
            value = lengths[at - 1];
            repeat = 3 + reader.take(2);
        } else {
            repeat = decoded.symbol == 17 ? 3 + reader.take(3) : 11 + reader.take(7);
        }
        if (repeat > total - at) return false;
        std::memset(lengths + at, value, repeat);
        at += repeat;
        if (reader.pastEnd()) return false;
    }
    if (lengths[kEndOfBlock] == 0) return false;
    return codes.litLen.build(lengths, litLens) && codes.distance.build(lengths + litLens, distances);
}

// Steps over the codes of one block up to its end code. One peek holds the
// longest step: a table's worth of codes and a length's extra bits, then a
// distance code with its extra bits (10 + 5 + 15 + 13 bits), or one long
// length code with its extra bits and a distance (15 + 5 + 28).
bool walkCodes(BitReader& shared, const Codes& codes) {
    // A copy the loop keeps in registers.
    BitReader reader = shared;
    const auto done = [&](bool walked) {
        shared = reader;
        return walked;
    };
    for (;;) {
        const std::uint64_t bits = reader.peek();
        const Step step = codes.litLen.step(bits);
        unsigned used = step.bits;
        Step::Kind kind = step.kind;
        if (kind == Step::Decode) {
            const CanonicalCode::Decoded decoded = codes.litLen.decode(bits);
            const std::optional<unsigned> extra = litLenExtraBits(decoded.symbol);
            if (decoded.codeBits == 0 || !extra) return done(false);
            used = decoded.codeBits + *extra;
            kind = LitLenCode::kindOf(decoded.symbol);
        }
        if (kind == Step::Match) {
            const unsigned distance = codes.distance.bitsOf(bits >> used);
            if (distance == 0) return done(false);
            used += distance;
        }
        reader.skip(used);
        if (kind == Step::End) return done(!reader.pastEnd());
        if (reader.pastEnd()) return done(false);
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
