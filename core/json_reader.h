#pragma once

// Pull reading of JSON, for documents too large to build as Json first: the
// native format's readers take the values they want straight into the model,
// from a text held whole or arriving in blocks.

#include "core/json.h"
#include "core/json_key_index.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumicel::core {

// Text handed on block by block: each call gives the next block, valid until
// the next call, and an empty block at the end.
using JsonBlocks = std::function<std::string_view()>;

// Reads JSON text value by value with the grammar, limits and messages of
// Json::parse, so that a caller can take chosen values straight into its own
// structures instead of building them as Json first. Each read consumes one
// value at the cursor; a read that returns false leaves its message in
// error(), and the reader must not be used further.
class JsonReader {
public:
    // Skips a leading UTF-8 byte-order mark and blanks.
    explicit JsonReader(std::string_view text);
    // The same over text that arrives in blocks: only what is not yet read
    // is held, so a fault is met at its first byte and a long text is never
    // held whole beside what is built from it.
    explicit JsonReader(JsonBlocks blocks);
    // The text it holds is viewed where it lies.
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The first byte of the value at the cursor, or '\0' at the end.
    char peek() { return atEnd() ? '\0' : current(); }

    // The number of members of the object at the cursor (peek() is '{'),
    // counted by a scan that does not read them: exact for a well-formed
    // object held whole, never more than the bytes that follow, and only
    // those at hand when the text arrives in blocks.
    std::size_t countMembers() const noexcept;

    // Replaces `out` with the value at the cursor.
    bool readValue(Json& out);
    // Consumes the value at the cursor with the same checks and errors, but
    // builds nothing of it: for values that are dropped anyway.
    bool skipValue();

    // Reads the object at the cursor (peek() is '{'): readMember(key) must
    // consume the member's value. The key is only valid until then.
    template <typename ReadMember>
    bool readMembers(ReadMember&& readMember);

    // Reads the object at the cursor (peek() is '{') into `out`, letting
    // readMember(key, value) consume each member's value into `value`; a
    // repeated key's value replaces the earlier one at its first position.
    template <typename ReadMember>
    bool readObject(Json& out, ReadMember&& readMember);

    // Reads the array at the cursor (peek() is '[') into `out`, letting
    // readElement(element) consume each element into the appended `element`.
    template <typename ReadElement>
    bool readArray(Json& out, ReadElement&& readElement);

    // Reads the array at the cursor (peek() is '['): readElement() must
    // consume each element, and keeps it wherever it likes, or nowhere.
    template <typename ReadElement>
    bool readElements(ReadElement&& readElement);

    // Only blanks may follow the document's value.
    bool readEnd();

    // "Invalid JSON at line L, column C: message".
    std::string& error() noexcept { return error_; }

    // From here on, a string of more bytes than this as written, read or
    // skipped, fails with kStringTooLong where it starts.
    void limitStringBytes(std::uint64_t bytes) noexcept { maxStringBytes_ = bytes; }
    static constexpr std::string_view kStringTooLong = "string too long";
    // The same for a number token of more bytes than this, read or skipped,
    // which fails with kNumberTooLong where it starts.
    void limitNumberBytes(std::size_t bytes) noexcept { maxNumberBytes_ = bytes; }
    static constexpr std::string_view kNumberTooLong = "number too long";

private:
    enum class Step { Item, End, Failed };

    struct Location {
        std::size_t line = 1;
        std::size_t column = 1;
    };

    // Members of one object being read: they wait on the shared pending list
    // until the object is complete, so that its own list is allocated once at
    // its final size; an object too large for a linear search moves to its
    // own list and an index.
    struct ObjectBuild {
        Json::Members& members;
        std::size_t first;
        std::optional<JsonKeyIndex> index;
    };

    // Null `out`: the value is only checked.
    bool parseValue(Json* out);
    bool parseObject(Json& out);
    bool parseArray(Json& out);
    // Not kept: `out` holds only what the UTF-8 check still needs.
    bool parseString(std::string& out, bool keep = true);
    bool parseNumber(Json& out);
    bool readNumberToken(Json& out);
    bool parseLiteral(Json& out);
    bool parseUnicodeEscape(std::string& out, std::size_t backslash);
    std::optional<unsigned> readHexUnit(std::size_t first);
    bool fail(std::string_view message);
    bool failAt(Location location, std::string_view message);
    // Of a byte still held.
    Location locate(std::size_t at) const;

