#include "core/grouped_count.h"

namespace lumicel::core {

std::string groupThousands(std::int64_t value) {
    const bool negative = value < 0;
    // The magnitude of the most negative value does not fit in its own type.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}

}  // namespace lumicel::core
