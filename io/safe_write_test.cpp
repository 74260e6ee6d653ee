/*
 * Puts the save through real files in scratch folders: a test plants a starting state, calls
 * writeFileSafely, then compares the returned message, the bytes at the target and the names left
 * in the folder. Faults a healthy disk does not produce come from substitute write calls handed in
 * as the last argument; diskWithLittleRoom spends the global diskRoom, so a test sets that anew
 * before using it. Where root's rights would hide the outcome, the save runs in a forked child
 * that has given them up, and its verdict comes back as an exit status. A second forked child is
 * killed in the middle of a save to see what stays on disk.
 */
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
#include <thread>
#include <vector>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

namespace fs = std::filesystem;

// Exit status of a child that could not change user. The bodies run there return 0 or 1, so it has
// to stay apart from both, or a real result would be taken for a reason to skip.
constexpr int kCannotDropPrivileges = 77;

// The mask keeps the set-user-ID, set-group-ID and sticky bits beside the nine ordinary ones, so a
// stray special bit also fails a comparison. Links are followed, so a link gives its file's mode.
mode_t permissionsOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Gives a test a target that already exists. "viejo" is the content later checks look for to prove
// that a failed save changed nothing. For a name inside a subfolder, callers create that folder
// first.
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

    // An empty view still goes through the sink, which opens the temporary file; writeAll's loop
    // then runs zero times, and the rename puts a file of zero bytes over "nuevo".
    EXPECT_EQ(writeFileSafely(target, ""), std::nullopt);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);

    // One path is used for every step, also when it is not in tidy form.
    const fs::path untidy = dir.root.string() + "//./sub/../doble.lumicel";
    // The folder has to exist although the path leaves it again at once: the system resolves
    // "sub/.." step by step and would fail on a missing "sub".
    fs::create_directory(dir.path("sub"));
    EXPECT_EQ(writeFileSafely(untidy, "doble"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(dir.path("doble.lumicel")), "doble");
    EXPECT_FALSE(fs::exists(dir.path("doble.lumicel.tmp")));

    // 3145733 bytes exceed the 1048576-byte chunk of writeAll, so they need at least four calls:
    // three full chunks and the last 5 bytes.
    const std::string large(3 * 1048576 + 5, 'x');
    EXPECT_EQ(writeFileSafely(dir.path("grande.lumicel"), large), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(dir.path("grande.lumicel")), large);
}

// What stands at a temporary name may be the user's own file (even the very
// file being converted), so a save passes it over and leaves it as it was.
struct Occupant {
    const char* label;
    // Puts the occupant at the first temporary name. The folder is passed too, for occupants that
    // need a second path, such as the file a link points to.
    void (*plant)(const testsupport::ScratchDir& dir, const fs::path& at);
    // Looks at the entry and, for a link, also at what it points to: writing through the link
    // would leave the link itself unchanged and spoil only the other file.
    void (*expectIntact)(const testsupport::ScratchDir& dir, const fs::path& at);
};

// Linking or exclusively creating a file at any of these names fails with EEXIST, even where the
// link dangles, because neither follows a link in the last place. The save therefore goes on to
// the name ending in ".tmp.1".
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
         // Opening the dangling link for creation without exclusiveness would have made this file.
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
        // Had the save taken the planted link for its own temporary file, the rename would have
        // moved that link onto the target.
        EXPECT_FALSE(fs::is_symlink(target));
        occupant.expectIntact(dir, temporary);
        // This is the name the save had to use; the rename moved it away, so finding it here would
        // mean a leftover.
        EXPECT_FALSE(fs::exists(dir.path("out.lumicel.tmp.1")));
    }
}

