#pragma once

// Paths as the file readers and writers use them beyond core/paths.h: their
// text in messages, the juce::File form, and whether two paths or a link lead
// to one file, so that a save over the input or through a link is recognised.

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <string>

namespace lumicel::io {

// The path's bytes exactly as the caller gave them; names files in messages.
std::string pathText(const std::filesystem::path& path);
// The absolute form of the path as a juce::File (the path itself when it cannot be made absolute).
juce::File toJuceFile(const std::filesystem::path& path);
// Whether both paths name one existing file: the same device and inode, links followed.
bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second);
// The file the path finally names through its symbolic links, whether that
// file exists or not (a new file a link points to). Empty for a loop of links.
std::optional<std::filesystem::path> linkDestination(const std::filesystem::path& path);

}  // namespace lumicel::io
