/*
 * Tests the recalc command at two levels. The pure helpers are called directly: the sheet and cell
 * label, the report collected from a session, and the refusal to save in place. The
 * RecalcOfDelimitedText fixture then runs runRecalc as a whole on a scratch file, with the CSV
 * reader in the shared format table replaced for each test and put back afterwards, and checks
 * exit codes, captured output and the bytes left on disk.
 */
#include "cli/recalc_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "edit/session.h"
#include "io/exchange_formats.h"
#include "io/test_files.h"

namespace lumicel::cli {
namespace {

// Sets only the formula; the value stays at its default until an engine computes it, so a test has
// to recalculate before it reads a report.
model::Cell formulaCell(const std::string& formula) {
    model::Cell cell;
    cell.formula = formula;
    return cell;
}

TEST(RecalcErrorLine, QuotesNamesThatNeedIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hoja1", "Hoja1!B3"}, {"Hoja 1", "'Hoja 1'!B3"}, {"2024", "'2024'!B3"},
        {"Ventas", "Ventas!B3"}, {"O'Neil", "'O'Neil'!B3"}, {"Año_1.b", "Año_1.b!B3"},
    };
    for (const auto& [sheet, line] : cases) EXPECT_EQ(recalcErrorLine({sheet, "B3", "", ""}, "B3"), line);
}

// The cells are set out of order on purpose, the second sheet first and its A2 before its C1, so
// the expected list can come only from the collector's own ordering.
TEST(CollectRecalcReport, ListsFormulaErrorsInSheetRowColumnOrder) {
    model::Workbook workbook = model::Workbook::createDefault("Libro.xlsx");
    model::Sheet& first = workbook.sheetAt(0);
    model::Sheet& second = workbook.sheetAt(1);
    second.setCell(2, 1, formulaCell("=1/0"));
    // C1 and C2 refer to each other, which makes both circular and accounts for the expected count
    // of 2.
    second.setCell(1, 3, formulaCell("=C2"));
    second.setCell(2, 3, formulaCell("=C1"));
    // A formula that succeeds: it brings the formula count to 5 but does not appear in the list.
    first.setCell(5, 2, formulaCell("=1+1"));
    // An error without a formula. It is not listed itself, but A3 refers to it and is listed with
    // the same #N/A.
    first.setCell(1, 1, model::Cell::makeError("#N/A", 0));
    first.setCell(3, 1, formulaCell("=A1"));
    // The workbook is moved into the session, so the references to its sheets must not be used
    // after this line.
    edit::Session session(std::move(workbook), "");
    session.engine().recalculateAll();

    const RecalcReport report = collectRecalcReport(session.workbook(), session.engine());
    EXPECT_EQ(report.formulas, 5u);
    EXPECT_EQ(report.circular, 2u);
    std::vector<std::string> listed;
    for (const RecalcError& error : report.errors) {
        listed.push_back(recalcErrorLine(error, error.cell) + " " + error.value + " " + error.formula);
    }
    // The literal is split after \xA1 because a hex escape takes in every hex digit that follows,
    // and the C of CIRCULAR would be read as one. The two bytes are the UTF-8 form of the inverted
    // exclamation mark.
    EXPECT_EQ(listed, (std::vector<std::string>{"Hoja1!A3 #N/A =A1", "Hoja2!C1 #\xC2\xA1" "CIRCULAR! =C2",
                                                "Hoja2!A2 #DIV/0! =1/0", "Hoja2!C2 #\xC2\xA1" "CIRCULAR! =C1"}));
}

TEST(CollectRecalcReport, AWorkbookWithoutFormulasHasNothingToReport) {
    edit::Session session;
    const RecalcReport report = collectRecalcReport(session.workbook(), session.engine());
    EXPECT_EQ(report.formulas, 0u);
    EXPECT_TRUE(report.errors.empty());
}

// The table covers both reasons to refuse: a format flagged needsSaveAs, and a path whose format
// is not the one that was read. "libro.JSON" shows that the case of the extension does not matter.
TEST(InPlaceSaveRefusal, OnlyWholeWorkbookFormatsAreSavedOverTheirInput) {
    struct Case {
        io::FormatId read;
        bool needsSaveAs;
        bool incomplete;
        std::string format;
        std::string path;
        bool refused;
    };
    const std::vector<Case> cases = {
        {io::FormatId::Native, false, false, ".lumicel", "libro.lumicel", false},
        {io::FormatId::Json, false, false, ".json", "libro.JSON", false},
        {io::FormatId::Xlsx, false, false, ".xlsx", "libro.xlsx", false},
        {io::FormatId::Csv, true, false, ".csv", "datos.csv", true},
        {io::FormatId::Tsv, true, false, ".tsv", "datos.tsv", true},
        {io::FormatId::Xml, true, false, ".xml", "datos.xml", true},
        {io::FormatId::Xlsx, false, false, ".xlsx", "paquete.json", true},
        {io::FormatId::Native, false, false, ".lumicel", "sin_extension", true},
        // What reading it lost is the loss check's to refuse.
        {io::FormatId::Xlsx, false, true, ".xlsx", "libro.xlsx", false},
    };
    for (const Case& c : cases) {
        // Only plain fields are filled in and no session is opened, since the refusal depends on
        // the flag, the format and the path alone.
        OpenedInput input;
        input.formatId = c.read;
        input.needsSaveAs = c.needsSaveAs;
        input.incomplete = c.incomplete;
        input.format = c.format;
        const auto refusal = inPlaceSaveRefusal(input, c.path);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.path;
        if (refusal) {
            // Whichever reason applies, the message has to offer both ways out and stay on a
            // single line.
            EXPECT_NE(refusal->find("--out"), std::string::npos) << *refusal;
            EXPECT_NE(refusal->find("--dry-run"), std::string::npos) << *refusal;
            EXPECT_EQ(refusal->find('\n'), std::string::npos) << *refusal;
        }
    }
}

// A stand-in CSV reader, so the refusal is seen through the whole command.
class RecalcOfDelimitedText : public testing::Test {
protected:
    void SetUp() override {
        // The format table is shared by the whole process, so the reader is saved here and
        // restored in TearDown; otherwise the replacement would leak into later tests.
        saved = io::exchangeFormats().readCsvFile;
        // The replacement ignores the path and returns a workbook with a single number in A1, so
        // what the command computes does not depend on the bytes of the file.
        io::exchangeFormats().readCsvFile = [](const std::filesystem::path&, const io::DataImportLimits&) {
            model::Workbook workbook = model::Workbook::createDefault("datos.csv");
            workbook.sheetAt(0).setCell(1, 1, model::Cell::makeNumber(1, 0));
            return io::ImportResult(io::ImportedWorkbook{std::move(workbook), {}, {}});
        };
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the test body runs.
        std::ofstream(directory / "datos.csv", std::ios::binary) << "1\n";
    }
    void TearDown() override {
        io::exchangeFormats().readCsvFile = saved;
    }

