/*
 * Scans shared-string items with one grammar, scanItems, reached by two routes. Long input is
 * first cut at item starts, each piece is scanned into its own ItemChunk and the chunks are taken
 * in order; what they leave goes item by item to takeItem_. The chunk route is tried only once
 * readInChunks has been given a size above zero.
 */
#include "io/xlsx/read/scan/xlsx_shared_strings_scanner.h"

#include "io/xlsx/read/scan/xlsx_ordered_chunks.h"
#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kItemStartTag = "<si";

}  // namespace

void SharedStringsScanner::readInChunks(std::size_t chunkBytes, TakeChunk takeChunk) {
    if (chunkBytes > 0) chunked_.emplace(Chunked{chunkBytes, std::move(takeChunk), {}});
}

SharedStringsScanner::Scanned SharedStringsScanner::scanUnits(std::string_view bytes) {
    // With chunks of 200 bytes, 399 bytes go straight to the item-by-item scan and 400 try the
    // chunks first.
    const std::size_t done = chunked_ && bytes.size() >= 2 * chunked_->chunkBytes ? readChunks(bytes) : 0;
    Scanned rest = scanItems(bytes.substr(done), items_, text_, nodes_, takeItem_);
    if (rest.step == Step::More || rest.step == Step::End) rest.consumed += done;
    return rest;
}

std::size_t SharedStringsScanner::readChunks(std::string_view bytes) {
    const ChunkedRun run = readRunInChunks(
        bytes, kItemStartTag, chunked_->chunkBytes, chunked_->buffers,
        [&](std::string_view piece, ItemChunk& chunk) {
            // Pieces are read on several cores, so each has its own scanner and text instead of
            // sharing items_ and text_.
            RichTextScanner items(namespaces_);
            std::string text;
            const Scanned scanned = scanItems(piece, items, text, chunk.nodes, [&](std::string& item, bool cutWhileRead, bool formatted) {
                // cutCellText must come first: behind a flag already true it would be skipped, and
                // the item stored uncut.
                chunk.cut = cutCellText(item) || cutWhileRead || chunk.cut;
                chunk.formatted = chunk.formatted || formatted;
                chunk.strings.add(item);
                return true;
            });
            // A piece ending inside an item leaves bytes unconsumed and one holding the closing
            // tag gives End; both refuse the piece.
            return scanned.step == Step::More && scanned.consumed == piece.size();
        },
        [&](ItemChunk& chunk) {
            if (!chunked_->take(chunk)) return false;
            // Added only once taken, as a refused chunk is scanned again item by item and would
            // count twice.
            nodes_ += chunk.nodes;
            return true;
        });
    // Once a chunk is left, the rest of the part is read item by item without trying again.
    if (run.declined) chunked_.reset();
    return run.consumed;
}

// A unit is a blank run or a whole item.
SharedStringsScanner::Scanned SharedStringsScanner::scanItems(std::string_view bytes, RichTextScanner& items,
                                                              std::string& text, std::uint64_t& nodes,
                                                              const TakeItem& take) const {
    using markup::Lex;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const char* p = begin;
    for (;;) {
        p = markup::pastBlanks(p, end);
        const char* unit = p;
        const auto consumed = static_cast<std::size_t>(unit - begin);
        if (end - p < 2) return {Step::More, consumed};
        if (*p != '<') return {Step::Decline, 0};
        if (p[1] == '/') return {Step::End, consumed};
        ++p;
        markup::Name name;
        Lex read = markup::readName(p, end, name);
        if (read == Lex::Ok && !(namespaces_.isSheet(name) && name.local == "si")) read = Lex::Decline;
        items.unitNodes = 0;
        bool cut = false;
        if (read == Lex::Ok) read = items.scanRichText(p, end, name.qualified, text, cut);
        // The unfinished item is left unconsumed: `<si/><si><t>a` gives 5, and the second item is
        // read again whole.
        if (read == Lex::More) return {Step::More, consumed};
        if (read == Lex::Decline) return {Step::Decline, 0};
        if (!take(text, cut, items.formatted)) return {Step::Abort, 0};
        nodes += items.unitNodes;
    }
}

}  // namespace lumicel::io::xlsx
