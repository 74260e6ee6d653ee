/*
 * Streams one worksheet part in a single pass: each cell goes to a CellReader as its element
 * closes, and chosen children of the root are gathered into a small tree that readWorksheetLayout
 * can use later. WorksheetStream handles the XML events, finding its place by a depth counter and
 * a few flags. readPart feeds it the archive's blocks, either through a scanner for the sheet data
 * or through expat alone, and turns the way the read ended into an outcome. streamWorksheet tries
 * the scanner first; when that gives no result, it puts the sheet, totals and warnings back and
 * reads the part again with expat.
 */
#include "io/xlsx/read/xlsx_worksheet_stream.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/grouped_count.h"
#include "io/xlsx/read/scan/xlsx_block_runs.h"
#include "io/xlsx/read/xlsx_cell_reader.h"
#include "io/xlsx/read/scan/xlsx_gathered_tree.h"
#include "io/xlsx/read/xlsx_part_tree.h"
#include "io/xlsx/read/scan/xlsx_rich_text_stream.h"
#include "io/xlsx/read/scan/xlsx_scanned_part.h"
#include "io/xlsx/read/scan/xlsx_sheet_data_scanner.h"
#include "io/xlsx/read/scan/xlsx_xml_stream.h"

namespace lumicel::io::xlsx {
namespace {

// The children of the root that the sheet's other readers use; the rest is skipped.
constexpr std::array<std::string_view, 14> kGathered = {
    "sheetPr", "sheetViews", "sheetFormatPr", "cols", "mergeCells", "conditionalFormatting", "dataValidations",
    "autoFilter", "printOptions", "pageMargins", "pageSetup", "headerFooter", "tableParts", "hyperlinks"};

// Read in one pass each; the order is that of the reader's arguments.
constexpr std::array<std::string_view, 6> kRowAttributes = {"r", "ht", "hidden", "outlineLevel", "customFormat", "s"};
// The order is fixed by startCellChild, which reads "t", "si" and "ref" at indexes 0, 1 and 2.
constexpr std::array<std::string_view, 3> kFormulaAttributes = {"t", "si", "ref"};


// Depths from the root at 1.
constexpr int kRootDepth = 1;
// For a value in a cell the path is worksheet 1, sheetData 2, row 3, c 4, v 5.
constexpr int kChildDepth = 2;
constexpr int kRowDepth = 3;
constexpr int kCellDepth = 4;
constexpr int kCellChildDepth = 5;

// One bound a crafted dimension cannot inflate: its area within the cell limit and the part's size.
std::int64_t cellReservation(const char* reference, std::int64_t maxCells, std::uint64_t partBytes) {
    // Zero makes the caller skip the reservation, as does a reference that is no range, whose area
    // is 0.
    if (reference == nullptr) return 0;
    const std::int64_t area = rangeArea(reference);
    // A "ref" of A1:J1000 covers 10,000 cells, but in a part of 80,000 bytes only 5,000 are
    // reserved. A part of unknown size counts as 0 bytes and reserves nothing.
    return std::min({area, maxCells, static_cast<std::int64_t>(partBytes / 16)});
}

// Three states exclude each other below the root: gathering a child into the tree, reading sheet
// data, or skipping. The flags are set when the child at depth 2 opens and cleared when it closes.
class WorksheetStream : public StreamHandler {
public:
    WorksheetStream(model::Sheet& sheet, const WorksheetContext& context, ImportTotals& totals, WarningList& warnings,
                    std::uint64_t partBytes)
        : sheet_(sheet), context_(context), warnings_(warnings), partBytes_(partBytes),
          reader_(sheet, context, totals, warnings) {}

    // XmlStream takes its handler when constructed, so the handler gets the stream afterwards. It
    // must be called before the first feed: the handlers use stream_ without a check.
    void attach(XmlStream& stream) {
        stream_ = &stream;
        runs_.attach(stream);
    }
    const std::optional<std::string>& error() const { return error_; }
    CellReader& cells() { return reader_; }
    xml::ParseResult gatheredTree() { return gathered_.finish(); }

