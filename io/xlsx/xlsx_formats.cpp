/*
 * Puts the .xlsx reader into the shared exchange formats; has to run before `readXlsx` is called
 * through them.
 */
#include "io/xlsx/xlsx_formats.h"

#include "io/exchange_formats.h"
#include "io/xlsx/xlsx_reader.h"

namespace lumicel::io::xlsx {

void installXlsxFormats() {
    exchangeFormats().readXlsx = [](const std::filesystem::path& path, const XlsxReadOptions& options) {
        return readXlsx(path, options);
    };
}

}  // namespace lumicel::io::xlsx
