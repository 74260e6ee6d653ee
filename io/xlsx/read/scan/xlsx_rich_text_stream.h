#pragma once

// The text of an "is" or "si" element met in a stream, as inlineStringText
// reads it from a tree: its first "t", else the first "t" of each rich run.

#include <string>
#include <string_view>

#include "io/xlsx/read/scan/xlsx_xml_stream.h"

namespace lumicel::io::xlsx {

class RichTextStream {
public:
    // At the element's own start tag.
    void begin();
    // A start or end tag inside the element, after `runs` has seen it; false at the element's own end tag.
    void startElement(std::string_view localName, TextRuns& runs);
    bool endElement(TextRuns& runs);
    // Escapes undone; the gathered texts keep their capacity.
    std::string text() const;
    // A run of the element has formatting of its own, which the text alone does not keep.
    bool formatted() const { return formatted_; }

private:
    int depth_ = 0;
    int captureDepth_ = 0;  // 0: not gathering
    bool hasText_ = false;
    bool inRun_ = false;
    bool runHasText_ = false;
    bool inRunProperties_ = false;
    bool formatted_ = false;
    std::string text_;
    std::string runs_;
};

}  // namespace lumicel::io::xlsx
