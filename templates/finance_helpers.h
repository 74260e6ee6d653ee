#pragma once

// What the savings plan and the expense tracker share: the members of a
// data-bar rule over one range, for SheetBuilder::addConditionalFormat.

#include <string>

#include "core/json.h"

namespace lumicel::templates {

core::Json dataBarRule(const std::string& range);

}  // namespace lumicel::templates