    // runs_ hears of each tag before anything else, so a text run that the tag ends is ready when
    // gatherStart asks for it.
    void startElement(const char* name, const char** attributes, bool) override {
        runs_.startTag();
        ++depth_;
        if (depth_ == kRootDepth) {
            gathered_.open(name, attributes);
            return;
        }
        // Tested before the depths, so that whatever is inside a gathered child goes to the tree.
        // It is false again by the time the next child of the root opens.
        if (gathering_) return gatherStart(name, attributes);
        // The gathered children are read by the tree readers, whatever their namespace.
        if (depth_ == kChildDepth) return startChild(localPart(name), name, attributes);
        // Drops the descendants of root children that are neither gathered nor sheet data, such as
        // extLst.
        if (!inSheetData_) return;
        // Among the cells, an element of another namespace matches none of the names looked for, so it and
        // what is in it are skipped.
        const std::string_view local = stream_->isSheetElement(name) ? localPart(name) : std::string_view();
        // An element here that is not a row leaves inRow_ false, so any "c" inside it is not taken
        // for a cell.
        if (depth_ == kRowDepth) {
            inRow_ = local == "row";
            if (inRow_) {
                std::array<const char*, kRowAttributes.size()> row{};
                findAttributes(attributes, kRowAttributes, row);
                reader_.startRow(row[0], row[1], row[2]);
                if (const RowExtras extras = readRowExtras(row[3], row[4], row[5]); extras.any())
                    reader_.dropRowExtras(extras);
            }
        } else if (depth_ == kCellDepth) {
            inCell_ = inRow_ && local == "c";
            if (inCell_) startCell(attributes);
        } else if (inCell_ && depth_ == kCellChildDepth) {
            startCellChild(local, attributes);
        } else if (inInline_) {
            // Deeper than the cell's own child, only the markup inside an "is" element matters;
            // what is nested in "v" or "f" is passed over.
            inline_.startElement(local, runs_);
        }
    }

    void endElement(const char*) override {
        runs_.endTag();
        // The depth of the element being closed, equal to what startElement saw when it opened;
        // depth_ itself goes back to the parent's.
        const int depth = depth_--;
        if (depth == kRootDepth) return;
        if (gathering_) {
            // Comes before the test for depth 2, because a gathered child closes at that depth too
            // and has to be closed in the tree.
            gatherEnd(depth);
        } else if (depth == kChildDepth) {
            inSheetData_ = false;
        } else if (!inSheetData_) {
            return;
        } else if (depth == kRowDepth) {
            inRow_ = false;
        } else if (depth == kCellDepth) {
            if (inCell_) endCell();
        } else if (inCell_ && depth == kCellChildDepth) {
            // The "is" element itself is closing, so the inline text is complete and can be moved
            // to the cell before endCell reads it.
            if (inInline_) {
                inline_.endElement(runs_);
                cell_.inlineText = inline_.text();
                cell_.inlineFormatted = inline_.formatted();
                inInline_ = false;
            }
            // The flag is only ever raised here, so a cell whose "v" was cut stays marked when an
            // "is" that fits follows. cut_ is null for children that are not read, including a
            // second "v".
            if (cut_ != nullptr && runs_.takeCut()) *cut_ = true;
            cut_ = nullptr;
            runs_.capture(nullptr);
        } else if (inInline_) {
            inline_.endElement(runs_);
        }
    }

