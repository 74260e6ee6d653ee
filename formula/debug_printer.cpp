/*
 * Turns a formula tree into one line of text by walking it depth first and appending to a single
 * string. formulaToDebugText owns that string and appendDebugText recurses over it, handing ranges
 * and array constants to local helpers. The quoting, address and sheet-prefix helpers are shared
 * by leaves of several kinds and can be called on their own. Nothing is kept between calls.
 */
#include "formula/debug_printer.h"

#include <vector>

#include "core/number_text.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

// The case numbers are positions in the Value variant, so reordering its alternatives breaks this
// switch: std::get would then throw std::bad_variant_access, or elements would vanish through the
// default.
void appendLiteral(std::string& out, const Value& value) {
    switch (value.index()) {
        case 2: out += core::numberToString(std::get<double>(value)); break;
        case 3: out += quoteStringLiteral(std::get<std::string>(value)); break;
        case 4: out += std::get<bool>(value) ? "TRUE" : "FALSE"; break;
        case 5: out += errorText(std::get<ErrorCode>(value)); break;
        default: break;  // blanks and arrays have no literal form
    }
}

void appendArray(std::string& out, const std::vector<std::vector<Value>>& rows) {
    out += '{';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Semicolons part rows and commas part columns, so two rows of two numbers print as
        // {1,2;3,4}. A blank element leaves its place between the commas.
        if (r > 0) out += ';';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) out += ',';
            appendLiteral(out, rows[r][c]);
        }
    }
    out += '}';
}

void appendRange(std::string& out, const RangeRefInfo& range) {
    out += sheetPrefixText(range.sheet);
    // wholeColumns is tested first, so it wins when both flags are set, and the row fields are
    // then ignored.
    if (range.wholeColumns) {
        if (range.firstColumnAbsolute) out += '$';
        out += model::columnLetters(range.firstColumn);
        out += ':';
        if (range.lastColumnAbsolute) out += '$';
        out += model::columnLetters(range.lastColumn);
    } else if (range.wholeRows) {
        if (range.firstRowAbsolute) out += '$';
        out += std::to_string(range.firstRow);
        out += ':';
        if (range.lastRowAbsolute) out += '$';
        out += std::to_string(range.lastRow);
    } else {
        out += cellReferenceText(range.firstRow, range.firstColumn, range.firstRowAbsolute,
                                 range.firstColumnAbsolute);
        out += ':';
        out += cellReferenceText(range.lastRow, range.lastColumn, range.lastRowAbsolute,
                                 range.lastColumnAbsolute);
    }
}

}  // namespace

std::string formulaToDebugText(const Node& root) {
    std::string out;
    appendDebugText(out, root);
    return out;
}

void appendDebugText(std::string& out, const Node& node) {
    switch (node.kind) {
        case NodeKind::Number: out += core::numberToString(node.number); break;
        case NodeKind::String: out += quoteStringLiteral(node.text()); break;
        case NodeKind::Boolean: out += node.boolean ? "TRUE" : "FALSE"; break;
        case NodeKind::Error: out += errorText(node.errorCode); break;
        case NodeKind::CellRef:
            out += sheetPrefixText(node.cell().sheet);
            out += cellReferenceText(node.cell().row, node.cell().column, node.cell().rowAbsolute,
                                     node.cell().columnAbsolute);
            break;
        case NodeKind::RangeRef: appendRange(out, node.range()); break;
        case NodeKind::Name: out += node.text(); break;
        case NodeKind::Binary:
            out += binaryOpText(node.binaryOp);
            out += '(';
            // at() throws std::out_of_range for a node with too few children; the text appended so
            // far stays in out.
            appendDebugText(out, node.children.at(0));
            out += ',';
            appendDebugText(out, node.children.at(1));
            out += ')';
            break;
        case NodeKind::Unary:
            out += node.unaryOp == UnaryOp::Minus ? "Unary(-," : "Unary(+,";
            appendDebugText(out, node.children.at(0));
            out += ')';
            break;
        case NodeKind::Percent:
            out += "Percent(";
            appendDebugText(out, node.children.at(0));
            out += ')';
            break;
        case NodeKind::Call:
            out += node.text();
            out += '(';
            // An Empty argument prints nothing but keeps its comma: 1 and an omitted argument give
            // SUM(1,).
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                if (i > 0) out += ',';
                appendDebugText(out, node.children[i]);
            }
            out += ')';
            break;
        case NodeKind::ArrayLit: appendArray(out, node.arrayRows()); break;
        case NodeKind::Empty: break;
    }
}

std::string quoteStringLiteral(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        // The quote just copied is written once more, so a"b becomes "a""b". In UTF-8 this byte
        // never occurs inside a longer character.
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

// Row comes before column in the parameters but after it in the text: row 5, column 28 with only
// the row absolute gives AB$5.
std::string cellReferenceText(std::int32_t row, std::int32_t column, bool rowAbsolute, bool columnAbsolute) {
    std::string out;
    if (columnAbsolute) out += '$';
    out += model::columnLetters(column);
    if (rowAbsolute) out += '$';
    out += std::to_string(row);
    return out;
}

std::string sheetPrefixText(const core::OptionalText& sheet) {
    if (!sheet) return {};
    // Only names that fail the bare test get apostrophes, with inner ones doubled: Hoja'1 becomes
    // 'Hoja''1'!.
    if (model::isBareSheetName(*sheet)) return *sheet + "!";
    std::string out = "'";
    for (char c : *sheet) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += "'!";
    return out;
}

}  // namespace lumicel::formula
