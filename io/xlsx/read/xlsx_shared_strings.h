#pragma once

// The shared string table and the first view of a worksheet.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/xml_document.h"
#include "io/package/zip_archive.h"
#include "io/xlsx/read/xlsx_shared_string_pool.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

inline constexpr std::size_t kMaxSharedStrings = 16777216;

struct SharedStrings {
    enum class Outcome { Read, Unreadable, Doctype, Undecodable, TooMany, TooManyAttributes };
    Outcome outcome = Outcome::Read;
    std::string encoding;  // the one declared, when Undecodable
    SharedStringPool strings;  // each cut to the cell text limit
    bool cut = false;
    bool formatted = false;  // some item has a run with formatting of its own, which the pool does not keep
};

// Streamed from the archive: nothing is kept of a part that cannot be read,
// does not parse, holds a DOCTYPE, declares an encoding no reader takes or
// lists more than `maxStrings` items.
// `scanItems` false reads every item through expat; scanned items are read
// on every core in chunks of about `chunkBytes`, 0 on one.
SharedStrings readSharedStrings(zip::Archive& archive, std::string_view path,
                                std::size_t maxStrings = kMaxSharedStrings, bool scanItems = true,
                                std::size_t chunkBytes = 0);

void readSheetViews(const xml::Node& root, model::Sheet& sheet);

}  // namespace lumicel::io::xlsx
