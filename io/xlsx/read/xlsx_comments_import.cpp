/*
 * Collects the notes of a comments part into a JSON object keyed by cell address. The author list
 * is read first because comments refer to authors by their position in it. Each comment then has
 * its address checked, its text joined from the runs and a repeated author line cut before it is
 * stored.
 */
#include "io/xlsx/read/xlsx_comments_import.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "edit/cell_comment.h"
#include "io/xlsx/read/xlsx_keyed_object.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// Leading decimal digits; 0 when there are none or they pass 64 bits.
std::uint64_t leadingIndex(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently to a wrong index.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

// Joins plain t elements and the t of each r in document order; other children, such as rPh, add
// nothing.
std::string noteText(const xml::Node& comment) {
    std::string text;
    const xml::Node* body = comment.child("text");
    if (body == nullptr) return text;
    for (const xml::Node* part : body->elementChildren()) {
        if (part->localName() == "t") {
            text += part->textContent();
        } else if (part->localName() == "r") {
            if (const xml::Node* run = part->child("t")) text += run->textContent();
        }
    }
    return text;
}

}  // namespace

core::Json readCommentsPart(const xml::Node& root) {
    std::vector<std::string> authors;
    if (const xml::Node* list = root.child("authors"))
        for (const xml::Node* author : list->children("author")) authors.push_back(author->textContent());

    core::Json notes(core::Json::Type::Object);
    KeyedObject keyed(notes);
    const xml::Node* comments = root.child("commentList");
    if (comments == nullptr) return notes;
    for (const xml::Node* comment : comments->children("comment")) {
        const auto address = model::parseCellAddress(comment->attributeValue("ref"));
        if (!address) continue;
        edit::CellComment note;
        note.kind = edit::CommentKind::Note;
        note.text = noteText(*comment);
        const std::uint64_t authorId = leadingIndex(comment->attributeValue("authorId"));
        // An id past the end of the list leaves the author empty; a missing or unreadable id
        // counts as 0 and takes the first author, if there is one.
        if (authorId < authors.size()) note.author = authors[authorId];
        // Some writers repeat the author as the note's first line.
        if (const std::string prefix = note.author + ":\n"; !note.author.empty() && note.text.starts_with(prefix))
            note.text.erase(0, prefix.size());
        // The key is rebuilt from the parsed address, so "$C$10" and "b3" are stored as "C10" and
        // "B3".
        keyed.set(model::columnLetters(address->col) + std::to_string(address->row), edit::commentToJson(note));
    }
    return notes;
}

}  // namespace lumicel::io::xlsx
