// A workbook whose formulas this library cannot evaluate, through the
// commands: each such cell keeps the value its file stored, and so do the
// files written from it.

#include <filesystem>
#include <fstream>
#include <string>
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

// Cached values as Excel writes them; B1 and B3 are evaluated here, over
// stale values, B1 from the kept A1.
const std::string kSheet = xlsx::rowsXml(
    R"(<row r="1"><c r="A1"><f>FOO(1)</f><v>3.75</v></c><c r="B1"><f>A1*2</f><v>0</v></c>)"
    R"(<c r="C1" t="str"><f>MIA("a")</f><v>texto</v></c><c r="D1" t="b"><f>MIA(TRUE)</f><v>1</v></c>)"
    R"(<c r="E1" t="e"><f>MIA(1)</f><v>#N/A</v></c></row>)"
    R"(<row r="2"><c r="A2"><f>SUM(tblIngresos[Importe])</f><v>120</v></c><c r="B2"><f>[1]Hoja1!A1*2</f><v>8</v></c>)"
    R"(<c r="C2"><f>SUM(Ene:Mar!B2)</f><v>6</v></c><c r="D2"><f t="array" ref="D2">SUM(A1:B1*2)</f><v>11</v></c></row>)"
    R"(<row r="3"><c r="B3"><f>1+1</f><v>9</v></c></row>)");

const std::string kKept = ": la fórmula se conserva con el valor guardado en el archivo\n";
const std::string kWarnings = "warning: Función desconocida \"FOO\"" + kKept +
                              "warning: Función desconocida \"MIA\" (3 fórmulas)" + kKept +
                              "warning: Referencia a una tabla no admitida" + kKept +
                              "warning: Referencia a otro libro no admitida" + kKept +
                              "warning: Referencia a varias hojas no admitida" + kKept +
                              "warning: Fórmula de matriz no admitida" + kKept;
const std::string kCsv = "\xEF\xBB\xBF" "3,75;7,5;texto;VERDADERO;#N/A\r\n120;8;6;11;\r\n;2;;;\r\n";
const std::string kAsValues = "warning: Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas\n";

struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
};

class KeptValues : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(directory / "kept.xlsx", std::ios::binary) << xlsx::package(xlsx::workbookParts({{"F", kSheet}}));
    }
    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Outcome result = runProgram(directory, c.args);
            EXPECT_EQ(result.out, c.out) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(result.code, c.code) << c.args[0] << " " << c.args[1];
        }
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(KeptValues, RecalcCountsThemApartFromErrorsAndStrictAcceptsThem) {
    const std::string json = "{\n  \"file\": \"kept.xlsx\",\n  \"output\": null,\n  \"formulas\": 2,\n  \"errors\": 0,\n"
                             "  \"kept\": 8,\n  \"circular\": 0,\n  \"cells\": []\n}\n";
    expectAll({
        {{"recalc", "kept.xlsx", "--dry-run", "--json", "--strict"}, json, kWarnings, 0},
        {{"recalc", "kept.xlsx", "--out", "kept.lumicel"},
         "recalculated 2 formulas: 0 with errors, 0 circular; 8 not recalculated, kept with the value stored in the "
         "file\nsaved kept.lumicel\n",
         kWarnings, 0},
        // Read back, the formulas still cannot be evaluated: the values stay.
        {{"recalc", "kept.lumicel", "--dry-run", "--json"},
         "{\n  \"file\": \"kept.lumicel\",\n  \"output\": null,\n  \"formulas\": 2,\n  \"errors\": 0,\n"
         "  \"kept\": 8,\n  \"circular\": 0,\n  \"cells\": []\n}\n",
         "", 0},
    });
}

TEST_F(KeptValues, ConvertWritesTheStoredValuesInEveryFormat) {
    expectAll({
        {{"convert", "kept.xlsx", "kept.csv"}, "kept.xlsx -> kept.csv\n", kWarnings + kAsValues, 0},
        {{"convert", "kept.xlsx", "kept.lumicel"}, "kept.xlsx -> kept.lumicel\n", kWarnings, 0},
        {{"convert", "kept.lumicel", "native.csv"}, "kept.lumicel -> native.csv\n", kAsValues, 0},
        {{"convert", "kept.lumicel", "back.xlsx"}, "kept.lumicel -> back.xlsx\n", "", 0},
        {{"convert", "back.xlsx", "back.csv"}, "back.xlsx -> back.csv\n", kWarnings + kAsValues, 0},
        {{"eval", "back.xlsx", "F!A1", "F!D2", "=FORMULATEXTO(F!D2)", "=FORMULATEXTO(F!A2)"},
         "3,75\n11\n{=SUMA(A1:B1*2)}\n=SUMA(tblIngresos[Importe])\n", "", 0},
    });
    for (const char* file : {"kept.csv", "native.csv", "back.csv"}) EXPECT_EQ(readFile(directory / file), kCsv) << file;
}

TEST_F(KeptValues, AFormulaTypedOnTheCommandLineIsEvaluated) {
    expectAll({{{"eval", "=FOOBAR(1)"}, "#NAME?\n", "", 0}});
}

}  // namespace
