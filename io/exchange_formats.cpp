#include "io/exchange_formats.h"

namespace lumicel::io {

ExchangeFormats& exchangeFormats() {
    static ExchangeFormats formats;
    return formats;
}

std::string unavailableFormatText(std::string_view extension) {
    return "el formato " + std::string(extension) + " todavía no está disponible";
}

}  // namespace lumicel::io
