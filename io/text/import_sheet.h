#pragma once

// What every imported sheet shares: its style table, column widths from
// texts, and a valid, unique name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/style_table.h"

namespace lumicel::io {

// 0 default, 1 header (bold, grey fill), 2 date, 3 date-time.
model::StyleTable defaultImportStyles();

// Pixels: 7 per code point plus 16, between 64 and 300.
int columnWidthForText(std::string_view text);

// "_xHHHH_" escapes replaced by the code point they name.
std::string decodeNameEscapes(std::string_view text);

// The longest prefix of whole code points that fits in `limit` UTF-16 units.
std::u32string truncateToUtf16Units(std::u32string text, std::size_t limit);
// The text cut to what a cell can hold, when it is longer.
std::optional<std::string> cutToCellText(std::string_view text);
// Said once by a reader that cut texts so.
inline constexpr std::string_view kCutTextsWarning = "Textos de más de 32.767 caracteres recortados";

// A valid sheet name from `proposed` whose key is not yet in `usedKeys`;
// the key of the name returned is added. With `nextSuffix`, the search for a
// free suffix resumes where it stopped for the same base name, which keeps a
// run of equal names linear; the names found are the same.
std::string makeSheetName(std::unordered_set<std::string>& usedKeys, std::string_view proposed,
                          std::unordered_map<std::string, int>* nextSuffix = nullptr);

// The failure of an import whose input could not be read.
std::string readErrorText(std::string_view documentName);

}  // namespace lumicel::io
