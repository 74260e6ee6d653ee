#pragma once

// Cell comments: a sheet's "comments" Object holds one member per commented
// cell, keyed by the upper-cased A1 address; the value is a note (author and
// text) or a thread (first message, replies and a resolved flag).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "model/sheet.h"

namespace lumicel::edit {

enum class CommentKind : std::int32_t { Note = 0, Thread = 1 };

struct CommentReply {
    std::string author;
    std::string text;
    std::string date;
};

struct CellComment {
    std::optional<CommentKind> kind;
    std::string author;
    std::string text;
    bool resolved = false;
    std::optional<std::string> date;
    std::optional<std::vector<CommentReply>> replies;

    bool isThread() const;
};

// ASCII letters upper-cased; nothing trimmed or checked.
std::string commentKey(std::string_view address);
// Null when there is none; valid until the sheet's comments change.
const core::Json* commentJsonAt(const model::Sheet& sheet, std::string_view address) noexcept;
bool isThreadComment(const core::Json& comment);
// Missing or mistyped members give the defaults.
CellComment commentFromJson(const core::Json& comment);
core::Json commentToJson(const CellComment& comment);
std::optional<CellComment> commentAt(const model::Sheet& sheet, std::string_view address);

}  // namespace lumicel::edit
