/*
 * Exercises the chart commands mostly through a real command history, checking the stored Json,
 * the undo label and the events on the workbook's bus. The fixture ties a workbook, a history and
 * an event log together; tests fill the chart array from Json text, run commands and compare dumps
 * or id lists. Two tests also call execute and undo directly, to undo out of order or to run
 * without a workbook.
 */
#include "edit/chart_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "edit/command_history.h"
#include "edit/test_events.h"

namespace lumicel::edit {
namespace {

using core::Json;
using Lines = std::vector<std::string>;

Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

class ChartCommandsTest : public ::testing::Test {
protected:
    // The history holds the workbook's address and the log listens on its bus, so the workbook has
    // to be declared, and thus constructed, before both.
    ChartCommandsTest()
        : workbook(model::Workbook::createDefault("Libro")),
          history(CommandContext{&workbook, nullptr}, 100),
          log(*workbook.bus, {"sheet:changed", "charts:changed"}) {}

    void setCharts(std::string_view text) { workbook.charts = parse(text); }
    std::string charts() const { return workbook.charts.dump(-1); }
    // Each id is followed by a space, so an expected list ends in one too, as in "c1 c2 ".
    std::string ids() const {
        std::string out;
        for (const Json& record : workbook.charts.asArray()) out += stringMember(record, "id") + " ";
        return out;
    }
    // Dumped as Json, so a string comes back with its quotes; "<missing>" means the chart itself
    // was not found.
    std::string member(std::string_view id, std::string_view key) const {
        const Json* chart = findChart(workbook.charts, id);
        return chart ? chart->get(key).dump(-1) : "<missing>";
    }

