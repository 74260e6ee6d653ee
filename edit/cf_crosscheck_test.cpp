// The evaluator against fills read from a print of the same workbook made by
// another spreadsheet program (tools/cf_crosscheck.py builds and prints it).
// Columns A to D hold the same numbers under top 10 %, above average,
// duplicates and a 3-colour scale; column E holds texts under "contains azul".

#include <gtest/gtest.h>

#include <cstdlib>

#include "edit/cf_color.h"
#include "edit/cf_evaluate.h"
#include "edit/cf_test_support.h"

namespace lumicel::edit {
namespace {

constexpr double kNumbers[20] = {12, 45, 7, 45, 88, 23, 61, 5, 97, 34, 12, 70, 50, 18, 66, 3, 81, 29, 40, 59};
const char* const kTexts[20] = {"azul",     "rojo",   "Azul claro", "verde", "marrón",  "celeste", "AZUL",
                                "gris",     "amarillo", "negro",    "azulado", "blanco", "rosa",  "violeta",
                                "naranja",  "azur",   "turquesa",   "lila",  "ocre",    "cian"};
// The printed fills, columns A to E; white is no fill.
const char* const kPrinted[20][5] = {
    {"#FFFFFF", "#FFFFFF", "#0070C0", "#F9816F", "#FFC000"}, {"#FFFFFF", "#00B050", "#0070C0", "#FEDD81", "#FFFFFF"},
    {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#F8746D", "#FFC000"}, {"#FFFFFF", "#00B050", "#0070C0", "#FEDD81", "#FFFFFF"},
    {"#FF0000", "#00B050", "#FFFFFF", "#81C77D", "#FFFFFF"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FAA075", "#FFFFFF"},
    {"#FFFFFF", "#00B050", "#FFFFFF", "#DBE182", "#FFC000"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#F86E6C", "#FFFFFF"},
    {"#FF0000", "#00B050", "#FFFFFF", "#63BE7B", "#FFFFFF"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FCBE7B", "#FFFFFF"},
    {"#FFFFFF", "#FFFFFF", "#0070C0", "#F9816F", "#FFC000"}, {"#FFFFFF", "#00B050", "#FFFFFF", "#BDD881", "#FFFFFF"},
    {"#FFFFFF", "#00B050", "#FFFFFF", "#FFEB84", "#FFFFFF"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FA9272", "#FFFFFF"},
    {"#FFFFFF", "#00B050", "#FFFFFF", "#CADC81", "#FFFFFF"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#F8696B", "#FFFFFF"},
    {"#FFFFFF", "#00B050", "#FFFFFF", "#99CE7F", "#FFFFFF"}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FBB078", "#FFFFFF"},
    {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FDCF7E", "#FFFFFF"}, {"#FFFFFF", "#00B050", "#FFFFFF", "#E2E383", "#FFFFFF"},
};

TEST(CfCrossCheck, MatchesThePrintedFills) {
    test_support::CfSheet book;
    for (int row = 1; row <= 20; ++row) {
        for (int col = 1; col <= 4; ++col) book.number(row, col, kNumbers[row - 1]);
        book.text(row, 5, kTexts[row - 1]);
    }
    book.rules(R"([
        {"type":"top10","percent":true,"rank":10,"ranges":["A1:A20"],"format":{"fill":"#FF0000"}},
        {"type":"aboveAverage","ranges":["B1:B20"],"format":{"fill":"#00B050","bold":true}},
        {"type":"duplicates","ranges":["C1:C20"],"format":{"fill":"#0070C0"}},
        {"type":"colorScale","ranges":["D1:D20"],"scale":{"colors":["#F8696B","#FFEB84","#63BE7B"]}},
        {"type":"text","operator":"contains","values":["azul"],"ranges":["E1:E20"],"format":{"fill":"#FFC000"}}])");
    std::unique_ptr<CfCache> slot;
    const auto clock = test_support::fixedClock();
    for (int row = 1; row <= 20; ++row) {
        for (int col = 1; col <= 5; ++col) {
            const auto result = evaluateConditionalFormats(book.sheet, book.workbook, row, col, slot, clock);
            const std::string overlay = result ? cfStyleOverlay(*result).get("fill").get("color").asString() : "";
            const std::string ours = overlay.empty() ? "#FFFFFF" : overlay;
            const std::string printed = kPrinted[row - 1][col - 1];
            if (col != 4) {
                EXPECT_EQ(ours, printed) << "row " << row << " column " << col;
                continue;
            }
            // The other program truncates where the mix rounds half up: one step apart at most.
            const CfRgb a = parseHexColor(ours);
            const CfRgb b = parseHexColor(printed);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                EXPECT_LE(std::abs(int(a[channel]) - int(b[channel])), 1) << "row " << row << ": " << ours << " vs " << printed;
            }
        }
    }
}

}  // namespace
}  // namespace lumicel::edit
