/*
 * Reads a package's shared strings into a pool and a worksheet's first view into the sheet model.
 * The strings take one of two roads, a scanner fed with runs of blocks or expat fed with each
 * block, and both end in the same SharedStringsStream, which holds the budget and the result. When
 * the scanned road cannot vouch for its items, readItems() returns null and readSharedStrings()
 * reads the part again through expat alone. The view reader is independent of all this and works
 * on a parsed tree.
 */
#include "io/xlsx/read/xlsx_shared_strings.h"

#include "io/xlsx/read/scan/xlsx_block_runs.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_part_tree.h"
#include "io/xlsx/read/scan/xlsx_rich_text_stream.h"
#include "io/xlsx/read/scan/xlsx_scanned_part.h"
#include "io/xlsx/read/scan/xlsx_shared_strings_scanner.h"
#include "io/xlsx/read/xlsx_worksheet.h"
#include "io/xlsx/read/scan/xlsx_xml_stream.h"

namespace lumicel::io::xlsx {
namespace {

// Upper-cased pieces between runs of XML white space: " a1:b2  c3 " gives "A1:B2" and "C3", and
// blank text gives no pieces.
std::vector<std::string> splitSqref(std::string_view text) {
    std::vector<std::string> pieces;
    const std::string upper = toUpperAscii(text);
    std::size_t start = 0;
    while (start < upper.size()) {
        const std::size_t begin = upper.find_first_not_of(" \t\r\n", start);
        if (begin == std::string::npos) break;
        const std::size_t end = upper.find_first_of(" \t\r\n", begin);
        pieces.push_back(upper.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        start = end == std::string::npos ? upper.size() : end;
    }
    return pieces;
}

// A selection without a pane attribute counts as topLeft. When none names the active pane the last
// one listed is taken, so null means there are no selections at all.
const xml::Node* chosenSelection(const xml::Node& view, std::string_view activePane) {
    const std::vector<const xml::Node*> selections = view.children("selection");
    for (const xml::Node* selection : selections)
        if (selection->attribute("pane").value_or("topLeft") == activePane) return selection;
    return selections.empty() ? nullptr : selections.back();
}

// The "si" children of the root, each as the tree reader would give it.
class SharedStringsStream : public StreamHandler {
public:
    explicit SharedStringsStream(std::size_t maxStrings) : maxStrings_(maxStrings) {}

    // The stream takes its handler when it is built, so the handler can learn of the stream only
    // afterwards. This must run before anything is fed, because startElement() uses stream_.
    void attach(XmlStream& stream) {
        stream_ = &stream;
        runs_.attach(stream);
    }
    bool tooMany() const { return tooMany_; }
    SharedStrings release() { return std::move(result_); }

    // One whole item, from either road; false past the budget of items.
    bool takeItem(std::string& text, bool cutWhileRead, bool formatted) {
        // Room is tested before adding, so exactly maxStrings_ items are accepted and only one
        // more sets tooMany_.
        if (result_.strings.size() == maxStrings_) {
            tooMany_ = true;
            return false;
        }
        // cutCellText() stands first so that it runs on every item; after a true operand the "or"
        // would skip it and leave a long text whole.
        result_.cut = cutCellText(text) || cutWhileRead || result_.cut;
        result_.formatted = result_.formatted || formatted;
        result_.strings.add(text);
        return true;
    }

    // A chunk of whole items; false past the budget, which the items taken one by one then meet.
    bool takeChunk(ItemChunk& chunk) {
        // The pool never holds more than maxStrings_, so the subtraction cannot wrap. With a
        // budget of 10 and 7 items held, a chunk of 4 is refused without setting tooMany_: three
        // of its items still fit, and the fourth is the one that passes the budget.
        if (chunk.strings.size() > maxStrings_ - result_.strings.size()) return false;
        result_.cut = result_.cut || chunk.cut;
        result_.formatted = result_.formatted || chunk.formatted;
        result_.strings.append(chunk.strings);
        return true;
    }

    void startElement(const char* name, const char**, bool) override {
        runs_.startTag();
        ++depth_;
        // An element of another namespace matches none of the names looked for.
        const std::string_view local = stream_->isSheetElement(name) ? localPart(name) : std::string_view();
        // Tested before the depth, so whatever is nested in an item goes to item_, even an element
        // called "si".
        if (inItem_) return item_.startElement(local, runs_);
        // The root is at depth 1, so only its direct children can open an item.
        if (depth_ != 2 || local != "si") return;
        // Stops at the start tag, before any text of the surplus item is gathered.
        if (result_.strings.size() == maxStrings_) {
            tooMany_ = true;
            return stream_->stop();
        }
        inItem_ = true;
        item_.begin();
    }
    void endElement(const char*) override {
        runs_.endTag();
        --depth_;
        // item_ returns false for the end tag that closes the item itself, and only then is its
        // text complete.
        if (!inItem_ || item_.endElement(runs_)) return;
        inItem_ = false;
        std::string text = item_.text();
        // The result can be ignored because startElement() found room before it opened this item.
        takeItem(text, runs_.takeCut(), item_.formatted());
    }
    void characters(std::string_view data, bool reference) override { runs_.characters(data, reference); }
    void comment() override { runs_.comment(); }
    void processingInstruction() override { runs_.processingInstruction(); }
    void cdataStart() override { runs_.cdataStart(); }
    void cdataEnd() override { runs_.cdataEnd(); }

private:
    std::size_t maxStrings_;
    XmlStream* stream_ = nullptr;
    TextRuns runs_;
    RichTextStream item_;
    SharedStrings result_;
    int depth_ = 0;
    bool inItem_ = false;
    bool tooMany_ = false;
};

// Null when the scanned items must be read again by expat alone.
std::optional<SharedStrings> readItems(zip::Archive& archive, std::string_view path, std::size_t maxStrings,
                                       bool scanItems, std::size_t chunkBytes) {
    SharedStringsStream reader(maxStrings);
    XmlStream stream(reader, kPartMaxDepth, 0);
    reader.attach(stream);
    // Stays empty when scanning is off, and the blocks then go straight to the expat stream. It is
    // declared after reader and stream because it works on both, and so is destroyed before them.
    std::optional<ScannedPartFeed> scanned;
    if (scanItems)
        scanned.emplace(stream, "", [&](const markup::Namespaces& namespaces) {
            auto scanner = std::make_unique<SharedStringsScanner>(
                namespaces, [&](std::string& text, bool cut, bool formatted) { return reader.takeItem(text, cut, formatted); });
            scanner->readInChunks(chunkBytes, [&](ItemChunk& chunk) { return reader.takeChunk(chunk); });
            return scanner;
        });
    // With cores to share them, blocks are gathered into runs long enough to cut into several chunks of items.
    BlockRuns runs(scanned ? runBytesFor(chunkBytes) : 0, archive.entrySize(path).value_or(0),
                   [&](std::string_view bytes) { return scanned->feed(bytes) && !reader.tooMany(); });
    // A part that stops parsing is still read to its end: an unreadable part is told apart from a malformed one.
    const bool read = archive.readStreamed(path, [&](std::string_view block) {
        if (scanned) return runs.add(block);
        stream.feed(block);
        return !reader.tooMany();
    }, runs.runBytes());
    // Finishing the runs may still feed the scanner, so it has to happen before the scanner is
    // asked for its verdict.
    if (scanned) runs.finish();
    const auto verdict = scanned ? scanned->finish(read) : ScannedPartFeed::Verdict::Expat;
    if (verdict == ScannedPartFeed::Verdict::Declined) return std::nullopt;
    // The last items may reach the parser only as it finishes.
    const StreamStatus status = read && !reader.tooMany() ? stream.finish() : StreamStatus::Stopped;
    // Expat's verdict on a part it read only in part is no verdict on the whole.
    if (verdict == ScannedPartFeed::Verdict::Scanned && read && status != StreamStatus::Ok) return std::nullopt;
    // Filled from the reader only on success, so a failed outcome carries no strings. TooMany is
    // tested first: stopping at the budget also makes the status Stopped, and would otherwise be
    // reported as Unreadable.
    SharedStrings result;
    if (reader.tooMany()) result.outcome = SharedStrings::Outcome::TooMany;
    else if (!read) result.outcome = SharedStrings::Outcome::Unreadable;
    else if (status == StreamStatus::Doctype) result.outcome = SharedStrings::Outcome::Doctype;
    else if (status == StreamStatus::TooManyAttributes) result.outcome = SharedStrings::Outcome::TooManyAttributes;
    else if (status == StreamStatus::UnsupportedEncoding) result.outcome = SharedStrings::Outcome::Undecodable;
    else if (status != StreamStatus::Ok) result.outcome = SharedStrings::Outcome::Unreadable;
    else result = reader.release();
    if (result.outcome == SharedStrings::Outcome::Undecodable) result.encoding = stream.declaredEncoding();
    return result;
}

}  // namespace

SharedStrings readSharedStrings(zip::Archive& archive, std::string_view path, std::size_t maxStrings, bool scanItems,
                                std::size_t chunkBytes) {
    if (scanItems)
        if (auto scanned = readItems(archive, path, maxStrings, true, chunkBytes)) return std::move(*scanned);
    // Without scanning the verdict is Expat, which neither null return in readItems() accepts, so
    // there is always a value to dereference.
    return std::move(*readItems(archive, path, maxStrings, false, 0));
}

// Whatever the view does not state, or states out of range, leaves the sheet's own value in place.
void readSheetViews(const xml::Node& root, model::Sheet& sheet) {
    const xml::Node* views = root.child("sheetViews");
    const xml::Node* view = views != nullptr ? views->child("sheetView") : nullptr;
    if (view == nullptr) return;
    const auto gridLines = view->attribute("showGridLines");
    if (gridLines == "0" || gridLines == "false") sheet.gridlines = false;
    if (const auto zoom = view->attribute("zoomScale")) {
        const int percent = parseIntAttribute(*zoom);
        // A zoomScale of 85 is stored as 0.85; a value outside 10 to 400 is ignored rather than
        // clamped.
        if (percent >= 10 && percent <= 400) sheet.zoom = percent / 100.0;
    }
    std::string activePane = "topLeft";
    if (const xml::Node* pane = view->child("pane")) {
        // Only frozen states set the frozen rows and columns, but the active pane below is taken
        // from a pane of any state.
        const auto state = pane->attribute("state");
        if (state == "frozen" || state == "frozenSplit") {
            sheet.freezeRows = std::max(0, intAttribute(*pane, "ySplit"));
            sheet.freezeCols = std::max(0, intAttribute(*pane, "xSplit"));
        }
        if (const auto named = pane->attribute("activePane"); named && !named->empty()) activePane = *named;
    }
    const xml::Node* selection = chosenSelection(*view, activePane);
    if (selection == nullptr) return;
    const std::string activeCell = toUpperAscii(trimXmlSpace(selection->attributeValue("activeCell")));
    if (!activeCell.empty()) sheet.activeCell = activeCell;
    // The sqref list wins; without one the active cell becomes the only selection, and with
    // neither the sheet keeps the selections it had.
    std::vector<std::string> pieces = splitSqref(selection->attributeValue("sqref"));
    if (!pieces.empty()) sheet.selections = std::move(pieces);
    else if (!activeCell.empty()) sheet.selections = {activeCell};
}

}  // namespace lumicel::io::xlsx
