#include "io/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

namespace fs = std::filesystem;

mode_t permissionsOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

std::string withOld(const testsupport::ScratchDir& dir, const std::string& name) {
    dir.write(name, "viejo");
    return (dir.root / name).string();
}

TEST(SafeWrite, ReplacesTheTargetAndLeavesNoTemporary) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "out.xlsx");
    EXPECT_EQ(writeFileSafely(target, "nuevo"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "nuevo");
    EXPECT_FALSE(fs::exists(dir.path("out.xlsx.tmp")));

    EXPECT_EQ(writeFileSafely(target, ""), std::nullopt);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);

    // One path is used for every step, also when it is not in tidy form.
    const fs::path untidy = dir.root.string() + "//./sub/../doble.lumicel";
    fs::create_directory(dir.path("sub"));
    EXPECT_EQ(writeFileSafely(untidy, "doble"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(dir.path("doble.lumicel")), "doble");
    EXPECT_FALSE(fs::exists(dir.path("doble.lumicel.tmp")));

    const std::string large(3 * 1048576 + 5, 'x');
    EXPECT_EQ(writeFileSafely(dir.path("grande.lumicel"), large), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(dir.path("grande.lumicel")), large);
}

TEST(SafeWrite, LeftoversAtTheTemporaryName) {
    testsupport::ScratchDir dir;
    const fs::path target = dir.path("out.lumicel");
    dir.write("out.lumicel.tmp", "resto de un guardado interrumpido");
    EXPECT_EQ(writeFileSafely(target, "a"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "a");

    fs::create_directory(dir.path("out.lumicel.tmp"));
    EXPECT_EQ(writeFileSafely(target, "b"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "b");

    fs::create_directory(dir.path("out.lumicel.tmp"));
    dir.write("out.lumicel.tmp/dentro", "x");
    const std::string temporary = dir.path("out.lumicel.tmp").string();
    EXPECT_EQ(writeFileSafely(target, "c"),
              "No se pudo guardar el archivo: " + target.string() + " (" + temporary + ")");
    EXPECT_EQ(testsupport::readBytes(target), "b");
    EXPECT_TRUE(fs::exists(dir.path("out.lumicel.tmp/dentro")));
}

TEST(SafeWrite, SymlinkAtTheTemporaryNameIsNotWrittenThrough) {
    testsupport::ScratchDir dir;
    const fs::path victim = dir.write("victima", "intacta");
    fs::create_symlink(victim, dir.path("out.csv.tmp"));
    EXPECT_EQ(writeFileSafely(dir.path("out.csv"), "datos"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(victim), "intacta");
    EXPECT_EQ(testsupport::readBytes(dir.path("out.csv")), "datos");
    EXPECT_FALSE(fs::is_symlink(dir.path("out.csv")));
}

TEST(SafeWrite, MissingDirectoryFailsWithTheSystemText) {
    testsupport::ScratchDir dir;
    const fs::path target = dir.path("falta/out.json");
    EXPECT_EQ(writeFileSafely(target, "x"),
              "No se pudo guardar el archivo: " + target.string() + " (" + std::strerror(ENOENT) + ")");
    EXPECT_FALSE(fs::exists(dir.path("falta")));

    const fs::path underFile = dir.write("archivo", "x") / "out.json";
    EXPECT_EQ(writeFileSafely(underFile, "x"),
              "No se pudo guardar el archivo: " + underFile.string() + " (" + std::strerror(ENOTDIR) + ")");
}

TEST(SafeWrite, TargetThatIsADirectoryFailsAfterFiveAttempts) {
    testsupport::ScratchDir dir;
    const fs::path target = dir.path("carpeta");
    fs::create_directory(target);
    dir.write("carpeta/dentro", "x");
    const auto start = std::chrono::steady_clock::now();
    const auto failure = writeFileSafely(target, "x");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "No se pudo guardar el archivo: " + target.string() + " (" + std::strerror(EISDIR) + ")");
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir.path("carpeta.tmp")));
    EXPECT_EQ(testsupport::readBytes(dir.path("carpeta/dentro")), "x");
}