TEST(SafeWrite, TakenTemporaryNamesAreSkippedUpToALimit) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "out.csv");
    dir.write("out.csv.tmp", "a");
    dir.write("out.csv.tmp.1", "b");
    // With attempts 0 and 1 taken, the save ends up at ".tmp.2", which the rename then uses up.
    EXPECT_EQ(writeFileSafely(target, "nuevo"), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "nuevo");
    EXPECT_EQ(testsupport::readBytes(dir.path("out.csv.tmp")), "a");
    EXPECT_EQ(testsupport::readBytes(dir.path("out.csv.tmp.1")), "b");
    EXPECT_FALSE(fs::exists(dir.path("out.csv.tmp.2")));

    // Together with the two files above, this fills attempts 0 to 99, the 100 names the save
    // tries; ".tmp.99" is the last. The limit is repeated here by hand and has to follow
    // kTemporaryNames.
    for (int n = 2; n < 100; ++n) dir.write("out.csv.tmp." + std::to_string(n), "c");
    const auto entriesBefore = std::distance(fs::directory_iterator(dir.root), {});
    const std::string first = dir.path("out.csv.tmp").string();
    EXPECT_EQ(writeFileSafely(target, "otro"),
              "No se pudo guardar el archivo: " + target.string() + " (los nombres temporales " + first + " a " +
                  first + ".99 están ocupados; borre " + first +
                  " y los demás que hayan quedado de guardados interrumpidos)");
    EXPECT_EQ(testsupport::readBytes(target), "nuevo");
    // An equal count shows that the refused save added no entry and removed none of the files it
    // found in its way.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root), {}), entriesBefore);
}

TEST(SafeWrite, MissingDirectoryFailsWithItsCause) {
    testsupport::ScratchDir dir;
    const fs::path target = dir.path("falta/out.json");
    EXPECT_EQ(writeFileSafely(target, "x"),
              "No se pudo guardar el archivo: " + target.string() + " (la carpeta no existe)");
    // The save does not create missing folders, not even on the way to an error.
    EXPECT_FALSE(fs::exists(dir.path("falta")));

    // A plain file stands where a folder is needed, which is a different cause (ENOTDIR) from a
    // missing folder and has its own text.
    const fs::path underFile = dir.write("archivo", "x") / "out.json";
    EXPECT_EQ(writeFileSafely(underFile, "x"),
              "No se pudo guardar el archivo: " + underFile.string() + " (una parte de la ruta no es una carpeta)");
}

TEST(SafeWrite, TargetThatIsADirectoryFailsAfterFiveAttempts) {
    testsupport::ScratchDir dir;
    const fs::path target = dir.path("carpeta");
    fs::create_directory(target);
    dir.write("carpeta/dentro", "x");
    const auto start = std::chrono::steady_clock::now();
    // A directory is not a regular file, so replacedFile finds nothing to take over and the write
    // check is passed by. The content is written in full, and only the rename fails, on each
    // attempt.
    const auto failure = writeFileSafely(target, "x");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "No se pudo guardar el archivo: " + target.string() + " (es una carpeta)");
    // The pause follows every failed rename, the last one included: 5 attempts of 20 ms each make
    // 100 ms. Fewer attempts or a shorter pause would fall below this bound.
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir.path("carpeta.tmp")));
    EXPECT_EQ(testsupport::readBytes(dir.path("carpeta/dentro")), "x");
}

// Root ignores permission bits, so a read-only directory is made immutable
// instead; the flag is cleared again when the guard goes.
class ImmutableDirectory {
public:
    // The descriptor stays open for the destructor, which needs it to clear the flag. If a step
    // fails, `applied` stays false and the test decides what to do.
    explicit ImmutableDirectory(const fs::path& directory) : fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return;
        // The flags are read first and written back with one bit added, so whatever else was set
        // on the directory is kept.
        flags |= FS_IMMUTABLE_FL;
        applied = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // The guard is declared after the ScratchDir and so goes before it; entries of an immutable
    // directory cannot be removed, so the flag has to be gone by the time the folder is cleared.
    ~ImmutableDirectory() {
        int flags = 0;
        if (applied && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) close(fd);
    }
    // A copy would clear the flag early and close the same descriptor twice.
    ImmutableDirectory(const ImmutableDirectory&) = delete;
    ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;

    int fd;
    bool applied = false;
};

