#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

namespace lumicel::io {

// The path's bytes exactly as the caller gave them; names files in messages.
std::string pathText(const std::filesystem::path& path);
// The absolute form of the path as a juce::File (the path itself when it cannot be made absolute).
juce::File toJuceFile(const std::filesystem::path& path);

}  // namespace lumicel::io
