#include "io/text/import_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/hex_digit.h"
#include "core/unicode.h"
#include "io/text/csv_row_store.h"
#include "io/text/import_values.h"
#include "model/sheet_name.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kSheetNameUnits = 31;
constexpr int kDefaultWidth = 64;
constexpr int kWidestColumn = 300;

// The value of the four digits of an escape starting at `pos`, when one stands there.
std::optional<char32_t> escapeAt(std::string_view text, std::size_t pos) {
    if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_') return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = core::hexDigitValue(text[i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

bool isForbiddenInSheetName(char32_t c) {
    return c == U'*' || c == U'/' || c == U':' || c == U'?' || c == U'\\' || c == U'[' || c == U']';
}

void stripApostrophes(std::u32string& name) {
    while (!name.empty()) {
        if (name.front() == U'\'') {
            name.erase(0, 1);
        } else if (name.back() == U'\'') {
            name.pop_back();
        } else {
            break;
        }
        trimBlanks(name);
    }
}

std::u32string baseSheetName(std::string_view proposed) {
    std::u32string name = core::utf8ToUtf32(decodeNameEscapes(proposed));
    trimBlanks(name);
    for (char32_t& c : name) {
        if (isForbiddenInSheetName(c)) c = U'_';
    }
    stripApostrophes(name);
    name = truncateToUtf16Units(std::move(name), kSheetNameUnits);
    trimBlanks(name);
    stripApostrophes(name);
    if (name.empty()) name = U"Datos";
    return name;
}

bool isTaken(const std::unordered_set<std::string>& usedKeys, const std::string& key) {
    return key == "history" || usedKeys.contains(key);
}

}  // namespace

model::StyleTable defaultImportStyles() {
    core::Json header = model::defaultStyle();
    if (core::Json* font = header.find("font"); font != nullptr && font->isObject()) font->set("bold", true);
    header.set("fill", core::Json::object({{"type", "solid"}, {"color", "#E7E6E6"}}));
    core::Json date = model::defaultStyle();
    date.set("numFmt", "dd/mm/aaaa");
    core::Json dateTime = model::defaultStyle();
    dateTime.set("numFmt", "dd/mm/aaaa hh:mm");
    return model::StyleTable(core::Json::Array{model::defaultStyle(), std::move(header), std::move(date),
                                               std::move(dateTime)});
}

namespace {

// Bytes 10xxxxxx: each one continues a code point rather than starting one.
std::size_t continuationBytes(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t count = 0;
    std::size_t at = 0;
    // Eight bytes at a time: a byte's bit 6, shifted up, lands on its own bit 7;
    // the marks, one per byte, are summed into the top byte by the multiplication.
    for (; text.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const std::uint64_t marks = (word & ~(word << 1) & kHighBits) >> 7;
        count += static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++count;
    }
    return count;
}

}  // namespace

int columnWidthForText(std::string_view text) {
    // Up to six code points fit the default width, and a text has no more code points than bytes.
    if (text.size() <= 6) return kDefaultWidth;
    const std::size_t codePoints = text.size() - continuationBytes(text);
    if (codePoints > 1000) return kWidestColumn;
    const int width = 7 * static_cast<int>(codePoints) + 16;
    return std::min(std::max(width, kDefaultWidth), kWidestColumn);
}

std::string decodeNameEscapes(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::optional<char32_t> value = escapeAt(text, pos)) {
            // NUL and surrogates cannot stand in a name: the escape stays as written.
            if (*value == 0 || (*value >= 0xD800 && *value <= 0xDFFF)) {
                decoded.append(text.substr(pos, 7));
            } else {
                core::appendUtf8(decoded, *value);
            }
            pos += 7;
        } else {
            decoded += text[pos++];
        }
    }
    return decoded;
}

// Counted on the UTF-8 bytes: a code point starts at every byte but a
// continuation byte, and one of four bytes takes two UTF-16 units.
std::optional<std::string> cutToCellText(std::string_view text) {
    if (text.size() <= kMaxCellTextUnits) return std::nullopt;
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t width = byte >= 0xF0 ? 2 : 1;
        if (units + width > kMaxCellTextUnits) return std::string(text.substr(0, i));
        units += width;
    }
    return std::nullopt;
}

std::u32string truncateToUtf16Units(std::u32string text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        const std::size_t width = text[kept] > 0xFFFF ? 2 : 1;
        if (units + width > limit) break;
        units += width;
    }
    text.erase(kept);
    return text;
}

std::string makeSheetName(std::unordered_set<std::string>& usedKeys, std::string_view proposed,
                          std::unordered_map<std::string, int>* nextSuffix) {
    const std::u32string base = baseSheetName(proposed);
    std::string name = core::utf32ToUtf8(base);
    std::string key = model::sheetNameKey(name);
    if (!isTaken(usedKeys, key)) {
        usedKeys.insert(std::move(key));
        return name;
    }
    // Keys are never released, so every suffix below the one stored is taken.
    int unused = 2;
    int& n = nextSuffix != nullptr ? nextSuffix->try_emplace(key, 2).first->second : unused;
    for (; isTaken(usedKeys, key); ++n) {
        const std::u32string suffix = core::utf8ToUtf32(std::to_string(n));
        std::u32string candidate = truncateToUtf16Units(base, kSheetNameUnits - suffix.size());
        candidate += suffix;
        name = core::utf32ToUtf8(candidate);
        key = model::sheetNameKey(name);
    }
    usedKeys.insert(std::move(key));
    return name;
}

std::string readErrorText(std::string_view documentName) {
    return "No se pudo leer el archivo: " + std::string(documentName);
}

}  // namespace lumicel::io
