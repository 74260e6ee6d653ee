/*
 * Turns a sheet's comments, a JSON object keyed by cell address, into two texts: the comments part
 * and the VML drawing with a hidden note box for each. Both writers take their cells from
 * `noteEntries`, so they cover the same notes, but only the comments part sorts them. Replies have
 * no element of their own and are folded into the text of their note.
 */
#include "io/xlsx/xlsx_comments_writer.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "io/package/xml_escape.h"
#include "io/xlsx/xlsx_export_types.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// A value that is not a string counts as empty text, so malformed members do not stop the export.
std::string textMember(const core::Json& item, std::string_view key) {
    const core::Json& value = item.get(key);
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

// The entries hold pointers into `comments`, which must therefore outlive them and stay unchanged.
// Keys that are no address and values that are no object are skipped.
std::vector<NoteEntry> noteEntries(const core::Json& comments) {
    std::vector<NoteEntry> entries;
    if (!comments.isObject()) return entries;
    std::unordered_set<std::int64_t> seen;
    for (const auto& [key, value] : comments.asObject()) {
        const std::optional<model::CellAddress> address = model::parseCellAddress(key);
        if (!address || !value.isObject()) continue;
        // Keys that parse to the same cell give one entry, the first met. Row and column are
        // packed into one number: row 3, column 2 gives 3 * 65536 + 2 = 196610.
        if (!seen.insert(static_cast<std::int64_t>(address->row) << 16 | address->col).second) continue;
        entries.push_back({address->row, address->col, &value});
    }
    return entries;
}

std::string commentAuthor(const core::Json& item) {
    std::string author = textMember(item, "author");
    return author.empty() ? std::string("Lumicel") : author;
}

std::string writeCommentsPart(const core::Json& comments, bool* repliesFolded) {
    std::vector<NoteEntry> notes = noteEntries(comments);
    std::stable_sort(notes.begin(), notes.end(), [](const NoteEntry& a, const NoteEntry& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    std::vector<std::string> authors;
    std::map<std::string, std::size_t> authorIds;
    std::string list;
    for (const NoteEntry& entry : notes) {
        const std::string author = commentAuthor(*entry.note);
        // The id is the author's place in `authors`. `emplace` leaves a known author's id alone,
        // so the list grows only when a name is new and the two stay in step.
        const auto [found, added] = authorIds.emplace(author, authors.size());
        if (added) authors.push_back(author);
        std::string text = textMember(*entry.note, "text");
        if (const core::Json& replies = entry.note->get("replies"); replies.isArray()) {
            for (const core::Json& reply : replies.asArray()) {
                if (repliesFolded) *repliesFolded = true;
                // Each reply starts a new line with its author: "Check" with a reply "Done" by Ana
                // becomes "Check", then "Ana: Done".
                text += "\n" + commentAuthor(reply) + ": " + textMember(reply, "text");
            }
        }
        // Line breaks ask for preserved space too, so notes with folded replies have it set.
        const bool preserve = xml::needsSpacePreserve(text) || text.find('\n') != std::string::npos;
        list += "<comment ref=\"" + model::columnLetters(entry.col) + std::to_string(entry.row) + "\" authorId=\"" +
                std::to_string(found->second) +
                "\"><text><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr><t" +
                (preserve ? " xml:space=\"preserve\"" : "") + ">" + escapeCellText(text) + "</t></r></text></comment>";
    }
    std::string out(kXmlDeclaration);
    out += "<comments xmlns=\"" + std::string(kSpreadsheetNamespace) + "\"><authors>";
    for (const std::string& author : authors) out += "<author>" + xml::escape(author, false) + "</author>";
    out += "</authors><commentList>" + list + "</commentList></comments>";
    return out;
}

std::string writeNoteDrawing(const core::Json& comments, int number) {
    std::string out =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
        "data=\"" + std::to_string(number) + "\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
        "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    // Shape ids start in a block of 1024 set by the drawing's number, which `idmap` names above:
    // drawing 2 begins at 2049. Different numbers keep the ids of two drawings apart.
    std::int64_t id = static_cast<std::int64_t>(number) * 1024 + 1;
    for (const NoteEntry& entry : noteEntries(comments)) {
        // Addresses count from 1 but the drawing counts from 0. For B3, row 3 and column 2, the
        // box runs from column 2, row 1 to column 4, row 5, so it starts just right of the cell,
        // and the note is tied to row 2, column 1. In row 1 the top is held at 0.
        const int row = entry.row, col = entry.col;
        out += "<v:shape id=\"_x0000_s" + std::to_string(id++) +
               "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;"
               "width:108pt;height:59.25pt;z-index:1;visibility:hidden\" fillcolor=\"#ffffe1\" "
               "o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
               "<v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\"><div "
               "style=\"text-align:left\"></div></v:textbox><x:ClientData ObjectType=\"Note\"><x:MoveWithCells/>"
               "<x:SizeWithCells/><x:Anchor>" + std::to_string(col) + ", 15, " + std::to_string(std::max(row - 2, 0)) +
               ", 2, " + std::to_string(col + 2) + ", 15, " + std::to_string(row + 2) +
               ", 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row - 1) +
               "</x:Row><x:Column>" + std::to_string(col - 1) + "</x:Column></x:ClientData></v:shape>";
    }
    return out + "</xml>";
}

}  // namespace lumicel::io::xlsx
