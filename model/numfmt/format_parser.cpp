/*
 * Turns a number-format code into sections made of tokens. splitSections cuts the code at its
 * top-level semicolons, and tokenizeSection then reads each piece from left to right, choosing a
 * branch by the current character. A bracket goes to parseBracket, which adds a token, sets the
 * condition or the colour, or leaves the section alone. Flags are derived once all tokens exist,
 * and markMinutes runs last because the meaning of an "m" depends on the time fields on both sides
 * of it.
 */
#include "model/numfmt/format_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/numfmt/code_text.h"

namespace lumicel::model::numfmt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Expects a letter already in lower case. The "a" is here for Spanish years, as in "dd/mm/aaaa".
bool isDateLetter(char lower) {
    return lower == 'd' || lower == 'm' || lower == 'y' || lower == 'a' || lower == 'h' || lower == 's';
}

Token literal(std::string_view text) {
    Token token;
    token.kind = TokenKind::Literal;
    token.text = std::string(text);
    return token;
}

Token simple(TokenKind kind, char ch = 0) {
    Token token;
    token.kind = kind;
    token.ch = ch;
    return token;
}

// Returns true for empty content as well, so the caller has to rule that out first. Mixed letters
// such as "Hs" pass too.
bool isElapsedContent(std::string_view content) {
    for (char c : content) {
        const char lower = lowerAscii(c);
        if (lower != 'h' && lower != 'm' && lower != 's') return false;
    }
    return true;
}

// Operator at the start of a bracket, with its length; nullopt when none.
std::optional<std::pair<CompareOp, std::size_t>> readOperator(std::string_view content) {
    // Two-character operators are tried first, or "<=5" would be read as "<" followed by "=5". The
    // size limits ask for at least one character after the operator.
    if (content.size() >= 3) {
        if (content.starts_with("<=")) return std::pair{CompareOp::LessEqual, std::size_t{2}};
        if (content.starts_with(">=")) return std::pair{CompareOp::GreaterEqual, std::size_t{2}};
        if (content.starts_with("<>")) return std::pair{CompareOp::NotEqual, std::size_t{2}};
    }
    if (content.size() >= 2) {
        if (content[0] == '<') return std::pair{CompareOp::Less, std::size_t{1}};
        if (content[0] == '>') return std::pair{CompareOp::Greater, std::size_t{1}};
        if (content[0] == '=') return std::pair{CompareOp::Equal, std::size_t{1}};
    }
    return std::nullopt;
}

