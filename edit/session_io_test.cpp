/*
 * Runs the open and save functions on files in a scratch directory. The tests write a small native
 * document, open it through the dispatch and check what the session shows; save tests then read
 * the written file back. Failed calls are checked for their effects too: a failed save still
 * stores the selections, while a failed open into a session announces nothing.
 */
#include "edit/session_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/test_events.h"
#include "io/exchange_formats.h"
#include "io/native_document.h"
#include "io/test_files.h"

namespace lumicel::edit {
namespace {

using Lines = std::vector<std::string>;

// Built to need repair: the active id "s7" names no sheet, the first sheet is hidden, and A2 holds
// a formula with no stored value. Its result 2 * 21 = 42 can therefore only come from the
// recalculation on opening.
const char* const kNativeDocument = R"({"version": 1, "name": "Nativo", "modifiedAt": "2024-01-02T03:04:05+00:00",
  "activeSheetId": "s7",
  "sheets": [
    {"id": "s1", "name": "Hoja1", "state": "hidden", "selections": ["B2:C3"], "activeCell": "C3",
     "cells": {"A1": {"t": "n", "v": 2}, "A2": {"f": "=A1*21"}}},
    {"id": "s2", "name": "Hoja2", "cells": {}}]})";

// Throws on the message alternative, so a test stops with the text instead of reading a missing
// value. The reference points into the argument, which is why callers keep the variant in a named
// variable.
template <typename T>
T& valueOf(std::variant<T, std::string>& result) {
    if (auto* error = std::get_if<std::string>(&result)) throw std::runtime_error("unexpected failure: " + *error);
    return std::get<T>(result);
}

class SessionIoTest : public ::testing::Test {
protected:
    // The table of exchange readers is shared between tests, so a reader one test installs is
    // removed before the next test runs.
    void TearDown() override { io::exchangeFormats() = io::ExchangeFormats{}; }

    std::unique_ptr<Session> open(const std::filesystem::path& path) {
        auto opened = openSession(path, io::OpenOptions{});
        return std::move(valueOf(opened).session);
    }

    io::testsupport::ScratchDir dir;
};

TEST_F(SessionIoTest, OpeningANativeFileRepairsAndRecalculates) {
    const auto path = dir.write("libro.lumicel", kNativeDocument);
    auto opened = openSession(path, io::OpenOptions{});
    io::OpenedSession& result = valueOf(opened);
    EXPECT_EQ(result.format, io::FormatId::Native);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_FALSE(result.needsSaveAs);

    Session& session = *result.session;
    EXPECT_EQ(session.path(), path.string());
    // The unknown active id falls back to the first sheet, hidden or not.
    EXPECT_EQ(session.workbook().activeSheetId, "s1");
    EXPECT_EQ(session.activeSheet().valueAt(2, 1), model::CellValue(42.0));
    EXPECT_FALSE(session.isModified());
    const Selection& selection = session.activeSelection();
    EXPECT_EQ(Session::selectionText(selection), "B2:C3");
    EXPECT_EQ(selection.active(), (CellPosition{3, 3}));
}

TEST_F(SessionIoTest, AWorkbookWithoutSheetsGetsOne) {
    // The installed reader ignores the file and returns a workbook with no sheets, which leaves
    // the session constructor to add Hoja1.
    io::exchangeFormats().readXlsx = [](const std::filesystem::path&, const io::xlsx::XlsxReadOptions&) {
        return io::ImportResult(io::ImportedWorkbook{model::Workbook("Vacío.xlsx"), {"primero", "segundo"}, {}});
    };
    auto opened = openSession(dir.write("vacio.xlsx", "PK\x05\x06"), io::OpenOptions{});
    io::OpenedSession& result = valueOf(opened);
    EXPECT_EQ(result.format, io::FormatId::Xlsx);
    EXPECT_EQ(result.warnings, (Lines{"primero", "segundo"}));
    ASSERT_EQ(result.session->workbook().sheets().size(), 1u);
    EXPECT_EQ(result.session->activeSheet().name, "Hoja1");
    EXPECT_FALSE(result.session->isModified());
}

TEST_F(SessionIoTest, ARelativePathStaysRelative) {
    dir.write("rel.lumicel", kNativeDocument);
    // The working directory belongs to the whole process, so it is put back right after the open
    // and before the expectation, which may throw through valueOf.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.root);
    auto opened = openSession("./rel.lumicel", io::OpenOptions{});
    std::filesystem::current_path(previous);
    EXPECT_EQ(valueOf(opened).session->path(), "./rel.lumicel");
}

