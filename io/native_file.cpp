#include "io/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/gzip.h"
#include "io/native_document.h"
#include "io/paths.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kReadChunk = 65536;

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

// Straight into the string with read(2): a stream would allocate a buffer of
// its own and copy through a chunk on the stack, pages a short command pays for.
std::variant<std::string, std::string> readFileBytes(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return textFailure(readErrorText(path));
    std::string bytes;
    struct stat info {};
    // One byte past the size, so that the read reaching the end needs no growth.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    bool failed = false;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + kReadChunk);
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(fd);
    if (failed) return textFailure(readErrorText(path));
    bytes.resize(filled);
    return TextResult(std::in_place_index<0>, std::move(bytes));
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
    TextResult bytes = readFileBytes(path);
    if (bytes.index() == 1) return WorkbookResult(std::in_place_index<1>, std::move(std::get<1>(bytes)));
    return parseNative(std::get<0>(bytes), warnings);
}

}  // namespace lumicel::io
