#include "io/safe_write.h"

#include "io/error_causes.h"
#include "io/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <variant>

namespace lumicel::io {
namespace {

constexpr std::size_t kWriteChunk = 1048576;
constexpr int kTemporaryNames = 100;
constexpr int kRenameAttempts = 5;
constexpr long kRenamePauseNanoseconds = 20000000;

// The folder a file name stands in; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    return folder;
}

void pauseBetweenAttempts() {
    timespec remaining{0, kRenamePauseNanoseconds};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

// What the new file takes over from the file it replaces; a new target gets
// 0644 less the umask and the saving user as its owner.
struct ReplacedFile {
    mode_t permissions;
    uid_t owner;
    gid_t group;
};

std::optional<ReplacedFile> replacedFile(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return ReplacedFile{info.st_mode & 07777, info.st_uid, info.st_gid};
}

// Only a privileged process may give a file away; a member of the old group
// may still set that, and otherwise the saving user's owner and group stay.
void keepOwner(int fd, const ReplacedFile& replaced) {
    if (fchown(fd, replaced.owner, replaced.group) == 0) return;
    const int groupOnly = fchown(fd, static_cast<uid_t>(-1), replaced.group);
    static_cast<void>(groupOnly);
}

// An empty detail means success.
std::string writeAll(int fd, std::string_view bytes, WriteCall writeCall) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - offset);
        const ssize_t written = writeCall(fd, bytes.data() + offset, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errorCauseText(errno);
        }
        if (written == 0) return "error de escritura";
        offset += static_cast<std::size_t>(written);
    }
    return {};
}

struct TemporaryFile {
    int fd;
    std::string path;
};

// "<target>.tmp", then "<target>.tmp.1", "<target>.tmp.2", ...: whatever
// already stands at a name belongs to someone else and is left alone.
std::string temporaryName(const std::string& targetText, int attempt) {
    std::string name = targetText + ".tmp";
    if (attempt > 0) name += "." + std::to_string(attempt);
    return name;
}

// The detail when every temporary name is taken: each one is most likely left
// over from an interrupted save, so the user is told which files to remove.
std::string takenNamesDetail(const std::string& targetText) {
    const std::string first = temporaryName(targetText, 0);
    return "los nombres temporales " + first + " a " + temporaryName(targetText, kTemporaryNames - 1) +
           " están ocupados; borre " + first + " y los demás que hayan quedado de guardados interrumpidos";
}

// The file is created exclusively, so a link or a file planted at the name is
// never followed or reused. The error is the save detail.
std::variant<TemporaryFile, std::string> createTemporary(const std::string& targetText, mode_t mode) {
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        std::string name = temporaryName(targetText, attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return TemporaryFile{fd, std::move(name)};
        if (errno != EEXIST) return errorCauseText(errno);
    }
    return takenNamesDetail(targetText);
}

// A file without a name in the target's directory: a save killed while it
// writes leaves nothing behind. Not every file system has them.
std::optional<TemporaryFile> createUnnamed(const std::string& targetText, mode_t mode) {
    const std::filesystem::path directory = folderOf(targetText);
    const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return std::nullopt;
    return TemporaryFile{fd, {}};
}

// Names the complete unnamed file with the first free temporary name, just
// before the rename; like an exclusive create, a link never replaces a file.
std::string nameUnnamed(TemporaryFile& temporary, const std::string& targetText) {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd);
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        std::string name = temporaryName(targetText, attempt);
        if (linkat(temporary.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.path = std::move(name);
            return {};
        }
        if (errno != EEXIST) return errorCauseText(errno);
    }
    return takenNamesDetail(targetText);
}

// Sets the owner and permissions, synchronises and names an unnamed file; an
// empty detail means success. The temporary file is removed on failure.
// The owner goes first: changing it clears set-user-ID bits.
std::string finishTemporary(TemporaryFile& temporary, const std::string& targetText,
                            const std::optional<ReplacedFile>& replaced, std::string detail) {
    if (detail.empty() && replaced) keepOwner(temporary.fd, *replaced);
    if (detail.empty() && replaced && fchmod(temporary.fd, replaced->permissions) != 0) detail = errorCauseText(errno);
    if (detail.empty() && fsync(temporary.fd) != 0) detail = errorCauseText(errno);
    if (detail.empty() && temporary.path.empty()) detail = nameUnnamed(temporary, targetText);
    if (close(temporary.fd) != 0 && detail.empty()) detail = errorCauseText(errno);
    if (!detail.empty() && !temporary.path.empty()) unlink(temporary.path.c_str());
    return detail;
}

// The temporary file, created when the first piece arrives; after a failed
// write the remaining pieces are dropped.
class TemporaryWriter {
public:
    TemporaryWriter(const std::string& targetText, std::optional<ReplacedFile> replaced, WriteCall writeCall)
        : targetText(targetText), replaced(replaced), writeCall(writeCall) {}

    void write(std::string_view piece) {
        if (!detail.empty() || !open()) return;
        detail = writeAll(temporary->fd, piece, writeCall);
    }

