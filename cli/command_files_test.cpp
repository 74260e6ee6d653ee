/*
 * Checks the file helpers against real files in a scratch directory and against captured standard
 * output. The refusal tests fill OpenedInput by hand, so they need no reader and the files they
 * name hold a single byte. The OpenInput fixture goes through the real opening and saving code
 * instead.
 */
#include "cli/command_files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/test_files.h"

namespace lumicel::cli {
namespace {

TEST(LowerExtension, LowersTheLastExtension) {
    // Only the last dot of the file name counts: a trailing dot is itself the extension, a leading
    // dot starts a hidden name without one, and a dot in a directory is ignored.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Libro.XLSX", ".xlsx"}, {"datos.tar.GZ", ".gz"}, {"fin.", "."},      {"sin", ""},
        {".oculto", ""},         {"dir.d/x", ""},         {"a/B.Json", ".json"},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(lowerExtension(name), extension) << name;
}

TEST(PrintJson, WritesIndentedTextAndANewline) {
    // Both values are printed within one capture, so the comparison also proves that each ends
    // with exactly one newline. An empty object stays on one line as {}.
    testing::internal::CaptureStdout();
    printJson(core::Json(core::Json::Type::Object), stdout);
    core::Json value(core::Json::Type::Object);
    value.set("a", core::Json(1));
    printJson(value, stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{}\n{\n  \"a\": 1\n}\n");
}

TEST(LossySelfSaveRefusal, RefusesOnlyALossyInputSavedOverItself) {
    io::testsupport::ScratchDir scratch;
    const std::string file = scratch.write("libro.xlsx", "x").string();
    const std::string other = scratch.write("otro.xlsx", "x").string();
    OpenedInput lossless;
    // A renamed sheet is a warning but not a loss, so this input may be saved over itself.
    lossless.warnings = {"La hoja \"A\" se importa con el nombre \"A2\""};
    OpenedInput dropped;
    dropped.warnings = {"Gráficos descartados", "La hoja \"A\" se importa con el nombre \"A2\"", "Macros VBA descartadas"};
    dropped.losses = {"Gráficos descartados", "Macros VBA descartadas"};
    OpenedInput partlyRead;
    partlyRead.incomplete = true;
    const std::string why = "refusing to overwrite '" + file +
                            "', the input itself: it would lose what reading it dropped or approximated; elsewhere";
    EXPECT_EQ(lossySelfSaveRefusal(dropped, file, file, "elsewhere"),
              why + "\n  Gráficos descartados\n  Macros VBA descartadas");
    // With no recorded losses, the refusal is its first line alone.
    EXPECT_EQ(lossySelfSaveRefusal(partlyRead, file, file, "elsewhere"), why);
    EXPECT_EQ(lossySelfSaveRefusal(lossless, file, file, "elsewhere"), std::nullopt);
    EXPECT_EQ(lossySelfSaveRefusal(dropped, file, other, "elsewhere"), std::nullopt);
    // This output does not exist yet, so it cannot be the input and the save is allowed.
    EXPECT_EQ(lossySelfSaveRefusal(dropped, file, scratch.path("nuevo.xlsx").string(), "elsewhere"), std::nullopt);
}

// The readers record which warnings tell of a loss: the words of a warning decide nothing.
TEST(LossySelfSaveRefusal, ReadsTheRecordedLossesNotTheWords) {
    io::testsupport::ScratchDir scratch;
    const std::string file = scratch.write("libro.xlsx", "x").string();
    OpenedInput wordy;
    // The text says "descartada", yet losses stays empty, so no refusal may follow.
    wordy.warnings = {"Una nota descartada por el usuario"};
    EXPECT_EQ(lossySelfSaveRefusal(wordy, file, file, "elsewhere"), std::nullopt);
    OpenedInput plain;
    plain.warnings = {"Una tabla de Excel no se pudo leer y se importa como rango plano", "aviso"};
    // Only the recorded loss may appear in the refusal; "aviso" must not.
    plain.losses = {"Una tabla de Excel no se pudo leer y se importa como rango plano"};
    EXPECT_EQ(lossySelfSaveRefusal(plain, file, file, "elsewhere"),
              "refusing to overwrite '" + file +
                  "', the input itself: it would lose what reading it dropped or approximated; elsewhere"
                  "\n  Una tabla de Excel no se pudo leer y se importa como rango plano");
}

// Gives each test its own scratch directory and a way to put a named file in it.
class OpenInput : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = directory / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test opens it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    io::testsupport::ScratchDir scratch;
    // Bound to a member of scratch, so it must stay declared after it: members are initialized in
    // declaration order.
    const std::filesystem::path& directory = scratch.root;
};

TEST_F(OpenInput, NamesMissingAndNonRegularPathsAsTyped) {
    const std::string missing = (directory / "nada.lumicel").string();
    EXPECT_EQ(std::get<std::string>(openInput(missing)), "file not found: " + missing);
    // The directory exists, which sets this case apart from the missing path above.
    EXPECT_EQ(std::get<std::string>(openInput(directory.string())), "not a file: " + directory.string());
}

TEST_F(OpenInput, OpensThroughLinksAndReportsTheFormatRead) {
    const std::string file =
        write("libro.json", R"({"version":1,"sheets":[{"id":"s1","name":"Datos","cells":{}}]})");
    const std::filesystem::path link = directory / "enlace.json";
    std::filesystem::create_symlink(file, link);
    auto opened = openInput(link.string());
    // The streamed message is evaluated only when the assertion fails, and then the variant holds
    // the string, so the get does not throw.
    ASSERT_TRUE(std::holds_alternative<OpenedInput>(opened)) << std::get<std::string>(opened);
    const OpenedInput& input = std::get<OpenedInput>(opened);
    EXPECT_EQ(input.format, ".json");
    EXPECT_EQ(input.formatId, io::FormatId::Json);
    EXPECT_FALSE(input.needsSaveAs);
    EXPECT_EQ(input.session->workbook().sheets().front()->name, "Datos");
}

TEST_F(OpenInput, SaveRefusesAnUnknownExtension) {
    edit::Session session;
    const auto failure = saveWorkbook(session, (directory / "x.doc").string());
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->empty());
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(directory / "x.doc"));
}

}  // namespace
}  // namespace lumicel::cli
