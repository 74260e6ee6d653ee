/*
 * Reads JSON from one text or from a series of blocks, into a value or, with a null destination,
 * just checking and skipping it. parseValue chooses a reader by the first byte, and containers
 * call back into it for their items. All positions are offsets into input_, which refill replaces,
 * so views and offsets taken before a possible refill must not be used after it. Members of small
 * objects wait on the shared stack pending_ until their object ends; larger ones go straight to
 * the value with a key index. A failure stores its message in error_ and returns false up the
 * chain.
 */
#include "core/hex_digit.h"
#include "core/json_reader.h"
#include "core/unicode.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lumicel::core {

namespace {

// Bounds the recursion through nested containers, so deep input fails with a message instead of
// exhausting the stack.
constexpr int kMaxDepth = 512;
// Objects up to this size are searched linearly; the next member builds an index.
constexpr std::size_t kLinearMemberLimit = 15;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The decimal exponent of the first significant digit of a number token
// (2 for "123", -3 for "0.0045e0"); the exponent part saturates far beyond
// the range of a double.
long long leadingDigitExponent(std::string_view unsignedToken) {
    // With no exponent part the search gives npos, which the minimum turns into the token's size.
    const std::size_t mantissaEnd = std::min(unsignedToken.find_first_of("eE"), unsignedToken.size());
    long long exponent = 0;
    if (mantissaEnd < unsignedToken.size()) {
        const std::string_view exponentText = unsignedToken.substr(mantissaEnd + 1);
        for (char c : exponentText) {
            // The sign is passed over as a non-digit. The last digit taken leaves at most
            // 9,999,999,999, far from overflow.
            if (isDigit(c) && exponent < 1'000'000'000) {
                exponent = exponent * 10 + (c - '0');
            }
        }
        if (exponentText.front() == '-') {
            exponent = -exponent;
        }
    }
    const std::string_view mantissa = unsignedToken.substr(0, mantissaEnd);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // JSON allows no leading zeros, so a first digit other than 0 is significant: "12.5e3" gives 2
    // - 1 + 3 = 4.
    if (mantissa.front() != '0') {
        return static_cast<long long>(point) - 1 + exponent;
    }
    const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
    // A mantissa of zeros has no significant digit; the lowest exponent makes the caller choose
    // zero.
    if (firstSignificant == std::string_view::npos) {
        return std::numeric_limits<long long>::min();
    }
    // In "0.0045" the point is at 1 and the 4 at 4, which gives -3.
    return static_cast<long long>(point) - static_cast<long long>(firstSignificant) + exponent;
}

// The conversion reports a token too small for a double just like one too
// large: below 1 in magnitude it underflowed to zero, otherwise it overflowed.
double outOfRangeValue(std::string_view token) {
    const bool negative = token.front() == '-';
    if (negative) {
        token.remove_prefix(1);
    }
    // The sign survives either way: "-1e400" becomes negative infinity and "-1e-400" negative
    // zero.
    const bool underflow = leadingDigitExponent(token) < 0;
    const double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}

// A token of at most 15 digits without fraction or exponent is an integer
// that a double holds exactly, so it needs no general conversion.
std::optional<double> exactInteger(std::string_view token) {
    const bool negative = token.front() == '-';
    const std::string_view digits = token.substr(negative ? 1 : 0);
    // Fifteen digits stay below 2^53, which has sixteen, so the conversion to double is exact.
    if (digits.size() > 15) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    const auto magnitude = static_cast<double>(value);
    // Negated as a double, so that "-0" keeps its sign, which an integer would lose.
    return negative ? -magnitude : magnitude;
}

} // namespace

JsonReader::JsonReader(std::string_view text) : input_(text) {
    if (input_.substr(0, 3) == "\xEF\xBB\xBF") {
        pos_ = 3;
    }
    skipBlanks();
}

JsonReader::JsonReader(JsonBlocks blocks) : blocks_(std::move(blocks)) {
    // Asking for three bytes first finds a byte-order mark even when it is split between blocks. A
    // shorter input makes this false and is read as it is.
    if (lookAhead(3) && input_.substr(0, 3) == "\xEF\xBB\xBF") {
        pos_ = 3;
    }
    skipBlanks();
}

