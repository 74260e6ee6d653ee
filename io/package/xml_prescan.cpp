/*
 * Readies raw XML bytes for a parser: brings them to UTF-8, then refuses markup the tokenizer
 * should not be given. The scans compare single bytes with ASCII marks, so UTF-16 input has to go
 * through decodeToUtf8 first; otherwise a NUL would stand between "<" and "!" and no declaration
 * would be found. scanMarkup makes one walk over a complete text and gathers reserve sizes on the
 * way, while AttributeCounter applies the attribute cap alone to text that arrives in pieces,
 * carrying its state from one feed to the next.
 */
#include "io/package/xml_prescan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/unicode.h"
#include "io/package/xml_declared_encoding.h"

namespace lumicel::io::xml {
namespace {

constexpr std::size_t kReferenceWindow = 13;  // characters after "&" searched for ";"

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes the code points XML 1.0 allows, but sets no upper bound: isAcceptedReference has already
// refused values above 0x10FFFF.
bool isXmlCharacter(std::uint32_t value) {
    if (value == 0x9 || value == 0xA || value == 0xD) return true;
    return value >= 0x20 && (value < 0xD800 || value > 0xDFFF) && value != 0xFFFE && value != 0xFFFF;
}

// Gives -1 for a character that is no digit in the chosen base, so "a" is 10 in hexadecimal and -1
// in decimal.
int digitValue(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hexadecimal) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `name` is what stands between "&" and ";". Only a lower-case "x" selects hexadecimal; in "#X41"
// the "X" is read as a decimal digit and refused.
bool isAcceptedReference(std::string_view name) {
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hexadecimal = name[1] == 'x';
    const std::string_view digits = name.substr(hexadecimal ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = digitValue(c, hexadecimal);
        if (digit < 0) return false;
        value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Tested after each digit, so the product cannot overflow 32 bits: the largest value
        // carried on is 0x10FFFF, and one more hexadecimal digit makes at most 0x10FFFFF.
        if (value > 0x10FFFF) return false;
    }
    return isXmlCharacter(value);
}

// Needs pos <= text.size(), since the subtraction is unsigned and would wrap.
bool startsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.size() - pos >= prefix.size() && std::memcmp(text.data() + pos, prefix.data(), prefix.size()) == 0;
}

// Position just past the first `terminator` at or after `from`, or npos.
std::size_t pastNext(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? found : found + terminator.size();
}

// Needs pos <= text.size() as startsWith does, and `upperWord` in capitals, because only the
// text's letters are raised. The folding is ASCII only and does not depend on the locale.
bool matchesWordIgnoringCase(std::string_view text, std::size_t pos, std::string_view upperWord) {
    if (text.size() - pos < upperWord.size()) return false;
    for (std::size_t i = 0; i < upperWord.size(); ++i) {
        char c = text[pos + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperWord[i]) return false;
    }
    return true;
}

enum class TagKind { Start, End, SelfClosing };

// The bytes that end a stretch of name or blank inside a tag.
constexpr auto kTagStops = [] {
    std::array<bool, 256> stops{};
    // The loop variable is unsigned so that it can index the table; a lookup must cast its char
    // the same way, or bytes from 0x80 up could become negative indexes.
    for (unsigned char c : std::string_view("<>=\"'&")) stops[c] = true;
    return stops;
}();

// Depth is reported ahead of content outside the root when both apply. A nesting of exactly
// maxDepth still passes.
MarkupVerdict finalVerdict(std::uint64_t deepest, std::uint64_t maxDepth, bool outside) {
    if (deepest > maxDepth) return MarkupVerdict::TooDeep;
    return outside ? MarkupVerdict::ContentOutsideRoot : MarkupVerdict::Ok;
}

}  // namespace

bool declaresDoctype(std::string_view text) {
    for (std::size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
        // A "<" as the last byte has nothing after it. Past this test pos + 2 is at most the
        // text's size, as matchesWordIgnoringCase requires.
        if (pos + 1 >= text.size() || text[pos + 1] != '!') continue;
        if (matchesWordIgnoringCase(text, pos + 2, "DOCTYPE") || matchesWordIgnoringCase(text, pos + 2, "ENTITY"))
            return true;
    }
    return false;
}

