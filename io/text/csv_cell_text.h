#pragma once

// The texts of cells in a delimited-text export, with each style's number
// format resolved once per export.

#include <memory>
#include <string>
#include <vector>

#include "io/text/recent_texts.h"
#include "model/cell.h"
#include "model/numfmt/format_cache.h"
#include "model/sheet.h"

namespace lumicel::io {

class CsvCellTexts {
public:
    CsvCellTexts(const model::Sheet& sheet, bool raw, char delimiter) : sheet(sheet), raw(raw), delimiter(delimiter) {}

    // Appends the text of the cell; nothing for a cell without a value.
    void append(std::string& out, const model::Cell& cell);

private:
    struct NumberFormat {
        bool resolved = false;
        bool general = true;
        std::shared_ptr<const model::numfmt::ParsedFormat> parsed;
    };

    const NumberFormat& formatOf(int style);
    const NumberFormat& resolveFormat(int style);
    void appendFormatted(std::string& out, const model::Cell& cell);
    void appendRaw(std::string& out, const model::Cell& cell) const;
    // The number's text written from `from` on takes a decimal comma unless "," delimits.
    void localizeDecimal(std::string& out, std::size_t from) const;

    const model::Sheet& sheet;
    bool raw;
    char delimiter;
    std::vector<NumberFormat> formats;  // by style id
    NumberFormat outOfTable;
    RecentTexts recentTexts;  // of the formats other than General
};

}  // namespace lumicel::io
