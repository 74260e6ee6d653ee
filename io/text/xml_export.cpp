/*
 * Writes a workbook as an XML document: a root named after the book, one element per row named
 * after its sheet, and in it one element per cell named after its column. For each sheet the cells
 * with values are gathered in row order, the column names are settled, and the rows are written
 * with the text cellText gives. Building a whole string and streaming through a sink share
 * appendXmlData, so both give the same document and warnings. A row opens only with its first
 * non-empty cell text, so blank rows leave no trace.
 */
#include "io/text/xml_export.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/c_conversions.h"
#include "core/iso_date_time.h"
#include "core/number_text.h"
#include "core/unicode.h"
#include "io/package/xml_escape.h"
#include "io/text/export_warnings.h"
#include "io/text/import_values.h"
#include "model/cell_address.h"
#include "model/numfmt/date_time_render.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kEmptyWarning = "El libro no tiene ninguna celda con datos: el XML generado está vacío";
constexpr std::size_t kFlushBytes = 1048576;

// XML 1.0 (fifth edition) NameStartChar, without ":".
bool isXmlNameStart(char32_t c) {
    // The gaps at 0xD7 and 0xF7 are the signs × and ÷, which stand among the accented letters but
    // are not allowed in names.
    return (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isXmlNameChar(char32_t c) {
    return isXmlNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool keptInName(char32_t c) {
    const bool classKept = c == U'_' || c == U'-' || c == U'.' || core::isLetter(c) || core::isNumeric(c);
    // Both tests are needed: a character that Unicode calls a letter or number but XML bars from
    // names would make the document ill-formed. The colon passes neither, so `a:b` cannot turn
    // into a namespace prefix.
    return classKept && isXmlNameChar(c);
}

bool endsWithAsciiNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Only the text is lower-cased, so `suffix` has to be given in lower case.
        if (c != suffix[i]) return false;
    }
    return true;
}

char32_t lowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// The number test of cell texts trims form feed too, unlike the importers' blank set.
std::string_view trimNumberBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = "\t\n\v\f\r ";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<double> numberInText(std::string_view text) {
    std::string_view body = trimNumberBlanks(text);
    std::string_view unsignedPart = body;
    if (!unsignedPart.empty() && (unsignedPart.front() == '+' || unsignedPart.front() == '-'))
        unsignedPart.remove_prefix(1);
    if (unsignedPart.empty()) return std::nullopt;
    const char first = unsignedPart.front();
    // Keeps out words such as `inf` and `nan`, and a second sign as in `+-5`.
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    if (unsignedPart.size() >= 2 && first == '0' && (unsignedPart[1] == 'x' || unsignedPart[1] == 'X'))
        return std::nullopt;
    if (body.front() == '+') body.remove_prefix(1);
    double value = 0;
    const core::CharsResult read =
        core::fromChars(body.data(), body.data() + body.size(), value, core::CharsFormat::general);
    // The number must take up the whole text: `12 kg` stops at the blank and is no number.
    if (read.error != 0 || read.position != body.data() + body.size()) return std::nullopt;
    return value;
}

std::string serialText(double serial) {
    // A serial with no ISO form is written as a plain number; infinity and NaN become empty text,
    // which the row writer skips.
    if (std::optional<std::string> iso = core::serialToIsoText(serial)) return *iso;
    return std::isfinite(serial) ? core::numberToString(serial) : std::string();
}

// Whether each style of a sheet formats dates, resolved once per style.
class DateStyles {
public:
    // One slot per style the sheet has now. The sheet is held by reference and must outlive this
    // object.
    explicit DateStyles(const model::Sheet& sheet) : sheet_(sheet), known_(sheet.styles.size()) {}

    bool isDate(std::int32_t style) {
        // A style number outside the sheet's list, a negative one included, counts as not a date.
        if (style < 0 || static_cast<std::size_t>(style) >= known_.size()) return false;
        // An empty slot means not looked up yet, which differs from a stored false. The format
        // code is thus examined once per style and not once per cell.
        std::optional<bool>& known = known_[static_cast<std::size_t>(style)];
        if (!known) {
            const core::Json* code = sheet_.styles.style(static_cast<std::size_t>(style)).find("numFmt");
            known = code != nullptr && code->type() == core::Json::Type::String &&
                    model::numfmt::isDateTimeCode(code->asString());
        }
        return *known;
    }

private:
    const model::Sheet& sheet_;
    std::vector<std::optional<bool>> known_;
};

// The text of a cell; `scratch` holds it when it is not the cell's own text.
std::string_view cellText(const model::Cell& cell, DateStyles& dates, std::string& scratch) {
    // The view returned points at a literal, at the cell's own text or at `scratch`, so the next
    // call with the same `scratch` may overwrite it. The order of the tests matters: the boolean
    // and error kinds are settled before the style is asked about dates.
    const model::CellValue& value = cell.value;
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (cell.kind == model::CellKind::Boolean) {
        if (const double* number = std::get_if<double>(&value)) return *number != 0 ? "true" : "false";
        // Blank, boolean and number are ruled out by now, so the value has to be text; std::get
        // would throw on anything else.
        const std::string_view text = std::get<model::Text>(value);
        return text.empty() || text == "0" ? "false" : "true";
    }
    if (cell.kind == model::CellKind::Error) return scratch = xmlValueText(value);
    const bool asDate = cell.kind == model::CellKind::Date || dates.isDate(cell.style);
    if (const double* number = std::get_if<double>(&value))
        return scratch = asDate ? serialText(*number) : xmlValueText(value);
    const std::string_view text = std::get<model::Text>(value);
    // Text under a date format is converted only when it is a number throughout. `45306` is taken
    // as a serial, while `2024-01-15` stops at its first hyphen and is written as it stands.
    if (asDate)
        if (std::optional<double> number = numberInText(text)) return scratch = serialText(*number);
    return text;
}

// Case-insensitive unique names with a next-suffix counter per base name.
class UniqueNames {
public:
    // With Precio, precio, Precio the first keeps its name, the second becomes precio_2 and the
    // third Precio_3, as the counter is shared by names that differ only in case.
    std::string take(const std::string& base) {
        const std::string baseKey = key(base);
        if (used_.insert(baseKey).second) return base;
        // Remembering the next suffix spares a long run of equal headers from trying _2, _3 and so
        // on each time. The loop still passes over a suffixed name that is already taken.
        int& next = nextSuffix_.try_emplace(baseKey, 2).first->second;
        for (;; ++next) {
            std::string candidate = base + "_" + std::to_string(next);
            if (used_.insert(key(candidate)).second) {
                ++next;
                return candidate;
            }
        }
    }

private:
    // Upper-casing works on code points, so accented letters can be folded as well as ASCII ones.
    static std::string key(std::string_view name) { return core::utf32ToUtf8(core::toUpper(core::utf8ToUtf32(name))); }

    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, int> nextSuffix_;
};

using PlacedCell = std::pair<model::CellKey, const model::Cell*>;

// The cells that hold a value, row by row.
std::vector<PlacedCell> valueCells(const model::Sheet& sheet) {
    std::vector<PlacedCell> cells;
    cells.reserve(sheet.cells.size());
    for (const auto& [key, cell] : sheet.cells) {
        // Later steps index vectors by column, so a key outside the sheet's bounds must not get
        // past here.
        if (key.row < 1 || key.row > model::kMaxRows || key.col < 1 || key.col > model::kMaxColumns) continue;
        if (std::holds_alternative<std::monostate>(cell.value)) continue;
        if (const auto* text = std::get_if<model::Text>(&cell.value); text && text->empty()) continue;
        // Holds a pointer into the sheet, which must not change while the list is in use.
        cells.emplace_back(key, &cell);
    }
    // Readers store cells row by row, so this is usually sorted already.
    const auto byPlace = [](const PlacedCell& a, const PlacedCell& b) { return a.first < b.first; };
    if (!std::is_sorted(cells.begin(), cells.end(), byPlace)) std::sort(cells.begin(), cells.end(), byPlace);
    return cells;
}

// Appends the sheet's rows to `out`, handing `out` to the sink (when there is
// one) each time it passes the flush size: a sheet's XML can be many times
// larger than its cells, as every cell repeats its column's name twice.
// Returns whether any row was written.
bool appendSheetXmlRows(std::string& out, const model::Sheet& sheet, const TextSink* sink) {
    const std::vector<PlacedCell> cells = valueCells(sheet);
    if (cells.empty()) return false;

    // The header is the first row with a value, which need not be row 1.
    const int headerRow = cells.front().first.row;
    bool hasHeader = true;
    std::map<int, std::string> headerTexts;
    for (const auto& [key, cell] : cells) {
        if (key.row != headerRow) break;
        // One number, date, boolean or error in that row means there is no header. The row is then
        // written as data, and the columns are named by their letters.
        if (cell->kind != model::CellKind::Empty && cell->kind != model::CellKind::String) hasHeader = false;
        headerTexts[key.col] = xmlValueText(cell->value);
    }
    // Sized one larger so that column numbers, which start at 1, serve as indexes.
    std::vector<bool> used(model::kMaxColumns + 1, false);
    for (const auto& placed : cells) used[placed.first.col] = true;
    std::vector<std::string> columnNames(model::kMaxColumns + 1);
    UniqueNames unique;
    // Runs from left to right, so of two equal headers the leftmost keeps the plain name. A column
    // with data but no header text, say the third, becomes columnaC.
    for (int column = 1; column <= model::kMaxColumns; ++column) {
        if (!used[column]) continue;
        const auto header = headerTexts.find(column);
        const std::string text = hasHeader && header != headerTexts.end() ? header->second : std::string();
        columnNames[column] = unique.take(xmlElementName(text, "columna" + model::columnLetters(column), false));
    }

    const std::string rowName = xmlElementName(sheet.name, "fila", false);
    if (!sink) {
        // Room for the usual case up front: growing a string of tens of megabytes copies it again and again.
        std::size_t longestName = 0;
        for (const std::string& name : columnNames) longestName = std::max(longestName, name.size());
        // The markup around a cell takes 10 characters besides its two names, so 24 leaves 14 for
        // the text. Using the longest name for each cell makes the guess generous.
        out.reserve(out.size() + cells.size() * (2 * longestName + 24) + rowName.size() * 4);
    }
    DateStyles dates(sheet);
    std::string scratch;
    bool wroteRow = false;
    std::size_t i = 0;
    // Each pass uses up one whole row: the inner loops move `i` on to the first cell of the next.
    while (i < cells.size()) {
        const int row = cells[i].first.row;
        if (hasHeader && row == headerRow) {
            while (i < cells.size() && cells[i].first.row == row) ++i;
            continue;
        }
        bool wroteCell = false;
        for (; i < cells.size() && cells[i].first.row == row; ++i) {
            const std::string_view text = cellText(*cells[i].second, dates, scratch);
            // A cell that holds a value can still have no text, for instance an infinite number.
            if (text.empty()) continue;
            // The row starts with its first cell: a row of empty texts writes nothing.
            if (!wroteCell) out.append("  <").append(rowName).append(">\n");
            wroteCell = true;
            const std::string& name = columnNames[cells[i].first.col];
            out.append("    <").append(name).append(">");
            xml::appendEscaped(out, text, true);
            out.append("</").append(name).append(">\n");
            // Tested after each cell, so a chunk may end in the middle of a row and the sink has
            // to join the pieces as they come. The buffer is reused, so the sink must take what it
            // needs before it returns.
            if (sink && out.size() >= kFlushBytes) {
                (*sink)(out);
                out.clear();
            }
        }
        if (wroteCell) {
            out.append("  </").append(rowName).append(">\n");
            wroteRow = true;
        }
    }
    return wroteRow;
}

// The whole document into `out`, streamed through the sink when there is one.
std::vector<std::string> appendXmlData(std::string& out, const model::Workbook& workbook, const TextSink* sink) {
    const std::string root = xmlElementName(workbook.name, "libro", true);
    out.append(kDeclaration).append("<").append(root).append(">\n");
    bool wroteRow = false;
    bool formulas = false;
    for (const model::Sheet* sheet : workbook.sheets()) {
        // The call has to stand on the left of ||. With `wroteRow` first, no sheet after the first
        // one with rows would be written.
        wroteRow = appendSheetXmlRows(out, *sheet, sink) || wroteRow;
        // Here the short circuit is wanted: once a formula is found, the later sheets need no
        // search.
        formulas = formulas || hasFormulaCell(*sheet);
    }
    // Written even when no sheet had rows, so an empty book still gives a well-formed document.
    out.append("</").append(root).append(">\n");
    std::vector<std::string> warnings;
    if (formulas) warnings.push_back(formulasAsValuesWarning("XML"));
    if (!wroteRow) warnings.emplace_back(kEmptyWarning);
    return warnings;
}

}  // namespace