bool JsonReader::refill() {
    if (!blocks_) {
        return false;
    }
    // Without an anchor its value is npos, so everything before pos_ goes; with one, the bytes
    // from the anchor on are kept.
    const std::size_t keep = std::min(anchor_, pos_);
    const std::string_view dropped = input_.substr(0, keep);
    const void* lastFeed = dropped.empty() ? nullptr : memrchr(dropped.data(), '\n', dropped.size());
    // Lines are counted before their bytes go, so that locate still gives positions in the whole
    // input. With 100 bytes dropped earlier and the last feed at index 9, the current line starts
    // at 110.
    if (lastFeed != nullptr) {
        droppedLines_ += static_cast<std::size_t>(std::count(dropped.begin(), dropped.end(), '\n'));
        droppedLineStart_ = droppedBytes_ + static_cast<std::size_t>(static_cast<const char*>(lastFeed) - dropped.data()) + 1;
    }
    droppedBytes_ += keep;
    // What is still needed moves to the window before the next block replaces the last.
    if (input_.data() == window_.data()) {
        window_.erase(0, keep);
    } else {
        // The unread rest still lies in the source's block, so it is copied before blocks_ is
        // called for another.
        window_.assign(input_.substr(keep));
    }
    // Input and positions are made consistent before the call, so they also hold when no block
    // follows.
    input_ = window_;
    pos_ -= keep;
    if (anchor_ != std::string_view::npos) {
        anchor_ -= keep;
    }
    const std::string_view block = blocks_();
    // An empty block means the end. Clearing the source makes later calls return at once.
    if (block.empty()) {
        blocks_ = nullptr;
        return false;
    }
    // A block that continues nothing is read where it lies.
    if (window_.empty()) {
        input_ = block;
    } else {
        window_.append(block);
        // Appending may have moved the window's storage, so the view is taken anew.
        input_ = window_;
    }
    return true;
}

bool JsonReader::lookAhead(std::size_t count) {
    // A loop, because one block may be shorter than what is asked for. On false, the bytes that
    // remain can still be read.
    while (input_.size() - pos_ < count) {
        if (!refill()) {
            return false;
        }
    }
    return true;
}

void JsonReader::skipBlanks() {
    while (!atEnd() && isBlank(current())) {
        ++pos_;
    }
}

// The token's length is checked once per block, not once per digit: a token
// past the limit is refused before the next block is held for it.
bool JsonReader::skipDigits() {
    for (;;) {
        while (pos_ < input_.size() && isDigit(input_[pos_])) {
            ++pos_;
        }
        // Measured from the token's start, so sign, integer digits, fraction and exponent share
        // one limit. A refill moves pos_ and anchor_ by the same amount and leaves the difference
        // intact.
        if (pos_ - anchor_ > maxNumberBytes_) {
            return failAt(locate(anchor_), kNumberTooLong);
        }
        // Bytes left over mean that a non-digit ended the run; otherwise it may go on in the next
        // block.
        if (pos_ < input_.size() || !refill()) {
            return true;
        }
    }
}

bool JsonReader::readValue(Json& out) {
    return parseValue(&out);
}

// Applies the same checks as readValue, UTF-8 included, so a skipped value can fail too.
bool JsonReader::skipValue() {
    return parseValue(nullptr);
}

