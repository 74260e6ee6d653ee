/*
 * Reads number format codes written with a decimal comma and a grouping point, and changes their
 * number of decimals. analyzeCode works by text search: it collects decimals, grouping and
 * negative style first, then picks the category from a chain of tests in which the first match
 * wins. adjustDecimals splits the code into sections and applies single steps to each until the
 * count is reached or a step changes nothing. Each step has the parser decide whether the section
 * is a number, then edits the original text at byte positions, so literals and colours survive.
 */
#include "model/numfmt/code_analysis.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "model/numfmt/code_text.h"
#include "model/numfmt/date_time_render.h"
#include "model/numfmt/format_parser.h"
#include "model/numfmt/number_layout.h"

namespace lumicel::model::numfmt {

namespace {

bool contains(std::string_view code, std::string_view part) { return code.find(part) != std::string_view::npos; }

// Counts the zeros after the first comma that has a zero right behind it: "0,00" gives 2, while
// "0,#0" gives 0 because no ",0" occurs.
std::int32_t countDecimals(std::string_view code) {
    const std::size_t comma = code.find(",0");
    if (comma == std::string_view::npos) return 0;
    std::size_t end = comma + 1;
    while (end < code.size() && code[end] == '0') ++end;
    return static_cast<std::int32_t>(end - comma - 1);
}

// Searches the whole code, not one section, and is case-sensitive. The colour with a minus must be
// tested first, since the plain colour is part of it: "0;[Rojo]0;[Red]-0" is MinusRed.
NegativeStyle findNegativeStyle(std::string_view code) {
    if (contains(code, "[Rojo]-") || contains(code, "[Red]-")) return NegativeStyle::MinusRed;
    if (contains(code, "[Rojo]") || contains(code, "[Red]")) return NegativeStyle::Red;
    if (contains(code, ";(")) return NegativeStyle::Parentheses;
    return NegativeStyle::Minus;
}

// Needs a "?" before the slash, or a digit or "?" after it, so the slashes of "dd/mm/aaaa" do not
// count.
bool looksLikeFraction(std::string_view code) {
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
        const char next = code[i + 1];
        if (code[i] == '?' && next == '/') return true;
        if (code[i] == '/' && (isAsciiDigit(next) || next == '?')) return true;
    }
    return false;
}

constexpr std::array<std::string_view, 5> kSymbols{"€", "£", "¥", "US$", "$"};

std::string_view symbolAt(std::string_view code, std::size_t pos) {
    for (std::string_view symbol : kSymbols) {
        if (code.substr(pos).starts_with(symbol)) return symbol;
    }
    return {};
}

// The leftmost listed symbol. A "$" that opens a currency bracket gives way
// to a symbol right after it, so "[$US$]" reads as "US$", not "$".
std::string_view findCurrencySymbol(std::string_view code) {
    for (std::size_t pos = 0; pos < code.size(); ++pos) {
        const std::string_view symbol = symbolAt(code, pos);
        if (symbol.empty()) continue;
        const bool opensBracket = symbol == "$" && pos > 0 && code[pos - 1] == '[';
        // In "[$€-C0A]" the "$" gives way to "€"; in "[$-409]$0" a "-" follows, so "$" stands. pos
        // + 1 may equal the size, which substr accepts as an empty rest.
        if (opensBracket && !symbolAt(code, pos + 1).empty()) return symbolAt(code, pos + 1);
        return symbol;
    }
    return {};
}

// Date when a date letter stands outside quotes and the AM/PM markers.
bool showsDates(std::string_view code) {
    std::string unquoted;
    for (std::size_t i = 0; i < code.size();) {
        // A quote that is never closed hides nothing: it is copied like any other character.
        const std::size_t close = code[i] == '"' ? code.find('"', i + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            i = close + 1;
        } else {
            unquoted += code[i++];
        }
    }
    for (std::size_t i = 0; i < unquoted.size();) {
        // Skipped whole, or the "a" of AM/PM would turn a time into a date.
        if (const std::size_t marker = ampmMarkerLength(unquoted, i)) {
            i += marker;
            continue;
        }
        const char lower = lowerAscii(unquoted[i++]);
        // "m" is left out because it may mean minutes, so "mmmm" alone counts as a time. Bracketed
        // text is still searched, and the "d" in "[Red]" makes "[Red]hh:mm" a date.
        if (lower == 'a' || lower == 'd' || lower == 'y') return true;
    }
    return false;
}

// Length of the UTF-8 sequence judged by its first byte alone, cut to what is left of the text. It
// is at least 1 when pos is inside the text, so loops that step by it come to an end.
std::size_t leadByteLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - pos);
}