    void characters(std::string_view data, bool reference) override { runs_.characters(data, reference); }
    void comment() override { runs_.comment(); }
    void processingInstruction() override {
        runs_.processingInstruction();
        if (gathering_) gatherText();
    }
    // The edges of a CDATA section can end a run just as a tag can, so a finished run is put in
    // the tree at once, before later text follows it.
    void cdataStart() override {
        runs_.cdataStart();
        if (gathering_) gatherText();
    }
    void cdataEnd() override {
        runs_.cdataEnd();
        if (gathering_) gatherText();
    }

private:
    void startChild(std::string_view local, const char* name, const char** attributes) {
        // Only the first sheetData counts. A second one matches no branch below, so inSheetData_
        // stays false and its rows are skipped.
        if (local == "sheetData" && !sheetDataSeen_) {
            inSheetData_ = sheetDataSeen_ = true;
        } else if (local == "dimension" && !dimensionSeen_) {
            // Marked as seen even without a usable "ref", so a later dimension is not tried. The
            // value only sizes storage; the cells read decide what the sheet holds.
            dimensionSeen_ = true;
            if (const std::int64_t cells = cellReservation(findAttribute(attributes, "ref"), context_.maxCells, partBytes_))
                sheet_.cells.prepareStorage(static_cast<std::size_t>(cells));
        } else if (local == "sheetProtection") {
            // Other programs write the element for sheets they leave open; only "sheet" turns it on.
            const char* on = findAttribute(attributes, "sheet");
            if (on != nullptr && parseBoolAttribute(std::string_view(on)))
                warnings_.add(std::string(kProtectionDroppedWarning), WarningKind::Loss);
        } else if (std::find(kGathered.begin(), kGathered.end(), local) != kGathered.end()) {
            // Stays set until gatherEnd sees this child close at depth 2.
            gathering_ = true;
            runs_.takeKeptRun();  // a cell's, of no use here
            gatherStart(name, attributes);
        }
    }

    // Attributes read in place: the first of each name counts.
    void startCell(const char** attributes) {
        // One CellMarkup serves all the cells in turn. Without the reset, the "has" flags of the
        // previous cell would make this cell's value or formula look like a duplicate.
        cell_.clear();
        bool hasStyle = false;
        bool hasType = false;
        for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            // The empty name is tested first, since name[1] would then lie past its terminator.
            const char* name = attribute[0];
            // The cell's own attributes are one letter without a prefix; a prefixed one is another namespace's.
            if (name[0] == '\0' || name[1] != '\0') continue;
            const char letter = name[0];
            if (letter == 'r' && !cell_.hasReference) {
                cell_.setReference(attribute[1]);
            } else if (letter == 's' && !hasStyle) {
                hasStyle = true;
                cell_.formatIndex = parseIntAttribute(attribute[1]);
            } else if (letter == 't' && !hasType) {
                hasType = true;
                cell_.type = cellTypeOf(attribute[1]);
            }
        }
    }

    // The first "v", "f" and "is" of a cell count. A repeated one, or any other child, starts no
    // capture and leaves cut_ null, so its text goes nowhere.
    void startCellChild(std::string_view local, const char** attributes) {
        // Throws away a cut left from earlier text, so that endElement charges this child only
        // with its own.
        runs_.takeCut();
        if (local == "v" && !cell_.hasValue) {
            cell_.hasValue = true;
            cut_ = &cell_.textCut;
            runs_.capture(&cell_.value, kMaxKeptTextBytes);
        } else if (local == "f" && !cell_.hasFormula) {
            cell_.hasFormula = true;
            std::array<const char*, kFormulaAttributes.size()> formula{};
            findAttributes(attributes, kFormulaAttributes, formula);
            if (formula[0] != nullptr) cell_.formulaKind = formulaKindOf(formula[0]);
            if (formula[1] != nullptr) cell_.formulaIndex.assign(formula[1]);
            if (formula[2] != nullptr) cell_.formulaRange.assign(formula[2]);
            cut_ = &cell_.formulaCut;
            runs_.capture(&cell_.formula, kMaxKeptFormulaBytes);
        } else if (local == "is" && !cell_.hasInline) {
            cell_.hasInline = true;
            // No capture is started here: RichTextStream is given runs_ with each tag inside and
            // decides which text belongs to the string.
            inInline_ = true;
            cut_ = &cell_.textCut;
            inline_.begin();
        }
    }

    void endCell() {
        inCell_ = false;
        // Keeps the first error if another cell closes after the stream was told to stop.
        if (error_) return;
        // A returned error is meant to end the import: readPart finds it through error() and
        // reports Aborted.
        error_ = reader_.readCell(cell_);
        if (error_) stream_->stop();
    }