std::string xmlElementName(std::string_view text, std::string_view fallback, bool stripExtension) {
    // As a book name with its extension stripped, `Ventas 2024.xlsx` becomes Ventas_2024; `2024`
    // becomes _2024. The fallback is returned as given, so the caller must pass a valid element
    // name.
    text = trimBlanks(text);
    if (text.empty()) return std::string(fallback);
    if (stripExtension) {
        // At most one extension goes: `a.csv.xml` leaves `a.csv`, and a bare `.xml` leaves nothing
        // and takes the fallback.
        for (std::string_view extension : {".xlsx", ".xls", ".xml", ".json", ".csv", ".tsv", ".txt", ".lumicel"}) {
            if (endsWithAsciiNoCase(text, extension)) {
                text.remove_suffix(extension.size());
                break;
            }
        }
        if (text.empty()) return std::string(fallback);
    }
    std::u32string name = core::utf8ToUtf32(text);
    bool onlyUnderscores = true;
    for (char32_t& c : name) {
        if (!keptInName(c)) c = U'_';
        if (c != U'_') onlyUnderscores = false;
    }
    if (name.empty() || onlyUnderscores) return std::string(fallback);
    // Digits, hyphens and dots may stand inside a name but not begin it.
    if (!isXmlNameStart(name.front())) name.insert(name.begin(), U'_');
    // XML reserves names that begin with these three letters in any case.
    if (name.size() >= 3 && lowerAscii(name[0]) == U'x' && lowerAscii(name[1]) == U'm' && lowerAscii(name[2]) == U'l')
        name.insert(name.begin(), U'_');
    return core::utf32ToUtf8(name);
}