TEST(SafeWrite, ReadOnlyDirectoryKeepsTheOldTarget) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "libro.lumicel");
    const ImmutableDirectory readOnly(dir.root);
    // Setting the flag takes a privilege as well as support from the file system, so an ordinary
    // user's run ends here too.
    if (!readOnly.applied) GTEST_SKIP() << "the file system cannot make the directory immutable";
    // An immutable directory refuses new entries with EPERM, whose text differs from the EACCES
    // text that missing permission bits give.
    EXPECT_EQ(writeFileSafely(target, "nuevo"),
              "No se pudo guardar el archivo: " + target.string() + " (operación no permitida)");
    EXPECT_EQ(testsupport::readBytes(target), "viejo");
    EXPECT_FALSE(fs::exists(dir.path("libro.lumicel.tmp")));
}

// Root may open any directory, which hides what an ordinary user meets; as
// root the save runs in a child that has dropped to the user "nobody".
// Returns the child's exit status, or nullopt when no such user can be had.
std::optional<int> runAsOrdinaryUser(int (*body)()) {
    // Without root's rights there is nothing to drop: the body runs in this process, and its
    // return value stands in for the exit status.
    if (geteuid() != 0) return body();
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // The order matters: once setuid has given root up, the process may no longer change its
        // groups, and would keep root's.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(kCannotDropPrivileges);
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise print test output twice.
        _exit(body());
    }
    int status = 0;
    // A child that crashed yields -1, which is neither the 0 the tests expect nor the nullopt that
    // makes them skip, so it counts as a failure.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == kCannotDropPrivileges) return std::nullopt;
    return WEXITSTATUS(status);
}

// runAsOrdinaryUser takes a plain function pointer, so its lambda cannot capture the path; it
// reads it from here, and a forked child sees the value set before the fork.
fs::path unreadableTarget;

