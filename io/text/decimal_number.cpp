#include "io/text/decimal_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace lumicel::io {

std::optional<double> readWholeDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The words "inf" and "nan", which from_chars reads too, are the only texts with a value not finite.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace lumicel::io
