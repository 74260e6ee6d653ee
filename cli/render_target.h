#pragma once

#include <string_view>

namespace lumicel::cli {

// A ".pdf" or ".png" target, in any letter case, is printed or painted instead of saved.
bool isRenderTarget(std::string_view path);

}  // namespace lumicel::cli