TEST(SafeWrite, DirectoryThatCannotBeReadAfterTheRenameIsNoFailure) {
    testsupport::ScratchDir dir;
    const fs::path folder = dir.path("carpeta");
    fs::create_directory(folder);
    unreadableTarget = withOld(dir, "carpeta/libro.lumicel");
    // The file is the ordinary user's, who may replace it.
    if (const passwd* nobody = getpwnam("nobody"); geteuid() == 0 && nobody != nullptr) {
        ASSERT_EQ(chown(unreadableTarget.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // Write and enter, but not list: opening it to synchronise is refused.
    ASSERT_EQ(chmod(dir.root.c_str(), 0711), 0);
    // Mode 0333 lets the save create and rename entries, while opening the folder with O_RDONLY
    // needs the missing read bit. syncDirectoryOf then returns without a word, as the new file is
    // already in place.
    ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
    // A returned message means failure, so a filled optional becomes status 1 and an empty one 0.
    const std::optional<int> status =
        runAsOrdinaryUser([] { return writeFileSafely(unreadableTarget, "nuevo") ? 1 : 0; });
    // The mode is restored before the skip below can end the test, so that the folder can be
    // listed again when it is cleared.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    if (!status) GTEST_SKIP() << "no unprivileged user to run the save as";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(testsupport::readBytes(unreadableTarget), "nuevo");
}

fs::path protectedTarget;

// A folder anyone may write, holding a file the ordinary user may not write:
// the rename would go through, but the save is refused and the file stays.
TEST(SafeWrite, AFileTheUserMayNotWriteIsNotReplaced) {
    struct Case {
        const char* label;
        mode_t mode;
        // Whether the user running the save owns the file. Owning it does not help with 0444, as
        // the owner's own write bit is off; with 0644 only the owner may write, so another user is
        // refused.
        bool ownedByTheUser;
    };
    for (const Case& test : {Case{"read-only, own", 0444, true}, Case{"read-only, another's", 0444, false},
                             Case{"another's, writable by its owner", 0644, false}}) {
        if (!test.ownedByTheUser && geteuid() != 0) continue;  // only root can give the file away
        testsupport::ScratchDir dir;
        ASSERT_EQ(chmod(dir.root.c_str(), 0777), 0);
        protectedTarget = withOld(dir, "protegido.csv");
        const passwd* nobody = getpwnam("nobody");
        if (test.ownedByTheUser && geteuid() == 0 && nobody != nullptr) {
            ASSERT_EQ(chown(protectedTarget.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ASSERT_EQ(chmod(protectedTarget.c_str(), test.mode), 0);
        const std::optional<int> status = runAsOrdinaryUser([] {
            // The message is compared inside the child because an expectation that fails there
            // would never reach the parent's test result; only the exit status does.
            return writeFileSafely(protectedTarget, "nuevo") ==
                           "No se pudo guardar el archivo: " + protectedTarget.string() + " (permiso denegado)"
                       ? 0
                       : 1;
        });
        if (!status) GTEST_SKIP() << "no unprivileged user to run the save as";
        EXPECT_EQ(*status, 0) << test.label;
        EXPECT_EQ(testsupport::readBytes(protectedTarget), "viejo") << test.label;
        EXPECT_EQ(permissionsOf(protectedTarget), test.mode) << test.label;
        // The write check comes before the first piece is asked for, so no temporary file was
        // made.
        EXPECT_FALSE(fs::exists(dir.path("protegido.csv.tmp"))) << test.label;
    }
}

TEST(SafeWrite, PermissionsOfTheReplacedFileAreKept) {
    testsupport::ScratchDir dir;
    const fs::path privateFile = withOld(dir, "privado.lumicel");
    ASSERT_EQ(chmod(privateFile.c_str(), 0600), 0);
    EXPECT_EQ(writeFileSafely(privateFile, "nuevo"), std::nullopt);
    EXPECT_EQ(permissionsOf(privateFile), 0600u);

    // Only a privileged process may write a read-only file, and so replace it.
    if (geteuid() == 0) {
        const fs::path readOnly = withOld(dir, "solo_lectura.csv");
        ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
        // Root passes the write check on a 0444 file. The temporary file is created as 0600 and
        // gets 0444 only after its content is written.
        EXPECT_EQ(writeFileSafely(readOnly, "nuevo"), std::nullopt);
        EXPECT_EQ(testsupport::readBytes(readOnly), "nuevo");
        EXPECT_EQ(permissionsOf(readOnly), 0444u);
    }

    // A new file gets 0644 less the umask, so the mask is fixed for this save: 0644 without 022
    // stays 0644, while 077 would leave 0600. It belongs to the whole process and is put back at
    // once.
    const mode_t mask = umask(022);
    EXPECT_EQ(writeFileSafely(dir.path("nuevo.xml"), "x"), std::nullopt);
    umask(mask);
    EXPECT_EQ(permissionsOf(dir.path("nuevo.xml")), 0644u);
}

TEST(SafeWrite, RelativeTargetKeepsItsFormInTheMessage) {
    const auto failure = writeFileSafely("no-existe-esta-carpeta/libro.lumicel", "x");
    ASSERT_TRUE(failure);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the cause open. The path appears as it was given, not made absolute.
    EXPECT_EQ(failure->rfind("No se pudo guardar el archivo: no-existe-esta-carpeta/libro.lumicel (", 0), 0u);
}

// Injected write calls: a full disk, a device that accepts nothing, and one
// that accepts a few bytes at a time and is interrupted by signals.
std::size_t diskRoom = 0;

// Takes at most 300 bytes a call until the room is used up. With 1000 bytes of room, a long write
// gets 300, 300, 300 and 100, and the fifth call fails, so the fault strikes after part of the
// data is on disk.
ssize_t diskWithLittleRoom(int fd, const void* data, std::size_t size) {
    if (diskRoom == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t chunk = std::min({size, diskRoom, std::size_t{300}});
    diskRoom -= chunk;
    return ::write(fd, data, chunk);
}

// Returning 0 sets no errno. writeAll has to treat it as an error of its own, since retrying would
// loop for ever.
ssize_t acceptsNothing(int, const void*, std::size_t) { return 0; }

// The flag flips on entry, so the first call writes, the second is interrupted, and so on in turn.
// An interrupted call took nothing, and the caller must repeat it from the same offset.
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
              "No se pudo guardar el archivo: " + target.string() + " (no queda espacio en el disco)");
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
    // The 3890 bytes take 556 writes of up to 7 bytes with 555 interruptions between them; one
    // wrong step of the offset would lose or repeat digits.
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
    // Room runs out inside a piece: "0;" to "276;" use 998 bytes, and "277;" gets only 2 of its 4.
    // The later pieces are dropped, and though the producer ends normally, finish still reports
    // the failure.
    EXPECT_EQ(writeFileSafely(target, pieces, &diskWithLittleRoom),
              "No se pudo guardar el archivo: " + target.string() + " (no queda espacio en el disco)");
    EXPECT_EQ(testsupport::readBytes(target), expected);
    EXPECT_FALSE(fs::exists(dir.path("datos.csv.tmp")));

    // Nothing to write still makes an empty file.
    auto nothing = [](const std::function<void(std::string_view)>&) { return std::optional<std::string>(); };
    // The sink is never called here, so it is finish that opens the temporary file.
    EXPECT_EQ(writeFileSafely(target, nothing), std::nullopt);
    EXPECT_EQ(testsupport::readBytes(target), "");
}

// The names in the directory, for a check that nothing else was left.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Saves to the target in a child killed with SIGKILL halfway through the file.
void killSaveHalfway(const fs::path& target) {
    // The pipe tells the parent when the child has written its piece, so the kill needs no guessed
    // delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        writeFileSafely(target, [&](const std::function<void(std::string_view)>& sink) {
            sink(std::string(1 << 20, 'x'));
            const char byte = 1;
            // The sink returns only after the piece has been written, so this byte proves the
            // temporary file holds data.
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            pause();  // killed here, halfway through the file
            return std::optional<std::string>();
        });
        _exit(0);
    }
    // The parent has to close its own writing end: otherwise a child that died early would leave
    // the read below waiting for ever instead of seeing the end of the pipe.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself, through either _exit, was not killed halfway and proves
    // nothing.
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(SafeWrite, SaveKilledWhileStreamingLeavesOnlyTheOldFile) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "datos.csv");
    killSaveHalfway(target);
    // The file being written has no name yet, so it vanishes with its process. This relies on a
    // file system that offers O_TMPFILE; with the named fallback, "datos.csv.tmp" would remain.
    EXPECT_EQ(namesIn(dir.root), std::vector<std::string>{"datos.csv"});
    EXPECT_EQ(testsupport::readBytes(target), "viejo");

    // Through a link the temporary file stands beside the linked file: nothing is left there either.
    fs::create_directory(dir.path("otra"));
    const fs::path linked = withOld(dir, "otra/datos.csv");
    fs::create_symlink("otra/datos.csv", dir.path("enlace.csv"));
    killSaveHalfway(dir.path("enlace.csv"));
    EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"datos.csv", "enlace.csv", "otra"}));
    EXPECT_EQ(namesIn(dir.path("otra")), std::vector<std::string>{"datos.csv"});
    EXPECT_TRUE(fs::is_symlink(dir.path("enlace.csv")));
    EXPECT_EQ(testsupport::readBytes(linked), "viejo");
}

