#pragma once

// Undoable edits of one cell's comment. Each factory works out what the cell
// is to hold afterwards and returns no command when there is nothing to do.
// The commands find their sheet by id in the context's workbook at each run,
// so a history may outlive the sheet: running then fails instead of touching
// freed memory.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "edit/command.h"
#include "model/sheet.h"

namespace lumicel::edit {

inline constexpr std::string_view kCommentWithoutWorkbook =
    "Comment command executed without a workbook in the context";

// Stores the comment, or removes the cell's comment when it is absent or null.
std::unique_ptr<Command> makeCommentCommand(const model::Sheet& sheet, std::string_view address,
                                            std::optional<core::Json> comment);
std::unique_ptr<Command> deleteComment(const model::Sheet& sheet, std::string_view address);
// A blank text removes a note; a thread is never turned into a note.
std::unique_ptr<Command> setNote(const model::Sheet& sheet, std::string_view address, std::string_view text,
                                 std::string_view author);
std::unique_ptr<Command> toggleCommentResolved(const model::Sheet& sheet, std::string_view address);
// Without a date the reply is stamped with the current UTC time.
std::unique_ptr<Command> replyToComment(const model::Sheet& sheet, std::string_view address, std::string_view text,
                                        std::string_view author, std::optional<std::string> date);

}  // namespace lumicel::edit