// Root ignores permission bits, so a read-only directory is made immutable
// instead; the flag is cleared again when the guard goes.
class ImmutableDirectory {
public:
    explicit ImmutableDirectory(const fs::path& directory) : fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= FS_IMMUTABLE_FL;
        applied = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableDirectory() {
        int flags = 0;
        if (applied && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) close(fd);
    }
    ImmutableDirectory(const ImmutableDirectory&) = delete;
    ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;

    int fd;
    bool applied = false;
};

TEST(SafeWrite, ReadOnlyDirectoryKeepsTheOldTarget) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "libro.lumicel");
    const ImmutableDirectory readOnly(dir.root);
    if (!readOnly.applied) GTEST_SKIP() << "the file system cannot make the directory immutable";
    EXPECT_EQ(writeFileSafely(target, "nuevo"),
              "No se pudo guardar el archivo: " + target.string() + " (" + std::strerror(EPERM) + ")");
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
    EXPECT_FALSE(fs::exists(dir.path("libro.lumicel.tmp")));
}

TEST(SafeWrite, PermissionsOfTheReplacedFileAreKept) {
    testsupport::ScratchDir dir;
    const fs::path privateFile = withOld(dir, "privado.lumicel");
    ASSERT_EQ(chmod(privateFile.c_str(), 0600), 0);
    EXPECT_EQ(writeFileSafely(privateFile, "nuevo"), std::nullopt);
    EXPECT_EQ(permissionsOf(privateFile), 0600u);

    const fs::path readOnly = withOld(dir, "solo_lectura.csv");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(writeFileSafely(readOnly, "nuevo"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(readOnly), "nuevo");
    EXPECT_EQ(permissionsOf(readOnly), 0444u);

    const mode_t mask = umask(022);
    EXPECT_EQ(writeFileSafely(dir.path("nuevo.xml"), "x"), std::nullopt);
    umask(mask);
    EXPECT_EQ(permissionsOf(dir.path("nuevo.xml")), 0644u);
}

TEST(SafeWrite, RelativeTargetKeepsItsFormInTheMessage) {
    const auto failure = writeFileSafely("no-existe-esta-carpeta/libro.lumicel", "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("No se pudo guardar el archivo: no-existe-esta-carpeta/libro.lumicel (", 0), 0u);
}

// Injected write calls: a full disk, a device that accepts nothing, and one
// that accepts a few bytes at a time and is interrupted by signals.
std::size_t diskRoom = 0;

ssize_t diskWithLittleRoom(int fd, const void* data, std::size_t size) {
    if (diskRoom == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t chunk = std::min({size, diskRoom, std::size_t{300}});
    diskRoom -= chunk;
    return ::write(fd, data, chunk);
}

ssize_t acceptsNothing(int, const void*, std::size_t) { return 0; }

ssize_t shortAndInterrupted(int fd, const void* data, std::size_t size) {
    static bool interrupt = true;
    interrupt = !interrupt;
    if (interrupt) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 7));
}

TEST(SafeWrite, FailedWritesLeaveTheOldTarget) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "libro.lumicel");
    const std::string bytes(5000, 'n');
    diskRoom = 1000;
    EXPECT_EQ(writeFileSafely(target, bytes, &diskWithLittleRoom),
              "No se pudo guardar el archivo: " + target.string() + " (" + std::strerror(ENOSPC) + ")");
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
    EXPECT_FALSE(fs::exists(dir.path("libro.lumicel.tmp")));

    EXPECT_EQ(writeFileSafely(target, bytes, &acceptsNothing),
              "No se pudo guardar el archivo: " + target.string() + " (error de escritura)");
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
    EXPECT_FALSE(fs::exists(dir.path("libro.lumicel.tmp")));
}

TEST(SafeWrite, ShortWritesAndInterruptionsStillWriteEverything) {
    testsupport::ScratchDir dir;
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += std::to_string(i) + ",";
    EXPECT_EQ(writeFileSafely(dir.path("datos.csv"), bytes, &shortAndInterrupted), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(dir.path("datos.csv")), bytes);
}

TEST(SafeWrite, MessageText) {
    EXPECT_EQ(saveErrorText("a/b.xlsx", ""), "No se pudo guardar el archivo: a/b.xlsx");
    EXPECT_EQ(saveErrorText("a/b.xlsx", "detalle"), "No se pudo guardar el archivo: a/b.xlsx (detalle)");
}

}  // namespace
}  // namespace lumicel::io