// A link names the file the user means: that file gets the new content,
// replaced beside itself, and the link stays as it was.
struct LinkRoad {
    const char* label;
    std::vector<std::pair<const char*, const char*>> links;  // name, what it points to; the first is the target
    const char* file;                                        // where the content lands
    // Whether the file is there before the save. Only then are there permissions to carry over,
    // and only then do the folder listings stay the same.
    bool existed;
};

// A relative link is read from the folder it stands in. In the chain, "enlace.csv" leads to
// "otra/paso.csv", whose "../datos.csv" leads back out, so the content lands in the upper folder.
const LinkRoad kLinkRoads[] = {
    {"link beside its file", {{"enlace.csv", "datos.csv"}}, "datos.csv", true},
    {"link into another folder", {{"enlace.csv", "otra/datos.csv"}}, "otra/datos.csv", true},
    {"chain of links", {{"enlace.csv", "otra/paso.csv"}, {"otra/paso.csv", "../datos.csv"}}, "datos.csv", true},
    {"link to a file not made yet", {{"enlace.csv", "otra/nuevo.csv"}}, "otra/nuevo.csv", false},
};

TEST(SafeWrite, ALinkedTargetIsWrittenThrough) {
    for (const LinkRoad& road : kLinkRoads) {
        SCOPED_TRACE(road.label);
        testsupport::ScratchDir dir;
        fs::create_directory(dir.path("otra"));
        if (road.existed) {
            withOld(dir, road.file);
            // 0640 is neither the 0600 of the temporary file nor the 0644 of a new one, so finding
            // it afterwards shows that it was carried over.
            ASSERT_EQ(chmod(dir.path(road.file).c_str(), 0640), 0);
        }
        for (const auto& [name, pointsTo] : road.links) fs::create_symlink(pointsTo, dir.path(name));
        const auto namesBefore = namesIn(dir.root);
        const auto otherNamesBefore = namesIn(dir.path("otra"));

        EXPECT_EQ(writeFileSafely(dir.path(road.links.front().first), "nuevo"), std::nullopt);
        EXPECT_EQ(testsupport::readBytes(dir.path(road.file)), "nuevo");
        EXPECT_FALSE(fs::is_symlink(dir.path(road.file)));
        for (const auto& [name, pointsTo] : road.links) {
            EXPECT_TRUE(fs::is_symlink(dir.path(name))) << name;
            EXPECT_EQ(fs::read_symlink(dir.path(name)), pointsTo) << name;
        }
        if (road.existed) {
            EXPECT_EQ(permissionsOf(dir.path(road.file)), 0640u);
            EXPECT_EQ(namesIn(dir.root), namesBefore);
            EXPECT_EQ(namesIn(dir.path("otra")), otherNamesBefore);
        }
    }
}

