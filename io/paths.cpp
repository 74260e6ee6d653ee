#include "io/paths.h"

#include <system_error>

#include "core/paths.h"

namespace lumicel::io {

std::string pathText(const std::filesystem::path& path) { return core::pathToUtf8(path); }

juce::File toJuceFile(const std::filesystem::path& path) {
    std::filesystem::path full = path;
    if (!path.has_root_directory()) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) full = std::move(absolute);
    }
    return juce::File(juce::String::fromUTF8(pathText(full).c_str()));
}

}  // namespace lumicel::io
