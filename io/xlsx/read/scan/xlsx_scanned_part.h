#pragma once

// A part fed block by block with the content of one element scanned apart:
// expat reads the head up to that element's start tag and everything from
// its end tag on, the scanner what lies between (a worksheet's rows, the
// items of the shared strings). A part whose head cannot be followed goes to
// expat whole, as it always did.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "io/xlsx/read/scan/xlsx_part_head.h"
#include "io/xlsx/read/scan/xlsx_unit_scanner.h"
#include "io/xlsx/read/scan/xlsx_xml_stream.h"

namespace lumicel::io::xlsx {

class ScannedPartFeed {
public:
    enum class Verdict {
        Expat,     // nothing was scanned: what expat made of the part stands
        Scanned,   // the content was scanned, the rest fed to expat (or the part was cut short)
        Declined,  // the part must be read again, by expat alone
        Aborted,   // the scanner's reader ended the import: `error()`
    };

    using MakeScanner = std::function<std::unique_ptr<UnitScanner>(const markup::Namespaces&)>;

    // `element` is the root's child whose content is scanned; empty for the root's own.
    ScannedPartFeed(XmlStream& stream, std::string_view element, MakeScanner makeScanner)
        : stream_(stream), head_(element), makeScanner_(std::move(makeScanner)) {}

    // False once no more blocks are wanted.
    bool feed(std::string_view block);
    // `wholePart` false when the archive stopped giving the part before its end.
    Verdict finish(bool wholePart) const;
    const std::string& error() const { return error_; }
    std::uint64_t scannedNodes() const { return scanner_ ? scanner_->nodes() : 0; }

private:
    enum class Phase { Head, Cells, Rest, Declined, Aborted };

    bool scanCells(std::string_view block, std::string_view cells);

    XmlStream& stream_;
    Phase phase_ = Phase::Head;
    PartHead head_;
    MakeScanner makeScanner_;
    std::unique_ptr<UnitScanner> scanner_;
    std::string previousEnd_;  // the last bytes of the block before, for a declaration across two
    std::string error_;
};

}  // namespace lumicel::io::xlsx
