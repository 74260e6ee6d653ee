/*
 * Writes a sheet's notes as two parts, the comments XML and the VML drawing with a hidden box for
 * each note. Both start from noteEntries and end in notesProducer, which emits the text piece by
 * piece on demand. The entries point into the comments JSON, so that JSON must stay alive and
 * unchanged until the producers are finished. The comments part sorts its notes, whereas the
 * drawing keeps source order and ties each shape to its cell by row and column.
 */
#include "io/xlsx/write/xlsx_comments_export.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// A member that is not a string reads as empty, the same as one holding an empty string.
std::string textMember(const core::Json& item, std::string_view key) {
    const core::Json& value = item.get(key);
    return value.isString() ? value.asString() : std::string();
}

using NoteWriter = std::function<void(std::string& out, std::size_t index, const NoteEntry& entry)>;

// The head, then the notes a piece at a time, then the tail.
PartProducer notesProducer(std::vector<NoteEntry> notes, std::string head, std::string_view tail, NoteWriter write) {
    struct State {
        std::vector<NoteEntry> notes;
        std::string head;
        std::string_view tail;
        NoteWriter write;
        std::size_t next = 0;
    };
    // Shared, so copies of the returned lambda continue from one position. The tail is only a view
    // and must outlive them; both callers pass a literal.
    auto state = std::make_shared<State>(State{std::move(notes), std::move(head), tail, std::move(write)});
    return [state](std::string& out) {
        out += state->head;
        // Frees the head once it is out, and later calls then append nothing for it.
        std::string().swap(state->head);
        // Measured from the current size, so text already in `out` does not shrink the piece. The
        // size is checked before each note, so the last one may run past the limit.
        const std::size_t full = out.size() + kStreamPieceBytes;
        for (; state->next < state->notes.size() && out.size() < full; ++state->next) {
            state->write(out, state->next, state->notes[state->next]);
        }
        // The tail goes out in the same call as the last note. With no notes, a single call gives
        // head and tail and returns false.
        if (state->next < state->notes.size()) return true;
        out += state->tail;
        return false;
    };
}

}  // namespace

std::vector<NoteEntry> noteEntries(const core::Json& comments) {
    std::vector<NoteEntry> entries;
    if (!comments.isObject()) return entries;
    std::unordered_set<std::int64_t> seen;
    for (const auto& [key, value] : comments.asObject()) {
        const std::optional<model::CellAddress> address = model::parseCellAddress(key);
        if (!address || !value.isObject()) continue;
        // Row and column share one key, with the column in the low 16 bits: row 2, column 3 gives
        // 131075. When two keys name the same cell the first valid entry wins; one whose value is
        // not an object was passed over above and does not claim the cell.
        if (!seen.insert(static_cast<std::int64_t>(address->row) << 16 | address->col).second) continue;
        entries.push_back({address->row, address->col, &value});
    }
    return entries;
}

std::string commentAuthor(const core::Json& item) {
    std::string author = textMember(item, "author");
    return author.empty() ? std::string("Lumicel") : author;
}

