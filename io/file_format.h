#pragma once

// The file formats the program knows, what each can open, save and keep, and
// how a file's format is told from its extension and its first bytes when the
// two disagree.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace lumicel::io {

enum class FormatId : int32_t { Unknown = 0, Native = 1, Json = 2, Xlsx = 3, Csv = 4, Tsv = 5, Xml = 6 };

struct FileFormat {
    FormatId id;
    std::string_view extension;
    std::string_view label;
    bool canOpen;
    bool canSave;
    bool keepsWorkbook;
};

std::span<const FileFormat> fileFormats();
const FileFormat* findFormat(FormatId id);
std::string_view formatExtension(FormatId id);
bool canOpen(FormatId id);
bool canSave(FormatId id);
bool isNativeFormat(FormatId id);

FormatId sniffFormat(std::string_view head);
FormatId reconcileFormat(FormatId byExtension, FormatId byContent);
FormatId formatFromExtension(const std::filesystem::path& path);
// The first 4096 bytes of the file, or as many as it has; empty when it cannot be read.
std::string readFormatHead(const std::filesystem::path& path);
// Reads at most the first 4096 bytes of the file.
FormatId detectFormat(const std::filesystem::path& path);
// The same from bytes already read from the file, of which the first 4096 count.
FormatId detectFormat(const std::filesystem::path& path, std::string_view bytes);

// Why the named file could not be opened for reading, from the errno of the attempt.
std::string openFailureText(std::string_view name, int errorNumber);

}  // namespace lumicel::io
