// The native reader on any bytes, plain or gzip: a workbook or a message.
// What opens is written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "io/native_document.h"
#include "io/native_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto opened = lumicel::io::parseNative(bytes);
    if (const auto* message = std::get_if<std::string>(&opened)) {
        if (message->empty()) std::abort();
        return 0;
    }
    const auto& workbook = std::get<lumicel::model::Workbook>(opened);
    auto reopened = lumicel::io::parseNative(lumicel::io::workbookToText(workbook, -1));
    if (!std::holds_alternative<lumicel::model::Workbook>(reopened)) std::abort();
    return 0;
}