std::string xmlValueText(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return text->str();
    if (const auto* number = std::get_if<double>(&value)) return std::isfinite(*number) ? core::numberToString(*number) : "";
    // Blank and boolean values give no text here; cellText deals with them before it calls this.
    return {};
}

std::string xmlCellText(const model::Cell& cell, const model::Sheet& sheet) {
    DateStyles dates(sheet);
    std::string scratch;
    // Copied into a string because the view may point at `scratch`, which ends with this function.
    return std::string(cellText(cell, dates, scratch));
}

std::string sheetXmlRows(const model::Sheet& sheet) {
    std::string rows;
    // Without a sink the rows simply pile up in the string, with no declaration or root element
    // around them.
    appendSheetXmlRows(rows, sheet, nullptr);
    return rows;
}

TextExport writeXmlData(const model::Workbook& workbook) {
    TextExport exported;
    exported.warnings = appendXmlData(exported.text, workbook, nullptr);
    return exported;
}

std::vector<std::string> streamXmlData(const model::Workbook& workbook, const TextSink& sink) {
    std::string out;
    std::vector<std::string> warnings = appendXmlData(out, workbook, &sink);
    // Hands over what is left after the last flush. The root's closing tag is appended after every
    // flush, so this last piece is not empty.
    sink(out);
    return warnings;
}

std::string writeXmlDataText(const model::Workbook& workbook) { return writeXmlData(workbook).text; }

}  // namespace lumicel::io
