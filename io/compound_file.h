#pragma once

// The container of the old binary Office files (and of password-protected
// .xlsx packages): told apart so that a refusal can say what the file is.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::io {

// The file's first bytes carry the compound file signature.
bool isCompoundFile(std::string_view head);

// True when the root storage of the compound file holds an entry named
// `streamName` (ASCII, any case); false for a damaged file.
bool compoundFileHolds(std::istream& file, std::string_view streamName);

// Why a compound file cannot be opened as a workbook; empty for any other file.
std::optional<std::string> compoundFileRefusal(const std::filesystem::path& path);

}  // namespace lumicel::io
