/*
 * Splits the text of a formula into tokens in one pass from left to right, under Spanish or
 * English number and separator rules. tokenize and tokenizeInto both run a Lexer, which decodes
 * the text once and then calls step until the text ends or an error is recorded. step chooses a
 * rule by the current character; references are tried before numbers, functions and names because
 * their spellings overlap. The rules look ahead in code-point indexes and hand the piece they
 * found to push, which appends the token and moves the position on. The first failure ends the
 * run, and its message is the result.
 */
#include "formula/lexer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/number_text.h"
#include "core/unicode.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

constexpr char32_t kEnd = 0x110000;  // past the text: no character class matches it
constexpr std::int64_t kMaxRow = model::kMaxRows;
constexpr std::int64_t kMaxColumn = model::kMaxColumns;
constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// U+00A0, the no-break space, separates tokens like an ordinary space.
bool isWhite(char32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0xA0; }
// The dot counts, so CONTAR.SI is one run, and "A1.5" is a name and not the cell A1 with something
// after it.
bool isNameChar(char32_t c) {
    // ASCII, nearly every character of a formula, without the call into the Unicode tables.
    if (c < 0x80) return c == '_' || c == '.' || isAsciiLetter(c) || isDigit(c);
    return core::isLetter(c) || core::isNumeric(c);
}

