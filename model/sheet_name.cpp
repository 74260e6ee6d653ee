#include "model/sheet_name.h"

#include <algorithm>
#include <array>

#include "core/unicode.h"

namespace lumicel::model {

namespace {

bool isNameSpace(char32_t c) {
    static constexpr std::array<char32_t, 9> kOthers = {U' ', U'\u00A0', U'\u1680', U'\u2028', U'\u2029',
                                                          U'\u202F', U'\u205F', U'\u3000', U'\uFEFF'};
    return (c >= U'\u0009' && c <= U'\u000D') || (c >= U'\u2000' && c <= U'\u200A') ||
           std::find(kOthers.begin(), kOthers.end(), c) != kOthers.end();
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::u32string trimCodePoints(std::u32string_view text) {
    auto first = std::find_if_not(text.begin(), text.end(), isNameSpace);
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isNameSpace).base();
    return std::u32string(first, last);
}

// Every lookup of a sheet by name trims it: an ASCII name, the usual kind,
// trims in place without a round trip through code points.
std::string trimSheetName(std::string_view text) {
    if (!isAscii(text)) return core::utf32ToUtf8(trimCodePoints(core::utf8ToUtf32(text)));
    const auto isSpace = [](char c) { return isNameSpace(static_cast<unsigned char>(c)); };
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    return std::string(first, last);
}

// Every reference to another sheet folds its name: an ASCII name, the
// usual kind, folds byte by byte as the code points would.
std::string sheetNameKey(std::string_view text) {
    if (!isAscii(text)) return core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(text)));
    std::string key(text);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::pair<std::string, std::uint64_t> numberedSheetName(std::u32string_view base, std::uint64_t first,
                                                        const std::function<bool(const std::string&)>& isTaken) {
    for (std::uint64_t n = first;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // The suffix is ASCII: its bytes are its code points and its UTF-16 units.
        std::u32string_view prefix = base;
        while (!prefix.empty() && core::utf16Length(prefix) + suffix.size() > kMaxSheetNameUnits) {
            prefix.remove_suffix(1);
        }
        std::string candidate = core::utf32ToUtf8(prefix) + suffix;
        if (!isTaken(sheetNameKey(candidate))) return {std::move(candidate), n};
    }
}

}  // namespace lumicel::model