    // Past the budget, elements are left out with everything in them, and no more text is kept.
    void gatherStart(const char* name, const char** attributes) {
        // Text before this tag belongs to the parent, so it is added before the new element opens.
        gatherText();
        // Once the budget is spent, fullDepth_ does not return to 0 for this part. Later elements
        // leave here, so the count stops at one past the limit and the warning is given once.
        if (fullDepth_ != 0) return;
        if (++gatheredElements_ > context_.maxOutsideElements) {
            warnings_.add("Hoja \"" + sheet_.name + "\": más de " + core::groupThousands(static_cast<std::int64_t>(context_.maxOutsideElements)) +
                          " elementos fuera de las celdas; el resto se descarta",
                          WarningKind::Loss);
            // The refused element was not opened in the tree, so its depth is kept to tell
            // gatherEnd which end tags have nothing to close.
            fullDepth_ = depth_;
            runs_.capture(nullptr);
            return;
        }
        if (!gathered_.open(name, attributes)) return stream_->stop();
        runs_.capture(&gathered_.textPool());
    }

    // Suppose the budget runs out at a mergeCell, depth 3. Its end returns early, as 3 >= 3. The
    // end of mergeCells, depth 2, closes the element that was opened and lowers fullDepth_ to 2,
    // so a following autoFilter at depth 2 is neither opened nor closed.
    void gatherEnd(int depth) {
        gatherText();
        // Done before the budget test, because a child that was itself refused must end the
        // gathering too.
        if (depth == kChildDepth) {
            gathering_ = false;
            runs_.capture(nullptr);
        }
        if (fullDepth_ != 0) {
            if (depth >= fullDepth_) return;
            fullDepth_ = depth;
        }
        gathered_.close();
    }

    // A run just ended and kept becomes a text of the element it is in.
    void gatherText() {
        // The run is taken even past the budget, where it is dropped; left in place it could be
        // mistaken for later text.
        if (const auto offset = runs_.takeKeptRun(); offset && fullDepth_ == 0 && !gathered_.appendText(*offset))
            stream_->stop();
    }

