#pragma once

// Worksheet parts that several sheets name: every read builds the part's
// cells again, so once a part has been read the reads still to come are
// counted against the workbook's cell limit before any of them is built.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {

class RepeatedParts {
public:
    // Once for each sheet that will read the part.
    void expect(const std::string& path);
    // At the start of one of those reads.
    void startRead(const std::string& path);
    // After the first read that kept its sheet, with the cells it counted.
    void finishRead(const std::string& path, std::int64_t cells);
    // False when the cells read so far and those certain to come pass the workbook's limit.
    bool fits(const ImportTotals& totals) const;

private:
    struct Use {
        std::int64_t readsLeft = 0;
        std::optional<std::int64_t> cells;
    };
    std::unordered_map<std::string, Use> uses_;
    std::int64_t promised_ = 0;  // known cells times reads to come
};

}  // namespace lumicel::io::xlsx
