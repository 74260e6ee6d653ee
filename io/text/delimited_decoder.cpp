/*
 * Converts input that arrives in arbitrary pieces to UTF-8 with LF line ends, giving the same text
 * wherever the pieces are cut. decode strips the byte-order mark and converts by encoding, and
 * emit then settles line ends and drops a leading "sep=" line. What a piece leaves undecided waits
 * in `carry` or `pendingCr` for the next one, so finish must follow the last piece. Two drivers
 * feed the decoder, one from memory and one from a stream.
 */
#include "io/text/delimited_decoder.h"

#include <vector>

#include "core/unicode.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {

DelimitedDecoder::DelimitedDecoder(const DelimitedHead& head)
    : encoding(head.encoding), skipBytes(head.bomLength), skipFirstLine(head.hasSepLine) {}

void DelimitedDecoder::decode(std::string_view bytes, std::string& out) {
    // A mark can span pieces: with 3 bytes to skip and pieces of one byte, the count goes 3, 2, 1,
    // 0.
    if (skipBytes > bytes.size()) {
        skipBytes -= bytes.size();
        return;
    }
    bytes.remove_prefix(skipBytes);
    skipBytes = 0;
    if (bytes.empty()) return;
    switch (encoding) {
        // UTF-8 passes through unchecked. A character split between pieces is joined again in
        // `out`, because its bytes are appended in order.
        case TextEncoding::Utf8: emit(bytes, out); return;
        case TextEncoding::Windows1252: emit(windows1252ToUtf8(bytes), out); return;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            // Joining with the held bytes first completes a unit or surrogate pair that the last
            // piece cut; what still lacks its other half stays in `carry`.
            carry.append(bytes);
            const std::size_t consumed = decodeUtf16Bytes(carry, encoding == TextEncoding::Utf16Be, units);
            carry.erase(0, consumed);
            emit(core::utf16ToUtf8(units), out);
            return;
        }
    }
}

void DelimitedDecoder::emit(std::string_view utf8, std::string& out) {
    if (utf8.empty()) return;  // a held-back CR keeps waiting
    piece.clear();
    if (pendingCr) piece += '\r';
    pendingCr = false;
    // A final CR may be half of a CR LF, so it is held back. Converting "\r" and then "\n" apart
    // would give two line ends for one.
    const bool endsWithCr = !utf8.empty() && utf8.back() == '\r';
    if (endsWithCr) utf8.remove_suffix(1);
    // Text without a CR, with none held back and no line to skip, needs no rewriting and is copied
    // straight to `out`.
    if (piece.empty() && !skipFirstLine && utf8.find('\r') == std::string_view::npos) {
        out.append(utf8);
    } else {
        piece.append(utf8);
        std::string normalized = normalizeLineEndings(piece);
        std::string_view rest = normalized;
        // The skipped line may span pieces, so the flag stays set until an LF is seen. "sep=;\r"
        // followed by "\na;b" yields "a;b".
        if (skipFirstLine) {
            const std::size_t lf = rest.find('\n');
            rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
            skipFirstLine = lf == std::string_view::npos;
        }
        out.append(rest);
    }
    pendingCr = endsWithCr;
}

void DelimitedDecoder::finish(std::string& out) {
    if (!carry.empty()) {
        std::string replacements;
        // One U+FFFD per two bytes, rounded up: 1 or 2 bytes give one, 3 bytes give two.
        for (std::size_t i = 0; i < (carry.size() + 1) / 2; ++i) core::appendUtf8(replacements, core::kReplacementCharacter);
        carry.clear();
        emit(replacements, out);
    }
    if (pendingCr) {
        pendingCr = false;
        emit("\n", out);
    }
}

std::variant<std::pair<DelimitedHead, std::string>, std::string> decodeDelimitedText(std::string_view bytes) {
    auto checked = checkDelimitedHead(bytes);
    if (auto* message = std::get_if<std::string>(&checked)) return std::move(*message);
    const DelimitedHead head = std::get<DelimitedHead>(checked);
    DelimitedDecoder decoder(head);
    std::string text;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kDelimitedChunkSize) {
        decoder.decode(bytes.substr(pos, kDelimitedChunkSize), text);
    }
    decoder.finish(text);
    return std::pair<DelimitedHead, std::string>(head, std::move(text));
}

std::variant<DelimitedHead, std::string> decodeDelimitedStream(std::istream& in,
                                                              const std::function<void(std::string_view)>& sink) {
    std::vector<char> buffer(kDelimitedChunkSize);
    auto readBlock = [&] {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        return std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount()));
    };
    std::string_view block = readBlock();
    // The first block is larger than the head that is examined, so one read suffices. An empty
    // stream is refused here, before `sink` is called.
    auto checked = checkDelimitedHead(block);
    if (auto* message = std::get_if<std::string>(&checked)) return std::move(*message);
    const DelimitedHead head = std::get<DelimitedHead>(checked);
    DelimitedDecoder decoder(head);
    std::string text;
    while (!block.empty()) {
        text.clear();
        decoder.decode(block, text);
        // `text` is reused for the next block, so the view is good only during the call to `sink`.
        if (!text.empty()) sink(text);
        block = readBlock();
    }
    text.clear();
    decoder.finish(text);
    if (!text.empty()) sink(text);
    return head;
}

}  // namespace lumicel::io
