/*
 * Brings formulas from XLSX into the native dialect and moves shared formulas to other cells. The
 * import functions all end in converted(), which translates the text, reports unknown functions
 * and applies sheet renames; cell formulas are first checked for references that are not
 * supported, and array formulas are wrapped in braces on top of that. SharedFormulaShift splits a
 * master formula once into its references and the text between them, so that each move rebuilds
 * the text without reading it again.
 */
#include "io/xlsx/common/xlsx_formula.h"

#include <algorithm>
#include <unordered_set>

#include "formula/reference_rewriting.h"
#include "io/package/formula_dialect.h"
#include "io/xlsx/read/xlsx_foreign_references.h"
#include "io/xlsx/common/xlsx_sheet_names.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {

namespace {

// Ends with the opening quote; converted() adds the name and the closing one.
constexpr std::string_view kUnknownFunction = "Función desconocida \"";
// A formula of a rule or a name has no stored value; a cell's keeps the one its file holds.
constexpr std::string_view kGivesNameError = ": la fórmula se conserva pero dará #NAME? al recalcular";
constexpr std::string_view kKeepsStoredValue = ": la fórmula se conserva con el valor guardado en el archivo";

// The text in the native dialect, each function name it could not translate told to
// `warn` with the place after the quoted name.
template <typename Warn>
std::string converted(std::string_view text, const SheetRenames* renames, std::string_view consequence, Warn&& warn) {
    while (!text.empty() && text.front() == '=') text.remove_prefix(1);
    std::vector<std::string> untranslated;
    std::string native = formulaFromXlsx(text, &untranslated);
    for (const std::string& name : untranslated) {
        std::string warning;
        warning.reserve(kUnknownFunction.size() + name.size() + 1 + consequence.size());
        warning.append(kUnknownFunction).append(name).append("\"").append(consequence);
        // The place is worked out from the parts, as the warning itself is moved away. For a
        // function FOO the opening takes 22 bytes in UTF-8, the name 3 and the quote 1, so a count
        // goes in at 26, right after the closing quote.
        warn(std::move(warning), kUnknownFunction.size() + name.size() + 1);
    }
    // Renaming comes last because it works on the translated text, not on the file's.
    return renameSheetsInFormula(std::move(native), renames);
}

// A name used twice in one formula counts that formula once.
std::string convertedPerFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames,
                                std::string_view consequence) {
    // Lives for one call, so the next formula with the same unknown function is counted again.
    std::unordered_set<std::string> seen;
    return converted(text, renames, consequence, [&](std::string warning, std::size_t countAt) {
        // insert() takes a copy, which leaves the original free to be moved into the list.
        if (seen.insert(warning).second) warnings.addPerFormula(std::move(warning), countAt);
    });
}

void warnKept(WarningList& warnings, std::string_view what) {
    // The count goes between the subject and the colon that opens the consequence.
    warnings.addPerFormula(std::string(what).append(kKeepsStoredValue), what.size());
}

}  // namespace

std::string importFormula(std::string_view text, std::vector<std::string>& warnings, const SheetRenames* renames) {
    // A plain vector has no tally, so the place for the count is dropped and repeats are not
    // merged here.
    return converted(text, renames, kGivesNameError,
                     [&](std::string warning, std::size_t) { warnings.push_back(std::move(warning)); });
}

std::string importFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames) {
    return convertedPerFormula(text, warnings, renames, kGivesNameError);
}

std::string importCellFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames) {
    // The check reads the text as the file has it, before translation. The flags are independent:
    // one formula may raise several warnings, each at most once, and it is still translated
    // whatever they say.
    const ForeignReferences foreign = foreignReferences(text);
    if (foreign.table) warnKept(warnings, "Referencia a una tabla no admitida");
    if (foreign.external) warnKept(warnings, "Referencia a otro libro no admitida");
    if (foreign.sheetSpan) warnKept(warnings, "Referencia a varias hojas no admitida");
    if (foreign.rangeUnion) warnKept(warnings, "Unión de rangos no admitida");
    if (foreign.intersection) warnKept(warnings, "Intersección de rangos no admitida");
    if (foreign.functionInRange) warnKept(warnings, "Rango con una función como extremo no admitido");
    if (foreign.errorInRange) warnKept(warnings, "Rango con un error como extremo no admitido");
    if (foreign.sheetScopedName) warnKept(warnings, "Nombre con ámbito de hoja no admitido");
    return convertedPerFormula(text, warnings, renames, kKeepsStoredValue);
}

std::string importArrayFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames) {
    warnKept(warnings, "Fórmula de matriz no admitida");
    // An array formula can add to two kinds of count, its own and those of the cell formula inside
    // it. converted() drops any '=' in front of the text, since the braces bring their own.
    return "{=" + importCellFormula(text, warnings, renames) + "}";
}

std::optional<std::string_view> arrayFormulaBody(std::string_view formula) {
    if (formula.size() < 3 || !formula.starts_with("{=") || !formula.ends_with('}')) return std::nullopt;
    // Takes off two characters in front and one behind: "{=A1}" has 5, so 2 are left, "A1". "{=}"
    // gives an empty body, not nullopt. The view points into the caller's text.
    return formula.substr(2, formula.size() - 3);
}

