// A number-format code parsed and applied to a number, a date serial, a
// text and a boolean in both locales.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/numfmt/format_locale.h"
#include "model/numfmt/formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    using lumicel::model::numfmt::DisplayValue;
    for (const auto* locale : {&lumicel::model::numfmt::esES(), &lumicel::model::numfmt::enUS()}) {
        for (const DisplayValue& value : {DisplayValue(-1234.5678), DisplayValue(45000.75), DisplayValue(0.0),
                                          DisplayValue(1e300), DisplayValue(std::string("texto")), DisplayValue(true)}) {
            lumicel::model::numfmt::formatValue(value, code, *locale);
        }
    }
    return 0;
}
