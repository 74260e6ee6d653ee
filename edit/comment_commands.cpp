/*
 * Builds and runs undoable changes to one entry of a sheet's comments object. The factories read
 * the sheet when they are called, work out the complete JSON the cell should hold and pass it to
 * makeCommentCommand; the sheet itself changes when the command runs. CommentCommand then swaps
 * the whole entry and records what it found, so undo can restore both value and position. A change
 * made to the comment between building and running is therefore replaced, not merged.
 */
#include "edit/comment_commands.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/clock.h"
#include "core/unicode.h"
#include "edit/cell_comment.h"
#include "edit/json_members.h"

namespace lumicel::edit {

namespace {

using core::Json;

// Wider than ASCII: no-break spaces and U+FEFF count too, so a text made of just those is blank.
bool isCommentSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Decoding turns invalid UTF-8 into U+FFFD before the blanks are cut.
std::string trimCommentText(std::string_view text) {
    // Blanks such as U+00A0 take several bytes in UTF-8, so the ends are cut by code point rather
    // than by byte.
    const std::u32string points = core::utf8ToUtf32(text);
    std::size_t begin = 0;
    std::size_t end = points.size();
    while (begin < end && isCommentSpace(points[begin])) ++begin;
    while (end > begin && isCommentSpace(points[end - 1])) --end;
    // For an all-blank text begin meets end and the result is empty, which the factories test for.
    return core::utf32ToUtf8(std::u32string_view(points).substr(begin, end - begin));
}

class CommentCommand : public Command {
public:
    CommentCommand(std::string sheetId, std::string key, std::optional<Json> after)
        : Command("Comentario"), sheetId(std::move(sheetId)), key(std::move(key)), after(std::move(after)) {}

    // Takes a new snapshot at every run, so undoing a redo restores what that redo found, not what
    // the first run saw.
    void execute(CommandContext& context) override {
        model::Sheet& sheet = resolveSheet(context);
        Json& comments = commentsOf(sheet);
        const Json::Members& members = comments.asObject();
        const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
        hadBefore = found != members.end();
        if (hadBefore) {
            // Index and value are saved before set or erase changes the member list that found
            // points into.
            beforeIndex = static_cast<std::size_t>(found - members.begin());
            before = found->second;
        } else {
            before = Json();
        }
        if (after) {
            // Stores a copy, because a redo needs the same value again.
            comments.set(key, Json(*after));
        } else {
            comments.erase(key);
        }
        announce(sheet);
    }

    // Erases the current entry first: the saved index refers to a list that still had the old one,
    // and inserting beside the new entry would duplicate the key.
    void undo(CommandContext& context) override {
        model::Sheet& sheet = resolveSheet(context);
        Json& comments = commentsOf(sheet);
        comments.erase(key);
        if (hadBefore) {
            Json::Members& members = comments.makeObject();
            // The list may have shrunk since execute. With a saved index of 3 and one member left,
            // the position becomes 1, the end.
            const std::size_t position = std::min(beforeIndex, members.size());
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(position), Json::Member(key, before));
        }
        announce(sheet);
    }

private:
    // Both run directions call this before touching anything, so a missing workbook or sheet
    // throws with the comments unchanged.
    model::Sheet& resolveSheet(CommandContext& context) const {
        if (!context.workbook) throw std::logic_error(std::string(kCommentWithoutWorkbook));
        model::Sheet* sheet = context.workbook->sheetById(sheetId);
        if (!sheet) throw std::invalid_argument("No existe la hoja con id \"" + sheetId + "\"");
        return *sheet;
    }

    static Json& commentsOf(model::Sheet& sheet) {
        if (!sheet.comments.isObject()) sheet.comments = Json(Json::Type::Object);
        return sheet.comments;
    }

    static void announce(model::Sheet& sheet) {
        if (sheet.bus) sheet.bus->emitSheetChanged(sheet.id);
    }