    int recalc(std::vector<std::string> words) { return runRecalc(words.data(), words.size()); }
    std::string csvText() const {
        std::ifstream in(directory / "datos.csv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must be declared before directory, which binds to its root: members are initialised in
    // declaration order.
    io::testsupport::ScratchDir scratch;
    const std::filesystem::path& directory = scratch.root;
    std::function<io::ImportResult(const std::filesystem::path&, const io::DataImportLimits&)> saved;
};

TEST_F(RecalcOfDelimitedText, RefusesToSaveOverTheInput) {
    const std::string csv = (directory / "datos.csv").string();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Exit code 2 comes from the in-place refusal; the loss check, which runs earlier, would have
    // given 1.
    EXPECT_EQ(recalc({csv}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: refusing to overwrite '" + csv +
                  "': a .csv file does not hold a whole workbook; use --out FILE or --dry-run\n");
    // The refusal must come before any write, so the input still holds its original bytes.
    EXPECT_EQ(csvText(), "1\n");
}

TEST_F(RecalcOfDelimitedText, SavesElsewhereOrNowhereWhenAsked) {
    const std::string csv = (directory / "datos.csv").string();
    const std::string out = (directory / "datos.lumicel").string();
    // One capture spans both runs, so the expected text is two summaries in a row, and only the
    // second is followed by a "saved" line. Both count 0 formulas because the replaced reader
    // supplies just a number.
    testing::internal::CaptureStdout();
    EXPECT_EQ(recalc({csv, "--dry-run"}), 0);
    EXPECT_EQ(recalc({csv, "--out", out}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "recalculated 0 formulas: 0 with errors, 0 circular\n"
              "recalculated 0 formulas: 0 with errors, 0 circular\nsaved " + out + "\n");
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(csvText(), "1\n");
}

}  // namespace
}  // namespace lumicel::cli
