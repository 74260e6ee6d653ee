#include "io/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotDropPrivileges = 77;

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

// What stands at a temporary name may be the user's own file (even the very
// file being converted), so a save passes it over and leaves it as it was.
struct Occupant {
    const char* label;
    void (*plant)(const testsupport::ScratchDir& dir, const fs::path& at);
    void (*expectIntact)(const testsupport::ScratchDir& dir, const fs::path& at);
};

const Occupant kOccupants[] = {
    {"user file", [](const testsupport::ScratchDir&, const fs::path& at) { std::ofstream(at) << "del usuario"; },
     [](const testsupport::ScratchDir&, const fs::path& at) { EXPECT_EQ(testsupport::readBytes(at), "del usuario"); }},
    {"symlink",
     [](const testsupport::ScratchDir& dir, const fs::path& at) {
         fs::create_symlink(dir.write("victima", "intacta"), at);
     },
     [](const testsupport::ScratchDir& dir, const fs::path& at) {
         EXPECT_TRUE(fs::is_symlink(at));
         EXPECT_EQ(fs::read_symlink(at), dir.path("victima"));
         EXPECT_EQ(testsupport::readBytes(dir.path("victima")), "intacta");
     }},
    {"dangling symlink", [](const testsupport::ScratchDir& dir, const fs::path& at) {
         fs::create_symlink(dir.path("nadie"), at);
     },
     [](const testsupport::ScratchDir& dir, const fs::path& at) {
         EXPECT_TRUE(fs::is_symlink(at));
         EXPECT_FALSE(fs::exists(dir.path("nadie")));
     }},
    {"empty directory", [](const testsupport::ScratchDir&, const fs::path& at) { fs::create_directory(at); },
     [](const testsupport::ScratchDir&, const fs::path& at) { EXPECT_TRUE(fs::is_directory(at)); }},
    {"directory with files",
     [](const testsupport::ScratchDir&, const fs::path& at) {
         fs::create_directory(at);
         std::ofstream(at / "dentro") << "x";
     },
     [](const testsupport::ScratchDir&, const fs::path& at) { EXPECT_EQ(testsupport::readBytes(at / "dentro"), "x"); }},
};

TEST(SafeWrite, WhatStandsAtTheTemporaryNameSurvivesTheSave) {
    for (const Occupant& occupant : kOccupants) {
        SCOPED_TRACE(occupant.label);
        testsupport::ScratchDir dir;
        const fs::path target = withOld(dir, "out.lumicel");
        const fs::path temporary = dir.path("out.lumicel.tmp");
        occupant.plant(dir, temporary);

        EXPECT_EQ(writeFileSafely(target, "nuevo"), std::nullopt);
        EXPECT_EQ(testsupport::readBytes(target), "nuevo");
        EXPECT_FALSE(fs::is_symlink(target));
        occupant.expectIntact(dir, temporary);
        EXPECT_FALSE(fs::exists(dir.path("out.lumicel.tmp.1")));
    }
}

TEST(SafeWrite, TakenTemporaryNamesAreSkippedUpToALimit) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "out.csv");
    dir.write("out.csv.tmp", "a");
    dir.write("out.csv.tmp.1", "b");
    EXPECT_EQ(writeFileSafely(target, "nuevo"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "nuevo");
    EXPECT_EQ(testsupport::readBytes(dir.path("out.csv.tmp")), "a");
    EXPECT_EQ(testsupport::readBytes(dir.path("out.csv.tmp.1")), "b");
    EXPECT_FALSE(fs::exists(dir.path("out.csv.tmp.2")));

    for (int n = 2; n < 100; ++n) dir.write("out.csv.tmp." + std::to_string(n), "c");
    const auto entriesBefore = std::distance(fs::directory_iterator(dir.root), {});
    const std::string first = dir.path("out.csv.tmp").string();
    EXPECT_EQ(writeFileSafely(target, "otro"),
              "No se pudo guardar el archivo: " + target.string() + " (los nombres temporales " + first + " a " +
                  first + ".99 están ocupados; borre " + first +
                  " y los demás que hayan quedado de guardados interrumpidos)");
    EXPECT_EQ(testsupport::readBytes(target), "nuevo");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root), {}), entriesBefore);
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