// Expects pos_ on the opening brace and moves nothing. The scan stops at the end of the bytes at
// hand without fetching more, and it does not validate, so the result is an estimate.
std::size_t JsonReader::countMembers() const noexcept {
    std::size_t i = pos_ + 1;
    while (i < input_.size() && isBlank(input_[i])) {
        ++i;
    }
    if (i >= input_.size() || input_[i] == '}') {
        return 0;
    }
    std::size_t members = 1;
    int depth = 1;
    for (; i < input_.size() && depth > 0; ++i) {
        switch (input_[i]) {
        case '"':
            // Skips the string, escaped quotes included.
            for (++i; i < input_.size() && input_[i] != '"'; ++i) {
                i += input_[i] == '\\' ? 1 : 0;
            }
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ',':
            // A comma counts at the object's own level alone: {"a":1,"b":[2,3]} gives 2.
            members += depth == 1 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return members;
}

bool JsonReader::readEnd() {
    skipBlanks();
    return atEnd() || fail("unexpected characters after the JSON value");
}

// Takes an offset into the current input. Lines and columns start at 1, and columns count bytes,
// not characters.
JsonReader::Location JsonReader::locate(std::size_t at) const {
    const std::string_view before = input_.substr(0, at);
    const std::size_t lastFeed = before.rfind('\n');
    // Without a line feed in front of it here, the line began in dropped bytes: with 100 dropped,
    // a line start at 90 and offset 5, the column is 16.
    const std::uint64_t lineStart = lastFeed == std::string_view::npos ? droppedLineStart_ : droppedBytes_ + lastFeed + 1;
    return {1 + droppedLines_ + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
            static_cast<std::size_t>(1 + droppedBytes_ + at - lineStart)};
}

bool JsonReader::fail(std::string_view message) {
    return failAt(locate(pos_), message);
}

// Returns false so that callers can report and leave in one statement. The location is a parameter
// because some errors point back to where a token began.
bool JsonReader::failAt(Location location, std::string_view message) {
    error_ = "Invalid JSON at line " + std::to_string(location.line) + ", column " + std::to_string(location.column) +
             ": ";
    error_ += message;
    return false;
}

bool JsonReader::parseValue(Json* out) {
    if (depth_ > kMaxDepth) {
        return fail("nesting too deep");
    }
    if (atEnd()) {
        return fail("unexpected end of input");
    }
    switch (current()) {
    case '"': {
        // Read into a local first, so a string that fails leaves the destination untouched.
        std::string text;
        if (!parseString(text, out != nullptr)) {
            return false;
        }
        if (out != nullptr) {
            *out = Json(std::move(text));
        }
        return true;
    }
    case '[':
        if (out == nullptr) {
            return readElements([this] { return parseValue(nullptr); });
        }
        return parseArray(*out);
    case '{':
        if (out == nullptr) {
            return readMembers([this](std::string_view) { return parseValue(nullptr); });
        }
        return parseObject(*out);
    case 't':
    case 'f':
    case 'n': {
        Json skipped;
        return parseLiteral(out != nullptr ? *out : skipped);
    }
    case '-':
        // The minus may be the last byte of a block, so the digit after it has to be fetched
        // before it is tested.
        if (!lookAhead(2) || !isDigit(input_[pos_ + 1])) {
            ++pos_;
            return fail("invalid value");
        }
        break;
    default:
        if (!isDigit(current())) {
            return fail("invalid value");
        }
        break;
    }
    Json skipped;
    return parseNumber(out != nullptr ? *out : skipped);
}

bool JsonReader::parseLiteral(Json& out) {
    static constexpr std::pair<std::string_view, bool> kBooleans[] = {{"true", true}, {"false", false}};
    // Five bytes cover the longest word. The result is ignored because the input may rightly end
    // after "true"; the view is taken afterwards, since a refill replaces the input.
    lookAhead(5);
    const std::string_view rest = input_.substr(pos_);
    for (const auto& [word, value] : kBooleans) {
        if (rest.starts_with(word)) {
            pos_ += word.size();
            out = Json(value);
            return true;
        }
    }
    // What follows the word is not examined here: the x of "truex" is refused by whatever reads
    // on, such as next or readEnd.
    if (rest.starts_with("null")) {
        pos_ += 4;
        out = Json();
        return true;
    }
    return fail("invalid literal");
}

bool JsonReader::parseNumber(Json& out) {
    // The token is kept whole while blocks arrive.
    anchor_ = pos_;
    const bool read = readNumberToken(out);
    // Cleared on failure too, since a leftover anchor would make refill hold all input from that
    // point.
    anchor_ = std::string_view::npos;
    return read;
}

bool JsonReader::readNumberToken(Json& out) {
    if (current() == '-') {
        ++pos_;
    }
    // A leading zero stands alone: "012" ends the number after the 0, and the 1 is then
    // unexpected.
    if (current() == '0') {
        ++pos_;
    } else if (!skipDigits()) {
        return false;
    }
    if (!atEnd() && current() == '.') {
        ++pos_;
        if (atEnd() || !isDigit(current())) {
            return fail("invalid number");
        }
        if (!skipDigits()) {
            return false;
        }
    }
    if (!atEnd() && (current() == 'e' || current() == 'E')) {
        ++pos_;
        if (!atEnd() && (current() == '+' || current() == '-')) {
            ++pos_;
        }
        if (atEnd() || !isDigit(current())) {
            return fail("invalid number");
        }
        if (!skipDigits()) {
            return false;
        }
    }
    // Nothing is fetched after this, so the view stays valid through the conversion.
    const std::string_view token = input_.substr(anchor_, pos_ - anchor_);
    if (const std::optional<double> whole = exactInteger(token)) {
        out = Json(*whole);
        return true;
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    // from_chars leaves the number unchanged in this case, so the result is worked out from the
    // token's text.
    if (error == std::errc::result_out_of_range) {
        number = outOfRangeValue(token);
    } else if (error != std::errc() || end != token.data() + token.size()) {
        return fail("invalid number");
    }
    out = Json(number);
    return true;
}

namespace {

// What a skipped string holds at most while it is read.
constexpr std::size_t kSkippedTextHeld = 65536;

// Checks and drops what comes before the text's last byte that starts a
// sequence, so that the rest can be checked with what follows; false when
// the part dropped is not UTF-8.
bool dropCheckedPrefix(std::string& text) {
    std::size_t cut = text.size();
    for (std::size_t back = 0; back < 4 && cut > 0; ++back) {
        // Bytes of the form 10xxxxxx continue a sequence. If the text ends in E2 82, the cut falls
        // before E2, and both bytes wait for the third.
        if ((static_cast<unsigned char>(text[--cut]) & 0xC0) != 0x80) {
            const bool valid = isValidUtf8(std::string_view(text).substr(0, cut));
            text.erase(0, cut);
            return valid;
        }
    }
    // Four continuation bytes in a row.
    return false;
}

} // namespace

// Starts on the opening quote and appends to `out` without clearing it. The offset of the content
// is kept as a count over the whole input, so it survives refills.
bool JsonReader::parseString(std::string& out, bool keep) {
    ++pos_;
    // A string holds no line feed, so its start is found back from where it fails.
    const std::uint64_t contentStart = droppedBytes_ + pos_;
    const auto failAtStart = [this, contentStart](std::string_view message) {
        Location location = locate(pos_);
        // Going back by the bytes read since the content began gives the column just after the
        // opening quote.
        location.column -= static_cast<std::size_t>(droppedBytes_ + pos_ - contentStart);
        return failAt(location, message);
    };
    // Text of plain ASCII bytes needs no UTF-8 check; escapes always append valid UTF-8.
    unsigned char highBits = 0;
    bool validSoFar = true;
    while (true) {
        // Plain bytes are copied in runs; only quotes, backslashes and controls stop a run.
        const std::size_t runStart = pos_;
        // Fetched again in each round, because a refill may have moved the input.
        const char* const data = input_.data();
        std::size_t i = pos_;
        for (; i < input_.size(); ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (byte == '"' || byte == '\\' || byte < 0x20) {
                break;
            }
            highBits |= byte;
        }
        pos_ = i;
        // A skipped text is held only from its first byte that the UTF-8 check needs.
        if (keep || (highBits & 0x80) != 0) {
            out.append(data + runStart, pos_ - runStart);
        }
        if (!keep && out.size() > kSkippedTextHeld) {
            const bool plain = (highBits & 0x80) == 0;
            // With no high bit seen, the held text is ASCII from escapes and can go unchecked.
            // Once a part proves invalid the flag stays false, and the error is reported at the
            // closing quote.
            validSoFar = validSoFar && (plain || dropCheckedPrefix(out));
            if (plain || !validSoFar) {
                out.clear();
            }
        }
        // The limit counts bytes as written, so "\n" counts as two.
        if (droppedBytes_ + pos_ - contentStart > maxStringBytes_) {
            return failAtStart(kStringTooLong);
        }
        if (pos_ >= input_.size()) {
            if (!refill()) {
                return failAtStart("unterminated string");
            }
            continue;
        }
        const char c = current();
        if (c == '"') {
            ++pos_;
            // Checked once over the joined text, since a sequence may be split between blocks and
            // so between runs.
            if ((highBits & 0x80) != 0 && !(validSoFar && isValidUtf8(out))) {
                return fail("string is not valid UTF-8");
            }
            return true;
        }
        // The run stops at three kinds of byte; with quote and backslash ruled out, this is a
        // control.
        if (c != '\\') {
            return fail("control character in string");
        }
        // An escape is read whole, a surrogate pair too: 12 bytes at most.
        if (!lookAhead(2)) {
            return failAtStart("unterminated string");
        }
        // Near the end of the input fewer bytes may arrive, so parseUnicodeEscape checks the size
        // itself.
        lookAhead(12);
        // Taken after the look-ahead, which can shift pos_.
        const std::size_t backslash = pos_;
        const char letter = input_[pos_ + 1];
        pos_ += 2;
        switch (letter) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
            if (!parseUnicodeEscape(out, backslash)) {
                return false;
            }
            break;
        default:
            return fail("invalid escape");
        }
    }
}

std::optional<unsigned> JsonReader::readHexUnit(std::size_t first) {
    unsigned unit = 0;
    for (std::size_t i = first; i < first + 4; ++i) {
        // Kept just past the digit being read, so an error points there and success leaves pos_
        // behind the escape. The caller makes sure that four bytes exist. "00e9" gives 14 * 16 + 9
        // = 233.
        pos_ = i + 1;
        const int digit = hexDigitValue(input_[i]);
        if (digit < 0) {
            fail("invalid \\u escape");
            return std::nullopt;
        }
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return unit;
}

bool JsonReader::parseUnicodeEscape(std::string& out, std::size_t backslash) {
    constexpr char32_t kReplacement = 0xFFFD;
    // Twelve bytes were already asked for, so a shortage here means that the input has ended.
    if (input_.size() < backslash + 6) {
        pos_ = backslash + 2;
        return fail("truncated \\u escape");
    }
    const std::optional<unsigned> unit = readHexUnit(backslash + 2);
    if (!unit) {
        return false;
    }
    const bool high = *unit >= 0xD800 && *unit <= 0xDBFF;
    const bool low = *unit >= 0xDC00 && *unit <= 0xDFFF;
    // A low surrogate with no high one before it becomes U+FFFD instead of failing the string.
    if (low) {
        appendUtf8(out, kReplacement);
        return true;
    }
    if (!high) {
        appendUtf8(out, static_cast<char32_t>(*unit));
        return true;
    }
    const bool pairFollows = input_.size() >= backslash + 12 && input_[backslash + 6] == '\\' &&
                             input_[backslash + 7] == 'u';
    if (!pairFollows) {
        appendUtf8(out, kReplacement);
        return true;
    }
    const std::optional<unsigned> second = readHexUnit(backslash + 8);
    if (!second) {
        return false;
    }
    if (*second >= 0xDC00 && *second <= 0xDFFF) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        appendUtf8(out, static_cast<char32_t>(0x10000 + (*unit - 0xD800) * 0x400 + (*second - 0xDC00)));
        return true;
    }
    // Not a pair: the second escape is read again on its own.
    pos_ = backslash + 6;
    appendUtf8(out, kReplacement);
    return true;
}

bool JsonReader::parseArray(Json& out) {
    return readArray(out, [this](Json& element) { return parseValue(&element); });
}

bool JsonReader::parseObject(Json& out) {
    return readObject(out, [this](const std::string&, Json& value) { return parseValue(&value); });
}

// Starts on the opening bracket and steps over it. End means an empty container, already closed;
// Item means that an item should be read, also when the input stops here, so that reading the item
// reports it.
JsonReader::Step JsonReader::open(char close) {
    // The same limit as in parseValue, for containers opened without passing through it.
    if (depth_ > kMaxDepth) {
        fail("nesting too deep");
        return Step::Failed;
    }
    ++pos_;
    skipBlanks();
    if (!atEnd() && current() == close) {
        ++pos_;
        return Step::End;
    }
    return Step::Item;
}

JsonReader::Step JsonReader::next(char close, std::string_view unterminated, std::string_view expected) {
    skipBlanks();
    if (atEnd()) {
        fail(unterminated);
        return Step::Failed;
    }
    if (current() == close) {
        ++pos_;
        return Step::End;
    }
    if (current() != ',') {
        fail(expected);
        return Step::Failed;
    }
    // The closing bracket is not looked for after a comma, so the item expected next in "[1,]"
    // meets the bracket and fails.
    ++pos_;
    return Step::Item;
}

bool JsonReader::readKey() {
    skipBlanks();
    if (atEnd() || current() != '"') {
        return fail("expected a string key");
    }
    // The buffer is shared by all objects of this reader, so a nested object's keys overwrite it.
    key_.clear();
    if (!parseString(key_)) {
        return false;
    }
    skipBlanks();
    if (atEnd() || current() != ':') {
        return fail("expected ':'");
    }
    ++pos_;
    skipBlanks();
    return true;
}

JsonReader::ObjectBuild JsonReader::startObject(Json& out) {
    // Members from earlier use are dropped, but their storage can serve again. The build refers to
    // this vector, so `out` must stay in place until finishObject.
    Json::Members& members = out.makeObject();
    members.clear();
    // The present height of the stack marks where this object's members begin; those of enclosing
    // objects lie below it.
    return ObjectBuild{members, pending_.size(), std::nullopt};
}

std::optional<std::size_t> JsonReader::findPending(std::size_t first, std::string_view key) const {
    // Starting at `first` keeps equal keys of enclosing objects from matching.
    for (std::size_t i = first; i < pending_.size(); ++i) {
        if (pending_[i].first == key) {
            return i;
        }
    }
    return std::nullopt;
}

void JsonReader::flushPending(Json::Members& members, std::size_t first) {
    // The count is known by now, so the vector is allocated once instead of growing member by
    // member.
    members.reserve(pending_.size() - first);
    for (std::size_t i = first; i < pending_.size(); ++i) {
        members.push_back(std::move(pending_[i]));
    }
    // Removes the moved-from entries and brings the stack back to the enclosing object's members.
    pending_.resize(first);
}

void JsonReader::storeMember(ObjectBuild& build, std::string&& key, Json&& value) {
    if (build.index) {
        // A new key is recorded at the position members.size(), so the append below has to follow
        // directly.
        if (const std::optional<std::size_t> position = build.index->findOrAdd(key)) {
            build.members[*position].second = std::move(value);
        } else {
            build.members.emplace_back(std::move(key), std::move(value));
        }
        return;
    }
    // A repeated key keeps its first place and takes the last value, with or without an index.
    // This also keeps the keys distinct, as the index requires.
    if (const std::optional<std::size_t> position = findPending(build.first, key)) {
        pending_[*position].second = std::move(value);
        return;
    }
    pending_.emplace_back(std::move(key), std::move(value));
    // The sixteenth member tips it: all sixteen move to the object, and the index is built over
    // them there.
    if (pending_.size() - build.first > kLinearMemberLimit) {
        flushPending(build.members, build.first);
        build.index.emplace(build.members);
    }
}

void JsonReader::finishObject(ObjectBuild& build) {
    // With an index the members are already in place. Otherwise they must leave the stack before
    // the enclosing object stores its next member.
    if (!build.index) {
        flushPending(build.members, build.first);
    }
}

std::variant<Json, std::string> Json::parse(std::string_view text) {
    JsonReader reader(text);
    Json value;
    // The end is checked only after a value was read, so the first error is the one returned.
    if (!reader.readValue(value) || !reader.readEnd()) {
        // The alternative is named by index because a Json can itself be made from a string.
        return std::variant<Json, std::string>(std::in_place_index<1>, std::move(reader.error()));
    }
    return std::variant<Json, std::string>(std::in_place_index<0>, std::move(value));
}

} // namespace lumicel::core