TEST(SafeWrite, ALoopOfLinksIsNoFileToWrite) {
    testsupport::ScratchDir dir;
    fs::create_symlink("b.csv", dir.path("a.csv"));
    fs::create_symlink("a.csv", dir.path("b.csv"));
    // stat fails on the loop, so the target is not taken for a pipe, yet lstat still sees a link.
    // With no destination to be had, saveTo reports ELOOP itself.
    EXPECT_EQ(writeFileSafely(dir.path("a.csv"), "x"),
              "No se pudo guardar el archivo: " + dir.path("a.csv").string() + " (" + std::strerror(ELOOP) + ")");
    EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_TRUE(fs::is_symlink(dir.path("a.csv")));
}

TEST(SafeWrite, TheReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another user";
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) GTEST_SKIP() << "no unprivileged user to own the file";
    testsupport::ScratchDir dir;
    const fs::path file = withOld(dir, "ajeno.lumicel");
    ASSERT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(file.c_str(), 0604), 0);
    fs::create_symlink("ajeno.lumicel", dir.path("enlace.lumicel"));
    // Both names lead to the same file, so the second round replaces the result of the first, and
    // the owner, group and mode have to survive two saves in a row.
    for (const fs::path& target : {file, dir.path("enlace.lumicel")}) {
        EXPECT_EQ(writeFileSafely(target, "nuevo"), std::nullopt);
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody->pw_uid) << target;
        EXPECT_EQ(info.st_gid, nobody->pw_gid) << target;
        EXPECT_EQ(info.st_mode & 07777, 0604u) << target;
        EXPECT_EQ(testsupport::readBytes(file), "nuevo");
    }
}

// Fails on the first call, before a single byte has reached the temporary file.
ssize_t failingDisk(int, const void*, std::size_t) {
    errno = EIO;
    return -1;
}

TEST(SafeWrite, FailedWritesThroughALinkLeaveTheLinkAndItsFile) {
    const std::string bytes(5000, 'n');
    const std::pair<WriteCall, std::string> faults[] = {
        {&diskWithLittleRoom, "no queda espacio en el disco"},
        {&failingDisk, "error de entrada/salida en el disco"},
        {&acceptsNothing, "error de escritura"},
    };
    for (const auto& [fault, cause] : faults) {
        SCOPED_TRACE(cause);
        testsupport::ScratchDir dir;
        fs::create_directory(dir.path("otra"));
        const fs::path linked = withOld(dir, "otra/datos.csv");
        const fs::path link = dir.path("enlace.csv");
        fs::create_symlink("otra/datos.csv", link);
        // Set again each round, though only diskWithLittleRoom looks at it; 1000 is less than the
        // 5000 bytes to be saved.
        diskRoom = 1000;
        // The message names the link the caller passed, not the file behind it.
        EXPECT_EQ(writeFileSafely(link, bytes, fault), "No se pudo guardar el archivo: " + link.string() + " (" + cause + ")");
        EXPECT_EQ(testsupport::readBytes(linked), "viejo");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"enlace.csv", "otra"}));
        EXPECT_EQ(namesIn(dir.path("otra")), std::vector<std::string>{"datos.csv"});
    }
}

