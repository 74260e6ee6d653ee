#pragma once

// The native document: the JSON form of a whole workbook, with the
// structural and version checks of the text reader.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/json_reader.h"
#include "model/workbook.h"

namespace lumicel::io {

inline constexpr std::string_view kNewerVersionMessage = "Este libro se creó con una versión más reciente de Lumicel";

core::Json workbookToJson(const model::Workbook& workbook);
std::string workbookToText(const model::Workbook& workbook, int indent);
// The same text handed to takeBlock in blocks of about a megabyte, so that
// it is never held whole.
void writeWorkbookText(const model::Workbook& workbook, int indent,
                       const std::function<void(std::string_view)>& takeBlock);
// Parse, structural check, then workbookFromJson. What the reading changed
// (texts cut to a cell's size) is said in `warnings`, when given.
std::variant<model::Workbook, std::string> workbookFromText(std::string_view text,
                                                            std::vector<std::string>* warnings = nullptr);
// The same over text that arrives in blocks, read as it comes.
std::variant<model::Workbook, std::string> workbookFromBlocks(core::JsonBlocks blocks,
                                                              std::vector<std::string>* warnings = nullptr);
// Refuses only a newer version; no structural check.
std::variant<model::Workbook, std::string> workbookFromJson(const core::Json& document);
// The first failing structural check's message.
std::optional<std::string> validateDocument(const core::Json& document);

}  // namespace lumicel::io
