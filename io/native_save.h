#pragma once

// Saving a workbook as a native document: optional timestamp stamp,
// serialisation, gzip when asked or when large, then the safe write.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/workbook.h"

namespace lumicel::io {

// Texts longer than this are compressed when the options leave it open.
inline constexpr std::size_t kCompressAbove = 4194304;

struct NativeSaveOptions {
    std::optional<bool> compress;  // unset: gzip texts above 4 MiB
    int32_t indent = -1;
    bool stampModified = true;
    std::string modifiedAt;  // empty: the current UTC time
};

std::optional<std::string> saveNative(model::Workbook& workbook, const std::filesystem::path& target,
                                      const NativeSaveOptions& options);
std::string encodeNativeText(std::string_view text, const NativeSaveOptions& options);
// "YYYY-MM-DDTHH:MM:SS+00:00", floored to the second.
std::string formatUtcTime(std::chrono::system_clock::time_point time);
std::string nowUtcText();

}  // namespace lumicel::io
