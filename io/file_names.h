#pragma once

// File-dialog filter lists and the naming of files around open and save.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_format.h"
#include "model/workbook.h"

namespace lumicel::io {

struct FileFilter {
    std::string label;
    std::string pattern;  // glob patterns separated by ";"
};

std::vector<FileFilter> openFilters();
std::vector<FileFilter> saveAsFilters();
// All export entries for Unknown, else the one entry of that format (if any).
std::vector<FileFilter> exportFilters(FormatId only);
std::string joinFilterPatterns(const FileFilter* first, std::size_t count);

std::string sanitizeFileName(std::string_view text);
std::string withExtension(std::string_view name, std::string_view extension);
std::string suggestFileName(std::string_view text, FormatId format);

// The session's document path text (empty without a file) and its workbook.
std::string suggestSaveName(std::string_view documentPath, const model::Workbook& workbook);
bool needsSaveAs(std::string_view documentPath);

}  // namespace lumicel::io
