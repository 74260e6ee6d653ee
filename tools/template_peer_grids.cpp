// Writes each built-in template's first sheet as a CSV grid for a peer
// spreadsheet to recalculate: constants as they are, formulas in the English
// dialect. Run by tools/template_peer_check.sh.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>

#include "core/number_text.h"
#include "io/package/formula_dialect.h"
#include "templates/template_catalogue.h"

namespace {

using namespace lumicel;

// Wraps text as a CSV field, doubling inner quotes: a"b becomes "a""b". Commas and line breaks
// inside then stay part of the field.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Turns one cell into CSV text. A formula takes precedence over the stored value, so the peer has
// to compute the result itself; a missing cell or any other kind of value gives an empty field.
std::string field(const model::Cell* cell) {
    if (!cell) return "";
    if (cell->formula) {
        std::string_view formula = *cell->formula;
        // Dropping a leading equals sign first means exactly one is written, whether or not the
        // stored formula had it.
        if (formula.starts_with('=')) formula.remove_prefix(1);
        return quoted("=" + io::formulaToXlsx(formula, nullptr));
    }
    // 17 significant digits are enough to read back the same double.
    if (const auto* number = std::get_if<double>(&cell->value)) return core::numberToPrecision(*number, 17);
    if (const auto* flag = std::get_if<bool>(&cell->value)) return *flag ? "TRUE" : "FALSE";
    if (const auto* text = std::get_if<model::Text>(&cell->value)) return quoted(*text);
    return "";
}

}  // namespace

// Exits with 2 for wrong arguments and 1 when parsing or building a template fails, stopping at
// the first failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: template-peer-grids <golden_summary.json> <out-dir>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = core::Json::parse(text);
    if (!std::holds_alternative<core::Json>(parsed)) {
        std::cerr << std::get<std::string>(parsed) << "\n";
        return 1;
    }
    const core::Json& summary = std::get<core::Json>(parsed);
    for (const templates::TemplateInfo& info : templates::listTemplates()) {
        // The date is looked up by template id and read as year, month, day, with 2024, 3 and 15
        // as fallbacks.
        const core::Json& date = summary.get(info.id).get("date");
        auto built = templates::instantiateTemplate(
            info.id, {date.at(0).asInt(2024), date.at(1).asInt(3), date.at(2).asInt(15)});
        if (auto* error = std::get_if<std::string>(&built)) {
            std::cerr << *error << "\n";
            return 1;
        }
        const model::Sheet& sheet = std::get<model::Workbook>(built).sheetAt(0);
        const model::CellRange used = *sheet.usedRange();
        std::ofstream out(std::filesystem::path(argv[2]) / (info.id + ".csv"));
        // The grid starts at A1 so that addresses mean the same to the peer.
        for (int row = 1; row <= used.row2; ++row) {
            // Bounds are inclusive and blanks before the used range are written too: a range of
            // B2:C3 gives three lines of three fields, the first being just two commas.
            for (int col = 1; col <= used.col2; ++col) {
                if (col > 1) out << ',';
                out << field(sheet.findCell(row, col));
            }
            out << '\n';
        }
    }
    return 0;
}
