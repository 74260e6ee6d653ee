#include "templates/workbook_builder.h"
#include "templates/kit_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumicel::templates {
namespace {

using testsupport::keysOf;

using core::Json;
using ::testing::ElementsAre;

TEST(WorkbookBuilder, SheetsAndChartsAreNumberedInCreationOrder) {
    WorkbookBuilder workbook({2024, 3, 15});
    SheetBuilder& first = workbook.addSheet("Datos");
    workbook.addSheet("Datos");
    workbook.addSheet("");
    // Writes through a reference taken before two more sheets were added, so addSheet must not
    // move existing builders. The text has to land in the first sheet, even though the second has
    // the same name.
    first.setText("A1", "sigue válida");
    workbook.addChart(Json::object({{"type", "line"}, {"title", "T"}}));
    workbook.addChart(Json::object({{"title", "U"}, {"id", "mio"}}));
    workbook.addChart(Json("no es un objeto"));

    const Json document = workbook.toDocumentJson("2024-03-15T10:00:00.000Z");
    EXPECT_THAT(keysOf(document), ElementsAre("version", "app", "locale", "name", "createdAt", "modifiedAt",
                                              "sheets", "charts", "definedNames", "activeSheetId"));
    const Json& sheets = document.get("sheets");
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets.at(1).get("id").asString(), "s2");
    EXPECT_EQ(sheets.at(1).get("name").asString(), "Datos");
    EXPECT_EQ(sheets.at(2).get("id").asString(), "s3");
    EXPECT_EQ(sheets.at(0).get("cells").size(), 1u);
    EXPECT_EQ(document.get("charts").at(0).dump(-1), R"({"id":"c1","type":"line","title":"T"})");
    // A supplied id wins over the generated one and still comes out first, though the input put it
    // after the title. The chart keeps its place in the count, so the next one is c3, and a
    // non-object input shrinks to its id alone.
    EXPECT_EQ(document.get("charts").at(1).dump(-1), R"({"id":"mio","title":"U"})");
    EXPECT_EQ(document.get("charts").at(2).dump(-1), R"({"id":"c3"})");
    EXPECT_EQ(document.get("activeSheetId").asString(), "s1");
    EXPECT_EQ(document.get("createdAt").asString(), "2024-03-15T10:00:00.000Z");
    EXPECT_EQ(document.get("modifiedAt").asString(), "2024-03-15T10:00:00.000Z");
    EXPECT_EQ(document.get("version").type(), Json::Type::Number);
    EXPECT_EQ(document.get("app").asString(), "lumicel-excel");
    EXPECT_EQ(document.get("locale").asString(), "es-ES");
    EXPECT_EQ(document.get("name").asString(), "Libro1.xlsx");
    EXPECT_EQ(document.get("definedNames").dump(-1), "{}");
}

TEST(WorkbookBuilder, AnEmptyWorkbookGetsHoja1AndTheCurrentTime) {
    WorkbookBuilder workbook({2024, 3, 15});
    const Json document = workbook.toDocumentJson("");
    ASSERT_EQ(document.get("sheets").size(), 1u);
    EXPECT_EQ(document.get("sheets").at(0).get("name").asString(), "Hoja1");
    EXPECT_EQ(document.get("activeSheetId").asString(), "s1");
    const std::string& created = document.get("createdAt").asString();
    // The form 2024-03-15T10:00:00.000Z has 24 characters, so this fixes the millisecond format
    // without knowing the time.
    EXPECT_EQ(created.size(), 24u);
    EXPECT_EQ(created.back(), 'Z');
    EXPECT_EQ(created, document.get("modifiedAt").asString());
}

// One input date with its expected results; longText also labels a failing case.
struct DateCase {
    TemplateDate date;
    double serial;
    double weekStart;
    const char* longText;
};

TEST(WorkbookBuilder, DateHelpers) {
    // Serials let a bad month or day roll over, while the text clamps the month and keeps the day.
    // Month 0 of 2024 counts as December 2023, giving 45265, yet reads "enero"; 31 February 2023
    // counts as 3 March, 44988.
    const DateCase cases[] = {
        {{2024, 3, 15}, 45366, 45362, "15 de marzo de 2024"},
        {{2024, 3, 11}, 45362, 45362, "11 de marzo de 2024"},
        {{2024, 3, 17}, 45368, 45362, "17 de marzo de 2024"},
        // Before 1970 the day count is negative: 1969-12-31 is a Wednesday.
        {{1969, 12, 31}, 25568, 25566, "31 de diciembre de 1969"},
        {{1900, 3, 1}, 61, 58, "1 de marzo de 1900"},
        {{2024, 0, 5}, 45265, 45264, "5 de enero de 2024"},
        {{2024, 13, 5}, 45662, 45656, "5 de diciembre de 2024"},
        {{2023, 2, 31}, 44988, 44984, "31 de febrero de 2023"},
    };
    for (const DateCase& c : cases) {
        WorkbookBuilder workbook(c.date);
        EXPECT_EQ(workbook.dateSerial(), c.serial) << c.longText;
        EXPECT_EQ(workbook.weekStartSerial(), c.weekStart) << c.longText;
        EXPECT_EQ(workbook.longDateText(), c.longText);
    }
}

TEST(WorkbookBuilder, MonthInfo) {
    const MonthInfo february = WorkbookBuilder({2024, 2, 10}).monthInfo();
    EXPECT_EQ(february.daysInMonth, 29);
    // Weekdays count from Monday as 0, so Thursday 1 February 2024 is 3.
    EXPECT_EQ(february.firstWeekday, 3);
    EXPECT_EQ(february.monthName, "febrero");
    EXPECT_EQ(WorkbookBuilder({1900, 2, 1}).monthInfo().daysInMonth, 28);
    EXPECT_EQ(WorkbookBuilder({2000, 2, 1}).monthInfo().daysInMonth, 29);
    const MonthInfo thirteen = WorkbookBuilder({2024, 13, 1}).monthInfo();
    EXPECT_EQ(thirteen.daysInMonth, 31);
    // The name is clamped to December, but the first weekday follows the rollover into January
    // 2025.
    EXPECT_EQ(thirteen.monthName, "diciembre");
    EXPECT_EQ(thirteen.firstWeekday, 2);  // 2025-01-01, a Wednesday
    EXPECT_EQ(WorkbookBuilder({2024, 0, 1}).monthInfo().monthName, "enero");
}

TEST(WorkbookBuilder, SerialDateText) {
    EXPECT_EQ(serialDateText(45366.75), "15/03/2024");
    // Spreadsheet serials include a 29 February 1900 that the real calendar lacks, although
    // monthInfo gives that month 28 days.
    EXPECT_EQ(serialDateText(60), "29/02/1900");
    EXPECT_EQ(serialDateText(0), "31/12/1899");
    // Fractions round down, not towards zero: -0.5 becomes day -1, one before serial 0.
    EXPECT_EQ(serialDateText(-0.5), "30/12/1899");
}

TEST(WorkbookBuilder, DateFromClock) {
    const TemplateDate date = dateFromClock([] { return core::LocalTime{2031, 7, 9, 3, 23, 59, 59}; });
    EXPECT_EQ(date.year, 2031);
    EXPECT_EQ(date.month, 7);
    EXPECT_EQ(date.day, 9);
    const core::LocalTime now = core::localNow();
    // An empty clock falls back to the local time.
    const TemplateDate today = dateFromClock({});
    EXPECT_EQ(today.year, now.year);
}

}  // namespace
}  // namespace lumicel::templates
