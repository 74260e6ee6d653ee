#pragma once

// Cuts decoded delimited text (UTF-8, LF line ends) into records of fields
// in one pass as the text arrives, under the quote rules of CSV: a field may
// be quoted with double quotes, inner quotes doubled, and then holds the
// delimiter and line breaks. Only the fields of the record in progress are
// held, at most `maxFields` of them and a bounded part of each.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io {

// Bytes a field keeps: enough for any text that fits a cell.
inline constexpr std::size_t kMaxFieldBytes = 3 * 32767;

// Complete records, their fields' texts side by side in one buffer rather
// than a string each: the views stay valid until the records are next refilled.
class DelimitedRecords {
public:
    std::size_t size() const noexcept { return recordEnds.size(); }
    bool empty() const noexcept { return recordEnds.empty(); }
    std::size_t firstField(std::size_t record) const noexcept { return record == 0 ? 0 : recordEnds[record - 1]; }
    std::size_t fieldCount(std::size_t record) const noexcept { return recordEnds[record] - firstField(record); }
    // Fields are numbered across all records, record by record.
    std::size_t totalFields() const noexcept { return empty() ? 0 : recordEnds.back(); }
    std::string_view field(std::size_t number) const noexcept {
        const std::size_t start = number == 0 ? 0 : fieldEnds[number - 1];
        return std::string_view(text).substr(start, fieldEnds[number] - start);
    }
    std::string_view field(std::size_t record, std::size_t index) const noexcept {
        return field(firstField(record) + index);
    }

private:
    friend class DelimitedSplitter;

    std::string text;
    std::vector<std::size_t> fieldEnds;   // offset in `text` past each field
    std::vector<std::size_t> recordEnds;  // fields up to the end of each record
};

class DelimitedSplitter {
public:
    explicit DelimitedSplitter(char delimiter, std::size_t maxFields = std::numeric_limits<std::size_t>::max());

    void append(std::size_t size, const char* text);
    // Ends the input: a record without a final LF is completed.
    void finish();
    // Replaces `records` with the complete records cut so far, oldest first;
    // false when there is none. Its buffers are reused for the next records.
    bool takeRecords(DelimitedRecords& records);

private:
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

    std::size_t fieldBytes() const noexcept { return cut.text.size() - fieldStart; }
    void appendToField(std::string_view text);
    void endField();
    void endRecord();

    char delimiter;
    std::size_t maxFields;
    State state = State::FieldStart;
    // The records cut, then the record in progress; the field in progress
    // starts at `fieldStart` and holds, at a field's start, the blanks before it.
    DelimitedRecords cut;
    std::size_t fieldStart = 0;
    bool fieldCut = false;
    std::size_t fieldsSeen = 0;
    bool finished = false;
};

}  // namespace lumicel::io