// The number is grouped by threes in the locale's own marks.
bool isLocaleGrouped(std::string_view number, char decimal, char group) {
    // A second decimal mark, or a group mark after the decimal one, rules out the locale's
    // notation.
    const std::size_t decimalAt = number.find(decimal);
    if (decimalAt != std::string_view::npos && number.find(decimal, decimalAt + 1) != std::string_view::npos) {
        return false;
    }
    if (decimalAt != std::string_view::npos && number.find(group, decimalAt + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view integer = number.substr(0, decimalAt);
    const std::size_t signLength = !integer.empty() && (integer[0] == '+' || integer[0] == '-') ? 1 : 0;
    const std::size_t firstGroup = integer.find(group);
    // Needs at least one group mark, with something between the sign and the first mark.
    if (firstGroup == std::string_view::npos || firstGroup == signLength) return false;
    // Each mark must be followed by exactly three digits. With Spanish marks "1.000" passes and
    // "1.5" does not. The length of the leading part is not checked, so "1234.567" passes as well.
    for (std::size_t at = firstGroup; at != std::string_view::npos;) {
        const std::size_t next = integer.find(group, at + 1);
        const std::size_t end = next == std::string_view::npos ? integer.size() : next;
        if (end - at - 1 != 3) return false;
        for (std::size_t i = at + 1; i < end; ++i) {
            if (!isDigit(integer[i])) return false;
        }
        at = next;
    }
    return true;
}

double readConditionNumber(std::string_view number, const FormatLocale& locale) {
    std::string text;
    text.reserve(number.size());
    // Grouped text loses its group marks, so Spanish "1.000,5" becomes "1000.5". Other text only
    // has its first comma turned into a point, whatever the locale, which is why "1,5" means 1.5
    // in English codes too.
    if (isLocaleGrouped(number, locale.decimal, locale.group)) {
        for (char c : number) {
            if (c == locale.group) continue;
            text.push_back(c == locale.decimal ? '.' : c);
        }
    } else {
        text = std::string(number);
        const std::size_t comma = text.find(',');
        if (comma != std::string::npos) text[comma] = '.';
    }
    return readBracketNumber(text);
}

// The result tells whether the bracket has the form of a colour index, not whether the palette has
// that entry.
bool readColorIndex(std::string_view content, Section& section) {
    if (content.size() < 6 || !startsWithNoCase(content, 0, "color")) return false;
    std::size_t i = 5;
    while (i < content.size() && isCodeBlank(content[i])) ++i;
    if (i == content.size()) return false;
    for (std::size_t j = i; j < content.size(); ++j) {
        if (!isDigit(content[j])) return false;
    }
    std::int64_t number = 0;
    // Stops adding digits once the number passes 1000, so a long run cannot overflow. Twenty nines
    // stop at 9999, which is already outside the palette.
    for (; i < content.size() && number <= 1000; ++i) number = number * 10 + (content[i] - '0');
    // An index outside the palette stores nullopt and so clears an earlier colour:
    // "[Rojo][Color99]0" ends up with none.
    section.color = paletteColor(number);
    return true;
}

void setFlags(Section& section) {
    for (const Token& token : section.tokens) {
        switch (token.kind) {
            case TokenKind::AmPm:
            case TokenKind::DatePart:
            case TokenKind::Elapsed: section.isDateTime = true; break;
            case TokenKind::TextValue: section.isText = true; break;
            case TokenKind::General: section.isGeneral = true; break;
            default: break;
        }
    }
}

}  // namespace

std::vector<std::string> splitSections(std::string_view code) {
    std::vector<std::string> pieces;
    std::string current;
    // At most one of the two states is on. A quote inside a bracket and a bracket inside quotes
    // are plain characters, and an unclosed one runs to the end, taking later semicolons with it.
    bool inQuotes = false;
    bool inBracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (inQuotes) {
            current.push_back(c);
            inQuotes = c != '"';
        } else if (inBracket) {
            current.push_back(c);
            inBracket = c != ']';
        } else if (c == ';') {
            pieces.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next piece.
            current.clear();
        } else {
            current.push_back(c);
            if (c == '"') inQuotes = true;
            if (c == '[') inBracket = true;
            // Copies the escaped byte at once so that "\;" does not split. One byte is enough even
            // for a longer UTF-8 character, since its other bytes can never equal a delimiter.
            if (c == '\\' && i + 1 < code.size()) current.push_back(code[++i]);
        }
    }
    // The last piece is added even when empty: an empty code gives one piece and "0;" gives two.
    pieces.push_back(std::move(current));
    return pieces;
}

double readBracketNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is kept apart from the digits because from_chars does not accept a leading "+".
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t integerEnd = i;
    std::size_t end = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        end = i;
    }
    const bool hasIntegerDigits = integerEnd > start;
    // end lies just past the point when there is one, so a fraction needs end to go at least one
    // further. For "5." integerEnd is 1 and end is 2, so there is none.
    const bool hasFractionDigits = end > integerEnd + 1;
    if (!hasIntegerDigits && !hasFractionDigits) return kNaN;

    // Completes the text for from_chars: ".25" becomes "0.25", and "7." loses its point below.
    std::string number = hasIntegerDigits ? std::string() : std::string("0");
    number.append(text.substr(start, end - start));
    if (number.back() == '.') number.pop_back();

    double value = 0.0;
    // from_chars leaves value untouched when the result is out of range, so the limit is chosen by
    // hand. If only zeros stand before the point the number was too small and becomes 0; otherwise
    // it was too large and becomes infinity.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        const std::size_t firstNonZero = number.find_first_not_of('0');
        const bool belowOne = firstNonZero == std::string::npos || number[firstNonZero] == '.';
        value = belowOne ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

