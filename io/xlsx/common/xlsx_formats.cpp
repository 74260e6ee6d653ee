/*
 * Puts the XLSX reader and writer into the shared table of formats, as lambdas that forward their
 * arguments, so code using the table needs no link to this layer.
 */
#include "io/xlsx/common/xlsx_formats.h"

#include "io/exchange_formats.h"
#include "io/xlsx/read/xlsx_reader.h"
#include "io/xlsx/write/xlsx_writer.h"

namespace lumicel::io::xlsx {

void installXlsxFormats() {
    exchangeFormats().readXlsx = [](const std::filesystem::path& path, const XlsxReadOptions& options) {
        return readXlsx(path, options);
    };
    exchangeFormats().writeXlsx = [](const model::Workbook& workbook, std::vector<std::string>* warnings,
                                     const XlsxExportOptions& options) { return writeXlsx(workbook, warnings, options); };
}

}  // namespace lumicel::io::xlsx
