#pragma once

// Cuts decoded delimited text (UTF-8, LF line ends) into records of fields
// in one pass as the text arrives, under the quote rules of CSV: a field may
// be quoted with double quotes, inner quotes doubled, and then holds the
// delimiter and line breaks. Only the fields of the record in progress are
// held, at most `maxFields` of them and a bounded part of each.

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io {

// Bytes a field keeps: enough for any text that fits a cell.
inline constexpr std::size_t kMaxFieldBytes = 3 * 32767;

class DelimitedSplitter {
public:
    explicit DelimitedSplitter(char delimiter, std::size_t maxFields = std::numeric_limits<std::size_t>::max());

    void append(std::size_t size, const char* text);
    // Ends the input: a record without a final LF is completed.
    void finish();
    // Moves the oldest complete record into `fields`; false when there is none.
    bool popRecord(std::vector<std::string>& fields);

private:
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

    void appendToField(std::string_view text);
    void endField();
    void endRecord();

    char delimiter;
    std::size_t maxFields;
    State state = State::FieldStart;
    std::string field;  // the value so far; at a field's start, the blanks before it
    bool fieldCut = false;
    std::vector<std::string> current;
    std::size_t fieldsSeen = 0;
    std::deque<std::vector<std::string>> records;
    bool finished = false;
};

}  // namespace lumicel::io