void parseBracket(std::string_view content, const FormatLocale& locale, Section& section) {
    // Has to come first: empty content would pass the elapsed test, and content[0] would then be
    // read.
    if (content.empty()) return;
    if (isElapsedContent(content)) {
        // The first letter names the unit and the length gives the count, so "[Hs]" becomes hours
        // with count 2.
        Token token = simple(TokenKind::Elapsed, lowerAscii(content[0]));
        token.count = static_cast<std::int32_t>(content.size());
        section.tokens.push_back(std::move(token));
        return;
    }
    if (const auto op = readOperator(content)) {
        std::size_t i = op->second;
        while (i < content.size() && isCodeBlank(content[i])) ++i;
        const std::string_view rest = content.substr(i);
        // If the rest is not a number, the bracket is still tried as a colour or a currency.
        if (isConditionNumberText(rest)) {
            // A later condition replaces an earlier one: "[>5][<3]0" keeps only "< 3".
            section.condition = Condition{op->first, readConditionNumber(rest, locale), true};
            return;
        }
    }
    if (readColorIndex(content, section)) return;
    if (const auto rgb = colorByName(content)) {
        section.color = rgb;
        return;
    }
    if (content[0] == '$') {
        const std::string_view symbol = content.substr(1);
        // Keeps the text up to the first "-", so "$€-C0A" gives "€" and "$-409" gives an empty
        // literal. Without a "-" the whole symbol stays.
        section.tokens.push_back(literal(symbol.substr(0, symbol.find('-'))));
    }
}

void markMinutes(Section& section) {
    // Collects only date and elapsed fields, so literals between them do not hide a neighbour: in
    // "h:mm" the hour directly precedes the "mm". The pointers hold because the token vector does
    // not grow here.
    std::vector<Token*> timeTokens;
    for (Token& token : section.tokens) {
        if (token.kind == TokenKind::DatePart || token.kind == TokenKind::Elapsed) timeTokens.push_back(&token);
    }
    for (std::size_t i = 0; i < timeTokens.size(); ++i) {
        Token& token = *timeTokens[i];
        // Runs of three or more stay months, even after an hour as in "h mmm".
        if (token.kind != TokenKind::DatePart || token.ch != 'm' || token.count > 2) continue;
        const bool afterHour = i > 0 && timeTokens[i - 1]->ch == 'h';
        // The hour before may be an elapsed field, as in "[h] mm", but the seconds after must be a
        // plain date part: in "mm:[ss]" the "mm" stays a month.
        const bool beforeSeconds =
            i + 1 < timeTokens.size() && timeTokens[i + 1]->kind == TokenKind::DatePart && timeTokens[i + 1]->ch == 's';
        token.minutes = afterHour || beforeSeconds;
    }
}