// Letters pass here so that colour names get through; isPlainNumberCode then refuses letters
// outside the two names it knows.
bool isNumberCharacter(std::string_view sequence) {
    if (sequence.size() == 1) {
        const char c = sequence[0];
        return isAsciiLetter(c) || isCodeBlank(c) || std::string_view("#,.0()-;[]").find(c) != std::string_view::npos;
    }
    return isFormatWhiteSpace(decodeSequence(sequence));
}

// Two passes: the first checks the character set, the second the letters. "0;[ROJO]-0" passes
// both, "[Azul]0" fails the second at its "A", and "0:0" fails the first at the colon. At least
// one "#" or "0" is required.
bool isPlainNumberCode(std::string_view code) {
    for (std::size_t i = 0; i < code.size();) {
        const std::size_t length = leadByteLength(code, i);
        if (!isNumberCharacter(code.substr(i, length))) return false;
        i += length;
    }
    if (!contains(code, "#") && !contains(code, "0")) return false;
    for (std::size_t i = 0; i < code.size();) {
        if (startsWithNoCase(code, i, "[rojo]")) {
            i += 6;
        } else if (startsWithNoCase(code, i, "[red]")) {
            i += 5;
        } else if (isAsciiLetter(code[i])) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

bool isPlaceholder(char c) { return c == '0' || c == '#' || c == '?'; }

struct CodeCharacter {
    char lead;
    std::size_t position;
};

// The characters of a section that are neither escaped, quoted, bracketed
// nor part of an exponent (the walk stops at the exponent).
std::vector<CodeCharacter> significantCharacters(std::string_view text) {
    // Positions are byte offsets into text, which lets the caller edit the section in place.
    std::vector<CodeCharacter> characters;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\' || c == '_' || c == '*') {
            // An escape with nothing after it ends the walk, as does an unclosed quote or bracket;
            // the characters found so far are kept.
            if (i + 1 >= text.size()) break;
            i += 1 + leadByteLength(text, i + 1);
        } else if (c == '"' || c == '[') {
            const std::size_t close = text.find(c == '"' ? '"' : ']', i + 1);
            if (close == std::string_view::npos) break;
            i = close + 1;
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
            break;
        } else {
            characters.push_back({c, i});
            i += leadByteLength(text, i);
        }
    }
    return characters;
}

// One decimal more or fewer in one section; the text unchanged when the
// section has no decimals to change.
std::string adjustSectionOnce(const std::string& text, bool adding) {
    // The parser's view is used only to turn away dates, General, fractions and sections without
    // digits. The edit itself is made on the text.
    const Section section = tokenizeSection(text, esES());
    if (section.isDateTime || section.isGeneral) return text;
    const NumberLayout layout = buildNumberLayout(section);
    if (layout.fraction || (layout.integerPattern.empty() && layout.decimalPattern.empty())) return text;

    const std::vector<CodeCharacter> characters = significantCharacters(text);
    bool metZeroOrHash = false;
    std::optional<std::size_t> lastPlaceholder;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const CodeCharacter& current = characters[i];
        // Neighbours in the list may have skipped text between them, so the byte positions must
        // touch as well.
        if (current.lead == ',' && i + 1 < characters.size() && characters[i + 1].position == current.position + 1 &&
            isPlaceholder(characters[i + 1].lead)) {
            std::size_t runEnd = i + 1;
            while (runEnd + 1 < characters.size() && isPlaceholder(characters[runEnd + 1].lead) &&
                   characters[runEnd + 1].position == characters[runEnd].position + 1) {
                ++runEnd;
            }
            // Counts the placeholders after the comma, because i is the comma and runEnd the last
            // of them.
            const std::size_t runLength = runEnd - i;
            std::string changed = text;
            if (!adding) {
                if (runLength == 1) {
                    // The last decimal takes the comma with it: "0,0" becomes "0", not "0,".
                    changed.erase(current.position, 2);
                } else {
                    changed.erase(characters[runEnd].position, 1);
                }
            } else if (runLength < 30) {
                changed.insert(characters[runEnd].position + 1, 1, '0');
            }
            return changed;
        }
        if (current.lead == '0' || current.lead == '#') metZeroOrHash = true;
        if (isPlaceholder(current.lead)) lastPlaceholder = current.position;
    }
    if (!adding || !metZeroOrHash) return text;
    std::string changed = text;
    changed.insert(*lastPlaceholder + 1, ",0");
    return changed;
}

