#include "io/native_file.h"

#include "io/gzip.h"
#include "io/native_document.h"
#include "io/paths.h"

namespace lumicel::io {
namespace {

using TextResult = std::variant<std::string, std::string>;
using WorkbookResult = std::variant<model::Workbook, std::string>;

TextResult textFailure(std::string message) { return TextResult(std::in_place_index<1>, std::move(message)); }

WorkbookResult namedInvalid(WorkbookResult workbook) {
    if (auto* message = std::get_if<std::string>(&workbook))
        return WorkbookResult(std::in_place_index<1>, std::string(kInvalidWorkbookPrefix) + *message);
    return workbook;
}

// Parsed as it inflates, so that the text is never held whole beside the
// workbook and a text that is not a workbook is refused where it fails. The
// data is damaged when its member, read to the end, fails its trailer.
WorkbookResult workbookFromGzip(std::string_view bytes, std::vector<std::string>* warnings) {
    GunzipBlocks blocks(bytes);
    if (blocks.ended()) return WorkbookResult(std::in_place_index<1>, std::string(kDamagedDataMessage));
    WorkbookResult workbook = workbookFromBlocks([&blocks] { return blocks.next(); }, warnings);
    if (blocks.ended() && !blocks.intact())
        return WorkbookResult(std::in_place_index<1>, std::string(kDamagedDataMessage));
    return namedInvalid(std::move(workbook));
}

}  // namespace

std::string readErrorText(const std::filesystem::path& path) { return "No se pudo leer el archivo: " + pathText(path); }

std::variant<WholeFile, std::string> readFileBytes(const std::filesystem::path& path) {
    auto read = readWholeFile(path);
    if (read.index() == 1) return readErrorText(path);
    return std::move(std::get<0>(read));
}

std::variant<std::string, std::string> decodeNativeBytes(std::string_view bytes) {
    if (bytes.empty()) return textFailure(std::string(kEmptyFileMessage));
    if (isGzip(bytes)) return gunzip(bytes);
    return TextResult(std::in_place_index<0>, std::string(bytes));
}

std::variant<model::Workbook, std::string> parseNative(std::string_view bytes, std::vector<std::string>* warnings) {
    if (bytes.empty()) return WorkbookResult(std::in_place_index<1>, std::string(kEmptyFileMessage));
    // Plain text is read where it lies: unlike decodeNativeBytes, no copy of it.
    if (!isGzip(bytes)) return namedInvalid(workbookFromText(bytes, warnings));
    return workbookFromGzip(bytes, warnings);
}

std::variant<model::Workbook, std::string> loadNative(const std::filesystem::path& path,
                                                      std::vector<std::string>* warnings) {
    auto bytes = readFileBytes(path);
    if (bytes.index() == 1) return WorkbookResult(std::in_place_index<1>, std::move(std::get<1>(bytes)));
    return parseNative(std::get<0>(bytes), warnings);
}

}  // namespace lumicel::io