Section tokenizeSection(std::string_view piece, const FormatLocale& locale) {
    Section section;
    std::vector<Token>& tokens = section.tokens;
    std::size_t i = 0;
    while (i < piece.size()) {
        const char c = piece[i];
        if (c == '"') {
            const std::size_t close = piece.find('"', i + 1);
            // An unclosed quote takes the rest of the piece as its literal.
            const std::size_t end = close == std::string_view::npos ? piece.size() : close;
            tokens.push_back(literal(piece.substr(i + 1, end - i - 1)));
            i = close == std::string_view::npos ? piece.size() : close + 1;
        } else if (c == '@') {
            tokens.push_back(simple(TokenKind::TextValue));
            ++i;
        } else if (c == '%') {
            tokens.push_back(simple(TokenKind::Percent));
            ++i;
        } else if (c == '*') {
            ++i;
            if (i < piece.size()) {
                const std::size_t length = utf8CharLength(piece, i);
                // Only the first fill is kept, though later ones are still skipped along with
                // their character. The position counts tokens, so "0*€" gives 1.
                if (!section.fill) section.fill = Fill{std::string(piece.substr(i, length)), tokens.size()};
                i += length;
            }
        } else if (c == '[') {
            const std::size_t close = piece.find(']', i + 1);
            const std::size_t end = close == std::string_view::npos ? piece.size() : close;
            parseBracket(piece.substr(i + 1, end - i - 1), locale, section);
            i = close == std::string_view::npos ? piece.size() : close + 1;
        } else if (c == '\\') {
            ++i;
            // A backslash at the very end gives an empty literal.
            const std::size_t length = i < piece.size() ? utf8CharLength(piece, i) : 0;
            tokens.push_back(literal(piece.substr(i, length)));
            i += length;
        } else if (c == '_') {
            // Stands for one space however wide the skipped character is, so "_)" gives " ".
            tokens.push_back(literal(" "));
            ++i;
            if (i < piece.size()) i += utf8CharLength(piece, i);
        } else if (c == locale.decimal) {
            // The locale decides what the marks mean: in Spanish "0.0" has a group mark between
            // its digits, not a decimal point.
            tokens.push_back(simple(TokenKind::DecimalPoint));
            ++i;
        } else if (c == locale.group) {
            tokens.push_back(simple(TokenKind::Grouping));
            ++i;
        } else if (c == '0' || c == '#' || c == '?') {
            tokens.push_back(simple(TokenKind::Digit, c));
            ++i;
        } else if (c == '/') {
            tokens.push_back(simple(TokenKind::Slash));
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < piece.size() && (piece[i + 1] == '+' || piece[i + 1] == '-')) {
            // An "E" counts as an exponent only with a sign behind it, so in "0E0" it is a plain
            // letter.
            Token token = simple(TokenKind::Exponent, c);
            token.sign = piece[i + 1];
            tokens.push_back(std::move(token));
            i += 2;
        } else if (startsWithNoCase(piece, i, "general")) {
            tokens.push_back(simple(TokenKind::General));
            i += 7;
        } else if ((c == 'A' || c == 'a') && ampmMarkerLength(piece, i) != 0) {
            // Must be tested before letter runs, or "AM/PM" would fall apart into date letters and
            // a slash. The length 3 is that of "A/P".
            const std::size_t length = ampmMarkerLength(piece, i);
            Token token = simple(TokenKind::AmPm);
            token.upper = c == 'A';
            token.shortForm = length == 3;
            tokens.push_back(std::move(token));
            i += length;
        } else if (isAsciiLetter(c)) {
            // A run repeats the exact same character, case included, so "dD" makes two day fields
            // of count 1.
            std::size_t end = i + 1;
            while (end < piece.size() && piece[end] == c) ++end;
            const char lower = lowerAscii(c);
            if (isDateLetter(lower)) {
                Token token = simple(TokenKind::DatePart, lower);
                token.count = static_cast<std::int32_t>(end - i);
                tokens.push_back(std::move(token));
            } else {
                tokens.push_back(literal(piece.substr(i, end - i)));
            }
            i = end;
        } else {
            const std::size_t length = utf8CharLength(piece, i);
            tokens.push_back(literal(piece.substr(i, length)));
            i += length;
        }
    }
    // Flags come first, since isDateTime decides whether minutes need marking at all.
    setFlags(section);
    if (section.isDateTime) markMinutes(section);
    return section;
}

std::vector<Section> parseSections(std::string_view code, const FormatLocale& locale) {
    std::vector<Section> sections;
    for (const std::string& piece : splitSections(code)) sections.push_back(tokenizeSection(piece, locale));
    return sections;
}

}  // namespace lumicel::model::numfmt