std::string_view trimBlanksAndTabs(std::string_view code) {
    const std::size_t begin = code.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return code.substr(begin, code.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

CodeAnalysis analyzeCode(std::string_view code) {
    CodeAnalysis result;
    result.code = std::string(code);
    // This return and the one for "@" come before decimals is cleared, so both keep the default of
    // 2.
    if (code.empty() || equalsNoCase(code, "general")) {
        result.category = FormatCategory::General;
        return result;
    }
    if (code == "@") {
        result.category = FormatCategory::Text;
        return result;
    }
    result.decimals = 0;
    const bool oneByte = code.size() == 1;
    if (!oneByte) {
        result.decimals = countDecimals(code);
        result.grouping = contains(code, "#.##0");
        result.negativeStyle = findNegativeStyle(code);
    }
    // The order decides mixed codes: "0%E+0" is Percent, "$ # ?/?" is Fraction and "dd/mm/aaaa $"
    // is Currency. A code that matches no test stays Custom.
    if (contains(code, "%")) {
        result.category = FormatCategory::Percent;
    } else if (!oneByte && (contains(code, "E+") || contains(code, "E-"))) {
        result.category = FormatCategory::Scientific;
    } else if (!oneByte && looksLikeFraction(code)) {
        result.category = FormatCategory::Fraction;
    } else if (const std::string_view symbol = findCurrencySymbol(code); !symbol.empty()) {
        result.currencySymbol = std::string(symbol);
        const bool accounting = !oneByte && (contains(code, "_-*") || contains(code, "* "));
        result.category = accounting ? FormatCategory::Accounting : FormatCategory::Currency;
    } else if (isDateTimeCode(code)) {
        result.category = showsDates(code) ? FormatCategory::Date : FormatCategory::Time;
    } else if (isPlainNumberCode(code)) {
        result.category = FormatCategory::Number;
    }
    return result;
}

std::string adjustDecimals(std::string_view code, int delta) {
    if (delta == 0) return std::string(code);
    const std::string_view trimmed = trimBlanksAndTabs(code);
    if (trimmed.empty() || equalsNoCase(trimmed, "general") || trimmed == "@") {
        // These codes have no decimals to edit, so the first step replaces them with "0" or "0,00"
        // and the recursion spends the rest: "@" with 2 becomes "0,00" with 1, hence "0,000".
        if (delta == -1) return "0";
        if (delta < -1) return adjustDecimals("0", delta + 1);
        if (delta == 1) return "0,00";
        return adjustDecimals("0,00", delta - 1);
    }
    const bool adding = delta > 0;
    // Widened before negating, since the negative of the smallest int does not fit in an int.
    const long long steps = adding ? delta : -static_cast<long long>(delta);
    std::string result;
    bool first = true;
    for (std::string section : splitSections(code)) {
        for (long long step = 0; step < steps; ++step) {
            std::string changed = adjustSectionOnce(section, adding);
            // A section that no longer changes ends its loop early, so a delta of -100 on "0,00"
            // stops at the third try.
            if (changed == section) break;
            section = std::move(changed);
        }
        if (!first) result += ';';
        result += section;
        first = false;
    }
    return result;
}

}  // namespace lumicel::model::numfmt
