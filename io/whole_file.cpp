/*
 * Reads a file to its end with plain POSIX calls into one growing block. The size the system
 * reports sets the first capacity, but the end is recognised by read() returning 0, so pipes and
 * files that change size work too.
 */
#include "io/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumicel::io {

namespace {

// Closes the descriptor on every way out of the read; copying is barred because two owners would
// close it twice.
struct OpenFile {
    explicit OpenFile(const std::filesystem::path& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const int fd;
};

}  // namespace

std::variant<WholeFile, int> readWholeFile(const std::filesystem::path& path) {
    const OpenFile opened(path);
    if (opened.fd < 0) return errno;
    struct stat info {};
    // One byte past the size, so that the read reaching the end needs no growth.
    std::size_t capacity = 1;
    // Anything but a regular file starts from one byte, rounded up to whole huge pages.
    if (fstat(opened.fd, &info) == 0 && S_ISREG(info.st_mode)) capacity += static_cast<std::size_t>(info.st_size);
    capacity = core::wholeHugePages(capacity);
    WholeFile file;
    file.memory_ = core::allocateHugePageMemory(capacity);
    for (;;) {
        // A full block must grow before reading: a read of zero bytes returns 0 and would pass for
        // the end.
        if (file.size_ == capacity) {
            core::HugePageMemory larger = core::allocateHugePageMemory(2 * capacity);
            std::memcpy(larger.get(), file.memory_.get(), file.size_);
            file.memory_ = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = read(opened.fd, file.memory_.get() + file.size_, capacity - file.size_);
        // A signal interrupted the read before any byte arrived, so it is tried again.
        if (got < 0 && errno == EINTR) continue;
        // The value is copied out before the descriptor is closed, which could change errno.
        if (got < 0) return errno;
        if (got == 0) break;
        file.size_ += static_cast<std::size_t>(got);
    }
    return file;
}

}  // namespace lumicel::io