    // Appends the next block, dropping what is read except from the anchor
    // on; false at the end of the text.
    bool refill();
    // Whether `count` bytes from the cursor are at hand, reading on while not.
    bool lookAhead(std::size_t count);

    // Checks the nesting limit, consumes the opening byte and a closing one
    // right after it; Item means that the first member or element follows.
    Step open(char close);
    // Consumes the separator after an item, or the closing byte.
    Step next(char close, std::string_view unterminated, std::string_view expected);
    // Reads a member's key into key_ and consumes the ':' after it.
    bool readKey();

    ObjectBuild startObject(Json& out);
    void storeMember(ObjectBuild& build, std::string&& key, Json&& value);
    void finishObject(ObjectBuild& build);
    std::optional<std::size_t> findPending(std::size_t first, std::string_view key) const;
    // Moves the pending members from `first` on into `members`.
    void flushPending(Json::Members& members, std::size_t first);

    bool atEnd() { return pos_ >= input_.size() && !refill(); }
    char current() const { return input_[pos_]; }
    void skipBlanks();
    // False when the number token grows past its limit.
    bool skipDigits();

    // The text at hand: all of it, the last block, or the window.
    std::string_view input_;
    std::size_t pos_ = 0;
    JsonBlocks blocks_;
    // What a token still needs of the blocks before the last, then the last.
    std::string window_;
    // The start of the token being read, kept when blocks are dropped.
    std::size_t anchor_ = std::string_view::npos;
    // What was dropped before input_: its bytes, its line feeds and where its last line starts.
    std::uint64_t droppedBytes_ = 0;
    std::size_t droppedLines_ = 0;
    std::uint64_t droppedLineStart_ = 0;
    // Nesting of the value at the cursor; the document's value is at 0.
    int depth_ = 0;
    std::string error_;
    std::uint64_t maxStringBytes_ = UINT64_MAX;
    std::size_t maxNumberBytes_ = SIZE_MAX;
    // The last key read, its buffer reused from member to member.
    std::string key_;
    // Members of the objects being read, innermost object last.
    std::vector<Json::Member> pending_;
};

template <typename ReadMember>
bool JsonReader::readMembers(ReadMember&& readMember) {
    Step step = open('}');
    while (step == Step::Item) {
        if (!readKey()) {
            return false;
        }
        ++depth_;
        const bool read = readMember(std::string_view(key_));
        --depth_;
        if (!read) {
            return false;
        }
        step = next('}', "unterminated object", "expected ',' or '}'");
    }
    return step == Step::End;
}

template <typename ReadMember>
bool JsonReader::readObject(Json& out, ReadMember&& readMember) {
    ObjectBuild build = startObject(out);
    const bool read = readMembers([&](std::string_view key) {
        // Own copy: reading the value reuses the key buffer.
        std::string ownKey(key);
        Json value;
        if (!readMember(std::as_const(ownKey), value)) {
            return false;
        }
        storeMember(build, std::move(ownKey), std::move(value));
        return true;
    });
    if (read) {
        finishObject(build);
    }
    return read;
}

template <typename ReadElement>
bool JsonReader::readArray(Json& out, ReadElement&& readElement) {
    Json::Array& elements = out.makeArray();
    elements.clear();
    // Read in place, so an element is never copied or moved.
    return readElements([&] { return readElement(elements.emplace_back()); });
}

template <typename ReadElement>
bool JsonReader::readElements(ReadElement&& readElement) {
    Step step = open(']');
    while (step == Step::Item) {
        skipBlanks();
        ++depth_;
        const bool read = readElement();
        --depth_;
        if (!read) {
            return false;
        }
        step = next(']', "unterminated array", "expected ',' or ']'");
    }
    return step == Step::End;
}

} // namespace lumicel::core
