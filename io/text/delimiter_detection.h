#pragma once

// Which of ",", ";", TAB and "|" splits the fields of a delimited text, told
// from the counts of each outside quotes on its first lines.

#include <string_view>

namespace lumicel::io {

// The delimiter of a one-column file: the line end, which ends records before it could end a field.
inline constexpr char kNoDelimiter = '\n';

// Of the first 40 lines with content (a line of spaces has none), the
// candidate that gives the same number of fields on most of them wins, so a
// title, a footer or a blank line does not make the file one column; one that
// stands on every line counts too, however many fields each has. A comma
// standing between two digits wherever it appears is a decimal comma: it
// loses to any other candidate that holds, and with no other candidate and
// none on the first line the file is one column of numbers. One column
// (kNoDelimiter) when no candidate holds.
char detectDelimiter(std::string_view text);

}  // namespace lumicel::io
