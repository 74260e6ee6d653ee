/*
 * Checks the finished shopping-list template from two sides: the document as built, read as JSON,
 * and a loaded workbook whose cells are edited and recalculated. The document checks pin down
 * addresses, formulas, styles and the week's Monday. The edits are made one after another on the
 * same sheet, so later expectations rest on earlier ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "templates/template_test_support.h"

namespace lumicel::templates {
namespace {

using core::Json;

Json documentFor(const TemplateDate& date) {
    return std::get<Json>(buildTemplateDocument("lista-compra", date, "2024-03-15T00:00:00.000Z"));
}

TEST(ListaCompra, StylesMergesAndHeightsFollowTheBuildOrder) {
    // Held by value, because the document it is taken from is a temporary that ends with this
    // statement.
    const Json sheet = documentFor({2024, 3, 15}).get("sheets").at(0);
    // Style numbers follow the build order, so reordering the builder's calls can change them even
    // when the sheet looks the same.
    EXPECT_EQ(sheet.get("styles").size(), 11u);
    const Json& cells = sheet.get("cells");
    EXPECT_EQ(cells.get("A1").get("s").asInt(-1), 1);
    EXPECT_EQ(cells.get("A4").get("s").asInt(-1), 3);
    EXPECT_EQ(cells.get("E17").get("s").asInt(-1), 8);
    EXPECT_EQ(cells.get("B19").get("s").asInt(-1), 10);
    EXPECT_EQ(cells.get("E16").get("f").asString(), "=SI(B16=\"\";\"\";B16*D16)");
    EXPECT_EQ(cells.get("B19").get("f").asString(), "=CONTAR.SI(F5:F16;\"No\")");
    EXPECT_EQ(sheet.get("merged").dump(-1), R"(["A1:F1","A2:F2"])");
    EXPECT_EQ(sheet.get("rowHeights").dump(-1), R"({"1":32,"4":22})");
    EXPECT_EQ(sheet.get("colWidths").dump(-1), R"({"A":200,"B":80,"C":80,"D":100,"E":100,"F":90})");
}

TEST(ListaCompra, SubtitleNamesTheMondayOfTheWeek) {
    const auto subtitle = [](TemplateDate date) {
        return documentFor(date).get("sheets").at(0).get("cells").get("A2").get("v").asString();
    };
    // 11 March 2024 is a Monday and the 17th is the Sunday of that week, so both give the 11th;
    // the 18th starts the next week.
    EXPECT_EQ(subtitle({2024, 3, 11}), "Semana del 11/03/2024");
    EXPECT_EQ(subtitle({2024, 3, 17}), "Semana del 11/03/2024");
    EXPECT_EQ(subtitle({2024, 3, 18}), "Semana del 18/03/2024");
    // Same week and same timestamp: the date may affect the document only through its Monday.
    EXPECT_EQ(documentFor({2024, 3, 12}).dump(-1), documentFor({2024, 3, 16}).dump(-1));
}

TEST(ListaCompra, EditsRecalculateCountsAndAmounts) {
    auto loaded = testsupport::loadTemplate("lista-compra", {2024, 3, 15});
    ASSERT_EQ(loaded.error, "");
    model::Sheet& sheet = loaded.sheet();
    loaded.engine->setCellInputAt(sheet, "F5", std::string("No"));
    // Four samples start as No, and F5 turning from Sí to No makes five.
    EXPECT_EQ(loaded.display("B19"), "5");
    // Row 11 is the first spare row. A quantity without a price multiplies by an empty cell, which
    // counts as 0.
    loaded.engine->setCellInputAt(sheet, "B11", 2.0);
    EXPECT_EQ(loaded.display("E11"), "$ 0,00");
    loaded.engine->setCellInputAt(sheet, "D11", 3.0);
    EXPECT_EQ(loaded.display("E11"), "$ 6,00");
    // The samples add up to 22.60, and the new line adds 6.00.
    EXPECT_EQ(loaded.display("E17"), "$ 28,60");
    loaded.engine->setCellInputAt(sheet, "D12", 1.0);
    // D12 now has a price but B12 is still empty, so the formula returns empty text.
    EXPECT_EQ(loaded.display("E12"), "");
}

}  // namespace
}  // namespace lumicel::templates
