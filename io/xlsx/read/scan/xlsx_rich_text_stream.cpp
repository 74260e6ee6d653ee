/*
 * Follows an element's tags by depth and steers TextRuns into one of two buffers. begin sets depth
 * 1 and must come before each element; startElement and endElement then move the depth in step.
 * text picks its buffer once endElement has returned false.
 */
#include "io/xlsx/read/scan/xlsx_rich_text_stream.h"

#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {

void RichTextStream::begin() {
    depth_ = 1;
    captureDepth_ = 0;
    hasText_ = false;
    inRun_ = false;
    inRunProperties_ = false;
    formatted_ = false;
    text_.clear();
    runs_.clear();
}

void RichTextStream::startElement(std::string_view localName, TextRuns& runs) {
    ++depth_;
    // Depths are 1 for the element, 2 for a run, 3 for its rPr and 4 for a property.
    if (depth_ == 4 && inRunProperties_) formatted_ = true;
    if (captureDepth_ != 0) return;
    if (depth_ == 2 && localName == "t" && !hasText_) {
        hasText_ = true;
        captureDepth_ = depth_;
        runs.capture(&text_, kMaxKeptTextBytes);
    } else if (depth_ == 2 && localName == "r") {
        inRun_ = true;
        runHasText_ = false;
    } else if (depth_ == 3 && inRun_ && localName == "rPr") {
        inRunProperties_ = true;
    } else if (depth_ == 3 && inRun_ && localName == "t" && !runHasText_) {
        runHasText_ = true;
        captureDepth_ = depth_;
        runs.capture(&runs_, kMaxKeptTextBytes);
    }
}

bool RichTextStream::endElement(TextRuns& runs) {
    // Only the tag that began the capture ends it; nested ones lie deeper.
    if (depth_ == captureDepth_) {
        captureDepth_ = 0;
        runs.capture(nullptr);
    }
    if (depth_ == 3) inRunProperties_ = false;
    if (depth_ == 2) inRun_ = false;
    return --depth_ > 0;
}

std::string RichTextStream::text() const { return decodeEscapes(hasText_ ? text_ : runs_); }

}  // namespace lumicel::io::xlsx
