#pragma once

// Small readers and writers of document members shared by the workbook and
// the sheet level of the native document.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "model/cell_address.h"
#include "model/size_map.h"

namespace lumicel::io {

// The value's text when it is a String (empty included), else the fallback.
std::string stringOr(const core::Json& value, std::string_view fallback);
core::Json arrayOrEmpty(const core::Json& value);
core::Json objectOrEmpty(const core::Json& value);
// Appends each member of extra whose key the target does not have yet.
void mergeMissingMembers(core::Json& target, const core::Json& extra);

std::vector<std::string> stringListFromJson(const core::Json& value);
core::Json stringListToJson(const std::vector<std::string>& list);
// Whole numbers 1..2147483647, given as Numbers or as number texts.
std::set<int> indexSetFromJson(const core::Json& value);
core::Json indexSetToJson(const std::set<int>& indices);
model::SizeMap sizeMapFromJson(const core::Json& value);
core::Json sizeMapToJson(const model::SizeMap& sizes);
// The holder's "range": an A1 text, or an object of "r1", "c1", "r2", "c2".
std::optional<model::CellRange> rangeFromJson(const core::Json& holder);

}  // namespace lumicel::io