PartProducer commentsPartProducer(const core::Json& comments, bool* repliesFolded) {
    std::vector<NoteEntry> notes = noteEntries(comments);
    // Must come before the author loop, since authorIds is matched to the notes by position.
    std::stable_sort(notes.begin(), notes.end(), [](const NoteEntry& a, const NoteEntry& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // The authors precede the comments that refer to them.
    std::vector<std::string> authors;
    std::unordered_map<std::string, std::size_t> ids;
    auto authorIds = std::make_shared<std::vector<std::size_t>>();
    authorIds->reserve(notes.size());
    for (const NoteEntry& entry : notes) {
        std::string author = commentAuthor(*entry.note);
        // Ids follow first appearance: authors A, B, A give 0, 1, 0. The map takes a copy of the
        // name, so it can still be moved into the list below.
        const auto [found, added] = ids.emplace(author, authors.size());
        if (added) authors.push_back(std::move(author));
        authorIds->push_back(found->second);
        const core::Json& replies = entry.note->get("replies");
        // Set during this call, before any text is produced, and never reset to false here.
        if (repliesFolded && replies.isArray() && replies.size() > 0) *repliesFolded = true;
    }
    std::string head(kXmlDeclaration);
    head += "<comments xmlns=\"" + std::string(kSpreadsheetNamespace) + "\"><authors>";
    for (const std::string& author : authors) head += "<author>" + xml::escape(author, false) + "</author>";
    head += "</authors><commentList>";
    const auto writeComment = [authorIds](std::string& out, std::size_t index, const NoteEntry& entry) {
        std::string text = textMember(*entry.note, "text");
        if (const core::Json& replies = entry.note->get("replies"); replies.isArray()) {
            for (const core::Json& reply : replies.asArray()) {
                // Replies are folded into the note's text, one line each: "Ok" with an unsigned
                // reply "Yes" becomes "Ok", then "Lumicel: Yes" on the next line. Their authors
                // are not added to the author list.
                text += "\n" + commentAuthor(reply) + ": " + textMember(reply, "text");
            }
        }
        const bool preserve = xml::needsSpacePreserve(text) || text.find('\n') != std::string::npos;
        out += "<comment ref=\"";
        out += model::columnLetters(entry.col);
        appendDecimal(out, entry.row);
        out += "\" authorId=\"";
        appendDecimal(out, static_cast<std::int64_t>((*authorIds)[index]));
        out += "\"><text><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr><t";
        if (preserve) out += " xml:space=\"preserve\"";
        out += '>';
        out += escapeCellText(text);
        out += "</t></r></text></comment>";
    };
    return notesProducer(std::move(notes), std::move(head), "</commentList></comments>", writeComment);
}

PartProducer noteDrawingProducer(const core::Json& comments, int number) {
    static constexpr std::string_view kShape =
        "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;"
        "width:108pt;height:59.25pt;z-index:1;visibility:hidden\" fillcolor=\"#ffffe1\" "
        "o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
        "<v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\"><div "
        "style=\"text-align:left\"></div></v:textbox><x:ClientData ObjectType=\"Note\"><x:MoveWithCells/>"
        "<x:SizeWithCells/><x:Anchor>";
    std::string head =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
        "data=\"" + std::to_string(number) + "\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
        "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    // Shape ids begin just after number * 1024, in the block that the idmap in the head declares:
    // drawing 1 starts at 1025, drawing 2 at 2049.
    const std::int64_t firstId = static_cast<std::int64_t>(number) * 1024 + 1;
    const auto writeShape = [firstId](std::string& out, std::size_t index, const NoteEntry& entry) {
        const std::int64_t row = entry.row, col = entry.col;
        out += "<v:shape id=\"_x0000_s";
        appendDecimal(out, firstId + static_cast<std::int64_t>(index));
        out += kShape;
        // The anchor pairs zero-based cells with offsets: left, top, right, bottom. As `col`
        // counts from 1, using it unchanged means the column to the right of the cell. For C5 the
        // result is 3, 15, 3, 2, 5, 15, 7, 16, the last number coming from the text below. The
        // clamp keeps row 1 from giving a negative top.
        for (const std::int64_t value : {col, std::int64_t{15}, std::max<std::int64_t>(row - 2, 0), std::int64_t{2},
                                         col + 2, std::int64_t{15}, row + 2}) {
            appendDecimal(out, value);
            out += ", ";
        }
        out += "16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>";
        // Row and Column are zero-based here, so C5 is written as 4 and 2.
        appendDecimal(out, row - 1);
        out += "</x:Row><x:Column>";
        appendDecimal(out, col - 1);
        out += "</x:Column></x:ClientData></v:shape>";
    };
    return notesProducer(noteEntries(comments), std::move(head), "</xml>", writeShape);
}

}  // namespace lumicel::io::xlsx
