#include "formula/text_result.h"

namespace lumicel::formula {

std::size_t utf16UnitCount(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // each sequence start is one unit
        if (byte >= 0xF0) ++units;           // four-byte sequences need a surrogate pair
    }
    return units;
}

Value textResult(std::string text) {
    // A UTF-16 unit never takes less than one byte, so short texts skip the count.
    if (text.size() > kMaxTextResultUnits && utf16UnitCount(text) > kMaxTextResultUnits) {
        return ErrorCode::Value;
    }
    return Value{std::move(text)};
}

}  // namespace lumicel::formula
