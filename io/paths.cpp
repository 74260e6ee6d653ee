/*
 * Converts paths for messages and JUCE, and asks the file system which file a path really leads
 * to.
 */
#include "io/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "core/paths.h"

namespace lumicel::io {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

}  // namespace

std::string pathText(const std::filesystem::path& path) { return core::pathToUtf8(path); }

juce::File toJuceFile(const std::filesystem::path& path) {
    std::filesystem::path full = path;
    // A relative path is resolved against the current directory first, since juce::File expects
    // absolute paths.
    if (!path.has_root_directory()) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) full = std::move(absolute);
    }
    return juce::File(juce::String::fromUTF8(pathText(full).c_str()));
}

bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    struct stat one {};
    struct stat other {};
    // A path that cannot be examined matches nothing, not even itself.
    if (stat(first.c_str(), &one) != 0 || stat(second.c_str(), &other) != 0) return false;
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::optional<std::filesystem::path> linkDestination(const std::filesystem::path& path) {
    // With a null buffer realpath allocates the result, which free must release.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (real) return std::filesystem::path(real.get());
    // A link to a file not made yet: follow it by hand as far as it goes.
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        // The read fails once current is not a link, which makes it the destination.
        if (error) return current;
        // A relative target counts from the link's own directory: "a/link" to "x" gives "a/x".
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

}  // namespace lumicel::io