    model::Workbook workbook;
    CommandHistory history;
    test_support::EventLog log;
};

// The log shows one sheet event each for execute, undo and redo, with the sheet id that
// normalising filled in from the active sheet.
TEST_F(ChartCommandsTest, AddingNormalisesOnceSoRedoInsertsTheSameRecord) {
    auto command = addChart(Json(Json::Type::Object));
    EXPECT_EQ(command->label(), "Insertar gráfico");
    history.execute(std::move(command));
    const std::string inserted = charts();
    EXPECT_EQ(inserted, R"([{"id":"c1","sheetId":"s1","type":"column","range":"","pos":{"x":400,"y":150,"w":480,)"
                        R"("h":300},"title":"","switchRC":false}])");
    history.undo();
    EXPECT_EQ(charts(), "[]");
    history.redo();
    EXPECT_EQ(charts(), inserted);
    EXPECT_EQ(log.lines(), (Lines{"sheet:changed sheet=s1", "sheet:changed sheet=s1", "sheet:changed sheet=s1"}));
}

// The second add finds c5 taken and gets one more than the largest number, c6. Undo removes by id,
// so c5 stays.
TEST_F(ChartCommandsTest, TwoAddsOfTheSameIdGetDistinctIds) {
    history.execute(addChart(parse(R"({"id":"c5","sheetId":"s2"})")));
    history.execute(addChart(parse(R"({"id":"c5","sheetId":"s2"})")));
    EXPECT_EQ(ids(), "c5 c6 ");
    history.undo();
    EXPECT_EQ(ids(), "c5 ");
}

// Normalising sees no records in the string and picks c1; only then is the value replaced by an
// array.
TEST_F(ChartCommandsTest, AddingTurnsAChartsValueThatIsNoArrayIntoOne) {
    workbook.charts = Json("roto");
    history.execute(addChart(Json(Json::Type::Object)));
    EXPECT_EQ(ids(), "c1 ");
}

// Removing the first of three shows that undo inserts at the saved index 0 and does not append.
// Both events name the sheet of the removed record.
TEST_F(ChartCommandsTest, RemovingAndUndoingPutsTheRecordBackInPlace) {
    setCharts(R"([{"id":"c1","sheetId":"s1"},{"id":"c2","sheetId":"s2"},{"id":"c3","sheetId":"s3"}])");
    auto command = removeChart("c1");
    EXPECT_EQ(command->label(), "Eliminar gráfico");
    history.execute(std::move(command));
    EXPECT_EQ(ids(), "c2 c3 ");
    history.undo();
    EXPECT_EQ(ids(), "c1 c2 c3 ");
    EXPECT_EQ(log.lines(), (Lines{"sheet:changed sheet=s1", "sheet:changed sheet=s1"}));
}

// Undoes the commands out of order, which the history would not do. c3 was saved at index 2, but
// after c1 goes too only c2 is left, so the index is clamped to 1 and c3 lands after c2.
TEST_F(ChartCommandsTest, AnUndoneRemovalGoesToTheEndWhenFewerRecordsRemain) {
    setCharts(R"([{"id":"c1"},{"id":"c2"},{"id":"c3"}])");
    CommandContext context{&workbook, nullptr};
    auto removeLast = removeChart("c3");
    removeLast->execute(context);
    auto removeFirst = removeChart("c1");
    removeFirst->execute(context);
    removeLast->undo(context);
    EXPECT_EQ(ids(), "c2 c3 ");
}

// A command that throws in execute is not recorded, so there is no undo label, and no event is
// sent.
TEST_F(ChartCommandsTest, RemovingAnUnknownIdFailsWithoutChanges) {
    setCharts(R"([{"id":"c1"}])");
    try {
        history.execute(removeChart("c9"));
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "No existe el gráfico con id \"c9\"");
    }
    EXPECT_EQ(ids(), "c1 ");
    EXPECT_EQ(history.undoLabel(), std::nullopt);
    EXPECT_TRUE(log.events.empty());
}

// -10 is clamped to 0 and 20.6 rounds to 21, while the size and the extra z member stay. c2 has no
// position, so it gets the default size of 480 by 300. The events carry no sheet because the
// records have no sheetId.
TEST_F(ChartCommandsTest, MovingSanitisesTheCornerAndKeepsTheSize) {
    setCharts(R"([{"id":"c1","pos":{"x":10,"y":10,"w":300,"h":200,"z":1}},{"id":"c2"}])");
    history.execute(moveChart("c1", -10, 20.6));
    EXPECT_EQ(member("c1", "pos"), R"({"x":0,"y":21,"w":300,"h":200,"z":1})");
    history.execute(moveChart("c2", 5, 6));
    EXPECT_EQ(member("c2", "pos"), R"({"x":5,"y":6,"w":480,"h":300})");
    EXPECT_EQ(history.undoLabel(), "Mover gráfico");
    EXPECT_EQ(log.lines(), (Lines{"charts:changed", "charts:changed"}));
}

// 5.5 rounds up to 6, and 50 by 40 grows to the minimum of 120 by 80. Existing members keep their
// places, so h and z come before the newly added x, y and w.
TEST_F(ChartCommandsTest, ResizingStoresTheSanitisedPosition) {
    setCharts(R"([{"id":"c1","sheetId":"s2","pos":{"h":1,"z":1}}])");
    auto command = resizeChart("c1", ChartPos{5.5, 5.5, 50, 40});
    EXPECT_EQ(command->label(), "Cambiar tamaño del gráfico");
    history.execute(std::move(command));
    EXPECT_EQ(member("c1", "pos"), R"({"h":80,"z":1,"x":6,"y":6,"w":120})");
    EXPECT_EQ(log.lines(), Lines{"charts:changed sheet=s2"});
}

// The bad name throws from the factory itself, before there is a command to execute.
TEST_F(ChartCommandsTest, SettingTheType) {
    setCharts(R"([{"id":"c1","type":"column"}])");
    try {
        setChartType("c1", "radar");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Tipo de gráfico no válido: radar");
    }
    auto command = setChartType("c1", "pie");
    EXPECT_EQ(command->label(), "Cambiar tipo de gráfico");
    history.execute(std::move(command));
    EXPECT_EQ(member("c1", "type"), R"("pie")");
}

// The Number 1 is not a Bool and so reads as false, which is why the first toggle gives true.
TEST_F(ChartCommandsTest, TogglingRowsAndColumns) {
    setCharts(R"([{"id":"c1","switchRC":1}])");
    auto command = toggleChartSwitchRC("c1");
    EXPECT_EQ(command->label(), "Alternar fila/columna");
    history.execute(std::move(command));
    EXPECT_EQ(member("c1", "switchRC"), "true");
    history.execute(toggleChartSwitchRC("c1"));
    EXPECT_EQ(member("c1", "switchRC"), "false");
}

// Undo puts back the whole saved record, not just the type, so the title changed outside the
// history is lost as well. Redo then applies the type to the restored record.
TEST_F(ChartCommandsTest, UndoingAnEditRestoresTheWholeRecord) {
    const std::string original = R"([{"id":"c1","title":"A","type":"bar","pos":{"x":1}},{"id":"c2"}])";
    setCharts(original);
    history.execute(setChartType("c1", "line"));
    workbook.charts.makeArray()[0].set("title", Json("cambiado fuera"));
    history.undo();
    EXPECT_EQ(charts(), original);
    EXPECT_EQ(log.lines(), (Lines{"charts:changed", "charts:changed"}));
    history.redo();
    EXPECT_EQ(member("c1", "type"), R"("line")");
}

// Undo looks the chart up by id and throws when it is gone; the history still offers the command
// afterwards, as its label shows.
TEST_F(ChartCommandsTest, UndoingAnEditOfAVanishedChartFails) {
    setCharts(R"([{"id":"c1"}])");
    history.execute(moveChart("c1", 1, 1));
    workbook.charts = Json(Json::Type::Array);
    EXPECT_THROW(history.undo(), std::invalid_argument);
    EXPECT_EQ(history.undoLabel(), "Mover gráfico");
}

// The message is compared because std::invalid_argument also derives from std::logic_error, so the
// type alone would not tell a missing workbook from an unknown chart.
TEST(ChartCommandsWithoutWorkbook, EveryRunFailsWithTheLogicError) {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(addChart(Json(Json::Type::Object)));
    commands.push_back(removeChart("c1"));
    commands.push_back(moveChart("c1", 0, 0));
    CommandContext context;
    for (const auto& command : commands) {
        for (const bool runUndo : {false, true}) {
            try {
                runUndo ? command->undo(context) : command->execute(context);
                FAIL() << command->label();
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "Chart command executed without a workbook in the context");
            }
        }
    }
    CommandHistory history(CommandContext{}, 100);
    EXPECT_THROW(history.execute(addChart(Json(Json::Type::Object))), std::logic_error);
    EXPECT_EQ(history.undoLabel(), std::nullopt);
}

}  // namespace
}  // namespace lumicel::edit