// Root may open any directory, which hides what an ordinary user meets; as
// root the save runs in a child that has dropped to the user "nobody".
// Returns the child's exit status, or nullopt when no such user can be had.
std::optional<int> runAsOrdinaryUser(int (*body)()) {
    if (geteuid() != 0) return body();
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(kCannotDropPrivileges);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == kCannotDropPrivileges) return std::nullopt;
    return WEXITSTATUS(status);
}

fs::path unreadableTarget;

TEST(SafeWrite, DirectoryThatCannotBeReadAfterTheRenameIsNoFailure) {
    testsupport::ScratchDir dir;
    const fs::path folder = dir.path("carpeta");
    fs::create_directory(folder);
    unreadableTarget = withOld(dir, "carpeta/libro.lumicel");
    // Write and enter, but not list: opening it to synchronise is refused.
    ASSERT_EQ(chmod(dir.root.c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
    const std::optional<int> status =
        runAsOrdinaryUser([] { return writeFileSafely(unreadableTarget, "nuevo") ? 1 : 0; });
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    if (!status) GTEST_SKIP() << "no unprivileged user to run the save as";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(testsupport::readBytes(unreadableTarget), "nuevo");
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

TEST(SafeWrite, StreamedContentInPieces) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "datos.csv");
    auto pieces = [](const std::function<void(std::string_view)>& sink) {
        for (int i = 0; i < 3000; ++i) sink(std::to_string(i) + ";");
        return std::optional<std::string>();
    };
    EXPECT_EQ(writeFileSafely(target, pieces), std::nullopt);
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += std::to_string(i) + ";";
    EXPECT_EQ(testsupport::readBytes(target), expected);

    diskRoom = 1000;
    EXPECT_EQ(writeFileSafely(target, pieces, &diskWithLittleRoom),
              "No se pudo guardar el archivo: " + target.string() + " (" + std::strerror(ENOSPC) + ")");
    EXPECT_EQ(testsupport::readBytes(target), expected);
    EXPECT_FALSE(fs::exists(dir.path("datos.csv.tmp")));

    // Nothing to write still makes an empty file.
    auto nothing = [](const std::function<void(std::string_view)>&) { return std::optional<std::string>(); };
    EXPECT_EQ(writeFileSafely(target, nothing), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "");
}

// The names in the directory, for a check that nothing else was left.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeWrite, SaveKilledWhileStreamingLeavesOnlyTheOldFile) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "datos.csv");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        writeFileSafely(target, [&](const std::function<void(std::string_view)>& sink) {
            sink(std::string(1 << 20, 'x'));
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            pause();  // killed here, halfway through the file
            return std::optional<std::string>();
        });
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(namesIn(dir.root), std::vector<std::string>{"datos.csv"});
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
}

TEST(SafeWrite, ProducerRefusalIsReturnedUnchanged) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "datos.csv");
    // A taken temporary name shows whether a temporary file was ever made.
    dir.write("datos.csv.tmp", "ajeno");
    auto refuses = [](const std::function<void(std::string_view)>&) { return std::optional<std::string>("No existe la hoja: x"); };
    EXPECT_EQ(writeFileSafely(target, refuses), "No existe la hoja: x");
    EXPECT_FALSE(fs::exists(dir.path("datos.csv.tmp.1")));

    auto refusesLate = [](const std::function<void(std::string_view)>& sink) {
        sink("parte");
        return std::optional<std::string>("a medias");
    };
    EXPECT_EQ(writeFileSafely(target, refusesLate), "a medias");
    EXPECT_FALSE(fs::exists(dir.path("datos.csv.tmp.1")));
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
    EXPECT_EQ(testsupport::readBytes(dir.path("datos.csv.tmp")), "ajeno");
}

TEST(SafeWrite, MessageText) {
    EXPECT_EQ(saveErrorText("a/b.xlsx", ""), "No se pudo guardar el archivo: a/b.xlsx");
    EXPECT_EQ(saveErrorText("a/b.xlsx", "detalle"), "No se pudo guardar el archivo: a/b.xlsx (detalle)");
}

}  // namespace
}  // namespace lumicel::io
