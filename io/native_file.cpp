#include "io/native_file.h"

#include <fstream>
#include <array>

#include "io/gzip.h"
#include "io/native_document.h"
#include "io/paths.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kReadChunk = 65536;

using TextResult = std::variant<std::string, std::string>;
using WorkbookResult = std::variant<model::Workbook, std::string>;

TextResult textFailure(std::string message) { return TextResult(std::in_place_index<1>, std::move(message)); }

WorkbookResult workbookFromDocumentText(std::string_view text) {
    WorkbookResult workbook = workbookFromText(text);
    if (auto* message = std::get_if<std::string>(&workbook))
        return WorkbookResult(std::in_place_index<1>, std::string(kInvalidWorkbookPrefix) + *message);
    return workbook;
}

}  // namespace

std::string readErrorText(const std::filesystem::path& path) { return "No se pudo leer el archivo: " + pathText(path); }

std::variant<std::string, std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (in.fail()) return textFailure(readErrorText(path));
    std::string bytes;
    std::error_code error;
    if (const auto size = std::filesystem::file_size(path, error); !error) bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, kReadChunk> chunk;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return textFailure(readErrorText(path));
    return TextResult(std::in_place_index<0>, std::move(bytes));
}

std::variant<std::string, std::string> decodeNativeBytes(std::string_view bytes) {
    if (bytes.empty()) return textFailure(std::string(kEmptyFileMessage));
    if (isGzip(bytes)) return gunzip(bytes);
    return TextResult(std::in_place_index<0>, std::string(bytes));
}

std::variant<model::Workbook, std::string> parseNative(std::string_view bytes) {
    if (bytes.empty()) return WorkbookResult(std::in_place_index<1>, std::string(kEmptyFileMessage));
    // Plain text is read where it lies: unlike decodeNativeBytes, no copy of it.
    if (!isGzip(bytes)) return workbookFromDocumentText(bytes);
    TextResult text = gunzip(bytes);
    if (text.index() == 1) return WorkbookResult(std::in_place_index<1>, std::move(std::get<1>(text)));
    return workbookFromDocumentText(std::get<0>(text));
}

std::variant<model::Workbook, std::string> loadNative(const std::filesystem::path& path) {
    TextResult bytes = readFileBytes(path);
    if (bytes.index() == 1) return WorkbookResult(std::in_place_index<1>, std::move(std::get<1>(bytes)));
    return parseNative(std::get<0>(bytes));
}

}  // namespace lumicel::io
