// Delimited files as users meet them, through `info` and `eval`: a bank's
// export with a title and a footer, tables under a title or above a footer,
// blank lines, a column of decimal commas, and the files `convert` writes.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"

namespace {

using lumicel::cli::testsupport::runProgram;

// One file and what the program must say about it; values holds one line per entry of cells, an
// empty line for an empty cell.
struct Case {
    std::string name;
    std::string text;
    std::string used;  // the used range `info` reports
    std::vector<std::string> cells;
    std::string values;  // what `eval` prints for the cells
};

class DelimitedFiles : public testing::Test {
protected:
    // Runs the program twice on a file already in the scratch directory: info must report the used
    // range, then eval must print the cells with nothing on stderr. The text field is not read
    // here.
    void expectRead(const Case& c) {
        const auto info = runProgram(scratch.root, {"info", c.name});
        EXPECT_EQ(info.code, 0) << c.name << "\n" << info.err;
        // The blank after the range keeps A1:C1 from matching a report of A1:C10.
        EXPECT_NE(info.out.find("used " + c.used + " "), std::string::npos) << c.name << "\n" << info.out;
        std::vector<std::string> args = {"eval", c.name};
        args.insert(args.end(), c.cells.begin(), c.cells.end());
        const auto eval = runProgram(scratch.root, args);
        EXPECT_EQ(eval.out, c.values) << c.name;
        EXPECT_EQ(eval.err, "") << c.name;
    }

    // The fixture is built anew for each test, so each has its own scratch object.
    lumicel::io::testsupport::ScratchDir scratch;
};

TEST_F(DelimitedFiles, TitlesFootersAndBlankLinesKeepTheColumns) {
    // The sums show that figures arrive as numbers: in banco.csv -45,90 + 2345,67 gives 2299,77.
    // In blanco.csv the blank line keeps its row, so 1;2 lands in row 3 and B3 is 2. In
    // importes.csv the empty B2 shows that the comma in 1,5 was read as a decimal comma and not as
    // a separator.
    const Case cases[] = {
        {"banco.csv",
         "Extracto;;\nFecha;Concepto;Importe\n01/02/2024;Luz;-45,90\n02/02/2024;Nómina;2345,67\nTotal movimientos: 2\n",
         "A1:C5", {"B3", "C3", "A5", "=SUMA(C:C)"}, "Luz\n-45,9\nTotal movimientos: 2\n2299,77\n"},
        {"ventas.csv", "Sales report\nname,qty,price\napple,3,1.5\npear,4,2.25\n", "A1:C4", {"A1", "C3", "=SUMA(B:B)"},
         "Sales report\n1,5\n7\n"},
        {"pie.tsv", "a\tb\tc\n1\t2\t3\n4\t5\t6\nFin del informe\n", "A1:C4", {"C3", "A4", "=SUMA(A1:C3)"},
         "6\nFin del informe\n21\n"},
        {"blanco.csv", "a;b\n \n1;2\n3;4\n", "A1:B4", {"B3", "=SUMA(B:B)"}, "2\n6\n"},
        {"importes.csv", "Importe\n1,5\n2,5\n-3,25\n", "A1:A4", {"A2", "B2", "=SUMA(A:A)"}, "1,5\n\n0,75\n"},
    };
    for (const Case& c : cases) {
        scratch.write(c.name, c.text);
        expectRead(c);
    }
}

// Our own .csv and .tsv of decimal numbers read back as the cells written.
TEST_F(DelimitedFiles, WhatConvertWritesReadsBackInItsColumns) {
    // Each read list ends with a cell just right of the data, whose empty line shows that no
    // decimal comma became a column break.
    const struct {
        std::string name;
        std::string cells;
        std::string used;
        std::vector<std::string> read;
        std::string values;
    } books[] = {
        {"uno", R"("A1":{"t":"n","v":1.5},"A2":{"t":"n","v":2.5})", "A1:A2", {"A1", "A2", "B1"}, "1,5\n2,5\n\n"},
        {"uno-titulo", R"("A1":{"t":"s","v":"Importe"},"A2":{"t":"n","v":1.5},"A3":{"t":"n","v":2.5})", "A1:A3",
         {"A2", "A3", "B2"}, "1,5\n2,5\n\n"},
        {"tres", R"("A1":{"t":"n","v":1.5},"B1":{"t":"n","v":2.5},"C1":{"t":"n","v":0.25})", "A1:C1",
         {"A1", "B1", "C1", "D1"}, "1,5\n2,5\n0,25\n\n"},
        {"tres-titulo",
         R"("A1":{"t":"s","v":"a"},"B1":{"t":"s","v":"b"},"C1":{"t":"s","v":"c"},)"
         R"("A2":{"t":"n","v":1.5},"B2":{"t":"n","v":2.5},"C2":{"t":"n","v":0.25})",
         "A1:C2", {"B1", "A2", "C2", "D2"}, "b\n1,5\n0,25\n\n"},
    };
    for (const auto& book : books) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // convert opens it.
        std::ofstream(scratch.path(book.name + ".lumicel"))
            << R"({"version":1,"name":"Libro","sheets":[{"id":"s1","name":"Hoja1","cells":{)" << book.cells << "}}]}";
        for (const char* extension : {".csv", ".tsv"}) {
            const std::string written = book.name + extension;
            const auto converted = runProgram(scratch.root, {"convert", book.name + ".lumicel", written});
            // Ends the test on failure, since the checks below need the converted file.
            ASSERT_EQ(converted.code, 0) << written << "\n" << converted.err;
            expectRead({written, "", book.used, book.read, book.values});
        }
    }
}

}  // namespace