TEST_F(SessionIoTest, OpeningFailuresAreTheDispatchMessages) {
    auto missing = openSession(dir.path("falta.lumicel"), io::OpenOptions{});
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing), "No se pudo leer el archivo: " + dir.path("falta.lumicel").string());
}

TEST_F(SessionIoTest, SavingKeepsTheStampPathAndFlag) {
    auto session = open(dir.write("libro.lumicel", kNativeDocument));
    // Row 5, column 4 is D5, the address expected in the file that is read back below.
    session->activeSelection().select(5, 4, {});
    session->markModified();

    io::SaveOptions options;
    const auto target = dir.path("copia.lumicel");
    auto saved = saveSession(*session, target, options);
    EXPECT_EQ(valueOf(saved).format, io::FormatId::Native);
    EXPECT_FALSE(options.native.stampModified);
    EXPECT_TRUE(session->isModified());
    EXPECT_EQ(session->path(), dir.path("libro.lumicel").string());

    // The same bytes twice show that the save writes no fresh time into the document.
    const std::string first = io::testsupport::readBytes(target);
    auto again = saveSession(*session, target, options);
    valueOf(again);
    EXPECT_EQ(io::testsupport::readBytes(target), first);

    auto reread = io::workbookFromText(first);
    const model::Workbook& workbook = valueOf(reread);
    EXPECT_EQ(workbook.modifiedAt, "2024-01-02T03:04:05+00:00");
    EXPECT_EQ(workbook.sheets().front()->activeCell, "D5");
    EXPECT_EQ(workbook.sheets().front()->selections, Lines{"D5"});
}

TEST_F(SessionIoTest, AFailedSaveStillStoresTheSelections) {
    auto session = open(dir.write("libro.lumicel", kNativeDocument));
    session->activeSelection().select(9, 1, {});
    io::SaveOptions options;
    // The parent directory does not exist, so writing fails after storeSelections has already put
    // A9 into the sheet.
    auto saved = saveSession(*session, dir.path("no/existe/libro.lumicel"), options);
    EXPECT_TRUE(std::holds_alternative<std::string>(saved));
    EXPECT_EQ(session->activeSheet().activeCell, "A9");
    EXPECT_EQ(session->activeSheet().selections, Lines{"A9"});
}

TEST_F(SessionIoTest, SaveAsTakesThePathAndClearsTheFlag) {
    auto session = open(dir.write("libro.lumicel", kNativeDocument));
    session->markModified();
    test_support::EventLog log(session->bus(), {"session:path", "session:modified"});
    const auto target = dir.path("nuevo.json");
    auto saved = saveSessionAs(*session, target, io::SaveOptions{});
    EXPECT_EQ(valueOf(saved).format, io::FormatId::Json);
    // The path is announced before the flag, so a listener that reacts to the cleared flag has
    // already heard of the new path.
    EXPECT_EQ(log.lines(), (Lines{"session:path text=" + target.string(), "session:modified value=0"}));
    EXPECT_EQ(session->path(), target.string());

    // A stamped save writes the time of the save.
    auto reread = io::workbookFromText(io::testsupport::readBytes(target));
    EXPECT_NE(valueOf(reread).modifiedAt, "2024-01-02T03:04:05+00:00");

    log.events.clear();
    // A refused format leaves path and flag alone and publishes neither event.
    auto failed = saveSessionAs(*session, dir.path("libro.pdf"), io::SaveOptions{});
    EXPECT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(session->path(), target.string());
}

TEST_F(SessionIoTest, OpeningIntoASessionReplacesItsDocument) {
    Session session;
    // The flag is set before the log subscribes, so the later "session:modified value=0" comes
    // from replacing the document.
    session.markModified();
    test_support::EventLog log(session.bus(), {"workbook:loaded", "session:path", "session:modified"});

    auto failed = openIntoSession(session, dir.path("falta.lumicel"), io::OpenOptions{});
    EXPECT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(session.workbook().name, "Libro1.xlsx");

    const auto path = dir.write("libro.lumicel", kNativeDocument);
    auto opened = openIntoSession(session, path, io::OpenOptions{});
    EXPECT_EQ(valueOf(opened).format, io::FormatId::Native);
    EXPECT_EQ(session.workbook().name, "Nativo");
    EXPECT_EQ(log.lines(), (Lines{"workbook:loaded", "session:path text=" + path.string(), "session:modified value=0"}));
}

}  // namespace
}  // namespace lumicel::edit
