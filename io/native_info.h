#pragma once

// The name and modification stamp of a native file, read from the start of
// its text without building a workbook.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumicel::io {

struct NativeInfo {
    std::string name;
    std::string modifiedAt;
    int32_t compressed = 0;  // 1 for a gzip file
};

std::variant<NativeInfo, std::string> peekNativeInfo(const std::filesystem::path& path);
// The decoded string value of the first occurrence of "key" followed by a colon and a string.
std::optional<std::string> findStringMember(std::string_view text, std::string_view key);

}  // namespace lumicel::io
