#include "core/unicode.h"

#include <array>

namespace lumicel::core {
namespace {

// A block of capitals whose small letters form a block of the same length.
struct CaseRow {
    char32_t firstCapital;
    char32_t lastCapital;
    char32_t firstSmall;

    constexpr char32_t lastSmall() const { return firstSmall + (lastCapital - firstCapital); }
};

constexpr std::array<CaseRow, 7> kCaseRows{{
    {0x0041, 0x005A, 0x0061},  // Basic Latin
    {0x00C0, 0x00D6, 0x00E0},  // Latin-1
    {0x00D8, 0x00DE, 0x00F8},  // Latin-1 (skips the multiplication sign)
    {0x0391, 0x03A1, 0x03B1},  // Greek
    {0x03A3, 0x03AB, 0x03C3},  // Greek (U+03A2 is unassigned)
    {0x0410, 0x042F, 0x0430},  // Cyrillic
    {0x0400, 0x040F, 0x0450},  // Cyrillic with an offset of 0x50
}};

// Latin Extended-A blocks where capital and small letter alternate.
struct AlternatingBlock {
    char32_t first;
    char32_t last;
    bool capitalsEven;
};

constexpr std::array<AlternatingBlock, 5> kAlternatingBlocks{{
    {0x0100, 0x012F, true},
    {0x0132, 0x0137, true},
    {0x0139, 0x0148, false},
    {0x014A, 0x0177, true},
    {0x0179, 0x017E, false},
}};

constexpr bool isEven(char32_t value) { return value % 2 == 0; }

template <typename Text, typename Map>
Text mapEach(Text text, Map map) {
    for (auto& unit : text) unit = map(unit);
    return text;
}

constexpr bool isSurrogateUnit(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

char32_t toLowerCodePoint(char32_t codePoint) {
    for (const CaseRow& row : kCaseRows) {
        if (codePoint >= row.firstCapital && codePoint <= row.lastCapital) {
            return row.firstSmall + (codePoint - row.firstCapital);
        }
    }
    for (const AlternatingBlock& block : kAlternatingBlocks) {
        if (codePoint >= block.first && codePoint <= block.last) {
            return isEven(codePoint) == block.capitalsEven ? codePoint + 1 : codePoint;
        }
    }
    if (codePoint == 0x0130) return 0x0069;
    if (codePoint == 0x0178) return 0x00FF;
    return codePoint;
}

char32_t toUpperCodePoint(char32_t codePoint) {
    for (const CaseRow& row : kCaseRows) {
        if (codePoint >= row.firstSmall && codePoint <= row.lastSmall()) {
            return row.firstCapital + (codePoint - row.firstSmall);
        }
    }
    for (const AlternatingBlock& block : kAlternatingBlocks) {
        if (codePoint >= block.first && codePoint <= block.last) {
            return isEven(codePoint) != block.capitalsEven ? codePoint - 1 : codePoint;
        }
    }
    if (codePoint == 0x00FF) return 0x0178;
    if (codePoint == 0x0131) return 0x0049;
    if (codePoint == 0x03C2) return 0x03A3;  // final sigma
    return codePoint;
}

std::u32string toLower(std::u32string_view text) {
    return mapEach(std::u32string(text), toLowerCodePoint);
}

std::u32string toUpper(std::u32string_view text) {
    return mapEach(std::u32string(text), toUpperCodePoint);
}

// Every mapped letter lies in the BMP, so units can be mapped one by one.
std::u16string toLower(std::u16string_view text) {
    return mapEach(std::u16string(text), [](char16_t unit) {
        return isSurrogateUnit(unit) ? unit : static_cast<char16_t>(toLowerCodePoint(unit));
    });
}

std::u16string toUpper(std::u16string_view text) {
    return mapEach(std::u16string(text), [](char16_t unit) {
        return isSurrogateUnit(unit) ? unit : static_cast<char16_t>(toUpperCodePoint(unit));
    });
}

char32_t foldAccent(char32_t codePoint) {
    // U+00C0..U+00FF; letters without a canonical decomposition map to themselves.
    static constexpr std::array<char32_t, 64> kLatin1Base{
        U'A', U'A', U'A', U'A', U'A', U'A', 0x00C6, U'C',  // À Á Â Ã Ä Å Æ Ç
        U'E', U'E', U'E', U'E', U'I', U'I', U'I', U'I',    // È É Ê Ë Ì Í Î Ï
        0x00D0, U'N', U'O', U'O', U'O', U'O', U'O', 0x00D7,  // Ð Ñ Ò Ó Ô Õ Ö ×
        0x00D8, U'U', U'U', U'U', U'U', U'Y', 0x00DE, 0x00DF,  // Ø Ù Ú Û Ü Ý Þ ß
        U'a', U'a', U'a', U'a', U'a', U'a', 0x00E6, U'c',  // à á â ã ä å æ ç
        U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',    // è é ê ë ì í î ï
        0x00F0, U'n', U'o', U'o', U'o', U'o', U'o', 0x00F7,  // ð ñ ò ó ô õ ö ÷
        0x00F8, U'u', U'u', U'u', U'u', U'y', 0x00FE, U'y',  // ø ù ú û ü ý þ ÿ
    };
    if (codePoint < 0x00C0 || codePoint > 0x00FF) return codePoint;
    return kLatin1Base[codePoint - 0x00C0];
}

}  // namespace lumicel::core