// Case-insensitive ASCII comparison; no non-ASCII letter upper-cases to the
// letters of the boolean words, so this equals comparing upper-cased text.
bool equalsWord(std::string_view run, std::string_view word) {
    if (run.size() != word.size()) return false;
    for (std::size_t i = 0; i < run.size(); ++i) {
        char c = run[i];
        // Only the run is folded; the word has to be given in upper case.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

// Digit-only numbers of up to 15 digits are exact in a double.
double numberFromText(std::string text) {
    // 10^15 is below 2^53, so neither the products nor the sums of the loop can round.
    if (text.size() <= 15) {
        double value = 0;
        bool plain = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (plain) return value;
    }
    // The text is a copy, so the token keeps its comma while "0,25" is converted as "0.25".
    if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    return core::stringToNumber(text);
}

// One scanned piece of a reference: where it ends and whether its numbers are inside the sheet.
struct Piece {
    // Not found and found outside the limits are different answers. XFE1 has the shape of a cell
    // although column 16385 does not exist: accepted turns it into no match, while
    // failPastTheSheet looks for exactly such pieces.
    std::size_t end = kNoMatch;
    bool inLimits = true;
    bool found() const { return end != kNoMatch; }
};

// Serves one text. It keeps a view of the source and a reference to the caller's vector, so both
// must outlive run. at_ moves just in push and in the white-space branch of step; a rule that
// neither pushes nor fails would keep the loop in run going forever.
class Lexer {
public:
    Lexer(std::string_view source, FormulaLocale locale, std::vector<Token>& tokens)
        : source_(source), spanish_(locale == FormulaLocale::Spanish), mark_(spanish_ ? ',' : '.'), tokens_(tokens) {
        decode();
    }

    std::optional<std::string> run() {
        // The vector may come from an earlier call, so its old tokens go first. After a failure it
        // keeps the tokens scanned before the error.
        tokens_.clear();
        tokens_.reserve(std::min<std::size_t>(count_, 256));  // a token covers at least one character
        while (at_ < count_ && !error_) step();
        return std::move(error_);
    }

private:
    std::string_view source_;
    // Has to stay declared before mark_, whose initializer reads it, since members are initialized
    // in the order of declaration.
    bool spanish_;
    char32_t mark_;
    bool ascii_ = false;
    // Both tables stay empty for ASCII text, so read them through cp and offset, which check
    // ascii_.
    std::vector<char32_t> codePoints_;
    std::vector<std::size_t> offsets_;
    std::size_t count_ = 0;
    // The next index to scan, in code points and not in bytes.
    std::size_t at_ = 0;
    std::vector<Token>& tokens_;
    std::optional<std::string> error_;

    // Pure ASCII text, the common case, is its own code-point and offset table.
    void decode() {
        // Viewed as unsigned, because a plain char may be negative for bytes from 0x80 on and
        // would then pass the ASCII test.
        const auto* bytes = reinterpret_cast<const unsigned char*>(source_.data());
        const std::size_t size = source_.size();
        ascii_ = std::all_of(bytes, bytes + size, [](unsigned char b) { return b < 0x80; });
        if (ascii_) {
            count_ = size;
            return;
        }
        codePoints_.reserve(size);
        offsets_.reserve(size + 1);
        std::size_t i = 0;
        while (i < size) {
            offsets_.push_back(i);
            const unsigned char lead = bytes[i];
            if (lead < 0x80) {
                codePoints_.push_back(lead);
                ++i;
                continue;
            }
            const core::Utf8Sequence sequence = core::decodeUtf8At(source_, i);
            codePoints_.push_back(sequence.codePoint);
            // A sequence length of 0 still advances one byte; otherwise this loop would never end.
            i += sequence.length > 0 ? sequence.length : 1;
        }
        // One entry more than there are code points, so that the end of the last token has an
        // offset too. For "ñA" the table is 0, 2, 3.
        offsets_.push_back(size);
        count_ = codePoints_.size();
    }

    // The code point at an index inside the text, and the byte offset of any index up to its end.
    char32_t cp(std::size_t k) const {
        return ascii_ ? static_cast<unsigned char>(source_[k]) : codePoints_[k];
    }
    std::size_t offset(std::size_t k) const { return ascii_ ? k : offsets_[k]; }

    // Unlike cp, this may be asked for an index past the text. The scanners rely on that to look
    // one or more characters ahead without checking the length.
    char32_t at(std::size_t k) const { return k < count_ ? cp(k) : kEnd; }

    std::string_view slice(std::size_t start, std::size_t end) const {
        return source_.substr(offset(start), offset(end) - offset(start));
    }

    // The returned reference lets the caller add a number, an error code or another text; use it
    // before the next push, which may reallocate the vector. pos counts code points and the byte
    // fields count bytes: in "ñ+1" the plus sign has pos 1 and byteStart 2.
    Token& push(TokenKind kind, std::size_t start, std::size_t end) {
        Token& token = tokens_.emplace_back();
        token.kind = kind;
        const std::string_view text = slice(start, end);
        token.text.assign(text.data(), text.size());
        token.pos = start;
        token.byteStart = offset(start);
        token.byteEnd = offset(end);
        at_ = end;
        return token;
    }

    void fail(std::string_view message, std::size_t position) {
        // Indexes start at 0, but the position in the message starts at 1. This just records the
        // error; the calling rule still has to return without pushing.
        error_ = std::string(message) + " en la posición " + std::to_string(position + 1);
    }

    char32_t nextNonWhite(std::size_t k) const {
        while (k < count_ && isWhite(cp(k))) ++k;
        return at(k);
    }

    // Keeps a reference from being cut out of a longer word: in "A1B" the cell A1 would end in
    // front of a name character and is refused.
    bool boundaryOk(std::size_t end) const { return !isNameChar(at(end)); }

    bool containsColon(std::size_t start, std::size_t end) const {
        for (std::size_t k = start; k < end; ++k) {
            if (cp(k) == ':') return true;
        }
        return false;
    }

    // Optional "$", then one to three ASCII letters: the column's end and value.
    Piece columnPiece(std::size_t k, std::int64_t& column) const {
        if (at(k) == '$') ++k;
        std::size_t letters = 0;
        column = 0;
        // At most three letters are taken. A fourth one then stands where the callers expect a
        // digit, a "$" or a colon, so "ABCD1" is no cell.
        while (letters < 3 && isAsciiLetter(at(k))) {
            // Base 26 with digits from 1 to 26; setting bit 0x20 lowers the letter. AB is 1*26 + 2
            // = 28 and XFD is 16384. The largest value, ZZZ, is 18278, so nothing overflows.
            column = column * 26 + ((at(k) | 0x20) - 'a' + 1);
            ++k, ++letters;
        }
        if (letters == 0) return {};
        return {k, column <= kMaxColumn};
    }

    // Optional "$", then one or more digits.
    Piece rowPiece(std::size_t k) const {
        if (at(k) == '$') ++k;
        if (!isDigit(at(k))) return {};
        std::int64_t row = 0;
        while (isDigit(at(k))) {
            // Stops adding digits once the row is past the limit, so a very long run cannot
            // overflow, while k still moves to the end of the digits.
            if (row <= kMaxRow) row = row * 10 + (at(k) - '0');
            ++k;
        }
        // Row 0 counts as outside the sheet, so "A0" is not a cell.
        return {k, row >= 1 && row <= kMaxRow};
    }

    Piece cellPiece(std::size_t k) const {
        std::int64_t column = 0;
        const Piece letters = columnPiece(k, column);
        if (!letters.found()) return {};
        const Piece row = rowPiece(letters.end);
        if (!row.found()) return {};
        return {row.end, letters.inLimits && row.inLimits};
    }

    Piece accepted(Piece piece) const {
        // The empty Piece has kNoMatch as its end, so callers need to test just the end.
        return piece.found() && piece.inLimits && boundaryOk(piece.end) ? piece : Piece{};
    }

    // A cell, optionally followed by ":" and a second complete cell.
    Piece cellPieces(std::size_t k) const {
        Piece first = cellPiece(k);
        if (!first.found()) return {};
        if (at(first.end) == ':') {
            const Piece second = cellPiece(first.end + 1);
            // Without a complete second cell the piece stays at the first: "A1:B" yields A1 and
            // leaves the colon for the next step. A second cell outside the sheet does extend the
            // piece and takes it out of limits, so "A1:XFE1" is not read as A1.
            if (second.found()) first = {second.end, first.inLimits && second.inLimits};
        }
        return first;
    }

    Piece columnPieces(std::size_t k) const {
        std::int64_t column = 0;
        const Piece first = columnPiece(k, column);
        // The colon is required here and in rowPieces, since a column alone reads as a name and a
        // row alone as a number.
        if (!first.found() || at(first.end) != ':') return {};
        const Piece second = columnPiece(first.end + 1, column);
        if (!second.found()) return {};
        return {second.end, first.inLimits && second.inLimits};
    }

    Piece rowPieces(std::size_t k) const {
        const Piece first = rowPiece(k);
        if (!first.found() || at(first.end) != ':') return {};
        const Piece second = rowPiece(first.end + 1);
        if (!second.found()) return {};
        return {second.end, first.inLimits && second.inLimits};
    }

    std::size_t cellReference(std::size_t k) const { return accepted(cellPieces(k)).end; }
    std::size_t columnRange(std::size_t k) const { return accepted(columnPieces(k)).end; }
    std::size_t rowRange(std::size_t k) const { return accepted(rowPieces(k)).end; }

    // A range written past the sheet's edge ("A1:XFE1", "1:1048577") is
    // refused with the edge it passes; a lone cell past it ("XFE1") is a name.
    bool failPastTheSheet(std::size_t k) {
        for (const Piece& piece : {cellPieces(k), columnPieces(k), rowPieces(k)}) {
            // Skips shapes that are absent, valid or part of a longer word, and lone cells, which
            // have no colon.
            if (!piece.found() || piece.inLimits || !boundaryOk(piece.end) || !containsColon(k, piece.end)) continue;
            const auto range = model::parseRangeChecked(slice(k, piece.end));
            if (const auto* message = std::get_if<std::string>(&range)) {
                fail(*message, k);
                return true;
            }
        }
        return false;
    }

    std::size_t anyReference(std::size_t k) const {
        // At most one of the three shapes can start at k: a cell has digits after its letters, a
        // column range a colon, and a row range no letters at all. The order therefore does not
        // change the result.
        if (const std::size_t end = cellReference(k); end != kNoMatch) return end;
        if (const std::size_t end = columnRange(k); end != kNoMatch) return end;
        return rowRange(k);
    }

    // End of a REF error literal starting at k, or kNoMatch.
    std::size_t refLiteralEnd(std::size_t k) const {
        if (at(k) != '#') return kNoMatch;
        const auto match = matchErrorLiteral(source_.substr(offset(k)));
        if (!match || match->first != ErrorCode::Ref) return kNoMatch;
        // The match length is in bytes, while tokens end at code-point indexes.
        return codePointAtOrAfter(offset(k) + match->second, k);
    }

    std::size_t codePointAtOrAfter(std::size_t byte, std::size_t from) const {
        // Walks forward from a known index; a byte inside a character rounds up to the next one.
        std::size_t k = from;
        while (k < count_ && offset(k) < byte) ++k;
        return k;
    }

    // A sheet prefix ends at `bang`; what follows must be a reference or #REF!.
    bool pushQualified(std::size_t start, std::size_t bang) {
        if (const std::size_t end = anyReference(bang + 1); end != kNoMatch) {
            // The token covers the sheet prefix too, but the colon is looked for after the bang,
            // because a quoted sheet name may contain one.
            push(containsColon(bang + 1, end) ? TokenKind::RANGE : TokenKind::CELLREF, start, end);
            return true;
        }
        // Returns true although nothing was pushed: the error is already recorded, and false would
        // make the caller go on scanning or replace the message.
        if (failPastTheSheet(bang + 1)) return true;
        if (const std::size_t end = refLiteralEnd(bang + 1); end != kNoMatch) {
            push(TokenKind::ERROR, start, end).errorCode = ErrorCode::Ref;
            return true;
        }
        return false;
    }

    void step() {
        const char32_t c = cp(at_);
        if (isWhite(c)) {
            ++at_;
        } else if (c == '"') {
            lexString();
        } else if (c == '#') {
            lexError();
        } else if (c == '\'') {
            lexQuotedSheet();
        } else if (c == '$') {
            const std::size_t end = anyReference(at_);
            if (end == kNoMatch && failPastTheSheet(at_)) return;
            if (end == kNoMatch) return fail("Referencia inválida", at_);
            push(containsColon(at_, end) ? TokenKind::RANGE : TokenKind::CELLREF, at_, end);
        } else if (isDigit(c)) {
            // A row range such as 2:3 also begins with digits, so it is tried before a number.
            // Digits followed by a colon then get the check against the sheet's edge: "1:1048577"
            // fails there, while "12:x" passes it and yields the number 12.
            if (const std::size_t end = rowRange(at_); end != kNoMatch) {
                push(TokenKind::RANGE, at_, end);
            } else if (at(digitsFrom(at_)) != ':' || !failPastTheSheet(at_)) {
                lexNumber(at_, mark_);
            }
        } else if (c == mark_ && isDigit(at(at_ + 1))) {
            lexNumber(at_, mark_);
        } else if (spanish_ && c == '.' && isDigit(at(at_ + 1))) {
            // Spanish text may also open a number with a point, as in ".5". The mark passed here
            // holds for this one number; numbers that open with a digit keep the comma.
            lexNumber(at_, '.');
        } else if (c == '_' || core::isLetter(c)) {
            lexIdentifier();
        } else {
            lexPunctuation(c);
        }
    }

    void lexPunctuation(char32_t c) {
        const char32_t next = at(at_ + 1);
        // Two-character operators come first, or "<=" would split into "<" and "=".
        if ((c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '=')) {
            push(TokenKind::OP, at_, at_ + 2);
            return;
        }
        TokenKind kind;
        switch (c) {
            case '&': case '*': case '+': case '-': case '/':
            case '<': case '=': case '>': case '^': kind = TokenKind::OP; break;
            case ';': case '\\': kind = TokenKind::SEP; break;
            case ',':
                // A comma before a digit was already taken as the start of a number in step, so
                // the one that gets here is neither a decimal mark nor a Spanish separator.
                if (spanish_) return fail("Carácter inesperado ','", at_);
                kind = TokenKind::SEP;
                break;
            case '(': kind = TokenKind::LPAREN; break;
            case ')': kind = TokenKind::RPAREN; break;
            case '{': kind = TokenKind::LBRACE; break;
            case '}': kind = TokenKind::RBRACE; break;
            case '%': kind = TokenKind::PERCENT; break;
            case '!': kind = TokenKind::BANG; break;
            default: {
                std::string message = "Carácter inesperado '";
                core::appendUtf8(message, c);
                message += "'";
                return fail(message, at_);
            }
        }
        push(kind, at_, at_ + 1);
    }

    std::size_t digitsFrom(std::size_t k) const {
        while (isDigit(at(k))) ++k;
        return k;
    }

    // Digits (or the mark and digits), an optional fraction and an optional exponent.
    void lexNumber(std::size_t start, char32_t mark) {
        std::size_t k = start;
        if (at(k) == mark) {
            k = digitsFrom(k + 1);
        } else {
            k = digitsFrom(k);
            // The mark belongs to the number only with a digit after it; otherwise the number ends
            // before the mark, which in English leaves the comma-free "1." as 1 and a stray point.
            if (at(k) == mark && isDigit(at(k + 1))) k = digitsFrom(k + 1);
        }
        if (at(k) == 'E' || at(k) == 'e') {
            // e is a trial position, adopted only if a digit follows the optional sign. "1E+300"
            // is one number, while "2E" gives the number 2 and leaves E to become a name.
            std::size_t e = k + 1;
            if (at(e) == '+' || at(e) == '-') ++e;
            if (isDigit(at(e))) k = digitsFrom(e);
        }
        Token& token = push(TokenKind::NUMBER, start, k);
        token.number = numberFromText(token.text);
    }

    void lexString() {
        const std::size_t start = at_;
        std::string content;
        // Marks the start of the stretch not yet copied. A doubled quote ends the stretch, adds a
        // single quote to the content and starts a new one after the pair, so "a""b" becomes a"b.
        std::size_t runStart = start + 1;
        std::size_t k = start + 1;
        while (true) {
            if (k >= count_) return fail("Cadena de texto sin cerrar", start);
            if (cp(k) != '"') {
                ++k;
                continue;
            }
            content.append(slice(runStart, k));
            if (at(k + 1) != '"') break;
            content += '"';
            k += 2;
            runStart = k;
        }
        // The text becomes the unescaped content, while the byte range still covers the
        // surrounding quotes.
        push(TokenKind::STRING, start, k + 1).text = std::move(content);
    }

    void lexError() {
        const auto match = matchErrorLiteral(source_.substr(offset(at_)));
        if (!match) return fail("Código de error desconocido", at_);
        const std::size_t end = codePointAtOrAfter(offset(at_) + match->second, at_);
        push(TokenKind::ERROR, at_, end).errorCode = match->first;
    }

    void lexQuotedSheet() {
        const std::size_t start = at_;
        std::size_t k = start + 1;
        // A doubled apostrophe is part of the name and is stepped over as a pair, so the loop
        // stops at the first single one: 'a''b'!A1 closes after b.
        while (k < count_) {
            if (cp(k) == '\'') {
                if (at(k + 1) != '\'') break;
                ++k;
            }
            ++k;
        }
        const bool closed = k < count_;
        // pushQualified stands last because it may push a token; it runs only once the name is
        // closed, not empty and followed by a bang. Its false result means that no error was
        // recorded yet, so fail overwrites nothing.
        if (!closed || k == start + 1 || at(k + 1) != '!' || !pushQualified(start, k + 1)) {
            fail("Referencia de hoja inválida", start);
        }
    }

    std::size_t nameRunEnd(std::size_t k) const {
        while (k < count_ && isNameChar(cp(k))) ++k;
        return k;
    }

    void lexIdentifier() {
        const std::size_t start = at_;
        const std::size_t runEnd = nameRunEnd(start);
        // If no reference follows the bang, the run is read as if it stood alone, and the bang
        // becomes a token of its own in the next step.
        if (at(runEnd) == '!' && pushQualified(start, runEnd)) return;

        if (const std::size_t end = cellReference(start); end != kNoMatch) {
            if (containsColon(start, end)) {
                push(TokenKind::RANGE, start, end);
            } else {
                // LOG10 is also a valid cell address, so an opening parenthesis, even after white
                // space, turns it into a function. A "$" rules that out, as "A$1" can only be a
                // cell.
                const bool plain = slice(start, end).find('$') == std::string_view::npos;
                push(plain && nextNonWhite(end) == '(' ? TokenKind::FUNC : TokenKind::CELLREF,
                     start, end);
            }
            return;
        }
        if (const std::size_t end = columnRange(start); end != kNoMatch) {
            push(TokenKind::RANGE, start, end);
            return;
        }
        if (at(runEnd) == ':' && failPastTheSheet(start)) return;
        if (nextNonWhite(runEnd) == '(') {
            push(TokenKind::FUNC, start, runEnd);
            return;
        }
        const std::string_view run = slice(start, runEnd);
        // The words of both languages are accepted whatever the locale. With a parenthesis after
        // them, as in VERDADERO(), they were already taken as functions above.
        const bool isTrue = equalsWord(run, "TRUE") || equalsWord(run, "VERDADERO");
        const bool isFalse = equalsWord(run, "FALSE") || equalsWord(run, "FALSO");
        Token& token = push(isTrue || isFalse ? TokenKind::BOOL : TokenKind::NAME, start, runEnd);
        token.boolValue = isTrue;
    }
};

// Indexed by the numeric value of TokenKind, so the names must keep the order of the enumerators.
constexpr std::array<std::string_view, 16> kTokenKindNames{
    "NUMBER", "STRING", "BOOL",   "ERROR",  "CELLREF", "RANGE",  "NAME", "FUNC",
    "OP",     "PERCENT", "LPAREN", "RPAREN", "LBRACE",  "RBRACE", "SEP",  "BANG",
};

}  // namespace

FormulaLocale localeFromCode(std::string_view code) {
    // The comparison is exact: "en", "EN-US" and an empty code give Spanish.
    return code == "en-US" ? FormulaLocale::English : FormulaLocale::Spanish;
}

std::string_view tokenKindName(TokenKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kTokenKindNames.size() ? kTokenKindNames[index] : "?";
}

std::variant<std::vector<Token>, std::string> tokenize(std::string_view text, FormulaLocale locale) {
    std::vector<Token> tokens;
    // The tokens scanned before an error are dropped here; the result holds either the full list
    // or the message.
    if (auto error = tokenizeInto(text, locale, tokens)) return std::move(*error);
    return tokens;
}

std::optional<std::string> tokenizeInto(std::string_view text, FormulaLocale locale, std::vector<Token>& tokens) {
    // nullopt means success. An empty text succeeds as well and leaves the vector empty.
    return Lexer(text, locale, tokens).run();
}

}  // namespace lumicel::formula