bool checkEntityReferences(std::string_view text, std::size_t from, std::size_t to) {
    to = std::min(to, text.size());
    // An empty or reversed stretch holds no reference, and returning here keeps `to - from` from
    // wrapping.
    if (from >= to) return false;
    const std::string_view stretch = text.substr(from, to - from);
    for (std::size_t amp = stretch.find('&'); amp != std::string_view::npos; amp = stretch.find('&', amp + 1)) {
        // The window is cut at the end of the stretch, so a ";" beyond `to` does not complete a
        // reference.
        const std::size_t window = std::min(kReferenceWindow, stretch.size() - amp - 1);
        const std::size_t semicolon = stretch.substr(amp + 1, window).find(';');
        // A ";" at offset 12, the window's last place, is refused like a missing one. The longest
        // name that gets through therefore has 11 characters, such as "#x00010FFFF".
        if (semicolon == std::string_view::npos || semicolon + 1 == kReferenceWindow) return true;
        if (!isAcceptedReference(stretch.substr(amp + 1, semicolon))) return true;
    }
    return false;
}

// `prefix` is written before `qualifiedName` is read for the last time, so the two must not be the
// same string.
void splitQualifiedName(const std::string& qualifiedName, std::string& prefix, std::string& localName) {
    const std::size_t colon = qualifiedName.find(':');
    if (colon == std::string::npos) {
        prefix.clear();
        localName = qualifiedName;
    } else {
        prefix = qualifiedName.substr(0, colon);
        localName = qualifiedName.substr(colon + 1);
    }
}

bool AttributeCounter::feed(std::string_view bytes) {
    // A stretch of kWideTagBytes holds whole blocks without "<": only the blocks that have one are searched twice.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const std::string_view block = bytes.substr(at, kBlock);
        const std::size_t first = block.find('<');
        if (first == std::string_view::npos) {
            if (!extend(block)) return false;
            continue;
        }
        // The bytes before the first "<" still belong to the stretch an earlier block or feed
        // began, so they are added before that stretch is replaced.
        if (!extend(block.substr(0, first))) return false;
        // Stretches between the first and the last "<" of a block are shorter than the block's
        // 4096 bytes, far below kWideTagBytes, and can be dropped uncounted. Only the last one may
        // grow in later blocks.
        startStretch(block.substr(block.rfind('<')));
    }
    return true;
}

void AttributeCounter::startStretch(std::string_view fromOpen) {
    stretch_.assign(fromOpen);
    counting_ = false;
}

bool AttributeCounter::extend(std::string_view bytes) {
    // This test comes before the one for an empty stretch, because stretch_ is emptied when
    // counting begins and would then look as if nothing had been opened.
    if (counting_) return count(bytes);
    if (stretch_.empty()) return true;  // nothing opened yet
    stretch_.append(bytes);
    if (stretch_.size() < kWideTagBytes) return true;
    counting_ = true;
    state_ = State::Text;
    // The held bytes are counted from their "<" on; later pieces go straight to count, so a very
    // long tag is not kept in memory.
    const std::string held = std::exchange(stretch_, {});
    return count(held);
}

// A state machine that can stop after any byte: state_, quote_, opener_, closing_ and attributes_
// hold all it needs to go on with the next piece. It returns false as soon as a tag passes the
// cap.
bool AttributeCounter::count(std::string_view bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    const auto skipTo = [&](char c) {
        const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
        at = found == nullptr ? end : static_cast<const char*>(found);
        return found != nullptr;
    };
    // Steps over a run ending in `last` after `repeats` copies of `before` ("-->", "]]>", "?>").
    const auto closeRun = [&](char before, int repeats, char last) {
        const char c = *at++;
        // closing_ counts the `before` characters just seen in a row, and more than enough also
        // closes: "]]]>" reaches 3 where 2 are needed. Another character sets the count back to 0.
        if (c == last && closing_ >= repeats) {
            state_ = State::Text;
        } else if (c == before) {
            ++closing_;
        } else {
            closing_ = 0;
        }
    };
    while (at < end) {
        switch (state_) {
            case State::Text:
                if (skipTo('<')) {
                    ++at;
                    state_ = State::Open;
                }
                break;
            case State::Open:
                state_ = *at == '!' ? State::Bang : *at == '?' ? State::Instruction : State::Tag;
                opener_.clear();
                closing_ = 0;
                attributes_ = 0;
                // For a tag the byte is left to State::Tag, since it may already be the ">" or a
                // quote. The "?" of an instruction is consumed, so "<?>" does not close itself.
                if (state_ != State::Tag) ++at;
                break;
            case State::Bang: {
                opener_.push_back(*at++);
                constexpr std::string_view kComment = "--";
                constexpr std::string_view kCdata = "[CDATA[";
                if (opener_ == kComment) {
                    state_ = State::Comment;
                } else if (opener_ == kCdata) {
                    state_ = State::Cdata;
                } else if (!kComment.starts_with(opener_) && !kCdata.starts_with(opener_)) {
                    // The opener matches neither a comment nor CDATA. If the byte that showed it
                    // was ">", as in "<!>", the declaration is already over; otherwise it is
                    // skipped up to its ">".
                    state_ = opener_.back() == '>' ? State::Text : State::Declaration;
                }
                break;
            }
            case State::Comment: closeRun('-', 2, '>'); break;
            case State::Cdata: closeRun(']', 2, '>'); break;
            case State::Instruction: closeRun('?', 1, '>'); break;
            case State::Declaration:
                if (skipTo('>')) {
                    ++at;
                    state_ = State::Text;
                }
                break;
            case State::Quoted:
                if (skipTo(quote_)) {
                    ++at;
                    state_ = State::Tag;
                }
                break;
            case State::Tag:
                // The bytes of tags are most of a worksheet's: one tight loop to the tag's next turn.
                while (at < end) {
                    const char c = *at++;
                    if (c == '>') {
                        state_ = State::Text;
                        break;
                    }
                    if (c == '"' || c == '\'') {
                        quote_ = c;
                        state_ = State::Quoted;
                        break;
                    }
                    // Only "=" outside quotes gets here, because Quoted skips whole values.
                    // Exactly kMaxAttributesPerElement pass and the next one refuses.
                    if (c == '=' && ++attributes_ > kMaxAttributesPerElement) return false;
                }
                break;
        }
    }
    return true;
}

