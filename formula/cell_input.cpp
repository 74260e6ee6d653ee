/*
 * Decides what typed text means by trying readings in a fixed order: formula, forced text,
 * boolean, percentage, number, then date or time. Whatever no reading accepts stays text exactly
 * as typed. A second group of functions deals with number formats: one derives a date or time
 * format from the function that leads a formula, and another gives a cell such a format only while
 * its own is still General.
 */
#include "formula/cell_input.h"

#include <algorithm>
#include <array>

#include "core/unicode.h"
#include "formula/function_names.h"
#include "formula/function_registry.h"
#include "formula/operators.h"
#include "model/sheet.h"

namespace lumicel::formula {

namespace {

struct DateFunctionFormat {
    std::string_view function;
    std::string_view code;
};

// Keyed by the registry's canonical names in upper case; impliedNumberFormat brings a name into
// that form before it searches here.
constexpr std::array<DateFunctionFormat, 10> kDateFunctionFormats{{
    {"TODAY", "dd/mm/aaaa"},
    {"DATE", "dd/mm/aaaa"},
    {"EDATE", "dd/mm/aaaa"},
    {"EOMONTH", "dd/mm/aaaa"},
    {"WORKDAY", "dd/mm/aaaa"},
    {"WORKDAY.INTL", "dd/mm/aaaa"},
    {"DATEVALUE", "dd/mm/aaaa"},
    {"NOW", "dd/mm/aaaa hh:mm"},
    {"TIME", "hh:mm"},
    {"TIMEVALUE", "hh:mm"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only the text is folded, so the word must already be in upper case.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

// Moves i past the digits and returns how many there were; 0 leaves i where it was.
std::size_t digitsAt(std::string_view t, std::size_t& i) {
    const std::size_t start = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i - start;
}

bool isDateMark(char c) { return c == '/' || c == '-'; }

// Day, mark, month, optionally mark and a 2- to 4-digit year, optionally one blank and a clock time.
bool hasDateShape(std::string_view t) {
    std::size_t i = 0;
    const std::size_t day = digitsAt(t, i);
    // A year-first date such as 2024-01-02 ends here, because its first group has four digits.
    if (day < 1 || day > 2 || i >= t.size() || !isDateMark(t[i])) return false;
    ++i;
    const std::size_t month = digitsAt(t, i);
    if (month < 1 || month > 2) return false;
    if (i == t.size()) return true;
    if (isDateMark(t[i])) {
        ++i;
        const std::size_t year = digitsAt(t, i);
        if (year < 2 || year > 4) return false;
        if (i == t.size()) return true;
    }
    // Here i is still inside the text, as both ends were handled above. The clock time must start
    // right after one blank, so a second blank makes the whole input text.
    return t[i] == ' ' && isClockTimeText(t, i + 1);
}

// Expects text that has passed one of the shape checks. 9:05:30 has two colons and gets seconds;
// next to a date the format stops at minutes.
std::string dateFormatFor(std::string_view t) {
    const auto colons = std::count(t.begin(), t.end(), ':');
    const bool dateMark = t.find_first_of("/-") != std::string_view::npos;
    if (colons > 0 && dateMark) return "dd/mm/aaaa hh:mm";
    if (colons > 0) return colons == 2 ? "hh:mm:ss" : "hh:mm";
    return "dd/mm/aaaa";
}

ParsedInput valueInput(model::CellKind kind, model::CellValue value, std::optional<std::string> format = std::nullopt) {
    ParsedInput input;
    input.kind = InputKind::Value;
    input.cellKind = kind;
    input.value = std::move(value);
    input.numberFormat = std::move(format);
    return input;
}

}  // namespace

ParsedInput parseCellInput(std::string_view text, const model::Clock& clock) {
    if (text.empty()) return {};
    // Looks at the untrimmed text, so a blank before the equals sign makes it text. A lone equals
    // sign falls through to text as well.
    if (text[0] == '=' && text.size() > 1) {
        ParsedInput input;
        input.kind = InputKind::Formula;
        input.formula = std::string(text);
        return input;
    }
    // The apostrophe is dropped and the rest kept without any typing or trimming; an apostrophe
    // alone gives an empty string.
    if (text[0] == '\'') return valueInput(model::CellKind::String, std::string(text.substr(1)));
    // The trimmed copy serves only to recognise the input; the fallback at the end stores the
    // original with its blanks.
    const std::string t = core::utf32ToUtf8(trimSpaces(core::utf8ToUtf32(text)));
    if (equalsIgnoringAsciiCase(t, "TRUE") || equalsIgnoringAsciiCase(t, "VERDADERO")) {
        return valueInput(model::CellKind::Boolean, true);
    }
    if (equalsIgnoringAsciiCase(t, "FALSE") || equalsIgnoringAsciiCase(t, "FALSO")) {
        return valueInput(model::CellKind::Boolean, false);
    }
    if (!t.empty() && t.back() == '%') {
        // 12,5% becomes 12.5 / 100 = 0.125, and its comma selects the format with two decimals.
        // When the part before the sign is no number, as in 50%%, the later readings still get
        // their turn.
        if (const auto number = parseSpanishNumber(std::string_view(t).substr(0, t.size() - 1))) {
            const bool comma = t.find(',') != std::string::npos;
            return valueInput(model::CellKind::Number, *number / 100, std::string(comma ? "0,00%" : "0%"));
        }
    }
    if (const auto number = parseSpanishNumber(t)) return valueInput(model::CellKind::Number, *number);
    // The shape is checked first, so parseDateText sees only these forms. Text of the right shape
    // that it rejects, such as 31/2/2024, remains text.
    if (hasDateShape(t) || isClockTimeText(t, 0)) {
        if (const auto serial = model::parseDateText(t, "es-ES", clock)) {
            return valueInput(model::CellKind::Date, *serial, dateFormatFor(t));
        }
    }
    return valueInput(model::CellKind::String, std::string(text));
}

// Only text is interpreted; numbers and booleans already have their type and imply no format. Any
// other alternative comes back as Empty.
ParsedInput typeInputValue(const model::CellValue& input, const model::Clock& clock) {
    if (const auto* text = std::get_if<model::Text>(&input)) return parseCellInput(*text, clock);
    if (const auto* d = std::get_if<double>(&input)) return valueInput(model::CellKind::Number, *d);
    if (const auto* b = std::get_if<bool>(&input)) return valueInput(model::CellKind::Boolean, *b);
    return {};
}

// Follows the left operand through additions and subtractions: TODAY()+7 leads to TODAY and a date
// format, while 7+TODAY() ends at a number and implies none. The returned view points to a string
// literal, so it outlives the node.
std::optional<std::string_view> impliedNumberFormat(const Node& root) {
    const Node* node = &root;
    while (node->kind == NodeKind::Binary && !node->children.empty() &&
           (node->binaryOp == BinaryOp::Add || node->binaryOp == BinaryOp::Subtract)) {
        node = &node->children[0];
    }
    if (node->kind != NodeKind::Call) return std::nullopt;
    std::string name = node->text();
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // A registry alias (NSHORA for TIME) names the same function.
    if (const FunctionSpec* spec = FunctionRegistry::instance().find(name)) name = spec->name;
    for (const DateFunctionFormat& row : kDateFunctionFormats) {
        if (row.function == name) return row.code;
    }
    return std::nullopt;
}

// The comparison is exact: "general", an empty string or a value that is not a string all count as
// a format of the cell's own.
bool hasGeneralNumberFormat(const core::Json& style) {
    const core::Json* format = style.find("numFmt");
    if (!format || format->isNull()) return true;
    return format->isString() && format->asString() == "General";
}

void applyNumberFormatIfGeneral(model::Sheet& sheet, std::int32_t row, std::int32_t col, std::string_view code) {
    if (!hasGeneralNumberFormat(sheet.styleAt(row, col))) return;
    const model::Cell* cell = sheet.findCell(row, col);
    // The new style is derived from the cell's present one, or from style 0 when there is no cell
    // or its style is not positive.
    const std::size_t base = cell && cell->style > 0 ? static_cast<std::size_t>(cell->style) : 0;
    const std::size_t id = sheet.styles.derive(base, core::Json::object({{"numFmt", core::Json(code)}}));
    // Only the style is set in the patch.
    model::CellPatch patch;
    patch.style = static_cast<std::int32_t>(id);
    sheet.patchCell(row, col, patch);
}

}  // namespace lumicel::formula
