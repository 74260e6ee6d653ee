/*
 * Converts cell comments between the sheet's JSON and a typed record, and looks them up by
 * address. Lookups upper-case the address first, so a key stored in lower case is not found.
 * Reading forgives missing or mistyped members, and writing puts the members in a fixed order, so
 * a round trip normalises a comment and drops unknown members.
 */
#include "edit/cell_comment.h"

#include "edit/json_members.h"

namespace lumicel::edit {

namespace {

using core::Json;

// The match is case-sensitive; an empty result makes the callers judge by the replies instead.
std::optional<CommentKind> kindOf(const Json& comment) {
    const Json& kind = comment.get("kind");
    if (!kind.isString()) return std::nullopt;
    if (kind.asString() == "note") return CommentKind::Note;
    if (kind.asString() == "thread") return CommentKind::Thread;
    return std::nullopt;
}

}  // namespace

// Follows the same rule as isThreadComment: a known kind decides, otherwise the presence of a
// reply list does, even an empty one.
bool CellComment::isThread() const {
    if (kind) return *kind == CommentKind::Thread;
    return replies.has_value();
}

std::string commentKey(std::string_view address) {
    std::string key(address);
    for (char& c : key) {
        // Only ASCII letters change, so the bytes of UTF-8 characters pass through intact.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

const Json* commentJsonAt(const model::Sheet& sheet, std::string_view address) noexcept {
    try {
        if (!sheet.comments.isObject()) return nullptr;
        return sheet.comments.find(commentKey(address));
    } catch (...) {
        // Building the key can throw, for instance when memory runs out; the function is noexcept,
        // so that counts as no comment.
        return nullptr;
    }
}

bool isThreadComment(const Json& comment) {
    if (!comment.isObject()) return false;
    if (const auto kind = kindOf(comment)) return *kind == CommentKind::Thread;
    return comment.get("replies").isArray();
}

CellComment commentFromJson(const Json& comment) {
    CellComment record;
    if (!comment.isObject()) return record;
    record.kind = kindOf(comment);
    record.author = stringMember(comment, "author");
    record.text = stringMember(comment, "text");
    if (const Json* resolved = comment.find("resolved")) record.resolved = isTruthy(*resolved);
    if (const Json& date = comment.get("date"); date.isString()) record.date = date.asString();
    if (const Json& replies = comment.get("replies"); replies.isArray()) {
        std::vector<CommentReply>& list = record.replies.emplace();
        for (const Json& reply : replies.asArray()) {
            // A reply that is no object still adds a blank entry, which keeps the number of
            // replies.
            list.push_back({stringMember(reply, "author"), stringMember(reply, "text"), stringMember(reply, "date")});
        }
    }
    return record;
}

Json commentToJson(const CellComment& comment) {
    Json json(Json::Type::Object);
    json.set("author", Json(comment.author));
    json.set("text", Json(comment.text));
    json.set("resolved", comment.resolved);
    if (comment.kind) json.set("kind", *comment.kind == CommentKind::Thread ? "thread" : "note");
    if (comment.date) json.set("date", Json(*comment.date));
    if (comment.replies) {
        // Set last, because the loop fills the array through this reference into the object.
        Json& replies = json.set("replies", Json(Json::Type::Array));
        for (const CommentReply& reply : *comment.replies) {
            Json item(Json::Type::Object);
            item.set("author", Json(reply.author));
            item.set("text", Json(reply.text));
            item.set("date", Json(reply.date));
            replies.push(std::move(item));
        }
    }
    return json;
}

std::optional<CellComment> commentAt(const model::Sheet& sheet, std::string_view address) {
    const Json* comment = commentJsonAt(sheet, address);
    if (!comment) return std::nullopt;
    return commentFromJson(*comment);
}

}  // namespace lumicel::edit
