// Every formula of every template computes what a peer spreadsheet computes
// for the same cells (grids recalculated by tools/template_peer_check.sh).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "templates/template_test_support.h"

namespace lumicel::templates {
namespace {

// Splits the text one character at a time, with commas and line breaks counting as data while
// inside quotes. A missing file reads as empty text and yields no rows, which the test reports as
// a missing grid.
std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, so the second is
            // skipped; a single one closes the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // field.
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // The final line break opens a row that never receives a field. Blank lines in the middle hold
    // one empty field and stay, which keeps row numbers aligned with the sheet.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::optional<double> numberOf(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12 %" parses as 12 but stops early, so it is rejected.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Days remaining count from the real today in the peer's run.
bool usesToday(const std::string& id, int row, int col) {
    // Column 6 is Días restantes and rows 6 to 15 are the table body, so these bounds must follow
    // any change to that table's position or size.
    return id == "lista-tareas" && col == 6 && row >= 6 && row <= 15;
}

class PeerRecalculation : public ::testing::TestWithParam<std::string> {};

TEST_P(PeerRecalculation, FormulasAgreeWithThePeer) {
    const std::string& id = GetParam();
    const auto loaded = testsupport::loadTemplate(id, testsupport::summaryDate(id));
    ASSERT_EQ(loaded.error, "");
    const auto peer = readCsv(testsupport::testDataDir() / "peer" / (id + ".csv"));
    ASSERT_FALSE(peer.empty()) << "no peer grid for " << id;
    const model::Sheet& sheet = loaded.sheet();
    int compared = 0;
    for (const model::CellKey& key : sheet.sortedCellKeys()) {
        const model::Cell* cell = sheet.findCell(key.row, key.col);
        if (!cell->formula || usesToday(id, key.row, key.col)) continue;
        const std::string where = id + "!" + cellText(key.row, key.col) + " " + *cell->formula;
        // Sheet rows and columns count from 1 and the grid from 0, hence the - 1 here and below.
        ASSERT_LT(static_cast<std::size_t>(key.row - 1), peer.size()) << where;
        const auto& peerRow = peer[key.row - 1];
        // A peer row may end before this column; the absent field then counts as empty text.
        const std::string peerText = static_cast<std::size_t>(key.col - 1) < peerRow.size() ? peerRow[key.col - 1] : "";
        if (const auto* number = std::get_if<double>(&cell->value)) {
            const auto peerNumber = numberOf(peerText);
            ASSERT_TRUE(peerNumber.has_value()) << where << ": the peer has " << peerText;
            // The tolerance is relative for large values and never drops below 1e-9: a peer value
            // of 2240 allows 0.00000224, and 0 allows 0.000000001.
            EXPECT_LE(std::abs(*number - *peerNumber), 1e-9 * std::max(1.0, std::abs(*peerNumber)))
                << where << ": " << *number << " against " << *peerNumber;
        } else {
            // A null result has the text "null" here but is an empty field in the CSV, so both are
            // compared as empty.
            EXPECT_EQ(formula::cellValueText(cell->value) == "null" ? "" : formula::cellValueText(cell->value),
                      peerText)
                << where;
        }
        ++compared;
    }
    // Without this check a template whose formulas were all skipped would pass untested. It is
    // also why templates without formulas must stay out of idsWithFormulas.
    EXPECT_GT(compared, 0) << id;
}

std::vector<std::string> idsWithFormulas() {
    std::vector<std::string> ids;
    for (const TemplateInfo& info : listTemplates()) {
        // The calendar and the timetable hold no formula.
        if (info.id != "calendario-mensual" && info.id != "horario-semanal") ids.push_back(info.id);
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Templates, PeerRecalculation, ::testing::ValuesIn(idsWithFormulas()),
                         testsupport::IdTestName());

}  // namespace
}  // namespace lumicel::templates