SharedFormulaShift::SharedFormulaShift(std::string_view masterText)
    : text_(masterText.starts_with('=') ? std::string(masterText) : "=" + std::string(masterText)) {
    // A byte XML text cannot hold stands for each reference in the text read once.
    constexpr char kMark = '\x01';
    // With the mark already in the text, a split could not tell it from a reference, so the
    // formula is left whole and shifted() translates it anew for each move.
    if (text_.find(kMark) != std::string::npos) return;
    const std::string marked = formula::mapReferenceTokens(
        text_,
        [this](std::string_view token) {
            // The written form is kept beside the parsed one for tokens that do not parse and so
            // cannot move.
            references_.push_back({std::string(token), formula::parseReferenceText(token)});
            return std::string(1, kMark);
        },
        formula::FormulaLocale::Spanish);
    for (std::size_t start = 0;;) {
        const std::size_t mark = marked.find(kMark, start);
        // At the last piece `mark` is npos, and substr() cuts the oversized length down to the
        // rest of the text. "=A1+B2*2" leaves "=", "+" and "*2".
        between_.push_back(marked.substr(start, mark - start));
        if (mark == std::string::npos) break;
        start = mark + 1;
    }
    // The pieces must number one more than the references, 3 for 2 in that example, or rebuilding
    // would pair them wrongly or run past the end.
    prepared_ = between_.size() == references_.size() + 1;
}

std::string SharedFormulaShift::shifted(int dRow, int dCol) const {
    // A move of zero gives the master back exactly as written, with no reference spelled anew.
    if (dRow == 0 && dCol == 0) return text_;
    if (!prepared_) return formula::translateFormula(text_, dRow, dCol, formula::FormulaLocale::Spanish);
    // Pieces and references alternate, starting and ending with a piece. Moving "=A1+B2*2" one row
    // down joins "=", "A2", "+", "B3" and "*2".
    std::string result = between_.front();
    for (std::size_t i = 0; i < references_.size(); ++i) {
        const Reference& reference = references_[i];
        result += reference.parsed ? formula::translateReference(*reference.parsed, dRow, dCol) : reference.written;
        result += between_[i + 1];
    }
    return result;
}

namespace {

// A reference's text grows with its row and column numbers, so its longest
// move takes each relative part as far as the bounds reach on the sheet,
// unless some move pushes it off the sheet and its invalid form is longer.
std::size_t longestReference(const formula::ParsedReference& reference,
                             const SharedFormulaShift::Bounds& bounds) {
    // Works on a copy, as the invalid form is taken from the original reference below.
    formula::ParsedReference farthest = reference;
    bool canFallOff = false;
    const auto reach = [&canFallOff](std::int32_t& value, int low, int high, std::int32_t limit) {
        // Row 5 with moves from -2 to 7 spans 3 to 12 and stays on the sheet; a lowest move of -5
        // reaches 0 and falls off. The sums use 64 bits so that a large offset cannot overflow.
        canFallOff = canFallOff || std::int64_t{value} + low < 1 || std::int64_t{value} + high > limit;
        // The highest number has the most digits, so the upper bound decides the length; clamping
        // keeps it within the sheet, where a written reference can lie.
        value = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + high, 1, limit));
    };
    // Absolute parts do not move, so they keep their number and cannot fall off.
    for (formula::ReferencePart& part : farthest.parts) {
        if (part.hasColumn && !part.columnAbsolute) reach(part.column, bounds.minCol, bounds.maxCol, model::kMaxColumns);
        if (part.hasRow && !part.rowAbsolute) reach(part.row, bounds.minRow, bounds.maxRow, model::kMaxRows);
    }
    const std::size_t longest = formula::referenceToText(farthest).size();
    return canFallOff ? std::max(longest, formula::invalidReferenceText(reference).size()) : longest;
}

}  // namespace

std::size_t SharedFormulaShift::longestShift(const Bounds& bounds) const {
    if (!prepared_) {
        // Read again per move: its corners stand for the rest.
        std::size_t longest = 0;
        for (const int dRow : {bounds.minRow, bounds.maxRow})
            for (const int dCol : {bounds.minCol, bounds.maxCol}) longest = std::max(longest, shifted(dRow, dCol).size());
        return longest;
    }
    // Each reference counts at its own longest, and these may belong to different moves, so the
    // sum is an upper limit that no single move need reach.
    std::size_t longest = 0;
    for (const std::string& text : between_) longest += text.size();
    for (const Reference& reference : references_)
        longest += reference.parsed ? longestReference(*reference.parsed, bounds) : reference.written.size();
    return longest;
}

std::string shiftSharedFormula(std::string_view masterText, int dRow, int dCol) {
    // Splits the master on every call; for many cells of one formula, a kept SharedFormulaShift
    // does that work once.
    return SharedFormulaShift(masterText).shifted(dRow, dCol);
}

}  // namespace lumicel::io::xlsx