// What a reader at the other end of a named pipe receives from one save.
std::string receivedThroughPipe(const fs::path& target, const fs::path& pipe, const ContentProducer& produce,
                                std::optional<std::string>& failure) {
    std::string received;
    // Opening a named pipe waits until the other end is opened too, so reader and save need
    // separate threads. The save opens the pipe even when the producer writes nothing; otherwise
    // the join below would never return.
    std::thread reader([&] { received = testsupport::readBytes(pipe); });
    failure = writeFileSafely(target, produce);
    reader.join();
    return received;
}

TEST(SafeWrite, APipeOrADeviceIsWrittenInto) {
    testsupport::ScratchDir dir;
    const fs::path pipe = dir.path("tubo.csv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_symlink("tubo.csv", dir.path("enlace.csv"));
    auto pieces = [](const std::function<void(std::string_view)>& sink) {
        // These pieces add up to 168890 bytes, more than the usual 64 KiB a Linux pipe holds, so
        // the save has to wait for the reader along the way.
        for (int i = 0; i < 30000; ++i) sink(std::to_string(i) + ";");
        return std::optional<std::string>();
    };
    std::string expected;
    for (int i = 0; i < 30000; ++i) expected += std::to_string(i) + ";";
    auto nothing = [](const std::function<void(std::string_view)>&) { return std::optional<std::string>(); };
    const std::pair<fs::path, std::pair<ContentProducer, std::string>> saves[] = {
        {pipe, {pieces, expected}}, {dir.path("enlace.csv"), {pieces, expected}}, {pipe, {nothing, ""}}};
    for (const auto& [target, content] : saves) {
        std::optional<std::string> failure;
        EXPECT_EQ(receivedThroughPipe(target, pipe, content.first, failure), content.second) << target;
        EXPECT_EQ(failure, std::nullopt) << target;
        EXPECT_TRUE(fs::is_fifo(pipe));
        // No temporary name may appear, because the bytes go straight into the pipe.
        EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"enlace.csv", "tubo.csv"}));
    }

    EXPECT_EQ(writeFileSafely("/dev/null", "x"), std::nullopt);
    // A save by rename, run as root, would have put a regular file in the device's place.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(writeFileSafely("/dev/full", "x"), "No se pudo guardar el archivo: /dev/full (no queda espacio en el disco)");
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST(SafeWrite, ProducerRefusalIsReturnedUnchanged) {
    testsupport::ScratchDir dir;
    const fs::path target = withOld(dir, "datos.csv");
    // A taken temporary name shows whether a temporary file was ever made.
    dir.write("datos.csv.tmp", "ajeno");
    auto refuses = [](const std::function<void(std::string_view)>&) { return std::optional<std::string>("No existe la hoja: x"); };
    EXPECT_EQ(writeFileSafely(target, refuses), "No existe la hoja: x");
    // With ".tmp" taken, a named temporary file would have gone to ".tmp.1".
    EXPECT_FALSE(fs::exists(dir.path("datos.csv.tmp.1")));

    // Refuses after a piece has already been written: that piece is thrown away with the temporary
    // file, and the producer's own text comes back without the save prefix.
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
    // An empty detail leaves out the brackets as well.
    EXPECT_EQ(saveErrorText("a/b.xlsx", ""), "No se pudo guardar el archivo: a/b.xlsx");
    EXPECT_EQ(saveErrorText("a/b.xlsx", "detalle"), "No se pudo guardar el archivo: a/b.xlsx (detalle)");
}

}  // namespace
}  // namespace lumicel::io
