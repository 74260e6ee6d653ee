#include "io/text/delimiter_detection.h"

#include <string>

#include <gtest/gtest.h>

namespace lumicel::io {
namespace {

struct Case {
    std::string text;
    char delimiter;
};

TEST(DetectDelimiter, ScoresCountsOutsideQuotes) {
    const Case cases[] = {
        {"a;b\n1;2\n", ';'},
        {"a,b,c;d;e;f\n1,2,3;4\n5,6,7;8;9\n", ','},
        {"a;b,c", ','},
        {"a;b,c\na;b,c\n", ','},
        {"x,\"1;2\"\nx,\"3;4\"\n", ','},
        {"uno\ndos\ntres\n", kNoDelimiter},
        {"a\tb\n\n\n1\t2\n", '\t'},
        {"a|b|c\n\"x\ny\"|b|c\n", '|'},
        {"a;b;c\n1;2;3\n4;5\n", ';'},
        {"", kNoDelimiter},
    };
    for (const Case& c : cases) EXPECT_EQ(detectDelimiter(c.text), c.delimiter) << c.text;

    // Only the first 40 lines count: semicolons later on do not outvote the commas.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "a,b\n";
    for (int i = 0; i < 100; ++i) many += "a;b;c;d;e\n";
    EXPECT_EQ(detectDelimiter(many), ',');
}

// A candidate wins on the lines that agree on its count, not on all of them.
TEST(DetectDelimiter, TitlesFootersAndBlankLinesDoNotMakeOneColumn) {
    const Case cases[] = {
        {"Extracto;;\nFecha;Concepto;Importe\n01/02/2024;Luz;-45,90\n02/02/2024;Nómina;2345,67\n"
         "Total movimientos: 2\n",
         ';'},
        {"Sales report\nname,qty,price\na,1,2\nb,3,4\n", ','},
        {"a\tb\tc\n1\t2\t3\n4\t5\t6\nFin del informe\n", '\t'},
        // A line of spaces has no content: it is not counted.
        {"a;b\n \n  \n1;2\n", ';'},
        {"nombre|edad\nAna|3\nLuis\n", '|'},
        // Ragged lines: the count most lines share, or a candidate on every line.
        {"a;b;c\n1;2\n3;4;5\n6;7;8\n", ';'},
        {"a,b,c,\nd,e,f,g,h\n", ','},
        {"a;b;c\n1;2;3;4\n5;6\n7\n", kNoDelimiter},
        // Half the lines is not most of them.
        {"a,b\n\"1;5\"\n", kNoDelimiter},
        {"Hola, qué tal\nBien, gracias, y tú\nAdiós\n", kNoDelimiter},
        {"a\tb;c\n1\t2\n3;4\t5\n", '\t'},
        // The last line cut by the end of the head is not counted.
        {"a,b\n1,2\n3", ','},
    };
    for (const Case& c : cases) EXPECT_EQ(detectDelimiter(c.text), c.delimiter) << c.text;

    // Over a long table, a title is one counted line in forty.
    std::string longTable = "Informe anual\n";
    for (int i = 0; i < 60; ++i) longTable += "x;" + std::to_string(i) + ";z\n";
    EXPECT_EQ(detectDelimiter(longTable), ';');
}

// A comma between two digits wherever it stands is a decimal comma.
TEST(DetectDelimiter, DecimalCommas) {
    const Case cases[] = {
        // One column of decimal numbers under a header.
        {"Importe\n1,5\n2,5\n-3,25\n", kNoDelimiter},
        {"Importe\n1,5\n\n2,5\n", kNoDelimiter},
        // A decimal comma does not tie with a delimiter that holds.
        {"1,5;2,5;0,25\n", ';'},
        {"1,5;2,5;0,25\n3,5;4,5;0,75\n", ';'},
        {"1,5\t2,5\t0,25\n3,5\t4,5\t0,75\n", '\t'},
        {"a|b\n1,5|2,25\n", '|'},
        {"Precio;Nota\n1,5;a,b\n2,5;c\n", ';'},
        {"Importe;Fecha\n1,5;2024\n2;x\n", ';'},
        // With a comma on the first line the commas split: nothing tells 1,5 from two numbers.
        {"1,5", ','},
        {"1,5\n2,5\n", ','},
        // A comma between other characters is no decimal comma.
        {"Importe\n1,5\na,b\nc,d\n", ','},
    };
    for (const Case& c : cases) EXPECT_EQ(detectDelimiter(c.text), c.delimiter) << c.text;
}

}  // namespace
}  // namespace lumicel::io