    std::string sheetId;
    std::string key;
    // Empty means that running the command removes the entry.
    std::optional<Json> after;
    // The two fields below describe an earlier entry just when this is true.
    bool hadBefore = false;
    std::size_t beforeIndex = 0;
    Json before;
};

// A copy of the comment (an empty Object when it is none) marked as a thread;
// "kind" keeps its place when present.
Json threadCopy(const Json* comment) {
    Json copy = comment && comment->isObject() ? *comment : Json(Json::Type::Object);
    copy.set("kind", "thread");
    return copy;
}

}  // namespace

std::unique_ptr<Command> makeCommentCommand(const model::Sheet& sheet, std::string_view address,
                                            std::optional<Json> comment) {
    // Turns a JSON null into an absent value, so the command has a single form of removal.
    if (comment && comment->isNull()) comment.reset();
    return std::make_unique<CommentCommand>(sheet.id, commentKey(address), std::move(comment));
}

std::unique_ptr<Command> deleteComment(const model::Sheet& sheet, std::string_view address) {
    if (!commentJsonAt(sheet, address)) return nullptr;
    return makeCommentCommand(sheet, address, std::nullopt);
}

std::unique_ptr<Command> setNote(const model::Sheet& sheet, std::string_view address, std::string_view text,
                                 std::string_view author) {
    const Json* existing = commentJsonAt(sheet, address);
    // Checked before the blank text, so blank input on a thread gives no command instead of
    // removing it.
    if (existing && isThreadComment(*existing)) return nullptr;
    std::string trimmed = trimCommentText(text);
    if (trimmed.empty()) return existing ? makeCommentCommand(sheet, address, std::nullopt) : nullptr;

    std::string noteAuthor = existing ? stringMember(*existing, "author") : std::string();
    if (noteAuthor.empty()) noteAuthor = author;
    // The note is built from scratch: apart from the author, members of the existing comment, such
    // as a date, are dropped.
    Json note(Json::Type::Object);
    note.set("author", std::move(noteAuthor));
    note.set("text", std::move(trimmed));
    note.set("resolved", false);
    return makeCommentCommand(sheet, address, std::move(note));
}

std::unique_ptr<Command> toggleCommentResolved(const model::Sheet& sheet, std::string_view address) {
    const Json* existing = commentJsonAt(sheet, address);
    if (!existing) return nullptr;
    Json thread = threadCopy(existing);
    // Goes by truthiness, not by type: a stored "no" is a non-empty string, counts as resolved and
    // toggles to false.
    const bool resolved = isTruthy(thread.get("resolved"));
    thread.set("resolved", !resolved);
    return makeCommentCommand(sheet, address, std::move(thread));
}

std::unique_ptr<Command> replyToComment(const model::Sheet& sheet, std::string_view address, std::string_view text,
                                        std::string_view author, std::optional<std::string> date) {
    std::string trimmed = trimCommentText(text);
    if (trimmed.empty()) return nullptr;
    // The time is fixed when the command is built, so a redo stores the same date. A date given as
    // an empty string is kept as it is.
    std::string stamp = date ? std::move(*date) : core::utcTimestamp();

    const Json* existing = commentJsonAt(sheet, address);
    // In an empty cell the text becomes the thread's own text, and the reply list starts empty.
    if (!existing) {
        Json thread(Json::Type::Object);
        thread.set("kind", "thread");
        thread.set("author", Json(author));
        thread.set("text", std::move(trimmed));
        thread.set("date", std::move(stamp));
        thread.set("replies", Json(Json::Type::Array));
        thread.set("resolved", false);
        return makeCommentCommand(sheet, address, std::move(thread));
    }

    Json thread = threadCopy(existing);
    const Json& stored = thread.get("replies");
    // Copies the list before it is extended and set back into the same thread; a stored value that
    // is no array is replaced by an empty one.
    Json replies = stored.isArray() ? stored : Json(Json::Type::Array);
    Json reply(Json::Type::Object);
    reply.set("author", Json(author));
    reply.set("text", std::move(trimmed));
    reply.set("date", std::move(stamp));
    replies.push(std::move(reply));
    thread.set("replies", std::move(replies));
    return makeCommentCommand(sheet, address, std::move(thread));
}

}  // namespace lumicel::edit
