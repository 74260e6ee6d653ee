#include "io/xlsx/read/xlsx_foreign_references.h"

#include <array>
#include <cstddef>
#include <string>

#include "model/cell_address.h"

namespace lumicel::io::xlsx {

namespace {

bool isNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '\\' || byte >= 0x80;
}

// Past the quote that closes the run opened at `at`; a doubled quote stays inside.
std::size_t quotedEnd(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (std::size_t k = at + 1; k < text.size(); ++k) {
        if (text[k] != quote) continue;
        if (k + 1 < text.size() && text[k + 1] == quote) {
            ++k;
        } else {
            return k + 1;
        }
    }
    return text.size();
}

// Past the bracket that closes the one at `at`, brackets nesting.
std::size_t bracketEnd(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t k = at; k < text.size(); ++k) {
        if (text[k] == '[') ++depth;
        if (text[k] == ']' && --depth == 0) return k + 1;
    }
    return text.size();
}

std::size_t nameEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && isNameByte(text[at])) ++at;
    return at;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A space between two operands is the intersection operator; a name before
// "(" is a call's, spaced as some writers do.
bool intersects(std::string_view text, std::size_t spaceAt, std::size_t next) {
    if (spaceAt == 0 || next >= text.size()) return false;
    const char before = text[spaceAt - 1];
    const char after = text[next];
    const bool operandEnds = isNameByte(before) || before == ')';
    const bool operandStarts = isNameByte(after) || after == '$' || after == '\'' || after == '(';
    return operandEnds && operandStarts && !(isNameByte(before) && after == '(');
}

// The bytes the scan stops at; names, numbers and operators run past.
constexpr std::array<bool, 256> kStartsSomething = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("\"'[:(),{!~ \n\r\t")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

constexpr std::array<std::string_view, 7> kErrorLiterals{"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                         "#NAME?", "#NUM!",   "#N/A"};

bool errorLiteralAt(std::string_view text, std::size_t at) {
    for (std::string_view literal : kErrorLiterals) {
        if (text.substr(at).starts_with(literal)) return true;
    }
    return false;
}

bool errorLiteralEndsAt(std::string_view text, std::size_t end) {
    for (std::string_view literal : kErrorLiterals) {
        if (text.substr(0, end).ends_with(literal)) return true;
    }
    return false;
}

// What follows a sheet's "!" at `at` names a defined name rather than cells:
// neither a cell (A1, $A$1), a column of a range (A:C) nor a row (1:3).
bool namesADefinedName(std::string_view text, std::size_t at) {
    if (at >= text.size() || !isNameByte(text[at]) || (text[at] >= '0' && text[at] <= '9') || text[at] == '.') return false;
    const std::size_t end = nameEnd(text, at);
    if (end < text.size() && (text[end] == ':' || text[end] == '(' || text[end] == '$')) return false;
    return !model::parseCellAddress(text.substr(at, end - at));
}

// Past the brace that closes the array constant opened at `at`.
std::size_t braceEnd(std::string_view text, std::size_t at) {
    for (std::size_t k = at + 1; k < text.size(); ++k) {
        if (text[k] == '"') k = quotedEnd(text, k) - 1;
        else if (text[k] == '}') return k + 1;
    }
    return text.size();
}

}  // namespace

ForeignReferences foreignReferences(std::string_view text) {
    ForeignReferences found;
    // Per open parenthesis, whether it opens a call's arguments ('c') or a
    // group ('g'), where a comma joins references.
    std::string parentheses;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!kStartsSomething[static_cast<unsigned char>(c)]) {
            ++i;
        } else if (c == '"') {
            i = quotedEnd(text, i);
        } else if (c == '\'') {
            const std::size_t end = quotedEnd(text, i);
            if (end < text.size() && text[end] == '!') {
                const std::string_view sheet = text.substr(i + 1, end - i - 2);
                if (sheet.find('[') != std::string_view::npos) {
                    found.external = true;
                } else if (sheet.find(':') != std::string_view::npos) {
                    found.sheetSpan = true;
                }
            }
            i = end;
        } else if (c == '[') {
            // A workbook's number comes before a sheet or a name; a table's
            // column follows the table's name or stands for this row's.
            const std::size_t end = bracketEnd(text, i);
            const bool afterName = i > 0 && isNameByte(text[i - 1]);
            const bool beforeSheet = end < text.size() && (isNameByte(text[end]) || text[end] == '!');
            const bool thisWorkbook = text.substr(i, end - i) == "[0]" && end < text.size() && text[end] == '!';
            if (!thisWorkbook) (afterName || !beforeSheet ? found.table : found.external) = true;
            // Past the "!" of a workbook's name: it qualifies no sheet.
            i = end < text.size() && text[end] == '!' ? end + 1 : end;
        } else if (c == '!') {
            // After a sheet's name, unless it ends an error literal (#REF!).
            if (!errorLiteralEndsAt(text, i + 1) && namesADefinedName(text, i + 1)) found.sheetScopedName = true;
            ++i;
        } else if (c == '~') {
            // The union operator as LibreOffice writes it.
            found.rangeUnion = true;
            ++i;
        } else if (c == ':') {
            if (errorLiteralEndsAt(text, i) || errorLiteralAt(text, i + 1)) found.errorInRange = true;
            std::size_t end = nameEnd(text, i + 1);
            if (end > i + 1 && end < text.size() && text[end] == '!') found.sheetSpan = true;
            if (end == i + 1) end = nameEnd(text, i + 1 + (i + 1 < text.size() && text[i + 1] == '$'));
            const bool callAfter = end > i + 1 && end < text.size() && text[end] == '(';
            if (callAfter || (i > 0 && text[i - 1] == ')')) found.functionInRange = true;
            i = end;
        } else if (c == '(') {
            parentheses.push_back(i > 0 && isNameByte(text[i - 1]) ? 'c' : 'g');
            ++i;
        } else if (c == ')') {
            if (!parentheses.empty()) parentheses.pop_back();
            ++i;
        } else if (c == ',') {
            if (parentheses.empty() || parentheses.back() == 'g') found.rangeUnion = true;
            ++i;
        } else if (c == '{') {
            i = braceEnd(text, i);
        } else {  // white space
            std::size_t next = i + 1;
            while (next < text.size() && isSpace(text[next])) ++next;
            if (intersects(text, i, next)) found.intersection = true;
            i = next;
        }
    }
    return found;
}

}  // namespace lumicel::io::xlsx