    model::Sheet& sheet_;
    const WorksheetContext& context_;
    WarningList& warnings_;
    std::uint64_t partBytes_;
    CellReader reader_;
    XmlStream* stream_ = nullptr;
    TextRuns runs_;
    CellMarkup cell_;
    bool* cut_ = nullptr;  // the flag of the cell's text being read
    RichTextStream inline_;
    std::optional<std::string> error_;
    int depth_ = 0;
    bool sheetDataSeen_ = false;
    bool dimensionSeen_ = false;
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inInline_ = false;
    GatheredTree gathered_;
    bool gathering_ = false;
    // Includes the element that was refused.
    std::uint64_t gatheredElements_ = 0;
    int fullDepth_ = 0;  // where the element budget ran out; 0 while it lasts
};

// Null when the scanned cells must be read again by expat alone.
std::optional<StreamedWorksheet> readPart(zip::Archive& archive, std::string_view path, model::Sheet& sheet,
                                          const WorksheetContext& context, ImportTotals& totals, WarningList& warnings,
                                          std::uint64_t maxNodes, bool scanCells) {
    // An unknown size becomes 0, which only means that no cell storage is reserved from the
    // dimension.
    const std::uint64_t partBytes = archive.entrySize(path).value_or(0);
    WorksheetStream reader(sheet, context, totals, warnings, partBytes);
    XmlStream stream(reader, kPartMaxDepth, maxNodes);
    reader.attach(stream);
    std::optional<ScannedPartFeed> scanned;
    if (scanCells)
        scanned.emplace(stream, "sheetData", [&](const markup::Namespaces& namespaces) {
            // The scanner writes through the same CellReader as the expat handler, so cells from
            // either count toward the same totals and limits.
            auto scanner = std::make_unique<SheetDataScanner>(reader.cells(), namespaces);
            scanner->readInChunks(reader.cells(), context);
            return scanner;
        });
    // With cores to share them, blocks are gathered into runs long enough to cut into several chunks of rows.
    BlockRuns runs(scanned ? runBytesFor(context.chunkBytes) : 0, partBytes,
                   [&](std::string_view bytes) { return scanned->feed(bytes) && !reader.error(); });
    // A part that stops parsing is still read to its end: an unreadable part is told apart from a malformed one.
    const bool read = archive.readStreamed(path, [&](std::string_view block) {
        if (scanned) return runs.add(block);
        stream.feed(block);
        return !reader.error();
    }, runs.runBytes());
    // Bytes still held back by the runs have to reach the feed before it is asked for its verdict.
    if (scanned) runs.finish();
    const auto verdict = scanned ? scanned->finish(read) : ScannedPartFeed::Verdict::Expat;
    // Nothing read so far is kept: the caller undoes it and starts over with expat.
    if (verdict == ScannedPartFeed::Verdict::Declined) return std::nullopt;
    StreamedWorksheet result;
    if (verdict == ScannedPartFeed::Verdict::Aborted) {
        result.outcome = StreamedWorksheet::Outcome::Aborted;
        result.error = scanned->error();
        return result;
    }
    // Asked before `read`, because the callback itself breaks off the reading after a cell error,
    // and that must not pass for an unreadable part.
    if (reader.error()) {
        result.outcome = StreamedWorksheet::Outcome::Aborted;
        result.error = *reader.error();
        return result;
    }
    if (!read) {
        result.outcome = StreamedWorksheet::Outcome::Unreadable;
        return result;
    }
    const StreamStatus status = stream.finish();
    // Asked again, since finishing the stream may still deliver events that close a cell.
    if (reader.error()) {
        result.outcome = StreamedWorksheet::Outcome::Aborted;
        result.error = *reader.error();
        return result;
    }
    // Unlike the failures below, which only give an outcome, this one carries an error text and
    // ends the import.
    if (status == StreamStatus::TooManyAttributes) {
        result.outcome = StreamedWorksheet::Outcome::Aborted;
        result.error = std::string(xml::kTooManyAttributesText);
        return result;
    }
    if (status == StreamStatus::UnsupportedEncoding) {
        result.outcome = StreamedWorksheet::Outcome::Undecodable;
        result.encoding = stream.declaredEncoding();
    } else if (status != StreamStatus::Ok) {
        result.outcome = status == StreamStatus::Doctype ? StreamedWorksheet::Outcome::Doctype
                                                         : StreamedWorksheet::Outcome::Invalid;
    } else {
        result.rest = reader.gatheredTree();
        if (result.rest.root == nullptr) result.outcome = StreamedWorksheet::Outcome::Invalid;
    }
    // When expat read the whole part its result stands, good or bad.
    if (verdict != ScannedPartFeed::Verdict::Scanned) return result;
    // Expat's verdict on a part it read only in part is no verdict on the whole.
    const bool overBudget = maxNodes != 0 && stream.nodes() + scanned->scannedNodes() > maxNodes;
    // The nodes of both readers count together: with a limit of 100, 40 from expat and 70 scanned
    // make 110, so the part is read again by expat, which is given the same limit. A limit of 0
    // means none.
    if (result.outcome != StreamedWorksheet::Outcome::Read || overBudget) return std::nullopt;
    return result;
}

}  // namespace

// The caller gets one result whichever way the part was read; a discarded first pass leaves no
// cells, counts or warnings behind.
StreamedWorksheet streamWorksheet(zip::Archive& archive, std::string_view path, model::Sheet& sheet,
                                  const WorksheetContext& context, ImportTotals& totals, WarningList& warnings,
                                  std::uint64_t maxNodes) {
    if (context.scanCells) {
        // Taken before reading, because readPart changes the sheet, the totals and the warnings as
        // it goes.
        const model::Sheet pristine = sheet;
        const ImportTotals totalsBefore = totals;
        const std::size_t warningsBefore = warnings.size();
        if (auto scanned = readPart(archive, path, sheet, context, totals, warnings, maxNodes, true))
            return std::move(*scanned);
        // All three go back together. Otherwise the second pass would meet cells already stored,
        // count them twice toward the workbook's limits and repeat warnings.
        sheet = pristine;
        totals = totalsBefore;
        warnings.truncate(warningsBefore);
    }
    // Can be dereferenced unchecked: without scanning the verdict is Expat, and readPart returns
    // null only for the other verdicts.
    return std::move(*readPart(archive, path, sheet, context, totals, warnings, maxNodes, false));
}

}  // namespace lumicel::io::xlsx
