#pragma once

// Outputs ending in .pdf or .png, shared by convert, new and render: they are
// printed or painted from the session instead of being saved as a workbook.

#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "edit/session.h"
#include "model/sheet.h"

namespace lumicel::cli {

// A ".pdf" or ".png" target, in any letter case, is printed or painted instead of saved.
bool isRenderTarget(std::string_view path);
// For a target that is neither saved nor rendered: the refusal naming every format that is.
std::optional<std::string> unwritableTargetText(std::string_view path);

// Blanks around the name are ignored and letters match in any case; prints
// "no sheet called '…'" and gives null when no sheet has the name.
model::Sheet* sheetByName(edit::Session& session, std::string_view name);

// The one render step of convert, new and render: every visible sheet (or
// "--sheet") printed to PDF, or one sheet painted to PNG. The exit code.
int renderOutput(edit::Session& session, std::string_view path, const ParsedArgs& parsed);

}  // namespace lumicel::cli
