#include "cli/render_target.h"

#include "cli/command_files.h"
#include "core/paths.h"

namespace lumicel::cli {

bool isRenderTarget(std::string_view path) {
    const std::string extension = lowerExtension(core::pathFromUtf8(path));
    return extension == ".pdf" || extension == ".png";
}

}  // namespace lumicel::cli
