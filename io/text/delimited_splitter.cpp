#include "io/text/delimited_splitter.h"

#include <algorithm>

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
    const std::size_t room = kMaxFieldBytes - std::min(kMaxFieldBytes, field.size());
    if (text.size() > room) {
        text = text.substr(0, room);
        fieldCut = true;
    }
    field.append(text);
}

void DelimitedSplitter::endField() {
    if (fieldsSeen < maxFields) {
        if (fieldCut) field.resize(completeUtf8Length(field));
        current.push_back(std::move(field));
    }
    ++fieldsSeen;
    field.clear();
    fieldCut = false;
    state = State::FieldStart;
}

void DelimitedSplitter::endRecord() {
    const std::size_t width = current.size();
    records.push_back(std::move(current));
    current.clear();
    current.reserve(width);  // records of a file tend to have the same width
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
                if (c == delimiter) {
                    endField();
                } else if (c == '\n') {
                    if (fieldsSeen > 0 || !field.empty()) endField();
                    endRecord();
                } else if (isLeadingBlank(c)) {
                    appendToField(input.substr(pos, 1));
                } else if (c == '"') {
                    field.clear();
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
                state = State::AfterQuote;
                ++pos;
                break;
            }
            case State::AfterQuote:
                if (c == '"') {
                    appendToField("\"");
                    state = State::Quoted;
                } else if (c == delimiter) {
                    endField();
                } else if (c == '\n') {
                    endField();
                    endRecord();
                } else {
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
            if (fieldsSeen == 0 && field.empty()) return;
            break;
        case State::Quoted:
            // A quote left open at the end: the line end before the end is not data.
            if (!fieldCut && !field.empty() && field.back() == '\n') field.pop_back();
            break;
        case State::Unquoted:
        case State::AfterQuote: break;
    }
    endField();
    endRecord();
}

bool DelimitedSplitter::popRecord(std::vector<std::string>& fields) {
    if (records.empty()) return false;
    fields = std::move(records.front());
    records.pop_front();
    return true;
}

}  // namespace lumicel::io
