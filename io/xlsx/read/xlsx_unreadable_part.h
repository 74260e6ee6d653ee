#pragma once

// Why a part of a package could not be read, told the same way wherever a
// reader drops such a part.

#include <string>
#include <string_view>

#include "io/package/zip_archive.h"

namespace lumicel::io::xlsx {

// The end of a warning that names the part before it: missing, over one of the
// package budgets, or damaged; each but the first ends ", descartada".
std::string unreadablePartText(const zip::Archive& archive, std::string_view path);

}  // namespace lumicel::io::xlsx