Utf16Start detectUtf16(std::string_view head) {
    if (head.starts_with("\xFF\xFE")) return {true, true, 2};
    if (head.starts_with("\xFE\xFF")) return {true, false, 2};
    // The explicit length 4 is needed because the literal contains NULs, at which a plain C string
    // would end.
    if (head.starts_with(std::string_view("<\0?\0", 4))) return {true, true, 0};
    if (head.starts_with(std::string_view("\0<\0?", 4))) return {true, false, 0};
    return {};
}

// The result may view `text` or `storage`, so both must outlive it. A byte order mark wins over a
// declared encoding: the declaration is read only when neither a mark nor the UTF-16 pattern is
// found.
std::string_view decodeToUtf8(std::string_view text, std::string& storage) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text.remove_prefix(3);
    } else if (const Utf16Start start = detectUtf16(text); start.utf16) {
        std::u16string units;
        units.reserve((text.size() - start.markBytes) / 2);
        // An odd byte at the end has no partner and is dropped.
        for (std::size_t i = start.markBytes; i + 1 < text.size(); i += 2) {
            const auto first = static_cast<char16_t>(byte(i));
            const auto second = static_cast<char16_t>(byte(i + 1));
            // The shift binds tighter than the "or": the bytes 3C 00 give 0x003C in little-endian
            // order, and 00 3C give the same in big-endian order.
            units.push_back(start.littleEndian ? static_cast<char16_t>(first | second << 8)
                                               : static_cast<char16_t>(first << 8 | second));
        }
        storage = core::utf16ToUtf8(units);
        return storage;
    } else if (const XmlEncodingFamily family = declaredTextEncoding(text).family; isSingleByteFamily(family)) {
        storage = convertSingleByteFamily(text, family);
        return storage;
    }
    if (core::isValidUtf8(text)) return text;
    storage = core::utf32ToUtf8(core::utf8ToUtf32(text));
    return storage;
}

bool isBlankText(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlank); }

