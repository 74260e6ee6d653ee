#include "io/xlsx/read/scan/xlsx_scanned_part.h"

#include "io/package/xml_prescan.h"

namespace lumicel::io::xlsx {
namespace {

// As long as the longest declaration expat's stream looks for across two blocks.
constexpr std::size_t kSeam = 8;

}  // namespace

bool ScannedPartFeed::feed(std::string_view block) {
    bool wanted = true;
    switch (phase_) {
        case Phase::Head: {
            std::size_t offset = 0;
            const PartHead::Scan scan = head_.scan(block, offset);
            if (scan != PartHead::Scan::Found) {
                if (scan == PartHead::Scan::GiveUp) phase_ = Phase::Rest;
                stream_.feed(block);
                break;
            }
            // Expat has read all but the last bytes of the start tag: a head it failed on is its own to judge.
            if (!stream_.feed(block.substr(0, offset))) {
                phase_ = Phase::Rest;
                stream_.feed(block.substr(offset));
                break;
            }
            phase_ = Phase::Cells;
            scanner_ = makeScanner_(head_.namespaces());
            wanted = scanCells(block, block.substr(offset));
            break;
        }
        case Phase::Cells: wanted = scanCells(block, block); break;
        case Phase::Rest: stream_.feed(block); break;
        case Phase::Declined:
        case Phase::Aborted: return false;
    }
    previousEnd_.assign(block.substr(block.size() > kSeam ? block.size() - kSeam : 0));
    return wanted;
}

bool ScannedPartFeed::scanCells(std::string_view block, std::string_view cells) {
    switch (scanner_->feed(cells)) {
        case UnitScanner::Step::More: return true;
        case UnitScanner::Step::End:
            phase_ = Phase::Rest;
            stream_.feed(scanner_->tail());
            return true;
        case UnitScanner::Step::Decline: phase_ = Phase::Declined; return false;
        case UnitScanner::Step::Abort:
            // Expat's stream refuses a block holding a declaration before reading any of it.
            if (xml::declaresDoctype(previousEnd_ + std::string(block))) {
                phase_ = Phase::Declined;
            } else {
                phase_ = Phase::Aborted;
                error_ = scanner_->error();
            }
            return false;
    }
    return false;
}

ScannedPartFeed::Verdict ScannedPartFeed::finish(bool wholePart) const {
    switch (phase_) {
        case Phase::Head: return Verdict::Expat;
        case Phase::Rest: return scanner_ ? Verdict::Scanned : Verdict::Expat;
        case Phase::Aborted: return Verdict::Aborted;
        // A part the archive could not give whole is unreadable on either road.
        case Phase::Cells: return wholePart ? Verdict::Declined : Verdict::Scanned;
        case Phase::Declined: break;
    }
    return Verdict::Declined;
}

}  // namespace lumicel::io::xlsx
