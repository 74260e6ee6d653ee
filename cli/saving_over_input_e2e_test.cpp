// Saving over the input, through the commands: a file whose reading dropped
// something is never replaced by what is left of it, a lossless one still is,
// and outputs reached through links or pipes land where they point.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "io/xlsx/xlsx_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace xlsx = lumicel::io::xlsx::testsupport;

using lumicel::cli::testsupport::Outcome;
using lumicel::cli::testsupport::readFile;
using lumicel::cli::testsupport::runProgram;

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "testdata";
const std::string kDropped = "Gr\xC3\xA1" "ficos descartados (no soportados en la importaci\xC3\xB3n v1)";

struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
};

class SavingOverTheInput : public testing::Test {
protected:
    void SetUp() override {
        auto parts = xlsx::workbookParts(
            {{"Datos", xlsx::rowsXml(R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1"><f>A1*2</f><v>14</v></c></row>)")}});
        parts.emplace_back("xl/charts/chart1.xml", "<c:chartSpace/>");
        std::ofstream(directory / "chart.xlsx", std::ios::binary) << xlsx::package(parts);
        fs::copy_file(kFixtures / "plain.lumicel", directory / "plain.lumicel");
        std::ofstream(directory / "datos.csv", std::ios::binary) << "a;b\r\n1;2\r\n";
    }

    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Outcome result = runProgram(directory, c.args);
            std::string words;
            for (const std::string& arg : c.args) words += "[" + arg + "]";
            EXPECT_EQ(result.out, c.out) << words;
            EXPECT_EQ(result.err, c.err) << words;
            EXPECT_EQ(result.code, c.code) << words;
        }
    }

    // The files of a folder, without the captured output of the runs.
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != ".stdout" && name != ".stderr") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(SavingOverTheInput, ADroppedPartKeepsTheInputAsItWas) {
    fs::create_symlink("chart.xlsx", directory / "enlace.xlsx");
    fs::create_hard_link(directory / "chart.xlsx", directory / "duro.xlsx");
    const std::string before = readFile(directory / "chart.xlsx");
    const std::vector<std::string> namesBefore = namesIn(directory);
    const std::string warning = "warning: " + kDropped + "\n";
    const auto refusal = [&](const std::string& output, const std::string& remedy) {
        return warning + "error: refusing to overwrite '" + output +
               "', the input itself: it would lose what reading it dropped or approximated; " + remedy + "\n  " +
               kDropped + "\n";
    };
    const std::string convertRemedy = "choose another output file";
    const std::string recalcRemedy = "save the result elsewhere with --out FILE";
    expectAll({
        {{"convert", "chart.xlsx", "chart.xlsx"}, "", refusal("chart.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "./chart.xlsx"}, "", refusal("./chart.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "enlace.xlsx"}, "", refusal("enlace.xlsx", convertRemedy), 1},
        {{"convert", "enlace.xlsx", "duro.xlsx"}, "", refusal("duro.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "chart.xlsx", "--now", "2024-05-01"}, "", refusal("chart.xlsx", convertRemedy), 1},
        {{"recalc", "chart.xlsx"}, "", refusal("chart.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--strict", "--json"}, "", refusal("chart.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--out", "enlace.xlsx"}, "", refusal("enlace.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--dry-run"}, "recalculated 1 formulas: 0 with errors, 0 circular\n", warning, 0},
    });
    EXPECT_EQ(readFile(directory / "chart.xlsx"), before);
    EXPECT_EQ(namesIn(directory), namesBefore);
    EXPECT_TRUE(fs::is_symlink(directory / "enlace.xlsx"));
    EXPECT_EQ(fs::hard_link_count(directory / "chart.xlsx"), 2u);
}

TEST_F(SavingOverTheInput, ALosslessInputIsStillSavedOverItself) {
    expectAll({
        {{"recalc", "chart.xlsx", "--out", "copia.xlsx"},
         "recalculated 1 formulas: 0 with errors, 0 circular\nsaved copia.xlsx\n", "warning: " + kDropped + "\n", 0},
        {{"recalc", "copia.xlsx"}, "recalculated 1 formulas: 0 with errors, 0 circular\nsaved copia.xlsx\n", "", 0},
        {{"convert", "copia.xlsx", "copia.xlsx", "--now", "2024-05-01"}, "copia.xlsx -> copia.xlsx\n", "", 0},
        {{"eval", "copia.xlsx", "Datos!B1"}, "14\n", "", 0},
        {{"recalc", "plain.lumicel"}, "recalculated 1 formulas: 0 with errors, 0 circular\nsaved plain.lumicel\n", "", 0},
        {{"convert", "plain.lumicel", "./plain.lumicel"}, "plain.lumicel -> ./plain.lumicel\n", "", 0},
        {{"convert", "datos.csv", "datos.csv"}, "datos.csv -> datos.csv\n", "", 0},
        {{"eval", "plain.lumicel", "A2"}, "2\n", "", 0},
        {{"eval", "datos.csv", "B2"}, "2\n", "", 0},
    });
}

TEST_F(SavingOverTheInput, LinkedAndPipedOutputsLandWhereTheyPoint) {
    fs::create_directory(directory / "otra");
    std::ofstream(directory / "otra" / "datos.csv") << "viejo";
    ASSERT_EQ(chmod((directory / "otra" / "datos.csv").c_str(), 0640), 0);
    fs::create_symlink("otra/datos.csv", directory / "enlace.csv");
    ASSERT_EQ(mkfifo((directory / "tubo.csv").c_str(), 0644), 0);

    std::string piped;
    std::thread reader([&] { piped = readFile(directory / "tubo.csv"); });
    const std::string asValues =
        "warning: Las f\xC3\xB3rmulas se exportan como valores: un archivo CSV no guarda f\xC3\xB3rmulas\n";
    expectAll({
        {{"convert", "plain.lumicel", "normal.csv"}, "plain.lumicel -> normal.csv\n", asValues, 0},
        {{"convert", "plain.lumicel", "enlace.csv"}, "plain.lumicel -> enlace.csv\n", asValues, 0},
        {{"convert", "plain.lumicel", "tubo.csv"}, "plain.lumicel -> tubo.csv\n", asValues, 0},
    });
    // A run that never opened the pipe leaves the reader waiting: an empty write end releases it.
    const int release = open((directory / "tubo.csv").c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) close(release);
    reader.join();
    const std::string csv = readFile(directory / "normal.csv");
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(readFile(directory / "otra" / "datos.csv"), csv);
    EXPECT_EQ(piped, csv);
    EXPECT_TRUE(fs::is_symlink(directory / "enlace.csv"));
    EXPECT_TRUE(fs::is_fifo(directory / "tubo.csv"));
    EXPECT_EQ(fs::status(directory / "otra" / "datos.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(directory / "otra"), std::vector<std::string>{"datos.csv"});
}

}  // namespace
