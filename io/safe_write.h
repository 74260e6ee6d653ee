#pragma once

// Saving that never leaves a half-written file: the bytes go to a temporary
// file beside the target, which replaces it only once whole and synchronised.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::io {

// The system call that writes bytes to a descriptor; tests inject failing ones.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// Writes the bytes to a new temporary file beside the target ("<target>.tmp",
// or "<target>.tmp.N" when that name is taken), synchronises it and renames it
// over the target; on any failure the target keeps its old content and nothing
// the save did not create is touched. A file the process may not write is
// not replaced, though its folder may be written. The replaced file's
// permissions, and its owner and group where the process may set them, pass
// to the new one. A target that is a symbolic link is written through: the file it names is
// replaced, beside itself, and the link stays. A named pipe or a character
// device is written into. Returns the save message on failure.
std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes);
std::optional<std::string> writeFileSafely(const std::filesystem::path& target, std::string_view bytes,
                                           WriteCall writeCall);

// Hands the file's bytes, piece by piece, to the sink it is given. A message
// it returns ends the save and comes back unchanged; when it returns one
// before writing anything, no temporary file is created.
using ContentProducer =
    std::function<std::optional<std::string>(const std::function<void(std::string_view)>& sink)>;

// The same safe replacement, with the content streamed into the temporary file.
std::optional<std::string> writeFileSafely(const std::filesystem::path& target, const ContentProducer& produce);
std::optional<std::string> writeFileSafely(const std::filesystem::path& target, const ContentProducer& produce,
                                           WriteCall writeCall);

std::string saveErrorText(const std::filesystem::path& target, const std::string& detail);
// The save message when the folder the target would go in is missing or is no
// folder, for a producer too costly to start in vain; none when it is there.
std::optional<std::string> missingFolderText(const std::filesystem::path& target);

}  // namespace lumicel::io