    bool open() {
        if (temporary) return true;
        const mode_t mode = replaced ? 0600 : 0644;
        temporary = createUnnamed(targetText, mode);
        if (temporary) return true;
        auto created = createTemporary(targetText, mode);
        if (auto* failure = std::get_if<std::string>(&created)) {
            detail = std::move(*failure);
            return false;
        }
        temporary = std::get<TemporaryFile>(std::move(created));
        return true;
    }

    // Drops the file after the producer gave up.
    void discard() {
        if (!temporary) return;
        close(temporary->fd);
        if (!temporary->path.empty()) unlink(temporary->path.c_str());
        temporary.reset();
    }

    // The save detail; empty when the file is complete and synchronised.
    std::string finish() {
        if (!open()) return detail;
        return finishTemporary(*temporary, targetText, replaced, std::move(detail));
    }

    const std::string& path() const { return temporary->path; }

private:
    const std::string& targetText;
    std::optional<ReplacedFile> replaced;
    WriteCall writeCall;
    std::optional<TemporaryFile> temporary;
    std::string detail;
};

// Makes the rename durable where the directory can be opened. The new file is
// in place already, so a directory the user may not read is no failed save.
void syncDirectoryOf(const std::filesystem::path& target) {
    const int fd = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The temporary file goes beside the file the target finally names, so that
// a link stays a link and the file it points to gets the new content.
std::optional<std::string> replaceSafely(const std::filesystem::path& target, const std::string& destination,
                                         const ContentProducer& produce, WriteCall writeCall) {
    const std::optional<ReplacedFile> replaced = replacedFile(destination);
    // The folder would let the rename through, but whoever may not write the
    // file may not replace it either, as cp refuses it.
    if (replaced && faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) != 0) {
        return saveErrorText(target, errorCauseText(errno));
    }
    TemporaryWriter temporary(destination, replaced, writeCall);

    if (std::optional<std::string> refusal = produce([&](std::string_view piece) { temporary.write(piece); })) {
        temporary.discard();
        return refusal;
    }
    const std::string writeDetail = temporary.finish();
    if (!writeDetail.empty()) return saveErrorText(target, writeDetail);

    int renameError = 0;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (rename(temporary.path().c_str(), destination.c_str()) == 0) {
            syncDirectoryOf(destination);
            return std::nullopt;
        }
        renameError = errno;
        pauseBetweenAttempts();
    }
    unlink(temporary.path().c_str());
    return saveErrorText(target, errorCauseText(renameError));
}

// A named pipe or a character device cannot be replaced by a file: the bytes
// go into it as they come, as cp writes them. It is opened with the first
// piece, so a producer that refuses at once never makes a reader wait.
std::optional<std::string> writeInto(const std::filesystem::path& target, const ContentProducer& produce,
                                     WriteCall writeCall) {
    const std::string targetText = pathText(target);
    int fd = -1;
    std::string detail;
    const auto opened = [&] {
        if (fd < 0 && detail.empty()) {
            fd = open(targetText.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) detail = errorCauseText(errno);
        }
        return fd >= 0;
    };
    const std::optional<std::string> refusal = produce([&](std::string_view piece) {
        if (detail.empty() && opened()) detail = writeAll(fd, piece, writeCall);
    });
    if (!refusal) opened();
    if (fd >= 0 && close(fd) != 0 && detail.empty()) detail = errorCauseText(errno);
    if (refusal) return refusal;
    if (!detail.empty()) return saveErrorText(target, detail);
    return std::nullopt;
}

bool isPipeOrDevice(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
}

bool isLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::string> saveTo(const std::filesystem::path& target, const ContentProducer& produce,
                                  WriteCall writeCall) {
    const std::string targetText = pathText(target);
    if (isPipeOrDevice(targetText)) return writeInto(target, produce, writeCall);
    if (!isLink(targetText)) return replaceSafely(target, targetText, produce, writeCall);
    const std::optional<std::filesystem::path> destination = linkDestination(target);
    if (!destination) return saveErrorText(target, errorCauseText(ELOOP));
    return replaceSafely(target, pathText(*destination), produce, writeCall);
}

}  // namespace

std::string saveErrorText(const std::filesystem::path& target, const std::string& detail) {
    std::string text = "No se pudo guardar el archivo: " + pathText(target);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

std::optional<std::string> missingFolderText(const std::filesystem::path& target) {
    struct stat info {};
    if (stat(folderOf(target).c_str(), &info) != 0) return saveErrorText(target, errorCauseText(errno));
    if (!S_ISDIR(info.st_mode)) return saveErrorText(target, errorCauseText(ENOTDIR));
    return std::nullopt;
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes) {
    return writeFileSafely(target, bytes, &::write);
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes,
                                           WriteCall writeCall) {
    return saveTo(
        target,
        [&](const std::function<void(std::string_view)>& sink) {
            sink(bytes);
            return std::optional<std::string>();
        },
        writeCall);
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, const ContentProducer& produce) {
    return writeFileSafely(target, produce, &::write);
}

std::optional<std::string> writeFileSafely(const std::filesystem::path& target, const ContentProducer& produce,
                                           WriteCall writeCall) {
    return saveTo(target, produce, writeCall);
}

}  // namespace lumicel::io
