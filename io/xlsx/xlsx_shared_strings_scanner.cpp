/*
 * Scans shared string items from inflated bytes, either one by one on the calling thread or, for a
 * large enough block, in chunks on several threads. scanUnits tries readChunks first and passes
 * what that leaves to scanItems, which both roads use. Chunks are taken in order on the calling
 * thread, so items arrive as they stand in the part.
 */
#include "io/xlsx/xlsx_shared_strings_scanner.h"

#include "io/xlsx/xlsx_ordered_chunks.h"
#include "io/xlsx/xlsx_worksheet.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kItemStartTag = "<si";

}  // namespace

void SharedStringsScanner::readInChunks(std::size_t chunkBytes, TakeChunk takeChunk) {
    if (chunkBytes > 0) chunked_.emplace(Chunked{chunkBytes, std::move(takeChunk), {}});
}

SharedStringsScanner::Scanned SharedStringsScanner::scanUnits(std::string_view bytes) {
    // A block below two chunks' size is not worth cutting and goes to scanItems whole.
    const std::size_t done = chunked_ && bytes.size() >= 2 * chunked_->chunkBytes ? readChunks(bytes) : 0;
    Scanned rest = scanItems(bytes.substr(done), items_, text_, nodes_, takeItem_);
    // scanItems counts from `done`, so the offset is moved back to the start of `bytes`; the other
    // steps carry no offset.
    if (rest.step == Step::More || rest.step == Step::End) rest.consumed += done;
    return rest;
}

std::size_t SharedStringsScanner::readChunks(std::string_view bytes) {
    const char* first = markup::pastBlanks(bytes.data(), bytes.data() + bytes.size());
    const std::string_view run = bytes.substr(static_cast<std::size_t>(first - bytes.data()));
    const std::vector<std::size_t> cuts = chunkCuts(run, kItemStartTag, run.size() / chunked_->chunkBytes);
    // One cut would make a single chunk, with nothing to read beside it.
    if (cuts.size() < 2) return 0;
    std::vector<ItemChunk>& chunks = chunked_->buffers;
    if (chunks.size() < cuts.size()) chunks.resize(cuts.size());
    for (std::size_t index = 0; index < cuts.size(); ++index) chunks[index].clear();
    const auto read = [&](std::size_t index) {
        const std::size_t begin = index == 0 ? 0 : cuts[index - 1];
        const std::string_view piece = run.substr(begin, cuts[index] - begin);
        ItemChunk& chunk = chunks[index];
        // Each chunk has its own scanner and text, because items_ and text_ belong to the calling
        // thread.
        RichTextScanner items(namespaces_);
        std::string text;
        const Scanned scanned = scanItems(piece, items, text, chunk.nodes, [&](std::string& item, bool cutWhileRead) {
            // cutCellText stands first so that it runs for every item; behind chunk.cut, the ||
            // would skip it after the first cut one.
            chunk.cut = cutCellText(item) || cutWhileRead || chunk.cut;
            chunk.strings.add(item);
            return true;
        });
        // A chunk counts as read when its items reach exactly to its end. An unfinished item or an
        // end tag inside it declines it.
        return scanned.step == Step::More && scanned.consumed == piece.size();
    };
    const std::size_t taken = readChunksInOrder(cuts.size(), read, [&](std::size_t index) {
        if (!chunked_->take(chunks[index])) return false;
        nodes_ += chunks[index].nodes;
        return true;
    });
    // Once a chunk is left, the rest of the part is read item by item without trying again.
    if (taken < cuts.size()) chunked_.reset();
    // With 2 leading blanks in 1,000 bytes, the run has 998; if both chunks of the cuts 400 and
    // 800 are taken, the result is 2 + 800 = 802.
    return taken == 0 ? 0 : bytes.size() - run.size() + cuts[taken - 1];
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
        // Two bytes are needed to tell a start tag from an end tag.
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
        // The offset is that of the item's "<", so an unfinished item is read again from its start
        // when more bytes come.
        if (read == Lex::More) return {Step::More, consumed};
        if (read == Lex::Decline) return {Step::Decline, 0};
        if (!take(text, cut)) return {Step::Abort, 0};
        nodes += items.unitNodes;
    }
}

}  // namespace lumicel::io::xlsx
