#pragma once

// The named partial styles that template builders use instead of spelling
// out styles, the makers they are composed from, and a table of
// number-format codes by short name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"

namespace lumicel::templates {

using StylePresetTable = std::vector<std::pair<std::string, core::Json>>;

// Built once, on first use.
const StylePresetTable& stylePresets();
StylePresetTable makeStylePresets();

// Throws std::invalid_argument "Preset de estilo desconocido: <name>".
const core::Json& stylePreset(std::string_view name);
const core::Json* findStylePreset(std::string_view name);
bool hasStylePreset(std::string_view name);
// Empty for a name outside the table.
std::string_view numberFormatPreset(std::string_view name);

core::Json solidFill(std::string_view colour);
core::Json thinBorderSide(std::string_view colour);
// The thin light-grey side of the grid border.
core::Json gridBorderSide();
core::Json borderSides(core::Json top, core::Json bottom, core::Json left, core::Json right);
core::Json outlineBorder();
core::Json gridBorder();
core::Json parameterStyle(const core::Json& align, std::string_view numFmt);
core::Json totalStyle(const core::Json& font, std::string_view numFmt);
core::Json formatStyle(std::string_view numFmt, core::Json extra);

}  // namespace lumicel::templates
