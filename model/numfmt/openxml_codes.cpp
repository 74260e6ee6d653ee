/*
 * Translates number-format codes between the stored Spanish syntax and the OpenXML one, looks up
 * built-in ids, and judges whether a code shows dates. convertCode walks a code twice through
 * pieceAt: dateSections classifies whole sections, then the second walk rewrites brackets and
 * single characters and copies other pieces unchanged. The first walk must finish first, because
 * what a dot or comma means depends on everything in its section. isDateTimeCodeOpenXml strips the
 * code in its own way and shares only small helpers with the conversion. The tables are constant,
 * so calls share no changing state.
 */
#include "model/numfmt/openxml_codes.h"

#include <array>
#include <vector>

#include "model/numfmt/code_text.h"

namespace lumicel::model::numfmt {

namespace {

constexpr std::array<BuiltinFormat, 28> kBuiltinFormats{{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

struct ColorRename {
    std::string_view spanish;
    std::string_view openXml;
};

// Compared ignoring case. Two English names have two Spanish sources each, so a rename cannot be
// undone from its result; convertBracket applies the table only towards OpenXML.
constexpr std::array<ColorRename, 10> kColorRenames{{
    {"rojo", "Red"},
    {"azul", "Blue"},
    {"verde", "Green"},
    {"amarillo", "Yellow"},
    {"negro", "Black"},
    {"blanco", "White"},
    {"magenta", "Magenta"},
    {"fucsia", "Magenta"},
    {"cian", "Cyan"},
    {"aguamarina", "Cyan"},
}};

// Only Character pieces reach convertCharacter and only Bracket pieces reach convertBracket. The
// other kinds are copied whole, which protects the letters inside quotes, escapes and AM/PM.
enum class PieceKind { Quoted, Escape, Bracket, Marker, General, Character };

// The text is a view into the code, which must outlive the piece. It is never empty for a position
// inside the code, so loops that advance by its size always end.
struct Piece {
    PieceKind kind;
    std::string_view text;
};

// Each of these takes the next character as its operand, so the a in \a is not a year letter.
bool isEscapeLead(char c) { return c == '\\' || c == '_' || c == '*'; }

// The piece of the code that starts at `pos`.
Piece pieceAt(std::string_view code, std::size_t pos) {
    const char c = code[pos];
    // Without a closing character the piece runs to the end of the code: "0;[h" splits into 0, ;
    // and [h.
    const auto upTo = [&](char close, PieceKind kind) {
        const std::size_t end = code.find(close, pos + 1);
        return Piece{kind, code.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos + 1)};
    };
    if (c == '"') return upTo('"', PieceKind::Quoted);
    if (isEscapeLead(c)) return {PieceKind::Escape, code.substr(pos, 2)};
    if (c == '[') return upTo(']', PieceKind::Bracket);
    // Must come before the single-character case, or the a of a marker would turn into y. "aaa/pm"
    // splits into a, a, a/p, m and so becomes "yya/pm".
    if (const std::size_t marker = ampmMarkerLength(code, pos)) return {PieceKind::Marker, code.substr(pos, marker)};
    // Keeps the a of General wherever the word stands: " General " is unchanged, while "Genera"
    // falls through to single characters and becomes "Genery".
    if (startsWithNoCase(code, pos, "general")) return {PieceKind::General, code.substr(pos, 7)};
    return {PieceKind::Character, code.substr(pos, 1)};
}

// Accepts elapsed-time brackets such as [h] or [mm]. Empty content is refused, which also covers
// an unclosed bracket, since bracketContent returns nothing for one.
bool isTimeBracketContent(std::string_view content) {
    if (content.empty()) return false;
    for (char c : content) {
        const char lower = lowerAscii(c);
        if (lower != 'h' && lower != 'm' && lower != 's') return false;
    }
    return true;
}

std::string bracketed(std::string_view content) {
    std::string text;
    text.reserve(content.size() + 2);
    text.append(1, '[').append(content).append(1, ']');
    return text;
}

std::string_view bracketContent(std::string_view bracket) {
    if (bracket.size() < 2 || bracket.back() != ']') return {};
    return bracket.substr(1, bracket.size() - 2);
}

// Which sections show only dates and times (no number placeholder).
std::vector<bool> dateSections(std::string_view code) {
    // Starts with one section, so back() is valid even before the first separator.
    std::vector<bool> timeFlags{false};
    std::vector<bool> numberFlags{false};
    for (std::size_t pos = 0; pos < code.size();) {
        const Piece piece = pieceAt(code, pos);
        pos += piece.text.size();
        switch (piece.kind) {
            case PieceKind::Bracket:
                if (isTimeBracketContent(bracketContent(piece.text))) timeFlags.back() = true;
                break;
            case PieceKind::Marker: timeFlags.back() = true; break;
            case PieceKind::General: numberFlags.back() = true; break;
            case PieceKind::Character: {
                const char c = piece.text[0];
                // Both a and y count as year letters below, because the same test serves codes in
                // either syntax.
                const char lower = lowerAscii(c);
                // Only a semicolon that is a piece of its own opens a section, not a quoted or
                // escaped one. convertCode counts sections the same way, which keeps its index
                // within this result.
                if (c == ';') {
                    timeFlags.push_back(false);
                    numberFlags.push_back(false);
                } else if (lower == 'a' || lower == 'd' || lower == 'h' || lower == 'm' || lower == 's' ||
                           lower == 'y') {
                    timeFlags.back() = true;
                } else if (c == '#' || c == '0' || c == '?' || c == '@') {
                    numberFlags.back() = true;
                }
                break;
            }
            default: break;
        }
    }
    std::vector<bool> result(timeFlags.size());
    // "hh:mm:ss,0" sets both flags, so it is no pure date section and its comma is a decimal mark.
    // "dd.mm.aa" sets only the time flag, so its dots stay literal.
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = timeFlags[i] && !numberFlags[i];
    return result;
}

// Dots and commas swap only outside date sections, but year letters change in every section. The
// new letter is lower case whatever the old one was: "DD/MM/YYYY" becomes "DD/MM/aaaa".
char convertCharacter(char c, bool inDateSection, bool toOpenXml) {
    if (!inDateSection && c == '.') return ',';
    if (!inDateSection && c == ',') return '.';
    if (toOpenXml && (c == 'a' || c == 'A')) return 'y';
    if (!toOpenXml && (c == 'y' || c == 'Y')) return 'a';
    return c;
}

std::optional<std::string_view> readOperator(std::string_view content) {
    // The two-character operators must come first; otherwise "<=5" would match "<" and leave "=5"
    // as the number.
    for (std::string_view op : {"<=", ">=", "<>", "<", ">", "="}) {
        if (content.starts_with(op)) return op;
    }
    return std::nullopt;
}

// True if a digit group of exactly three follows every separator: "1.000" passes, "1.000.00" fails
// on its last group. The leading group may have any length, so "1234.567" passes too.
bool isGroupedByThrees(std::string_view number, char group) {
    const std::size_t first = number.find(group);
    if (first == std::string_view::npos) return false;
    const std::size_t signLength = number[0] == '+' || number[0] == '-' ? 1 : 0;
    // A separator with nothing but a sign before it groups nothing, as in ".500" and "-.500".
    if (first == signLength) return false;
    for (std::size_t at = first; at != std::string_view::npos;) {
        const std::size_t next = number.find(group, at + 1);
        const std::size_t end = next == std::string_view::npos ? number.size() : next;
        if (end - at - 1 != 3) return false;
        at = next;
    }
    return true;
}

// The number sections of a code whose quotes, escapes and brackets are gone:
// those before the text section, the one holding "@". A text shows alike
// under any code, and Excel's own date codes end in a text section.
std::string_view numberSections(std::string_view plain) {
    // "yyyy;@" yields "yyyy" and "0;dd;@" yields "0;dd". In "dd@" no separator precedes the @, so
    // there are no number sections.
    const std::size_t at = plain.find('@');
    if (at == std::string_view::npos) return plain;
    const std::size_t separator = plain.rfind(';', at);
    return separator == std::string_view::npos ? std::string_view() : plain.substr(0, separator);
}

}  // namespace

std::span<const BuiltinFormat> builtinFormatTable() { return kBuiltinFormats; }

std::optional<std::string_view> builtinFormatCode(int id) {
    for (const BuiltinFormat& row : kBuiltinFormats) {
        if (row.id == id) return row.code;
    }
    return std::nullopt;
}

// The match is exact, including case and spaces: "General" gives 0, "GENERAL" gives nothing.
std::optional<int> builtinFormatId(std::string_view openXmlCode) {
    for (const BuiltinFormat& row : kBuiltinFormats) {
        if (row.code == openXmlCode) return row.id;
    }
    return std::nullopt;
}

// False for id 14 although its code shows a date. Ids with a code in the table have to be judged
// by that code.
bool isBuiltinDateId(int id) { return (id >= 27 && id <= 36) || (id >= 50 && id <= 58); }

std::string convertCode(std::string_view code, bool toOpenXml) {
    if (code.empty() || equalsNoCase(code, "general")) return "General";
    const std::vector<bool> isDateSection = dateSections(code);
    std::string result;
    result.reserve(code.size());
    std::size_t section = 0;
    for (std::size_t pos = 0; pos < code.size();) {
        const Piece piece = pieceAt(code, pos);
        pos += piece.text.size();
        if (piece.kind == PieceKind::Bracket) {
            result += convertBracket(piece.text, toOpenXml);
        } else if (piece.kind != PieceKind::Character) {
            result += piece.text;
        } else if (piece.text[0] == ';') {
            result += ';';
            ++section;
        } else {
            result += convertCharacter(piece.text[0], isDateSection[section], toOpenXml);
        }
    }
    return result;
}

std::string toOpenXmlCode(std::string_view code) { return convertCode(code, true); }

std::string fromOpenXmlCode(std::string_view code) { return convertCode(code, false); }

std::string convertBracket(std::string_view bracket, bool toOpenXml) {
    if (bracket.size() < 2 || bracket.back() != ']') return std::string(bracket);
    const std::string_view content = bracketContent(bracket);
    if (toOpenXml) {
        // Runs one way only: coming from OpenXML, [Red] stays [Red] in the stored code.
        for (const ColorRename& rename : kColorRenames) {
            if (equalsNoCase(content, rename.spanish)) return bracketed(rename.openXml);
        }
    }
    if (const auto op = readOperator(content)) {
        std::size_t i = op->size();
        while (i < content.size() && (content[i] == ' ' || content[i] == '\t')) ++i;
        // The operator and the blanks after it are kept as written: "[>= 1.000]" splits into ">= "
        // and "1.000" and becomes "[>= 1000]".
        const std::string_view number = content.substr(i);
        if (isConditionNumberText(number)) {
            const std::string converted = toOpenXml ? convertConditionNumber(number, '.', ',', '.')
                                                    : convertConditionNumber(number, ',', '.', ',');
            return bracketed(std::string(content.substr(0, i)).append(converted));
        }
    }
    return std::string(bracket);
}

std::string convertConditionNumber(std::string_view number, char sourceGroup, char sourceDecimal, char targetDecimal) {
    const bool hasDecimal = number.find(sourceDecimal) != std::string_view::npos;
    // Without a decimal mark, a separator might itself be meant as one, so it is dropped only when
    // the digits group by threes: "1.000" becomes "1000" but "1.5" stays. With a decimal mark
    // present, "1.000,5" loses its dot and becomes "1000.5".
    if (!hasDecimal && !isGroupedByThrees(number, sourceGroup)) return std::string(number);
    std::string result;
    result.reserve(number.size());
    for (char c : number) {
        if (c == sourceGroup) continue;
        result += c == sourceDecimal ? targetDecimal : c;
    }
    return result;
}

bool isDateTimeCodeOpenXml(std::string_view code) {
    if (code.empty() || equalsNoCase(code, "general")) return false;

    // Quotes and escapes go first, so that a bracket, semicolon or @ inside them is not taken for
    // syntax in the later steps. An unclosed quote mark is kept as an ordinary character and the
    // text after it still counts, unlike in pieceAt.
    std::string unquoted;
    for (std::size_t i = 0; i < code.size();) {
        const std::size_t close = code[i] == '"' ? code.find('"', i + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            i = close + 1;
        } else if (isEscapeLead(code[i]) && i + 1 < code.size()) {
            i += 2;
        } else {
            unquoted += code[i++];
        }
    }

    std::string plain;
    for (std::size_t i = 0; i < unquoted.size();) {
        const std::size_t close = unquoted[i] == '[' ? unquoted.find(']', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            plain += unquoted[i++];
            continue;
        }
        const std::string_view content = std::string_view(unquoted).substr(i + 1, close - i - 1);
        // Elapsed-time letters are kept without their brackets, so "[h]" counts as a time. Colours
        // and locale tags vanish, so the d in [Red] does not count.
        if (isTimeBracketContent(content)) plain += content;
        i = close + 1;
    }

    const std::string_view numbers = numberSections(plain);
    // Checked before the digit placeholders, because a marker decides alone: "0 AM/PM" is a time
    // despite its 0.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (ampmMarkerLength(numbers, i) != 0) return true;
    }
    bool seenDateLetter = false;
    for (char c : numbers) {
        const char lower = lowerAscii(c);
        if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') seenDateLetter = true;
        // One digit placeholder in any number section outweighs all date letters: "dd;0" is not a
        // date code.
        if (c == '#' || c == '0' || c == '?') return false;
    }
    return seenDateLetter;
}

}  // namespace lumicel::model::numfmt
