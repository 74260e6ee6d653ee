#include "io/safe_write.h"

#include "io/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace lumicel::io {
namespace {

constexpr std::size_t kWriteChunk = 1048576;
constexpr int kRenameAttempts = 5;
constexpr long kRenamePauseNanoseconds = 20000000;

std::string systemText(int error) { return std::system_category().message(error); }

void pauseBetweenAttempts() {
    timespec remaining{0, kRenamePauseNanoseconds};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

// Removes a leftover file, link or empty directory at the temporary path.
// When the path cannot be examined, creating the file reports why.
bool clearTemporaryPath(const std::string& temporary) {
    struct stat info {};
    if (lstat(temporary.c_str(), &info) != 0) return true;
    if (S_ISDIR(info.st_mode)) return rmdir(temporary.c_str()) == 0;
    return unlink(temporary.c_str()) == 0;
}

// The new file takes over the permission bits of the file it replaces; a new
// target gets 0644 less the umask.
std::optional<mode_t> existingPermissions(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return info.st_mode & 07777;
}

// An empty detail means success.
std::string writeAll(int fd, std::string_view bytes, WriteCall writeCall) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - offset);
        const ssize_t written = writeCall(fd, bytes.data() + offset, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            return systemText(errno);
        }
        if (written == 0) return "error de escritura";
        offset += static_cast<std::size_t>(written);
    }
    return {};
}

std::string writeTemporary(const std::string& temporary, std::optional<mode_t> permissions, std::string_view bytes,
                           WriteCall writeCall) {
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        permissions ? 0600 : 0644);
    if (fd < 0) return systemText(errno);

    std::string detail = writeAll(fd, bytes, writeCall);
    if (detail.empty() && permissions && fchmod(fd, *permissions) != 0) detail = systemText(errno);
    if (detail.empty() && fsync(fd) != 0) detail = systemText(errno);
    if (close(fd) != 0 && detail.empty()) detail = systemText(errno);
    if (!detail.empty()) unlink(temporary.c_str());
    return detail;
}

// Makes the rename durable; file systems that cannot sync a directory say EINVAL.
std::string syncDirectoryOf(const std::filesystem::path& target) {
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return systemText(errno);
    std::string detail;
    if (fsync(fd) != 0 && errno != EINVAL) detail = systemText(errno);
    close(fd);
    return detail;
}

}  // namespace

std::string saveErrorText(const std::filesystem::path& target, const std::string& detail) {
    std::string text = "No se pudo guardar el archivo: " + pathText(target);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes) {
    return writeFileSafely(target, bytes, &::write);
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes,
                                           WriteCall writeCall) {
    const std::string targetText = pathText(target);
    const std::string temporary = targetText + ".tmp";

    if (!clearTemporaryPath(temporary)) return saveErrorText(target, temporary);

    const std::string writeDetail = writeTemporary(temporary, existingPermissions(targetText), bytes, writeCall);
    if (!writeDetail.empty()) return saveErrorText(target, writeDetail);

    int renameError = 0;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (rename(temporary.c_str(), targetText.c_str()) == 0) {
            const std::string syncDetail = syncDirectoryOf(target);
            if (!syncDetail.empty()) return saveErrorText(target, syncDetail);
            return std::nullopt;
        }
        renameError = errno;
        pauseBetweenAttempts();
    }
    unlink(temporary.c_str());
    return saveErrorText(target, systemText(renameError));
}

}  // namespace lumicel::io
