/*
 * Runs a four-state machine over text that may arrive in pieces of any size. The bytes of all
 * fields go into one shared buffer, and the ends of fields and records are kept as offsets into
 * it, not as separate strings. The state, the start of the open field and the field count outlive
 * each append(), so a piece may end anywhere, even between two quotes. takeRecords() may be called
 * between pieces, as it hands out what is complete and keeps the rest; finish() closes the last
 * record, and text appended after it is ignored.
 */
#include "io/text/delimited_splitter.h"

#include <algorithm>
#include <utility>

#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

// Blanks skipped before a field that may turn out to be quoted.
bool isLeadingBlank(char c) { return c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

DelimitedSplitter::DelimitedSplitter(char delimiter, std::size_t maxFields)
    : delimiter(delimiter), maxFields(maxFields) {}

void DelimitedSplitter::appendToField(std::string_view text) {
    if (fieldsSeen >= maxFields) return;
    // The min keeps the unsigned subtraction from wrapping. With 98300 bytes held there is room
    // for one more, so a three-byte character leaves only its first byte here, which endField()
    // trims.
    const std::size_t room = kMaxFieldBytes - std::min(kMaxFieldBytes, fieldBytes());
    if (text.size() > room) {
        text = text.substr(0, room);
        fieldCut = true;
    }
    cut.text.append(text);
}

void DelimitedSplitter::endField() {
    if (fieldsSeen < maxFields) {
        if (fieldCut) {
            cut.text.resize(fieldStart + completeUtf8Length(std::string_view(cut.text).substr(fieldStart)));
        }
        cut.fieldEnds.push_back(cut.text.size());
    }
    // Counted past the cap too: appendToField() drops text by this number until endRecord() resets
    // it.
    ++fieldsSeen;
    fieldStart = cut.text.size();
    fieldCut = false;
    state = State::FieldStart;
}

void DelimitedSplitter::endRecord() {
    // A running total, so a record without fields repeats the number before it: "a\n\nb\n" stores
    // 1, 1, 2.
    cut.recordEnds.push_back(cut.fieldEnds.size());
    fieldsSeen = 0;
    state = State::FieldStart;
}

void DelimitedSplitter::append(std::size_t size, const char* text) {
    if (finished || size == 0) return;
    const std::string_view input(text, size);
    std::size_t pos = 0;
    while (pos < input.size()) {
        const char c = input[pos];
        switch (state) {
            case State::FieldStart:
                // The line end first: it is the delimiter of a one-column file.
                if (c == '\n') {
                    // An empty line is a record with no fields, but "a,\n" has seen one field and
                    // gets an empty second.
                    if (fieldsSeen > 0 || fieldBytes() > 0) endField();
                    endRecord();
                } else if (c == delimiter) {
                    endField();
                } else if (isLeadingBlank(c)) {
                    // Kept for now without leaving the state: a quote may still follow and discard
                    // them.
                    appendToField(input.substr(pos, 1));
                } else if (c == '"') {
                    cut.text.resize(fieldStart);
                    fieldCut = false;
                    state = State::Quoted;
                } else {
                    appendToField(input.substr(pos, 1));
                    state = State::Unquoted;
                }
                ++pos;
                break;
            case State::Unquoted: {
                std::size_t end = pos;
                while (end < input.size() && input[end] != delimiter && input[end] != '\n') ++end;
                appendToField(input.substr(pos, end - pos));
                pos = end;
                if (pos == input.size()) break;
                endField();
                if (input[pos] == '\n') endRecord();
                ++pos;
                break;
            }
            case State::Quoted: {
                const std::size_t quote = input.find('"', pos);
                const std::size_t end = quote == std::string_view::npos ? input.size() : quote;
                appendToField(input.substr(pos, end - pos));
                pos = end;
                if (pos == input.size()) break;
                // Whether this quote closes the field or is the first of a doubled pair depends on
                // the next character, which may come with the next call.
                state = State::AfterQuote;
                ++pos;
                break;
            }
            case State::AfterQuote:
                if (c == '"') {
                    appendToField("\"");
                    state = State::Quoted;
                } else if (c == '\n') {
                    endField();
                    endRecord();
                } else if (c == delimiter) {
                    endField();
                } else {
                    // Text after the closing quote joins the field, and later quotes in it are
                    // literal: "ab"cd gives abcd.
                    appendToField(input.substr(pos, 1));
                    state = State::Unquoted;
                }
                ++pos;
                break;
        }
    }
}

void DelimitedSplitter::finish() {
    if (finished) return;
    finished = true;
    switch (state) {
        case State::FieldStart:
            // After a final LF nothing is open, so no extra record is made; "a,b," still gets its
            // empty third field.
            if (fieldsSeen == 0 && fieldBytes() == 0) return;
            break;
        // In a cut field the last byte kept is not the last of the text, so an LF there stays as
        // data.
        case State::Quoted:
            // A quote left open at the end: the line end before the end is not data.
            if (!fieldCut && fieldBytes() > 0 && cut.text.back() == '\n') cut.text.pop_back();
            break;
        case State::Unquoted:
        case State::AfterQuote: break;
    }
    endField();
    endRecord();
}

bool DelimitedSplitter::takeRecords(DelimitedRecords& records) {
    if (cut.empty()) return false;
    const std::size_t doneFields = cut.recordEnds.back();
    const std::size_t doneBytes = doneFields == 0 ? 0 : cut.fieldEnds[doneFields - 1];
    // The caller gets the whole buffer, open record included, so that tail must be copied back
    // before the resizes below trim it off.
    std::swap(records, cut);
    // The record in progress moves to the front of the buffers given back.
    cut.text.assign(records.text, doneBytes);
    cut.fieldEnds.clear();
    for (std::size_t i = doneFields; i < records.fieldEnds.size(); ++i) {
        // Offsets are rebased to the moved tail: with 7 bytes done, a field that ended at 13 now
        // ends at 6.
        cut.fieldEnds.push_back(records.fieldEnds[i] - doneBytes);
    }
    cut.recordEnds.clear();
    records.text.resize(doneBytes);
    records.fieldEnds.resize(doneFields);
    fieldStart -= doneBytes;
    return true;
}

}  // namespace lumicel::io