// Walks from one "<" to the next. Each turn handles one stretch of text or one construct and
// leaves `pos` just past it, so the walk always advances. Nesting is judged only at the end, while
// a bad reference or a broken tag stops the walk at once.
MarkupScan scanMarkup(std::string_view text, std::uint64_t maxDepth) {
    MarkupScan scan;
    const std::size_t size = text.size();
    const char* const data = text.data();
    // A declaration anywhere outranks what the walk finds: the rest of the text is searched before a verdict.
    const auto verdict = [&](MarkupVerdict found, std::size_t searchedUpTo) {
        // The part already walked held no declaration, or the walk would have returned. Only the
        // rest is searched, and `searchedUpTo` must not lie beyond a "<" that has not been
        // examined.
        scan.verdict = declaresDoctype(text.substr(std::min(searchedUpTo, size))) ? MarkupVerdict::Doctype : found;
        return scan;
    };
    std::uint64_t depth = 0;
    std::uint64_t deepest = 0;
    bool rootSeen = false;
    bool outside = false;
    std::size_t pos = 0;
    while (pos < size) {
        if (data[pos] != '<') {
            const void* next = std::memchr(data + pos, '<', size - pos);
            const std::size_t end = next ? static_cast<const char*>(next) - data : size;
            if (checkEntityReferences(text, pos, end)) return verdict(MarkupVerdict::BadReference, end);
            // Blank text around the document element is allowed; anything else at depth 0 is noted
            // and the walk goes on, since a later finding may outrank it.
            if (depth == 0 && !isBlankText(text.substr(pos, end - pos))) outside = true;
            scan.textBytes += end - pos;
            ++scan.nodes;
            pos = end;
            continue;
        }
        std::size_t end;
        if (pos + 1 < size && data[pos + 1] == '!') {
            if (matchesWordIgnoringCase(text, pos + 2, "DOCTYPE") || matchesWordIgnoringCase(text, pos + 2, "ENTITY")) {
                scan.verdict = MarkupVerdict::Doctype;
                return scan;
            }
            if (startsWith(text, pos, "<!--")) {
                end = pastNext(text, pos + 4, "-->");
            } else if (startsWith(text, pos, "<![CDATA[")) {
                end = pastNext(text, pos + 9, "]]>");
                scan.textBytes += (end == std::string_view::npos ? size : end) - pos;
                ++scan.nodes;
            } else {
                end = pastNext(text, pos + 1, ">");
            }
            // Left open, the construct swallows the rest of the text. Its own "<" was tested
            // above, so the search for a declaration starts one byte later.
            if (end == std::string_view::npos) return verdict(finalVerdict(deepest, maxDepth, outside), pos + 1);
            // Searches inside the construct too, so a "<!DOCTYPE" within a comment or CDATA
            // section also counts.
            if (declaresDoctype(text.substr(pos + 1, end - pos - 1))) {
                scan.verdict = MarkupVerdict::Doctype;
                return scan;
            }
        } else if (pos + 1 < size && data[pos + 1] == '?') {
            end = pastNext(text, pos + 1, ">");
            if (end == std::string_view::npos) return verdict(finalVerdict(deepest, maxDepth, outside), pos + 1);
            if (declaresDoctype(text.substr(pos + 1, end - pos - 1))) {
                scan.verdict = MarkupVerdict::Doctype;
                return scan;
            }
        } else {
            const bool endTag = pos + 1 < size && data[pos + 1] == '/';
            bool hasAmpersand = false;
            std::uint64_t tagAttributes = 0;
            end = std::string_view::npos;
            std::size_t i = pos + 1;
            while (i < size) {
                while (i < size && !kTagStops[static_cast<unsigned char>(data[i])]) ++i;
                if (i == size) break;
                const char c = data[i];
                // XML forbids "<" in tags, quoted or not; tokenizers disagree on quotes in end tags.
                if (c == '<' || (endTag && (c == '"' || c == '\''))) return verdict(MarkupVerdict::InvalidStructure, i);
                if (c == '>') {
                    end = i + 1;
                    break;
                }
                if (c == '=') {
                    ++scan.attributes;
                    if (++tagAttributes > kMaxAttributesPerElement) return verdict(MarkupVerdict::TooManyAttributes, i);
                } else if (c == '&') {
                    hasAmpersand = true;
                } else {  // a quote: its value runs to the same quote
                    const std::size_t open = i;
                    ++i;
                    // A ">" or "=" inside quotes is part of the value, so only the same quote ends
                    // this loop. A "<" is refused here as it is outside quotes.
                    while (i < size && data[i] != c) {
                        if (data[i] == '<') return verdict(MarkupVerdict::InvalidStructure, i);
                        hasAmpersand |= data[i] == '&';
                        ++i;
                    }
                    // Leaves out both quotes: in k="ab" the quotes stand at 2 and 5, and 5 - 2 - 1
                    // gives 2 bytes.
                    scan.attributeBytes += i - open - 1;
                    if (i == size) break;
                }
                ++i;
            }
            // The tag never ended. A further "<" would have been refused above, so none is left
            // that could begin a declaration, and the plain verdict below is enough.
            if (end == std::string_view::npos) break;
            // The references of a tag are checked once over its whole length, and only if an "&"
            // was seen, which spares most tags a second pass.
            if (hasAmpersand && checkEntityReferences(text, pos, end)) return verdict(MarkupVerdict::BadReference, end);
            // The shortest tag, "<>", puts end - 2 on its "<", so the index stays inside the tag.
            // In <a b='/'> that byte is the quote, which makes it a start tag.
            const TagKind kind = endTag ? TagKind::End : data[end - 2] == '/' ? TagKind::SelfClosing : TagKind::Start;
            if (kind == TagKind::End) {
                // End tags are not matched by name, and a surplus one leaves the depth at 0
                // instead of wrapping.
                if (depth > 0) --depth;
            } else {
                // A second element at depth 0, as in "<a/><b/>", is content outside the root even
                // if it closes itself.
                if (depth == 0 && rootSeen) outside = true;
                rootSeen = true;
                ++scan.nodes;
                // Self-closing elements add no level: "<a><b/></a>" has a deepest nesting of 1.
                if (kind == TagKind::Start) deepest = std::max(deepest, ++depth);
            }
        }
        pos = end;
    }
    scan.verdict = finalVerdict(deepest, maxDepth, outside);
    return scan;
}

}  // namespace lumicel::io::xml
