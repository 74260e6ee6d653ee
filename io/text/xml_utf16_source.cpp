/*
 * Pulls UTF-16 bytes from the inner source in pieces and hands them out as UTF-8. read() calls
 * decodeMore() until enough text is waiting or the input ends. Between pieces, raw_ carries the
 * bytes that do not yet form a whole character, and handedOut_ marks how much of decoded_ the
 * caller already has.
 */
#include "io/text/xml_utf16_source.h"

#include <algorithm>

#include "core/unicode.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kPieceSize = 65536;

}  // namespace

bool Utf16ToUtf8Source::decodeMore() {
    if (atEnd_) return false;
    // Bytes left from the last piece stay in front, so a unit or surrogate pair split across two
    // reads is joined again.
    const std::size_t kept = raw_.size();
    raw_.resize(kept + kPieceSize);
    const std::size_t count = inner_->read(raw_.data() + kept, kPieceSize);
    raw_.resize(kept + count);
    std::u16string units;
    if (count == 0) {
        // A high surrogate left at the end stands alone; an odd last byte is no code unit.
        atEnd_ = true;
        if (raw_.size() >= 2) {
            decodeUtf16Bytes(std::string_view(raw_).substr(0, 2), bigEndian_, units);
            // The decoder gives nothing for a high surrogate still waiting for its partner; a
            // fixed lone surrogate takes its place, whichever one it was.
            if (units.empty()) units.push_back(static_cast<char16_t>(0xD800));
        }
    } else {
        // The decoder's result is the number of bytes it used; the rest waits for the next piece.
        raw_.erase(0, decodeUtf16Bytes(raw_, bigEndian_, units));
    }
    std::u16string_view text(units);
    // A first piece of a single byte yields no units, so the check for the mark waits for the
    // first real one.
    if (!markSeen_ && !text.empty()) {
        markSeen_ = true;
        if (text.front() == u'\uFEFF') text.remove_prefix(1);
    }
    // Text already handed out is dropped before more is added, so decoded_ does not grow with the
    // document.
    decoded_.erase(0, handedOut_);
    handedOut_ = 0;
    decoded_ += core::utf16ToUtf8(text);
    // True even when this piece gave no text; the next call after the end returns false and stops
    // read().
    return true;
}

std::size_t Utf16ToUtf8Source::read(char* destination, std::size_t count) {
    // A result shorter than `count` therefore means that the input has ended.
    while (decoded_.size() - handedOut_ < count && decodeMore()) {
    }
    const std::size_t size = std::min(count, decoded_.size() - handedOut_);
    std::copy_n(decoded_.data() + handedOut_, size, destination);
    handedOut_ += size;
    return size;
}

bool Utf16ToUtf8Source::rewind() {
    raw_.clear();
    decoded_.clear();
    handedOut_ = 0;
    // The inner source will deliver the mark again after a rewind.
    markSeen_ = false;
    atEnd_ = false;
    return inner_->rewind();
}

}  // namespace lumicel::io
