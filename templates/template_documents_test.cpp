// Orders that only the template documents keep: a saved file is written in
// the native writer's own order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "templates/template_catalogue.h"
#include "templates/kit_test_support.h"

namespace lumicel::templates {
namespace {

using testsupport::keysOf;

using core::Json;
using ::testing::ElementsAre;

// Returns the sheet by value, because the document it is taken from is local and ends with the
// call. An unknown id makes std::get throw, which fails the calling test.
Json firstSheet(std::string_view id, const TemplateDate& date) {
    auto document = buildTemplateDocument(id, date, "2024-03-15T00:00:00.000Z");
    return std::get<Json>(document).get("sheets").at(0);
}

TEST(TemplateDocuments, DocumentAndSheetMembersStandInTheNativeOrder) {
    for (const TemplateInfo& info : listTemplates()) {
        const Json document = std::get<Json>(buildTemplateDocument(info.id, {2024, 3, 15}, "2024-03-15T00:00:00.000Z"));
        EXPECT_THAT(keysOf(document), ElementsAre("version", "app", "locale", "name", "createdAt", "modifiedAt",
                                                  "sheets", "charts", "definedNames", "activeSheetId"))
            << info.id;
        EXPECT_EQ(keysOf(document.get("sheets").at(0)).size(), 24u) << info.id;
        // Counted from 0, so "cells" is the sixteenth of the 24 sheet members.
        EXPECT_EQ(keysOf(document.get("sheets").at(0)).at(15), "cells") << info.id;
    }
}

TEST(TemplateDocuments, ColumnWidthsKeepTheirCallOrder) {
    // F comes last because its width is set last. Sorting the keys by column, or regrouping the
    // width calls in the builder, would change the document.
    EXPECT_THAT(keysOf(firstSheet("control-gastos", {2024, 3, 15}).get("colWidths")),
                ElementsAre("A", "B", "C", "D", "E", "G", "H", "I", "F"));
    EXPECT_THAT(keysOf(firstSheet("cronograma", {2024, 3, 15}).get("colWidths")),
                ElementsAre("F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "A", "B", "C", "D", "E"));
}

TEST(TemplateDocuments, CellsKeepTheirFirstWriteOrder) {
    const std::vector<std::string> cells = keysOf(firstSheet("lista-compra", {2024, 3, 15}).get("cells"));
    ASSERT_GE(cells.size(), 9u);
    // Row 1 is written across to F before row 2 starts. A cell keeps the place of its first write,
    // so reordering writes in the template shows up here.
    EXPECT_THAT(std::vector<std::string>(cells.begin(), cells.begin() + 9),
                ElementsAre("A1", "B1", "C1", "D1", "E1", "F1", "A2", "B2", "C2"));
    EXPECT_EQ(cells.back(), "B19");
}

// Days fill a Monday-first grid whose first week is row 3. March 2024 starts on a Friday, offset
// 4, so the 15th has index 4 + 14 = 18: two full weeks down and column E, giving E5. Its 4 + 31 =
// 35 slots need 5 week rows.
TEST(TemplateDocuments, CalendarWeeksFollowTheMonth) {
    struct Case {
        TemplateDate date;
        const char* today;
        int weekRows;
    };
    for (const Case& c : {Case{{2024, 3, 15}, "E5", 5}, Case{{2021, 2, 28}, "G6", 4}, Case{{2023, 1, 31}, "B8", 6},
                          Case{{2024, 2, 29}, "D7", 5}}) {
        const Json sheet = firstSheet("calendario-mensual", c.date);
        const Json& cells = sheet.get("cells");
        const int todayStyle = cells.get(c.today).get("s").asInt(-1);
        int highlighted = 0;
        // Styles are compared by index, so the count is 1 only if no other cell shares the style
        // of today's cell.
        for (const auto& [address, cell] : cells.asObject()) highlighted += cell.get("s").asInt(-1) == todayStyle;
        EXPECT_EQ(highlighted, 1) << c.today;
        // Rows 1 and 2 plus the week rows come first, then a gap before the three-row block. With
        // 5 weeks it starts at 3 + 5 + 2 = 10, which gives A10:G12.
        const int notes = 3 + c.weekRows + 2;
        EXPECT_EQ(sheet.get("merged").at(1).asString(),
                  "A" + std::to_string(notes) + ":G" + std::to_string(notes + 2))
            << c.today;
    }
    // An impossible day highlights nothing.
    const Json february = firstSheet("calendario-mensual", {2023, 2, 31});
    int daysShown = 0;
    // Day numbers are the numeric cells, so this counts 28 for February 2023 although the
    // requested day is 31.
    for (const auto& [address, cell] : february.get("cells").asObject()) daysShown += cell.get("t").asString() == "n";
    EXPECT_EQ(daysShown, 28);
}

TEST(TemplateDocuments, GanttShadingIsTheSameForEveryDate) {
    const auto shaded = [](const TemplateDate& date) {
        const Json sheet = firstSheet("cronograma", date);
        // F5 is a shaded cell and serves as the sample: every cell with the same style index
        // counts as shaded, F5 included.
        const int gantt = sheet.get("cells").get("F5").get("s").asInt(-1);
        std::vector<std::string> cells;
        for (const auto& [address, cell] : sheet.get("cells").asObject()) {
            if (cell.get("s").asInt(-1) == gantt) cells.push_back(address);
        }
        return cells;
    };
    // In document order, row by row: two cells in row 5, three in row 6, five in row 7, three in
    // row 8 and one in row 9. Neighbouring rows share a column up to M, while P9 starts a new one.
    const std::vector<std::string> expected{"F5", "G5", "G6", "H6", "I6", "I7", "J7", "K7",
                                            "L7", "M7", "M8", "N8", "O8", "P9"};
    EXPECT_EQ(shaded({2024, 3, 15}), expected);
    EXPECT_EQ(shaded({2025, 1, 1}), expected);
}

}  // namespace
}  // namespace lumicel::templates
