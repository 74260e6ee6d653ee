// Runs the built lumicel-cli on small workbooks whose pages are not simply
// their stored cells in order, and reads the PDF back with poppler's tools.

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_test_support.h"
#include "render/page_pixels_test_support.h"
#include "render/pdf/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;
using lumicel::cli::testsupport::runProgram;
using lumicel::render::Pixels;
namespace xlsx = lumicel::io::xlsx::testsupport;

std::string columnName(int column) {
    std::string name;
    for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), char('A' + (column - 1) % 26));
    return name;
}

// Eleven rows of a label and a number, then what some writers add: a
// styled blank in every column of a row near the bottom of the sheet and a
// style for the columns from L to the last.
std::string farStyledBlanksXlsx() {
    std::string rows;
    for (int row = 1; row <= 11; ++row) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>fila" + r + "</t></is></c><c r=\"B" + r +
                "\"><v>" + std::to_string(row * 10) + "</v></c></row>";
    }
    rows += "<row r=\"1048574\">";
    for (int column = 1; column <= 16384; ++column) rows += "<c r=\"" + columnName(column) + "1048574\" s=\"1\"/>";
    rows += "</row>";
    auto parts = xlsx::workbookParts(
        {{"Datos", xlsx::sheetXml(R"(<cols><col min="12" max="16384" width="9" style="1" customWidth="1"/></cols>)"
                                  "<sheetData>" + rows + "</sheetData>")}});
    parts.emplace_back("xl/styles.xml",
                       R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                       R"(<fonts count="2"><font><sz val="11"/></font><font><b/><sz val="11"/></font></fonts>)"
                       R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
                       R"(<borders count="1"><border/></borders><cellXfs count="2"><xf fontId="0"/>)"
                       R"(<xf fontId="1" applyFont="1"/></cellXfs></styleSheet>)");
    return xlsx::package(parts);
}

std::string book(const std::string& sheetMembers) {
    return R"({"version":1,"name":"Libro.xlsx","sheets":[{"id":"s1","name":"Hoja1",)" + sheetMembers + "}]}";
}

// The column at which a text starts on the first line of `text` holding it.
std::size_t columnOf(const std::string& text, const std::string& word) {
    const std::size_t at = text.find(word);
    if (at == std::string::npos) return std::string::npos;
    const std::size_t lineStart = text.rfind('\n', at);
    return lineStart == std::string::npos ? at : at - lineStart - 1;
}

// Runs of blanks as one, so that lines compare whatever the column widths.
std::string collapsedBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

class PrintedPages : public testing::Test {
protected:
    void SetUp() override {
        lumicel::render::test::requireTools({"pdfinfo", "pdftotext"});
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    std::string pdfText(const std::string& name) {
        return lumicel::render::test::runTool("pdftotext -layout '" + (directory / name).string() + "' -");
    }
    std::string pdfPages(const std::string& name) {
        const std::string info = lumicel::render::test::runTool("pdfinfo '" + (directory / name).string() + "'");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
    }

    // Page `page` at 72 dpi, so that a pixel is a point.
    lumicel::render::Pixels pageImage(const std::string& name, int page) {
        const std::string base = (directory / name).string();
        const std::string out = base + "-" + std::to_string(page);
        lumicel::render::test::runTool("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                       " -singlefile '" + base + "' '" + out + "'");
        return lumicel::render::readPpm(out + ".ppm");
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(PrintedPages, WhatShowsMakesThePagesAndTheImage) {
    if (HasFatalFailure()) return;
    write("lejos.xlsx", farStyledBlanksXlsx());
    // A centred title merged over six columns of which only the first holds anything.
    write("titulo.lumicel", book(R"("merged":["A1:F1"],"styles":[{},{"align":{"h":"center"}}],)"
                                 R"("cells":{"A1":{"t":"s","v":"Informe","s":1},"A2":{"t":"n","v":7}})"));
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string pages;  // pdfinfo's line, for a PDF
    };
    const Case cases[] = {
        {{"render", "lejos.xlsx", "lejos.pdf"}, "lejos.pdf: 1 page\n", "Pages:           1"},
        {{"convert", "lejos.xlsx", "lejos2.pdf"}, "lejos2.pdf: 1 page\n", "Pages:           1"},
        {{"render", "lejos.xlsx", "lejos.png"}, "lejos.png: A1:B11, 128x220 px\n", ""},
        {{"render", "titulo.lumicel", "titulo.pdf"}, "titulo.pdf: 1 page\n", "Pages:           1"},
        {{"render", "titulo.lumicel", "titulo.png"}, "titulo.png: A1:F2, 384x40 px\n", ""},
    };
    for (const Case& c : cases) {
        const auto result = runProgram(directory, c.args);
        EXPECT_EQ(result.out, c.out) << c.args[2];
        EXPECT_EQ(result.err, "") << c.args[2];
        EXPECT_EQ(result.code, 0) << c.args[2];
        if (!c.pages.empty()) {
            EXPECT_EQ(pdfPages(c.args[2]), c.pages) << c.args[2];
        }
    }

    const std::string far = pdfText("lejos.pdf");
    EXPECT_NE(far.find("fila1 "), std::string::npos);
    EXPECT_NE(far.find("fila11 "), std::string::npos);
    // Centred over A:F, the title starts right of where column A ends, and so of the 7 in A2.
    const std::string title = pdfText("titulo.pdf");
    ASSERT_NE(columnOf(title, "Informe"), std::string::npos);
    ASSERT_NE(columnOf(title, "7"), std::string::npos);
    EXPECT_GT(columnOf(title, "Informe"), columnOf(title, "7")) << title;
}

TEST_F(PrintedPages, PartsLeftOutByTheLimitsAreReportedPerSheet) {
    if (HasFatalFailure()) return;
    // A sheet taller than 10000 rows, one wider than 256 columns and one that fits.
    write("cortado.lumicel",
          R"({"version":1,"name":"Libro.xlsx","sheets":[)"
          R"({"id":"s1","name":"Hoja1","cells":{"A1":{"t":"n","v":1},"A1048576":{"t":"n","v":2}}},)"
          R"({"id":"s2","name":"Muy ancha","cells":{"A1":{"t":"n","v":1},"IZ3":{"t":"n","v":2}}},)"
          R"({"id":"s3","name":"Corta","cells":{"A1":{"t":"n","v":1}}}]})");
    const std::string both =
        "warning: Solo se imprimen las filas 1 a 10000 y las columnas A a A de la hoja «Hoja1».\n"
        "warning: Solo se imprimen las filas 1 a 3 y las columnas A a IV de la hoja «Muy ancha».\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        std::string pages;
    };
    const Case cases[] = {
        // What the limits leave of the first two sheets shows on their first page alone.
        {{"render", "cortado.lumicel", "todo.pdf"}, "todo.pdf: 3 pages\n", both, "Pages:           3"},
        {{"convert", "cortado.lumicel", "convertido.pdf"}, "convertido.pdf: 3 pages\n", both, "Pages:           3"},
        {{"render", "cortado.lumicel", "ancha.pdf", "--sheet", "muy ancha"}, "ancha.pdf: 1 page\n",
         "warning: Solo se imprimen las filas 1 a 3 y las columnas A a IV de la hoja «Muy ancha».\n",
         "Pages:           1"},
        {{"render", "cortado.lumicel", "corta.pdf", "--sheet", "Corta"}, "corta.pdf: 1 page\n", "", "Pages:           1"},
    };
    for (const Case& c : cases) {
        const auto result = runProgram(directory, c.args);
        EXPECT_EQ(result.out, c.out) << c.args[2];
        EXPECT_EQ(result.err, c.err) << c.args[2];
        EXPECT_EQ(result.code, 0) << c.args[2];
        EXPECT_EQ(pdfPages(c.args[2]), c.pages) << c.args[2];
    }
    // Row 1048576 lies past the limits.
    const std::string text = pdfText("todo.pdf");
    EXPECT_NE(text.find("1"), std::string::npos);
    EXPECT_EQ(text.find("2"), std::string::npos) << "row 1048576 is not printed";
}

TEST_F(PrintedPages, TitleRowsKeepSheetOrderOnThePageWhereTheyFall) {
    if (HasFatalFailure()) return;
    std::string cells = R"("A1":{"t":"s","v":"Banner"},"A2":{"t":"s","v":"Titulo"})";
    for (int row = 3; row <= 60; ++row)
        cells += ",\"A" + std::to_string(row) + "\":{\"t\":\"s\",\"v\":\"fila" + std::to_string(row) + "\"}";
    write("titulos.lumicel", book(R"("pageSetup":{"titleRows":"2:2"},"cells":{)" + cells + "}"));
    for (const char* flag : {"", "--headers"}) {
        std::vector<std::string> args{"render", "titulos.lumicel", "titulos.pdf"};
        if (*flag) args.emplace_back(flag);
        const auto result = runProgram(directory, args);
        ASSERT_EQ(result.out, "titulos.pdf: 2 pages\n") << flag;
        EXPECT_EQ(result.err, "") << flag;
        const std::string text = pdfText("titulos.pdf");
        const std::size_t pageBreak = text.find('\f');
        ASSERT_NE(pageBreak, std::string::npos) << flag;
        const std::string first = text.substr(0, pageBreak);
        const std::string second = text.substr(pageBreak + 1);
        // Page 1: the banner, the title row, then the body, each once.
        EXPECT_LT(first.find("Banner"), first.find("Titulo")) << flag << "\n" << first;
        EXPECT_LT(first.find("Titulo"), first.find("fila3 ")) << flag;
        EXPECT_EQ(first.find("Titulo", first.find("Titulo") + 1), std::string::npos) << flag;
        // Page 2 starts with the title row and never shows the banner.
        EXPECT_EQ(second.find("Banner"), std::string::npos) << flag;
        EXPECT_LT(second.find("Titulo"), second.find("fila")) << flag << "\n" << second;
        EXPECT_EQ(second.find("fila48 "), std::string::npos) << flag;
        EXPECT_NE(second.find("fila49"), std::string::npos) << flag;
        if (!*flag) continue;
        // The row headings follow the rows.
        const std::string headed = collapsedBlanks(first), headedSecond = collapsedBlanks(second);
        EXPECT_LT(headed.find("\n1 Banner\n"), headed.find("\n2 Titulo\n")) << headed;
        EXPECT_LT(headed.find("\n2 Titulo\n"), headed.find("\n3 fila3\n")) << headed;
        EXPECT_LT(headedSecond.find("\n2 Titulo\n"), headedSecond.find("\n49 fila49\n")) << headedSecond;
    }
}

// On the page where title rows fall below a banner, every row is in sheet
// order, so the page looks as it does without title rows: shared border
// edges between the banner, the titles and the body, merged cells and fills
// included.
TEST_F(PrintedPages, ThePageWhereTitleRowsFallLooksAsWithoutThem) {
    lumicel::render::test::requireTools({"pdftoppm"});
    if (HasFatalFailure()) return;
    const std::string thick = R"({"style":"thick","color":"#FF0000"})";
    const std::string styles = R"("styles":[{},{"border":{"top":)" + thick + R"(,"bottom":)" + thick + R"(,"left":)" + thick +
                               R"(,"right":)" + thick + R"(}},{"fill":{"type":"solid","color":"#FFFF00"},"border":{"bottom":)" +
                               thick + "}}],";
    std::string cells = R"("A1":{"t":"s","v":"Banner","s":1},"B1":{"t":"s","v":"fusionada","s":2},)"
                        R"("A2":{"t":"s","v":"Titulo","s":1},"B5":{"t":"s","v":"abajo","s":2})";
    for (int row = 3; row <= 8; ++row)
        cells += ",\"A" + std::to_string(row) + "\":{\"t\":\"s\",\"v\":\"fila" + std::to_string(row) + "\",\"s\":1}";
    const std::string sheet = styles + R"("merged":["B1:C1","B5:C7"],"cells":{)" + cells + "}";
    write("sin.lumicel", book(sheet));
    write("con.lumicel", book(R"("pageSetup":{"titleRows":"2:3"},)" + sheet));
    const auto raster = [&](const std::string& name) {
        const auto result = runProgram(directory, {"render", name + ".lumicel", name + ".pdf"});
        EXPECT_EQ(result.out, name + ".pdf: 1 page\n");
        const std::string base = (directory / name).string();
        lumicel::render::test::runTool("pdftoppm -r 60 -f 1 -l 1 -singlefile '" + base + ".pdf' '" + base + "'");
        return lumicel::cli::testsupport::readFile(base + ".ppm");
    };
    const std::string without = raster("sin");
    ASSERT_GT(without.size(), 1000u);
    EXPECT_TRUE(raster("con") == without) << "page 1 differs once rows 2 and 3 are title rows";
}

// What a page and a picture draw as the grid does: the same four sheets,
// written natively and by openpyxl (tools/fixtures/make_print_fixtures.py).
std::string decoratedBook() {
    // B2:D3 boxed as Excel stores it: each side on the cells along it, the anchor holding the top and left only.
    const std::string thin = R"({"style":"thin","color":"#000000"})";
    const auto sides = [&](std::initializer_list<const char*> names) {
        std::string border;
        for (const char* name : names) border += (border.empty() ? "\"" : ",\"") + std::string(name) + "\":" + thin;
        return R"({"border":{)" + border + R"(},"align":{"h":"center","v":"middle"}})";
    };
    const std::string styles = "{}," + sides({"top", "left"}) + "," + sides({"top"}) + "," + sides({"top", "right"}) + "," +
                               sides({"bottom", "left"}) + "," + sides({"bottom"}) + "," + sides({"bottom", "right"});
    const std::string caja = R"("B2":{"t":"s","v":"Total","s":1},"C2":{"s":2},"D2":{"s":3},"B3":{"s":4},"C3":{"s":5},)"
                             R"("D3":{"s":6})";
    return R"({"version":1,"name":"Decorado.xlsx","sheets":[)"
           R"({"id":"s1","name":"Caja","merged":["B2:D3"],"styles":[)" + styles + R"(],"cells":{)" + caja + "}},"
           R"({"id":"s2","name":"Girado","rowHeights":{"1":120},"styles":[{},{"align":{"rotate":90}}],)"
           R"("cells":{"A1":{"t":"s","v":"Encabezado","s":1}}},)"
           R"({"id":"s3","name":"Barras","conditionalFormatting":[{"type":"dataBar","ranges":["A1:A4"],)"
           R"("bar":{"color":"#FF0000","gradient":false}}],)"
           R"("cells":{"A1":{"t":"n","v":1},"A2":{"t":"n","v":2},"A3":{"t":"n","v":3},"A4":{"t":"n","v":4}}},)"
           R"({"id":"s4","name":"Iconos","conditionalFormatting":[{"type":"iconSet","ranges":["A1:A2"],)"
           R"("icons":{"set":"traffic"}}],"cells":{"A1":{"t":"n","v":5},"A2":{"t":"n","v":5},)"
           R"("A3":{"t":"s","v":"texto"},"A4":{"t":"s","v":"texto"}}}]})";
}

bool inked(std::uint32_t rgb) { return ((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 3 * 200; }

bool reddish(std::uint32_t rgb) { return ((rgb >> 16) & 0xff) > 200 && ((rgb >> 8) & 0xff) < 110 && (rgb & 0xff) < 110; }

// The pages of a sheet, split at pdftotext's form feeds.
std::vector<std::string> pagesOf(const std::string& text) {
    std::vector<std::string> pages;
    for (std::size_t from = 0, next; from < text.size(); from = next + 1) {
        next = text.find('\f', from);
        if (next == std::string::npos) next = text.size();
        pages.push_back(text.substr(from, next - from));
    }
    return pages;
}

// Inclusive bounds of the pixels that pass; empty (right < left) when none does.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Within columns [x0, x1) and rows [y0, y1) of the image, the whole image by default.
template <typename Test>
Box boundsOf(const Pixels& pixels, const Test& test, int x0 = 0, int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX) {
    Box box{pixels.width, pixels.height, -1, -1};
    for (int y = y0; y < std::min(y1, pixels.height); ++y)
        for (int x = x0; x < std::min(x1, pixels.width); ++x)
            if (test(pixels.at(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The share of positions along one side of the box with ink within 2 px inside it.
double sideInk(const Pixels& pixels, const Box& box, char side) {
    const bool across = side == 't' || side == 'b';
    const int length = across ? box.width() : box.height();
    int hit = 0;
    for (int i = 0; i < length; ++i) {
        bool found = false;
        for (int depth = 0; depth < 3 && !found; ++depth) {
            const int x = across ? box.left + i : side == 'l' ? box.left + depth : box.right - depth;
            const int y = !across ? box.top + i : side == 't' ? box.top + depth : box.bottom - depth;
            found = inked(pixels.at(x, y));
        }
        hit += found ? 1 : 0;
    }
    return length > 0 ? static_cast<double>(hit) / length : 0;
}

// Row bands holding ink, top to bottom, each as its darkest pixel's sum of red, green and blue.
std::vector<int> darkestPerInkedBand(const Pixels& pixels) {
    std::vector<int> bands;
    bool inBand = false;
    for (int y = 0; y < pixels.height; ++y) {
        int darkest = 3 * 255;
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t rgb = pixels.at(x, y);
            if (inked(rgb)) darkest = std::min(darkest, static_cast<int>(((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff)));
        }
        if (darkest < 3 * 255 && !inBand) bands.push_back(darkest);
        if (darkest < 3 * 255) bands.back() = std::min(bands.back(), darkest);
        inBand = darkest < 3 * 255;
    }
    return bands;
}

TEST_F(PrintedPages, PagesAndPicturesDrawMergedSidesRotationBarsAndIcons) {
    lumicel::render::test::requireTools({"pdftoppm"});
    if (HasFatalFailure()) return;
    write("decorado.lumicel", decoratedBook());
    fs::copy_file(fs::path(__FILE__).parent_path() / "testdata" / "decorated.xlsx", directory / "decorado.xlsx");
    const auto picture = [&](const std::string& book, const std::string& sheet, const std::string& out) {
        std::vector<std::string> args{"render", book, out, "--sheet", sheet};
        // From A1: a picture of B2:D3 alone would leave the lines along its top and left edges outside.
        if (out.ends_with(".png")) args.insert(args.end(), {"--range", "A1:E5"});
        const auto result = runProgram(directory, args);
        EXPECT_EQ(result.code, 0) << book << " " << sheet << ": " << result.err;
        if (out.ends_with(".png"))
            return lumicel::render::pixelsOf(juce::ImageFileFormat::loadFrom(juce::File((directory / out).string())));
        // 96 dpi: one pixel of the image per CSS pixel of the page.
        const std::string base = (directory / out).string();
        lumicel::render::test::runTool("pdftoppm -r 96 -f 1 -l 1 -singlefile '" + base + "' '" + base + "'");
        return lumicel::render::readPpm(base + ".ppm");
    };
    const struct {
        const char* sheet;
        std::function<void(const Pixels&, const std::string&)> check;
    } cases[] = {
        {"Caja",
         [](const Pixels& pixels, const std::string& what) {
             // The box is the outermost ink; each of its four sides is drawn along its whole length.
             const Box box = boundsOf(pixels, inked);
             EXPECT_NEAR(box.width(), 3 * 64, 4) << what;
             EXPECT_NEAR(box.height(), 2 * 20, 4) << what;
             for (const char side : {'t', 'b', 'l', 'r'}) EXPECT_GT(sideInk(pixels, box, side), 0.95) << what << " " << side;
         }},
        {"Girado",
         [](const Pixels& pixels, const std::string& what) {
             const Box box = boundsOf(pixels, inked);
             EXPECT_GT(box.height(), 2 * box.width()) << what;
             EXPECT_GT(box.height(), 40) << what;
         }},
        {"Barras",
         [](const Pixels& pixels, const std::string& what) {
             // The bars lie in column A, below the smallest value's row.
             const Box bars = boundsOf(pixels, reddish);
             EXPECT_GT(bars.width(), 40) << what;
             EXPECT_LE(bars.width(), 64) << what;
             EXPECT_GT(bars.height(), 2 * 20) << what;
             EXPECT_LE(bars.height(), 4 * 20) << what;
         }},
        {"Iconos",
         [](const Pixels& pixels, const std::string& what) {
             // Four rows of ink: two icons with their numbers, then the two texts, all as dark as the first.
             const std::vector<int> bands = darkestPerInkedBand(pixels);
             ASSERT_EQ(bands.size(), 4u) << what;
             for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_LT(bands[i], 3 * 100) << what << " row " << i + 1;
         }},
    };
    for (const auto& [book, writer] : {std::pair{"decorado.lumicel", "nativo"}, {"decorado.xlsx", "openpyxl"}})
        for (const auto& c : cases)
            for (const char* kind : {".pdf", ".png"}) {
                const std::string out = std::string(c.sheet) + "-" + writer + kind;
                const Pixels pixels = picture(book, c.sheet, out);
                ASSERT_GT(pixels.width, 0) << out;
                c.check(pixels, out);
            }
}

// Cells are 48 x 15 pt at scale 1 and the margins 50.5 pt left and 54.1 pt
// on top: ten columns and 48 rows to a page.
TEST_F(PrintedPages, SpilledTextsPrintWholeAndPagesShowingNothingAreLeftOut) {
    lumicel::render::test::requireTools({"pdftoppm"});
    if (HasFatalFailure()) return;
    const std::string footer = R"("pageSetup":{"headerFooter":{"footer":"page"}},)";
    write("titulo.lumicel", book(R"("cells":{"A1":{"t":"s","v":"Informe anual de ventas 2025"},"B3":{"t":"n","v":1}})"));
    write("borde.lumicel",
          book(R"("cells":{"A1":{"t":"s","v":"x"},"J5":{"t":"s","v":"Etiqueta larga que cruza el borde"}})"));
    write("dispersa.lumicel", book(footer + R"("cells":{"A1":{"t":"s","v":"uno"},"P1":{"t":"s","v":"dos"},)"
                                            R"("A120":{"t":"s","v":"tres"}})"));
    struct Case {
        const char* file;
        const char* pdf;
        int pages;
        int page;  // where to look for ink
        int x, y, width, height;  // pt on that page
    };
    const Case cases[] = {
        // The title's end, right of column B where the used range ends.
        {"titulo.lumicel", "titulo.pdf", 1, 1, 150, 54, 100, 15},
        // The part of J5's label that spills past the page's last column, at the left of page 2.
        {"borde.lumicel", "borde.pdf", 2, 2, 52, 114, 90, 15},
        // Three pages of six show something; P1's "dos" prints on the third, in its sixth column.
        {"dispersa.lumicel", "dispersa.pdf", 3, 3, 291, 54, 40, 15},
    };
    for (const Case& c : cases) {
        const auto result = runProgram(directory, {"render", c.file, c.pdf});
        EXPECT_EQ(result.out, std::string(c.pdf) + ": " + std::to_string(c.pages) + (c.pages == 1 ? " page\n" : " pages\n"));
        EXPECT_EQ(result.err, "") << c.file;
        EXPECT_EQ(pdfPages(c.pdf), "Pages:           " + std::to_string(c.pages)) << c.file;
        EXPECT_GT(lumicel::render::inkIn(pageImage(c.pdf, c.page), c.x, c.y, c.width, c.height), 10) << c.file;
    }

    // Page numbers count the printed pages, down the first columns first.
    const std::vector<std::string> pages = pagesOf(pdfText("dispersa.pdf"));
    ASSERT_GE(pages.size(), 3u);
    const char* expected[3][2] = {{"uno", "Página 1"}, {"tres", "Página 2"}, {"dos", "Página 3"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(pages[i].find(expected[i][0]), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find(expected[i][1]), std::string::npos) << pages[i];
    }

    // The image of the whole sheet widens past the used columns (A:B) to the title's end too.
    const auto image = runProgram(directory, {"render", "titulo.lumicel", "titulo.png"});
    ASSERT_EQ(image.out.rfind("titulo.png: A1:", 0), 0u) << image.out;
    const char lastColumn = image.out[std::string("titulo.png: A1:").size()];
    EXPECT_GE(lastColumn, 'C') << image.out;
}

TEST_F(PrintedPages, NothingThatShowsNothingMakesAPage) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(runProgram(directory, {"new", "libro.lumicel"}).code, 0);
    write("dos.lumicel", R"({"version":1,"name":"Dos.xlsx","sheets":[{"id":"s1","name":"Vacia","cells":{}},)"
                         R"({"id":"s2","name":"Datos","cells":{"A1":{"t":"s","v":"hola"}}},)"
                         R"({"id":"s3","name":"Blanca","styles":[{},{"fill":{"type":"solid","color":"#FFFFFF"}}],)"
                         R"("cells":{"B2":{"s":1}}}]})");
    // 59 body rows of text under a title row, white and colourless fills below them down to row 253.
    std::string cells = R"("A1":{"t":"s","v":"Titulo"})";
    for (int row = 2; row <= 60; ++row)
        cells += ",\"A" + std::to_string(row) + "\":{\"t\":\"s\",\"v\":\"fila" + std::to_string(row) + "\"}";
    for (int row = 61; row <= 253; ++row) {
        const std::string r = std::to_string(row);
        cells += ",\"A" + r + "\":{\"s\":1},\"B" + r + "\":{\"s\":1},\"C" + r + "\":{\"s\":2}";
    }
    write("blanco.lumicel",
          book(R"("pageSetup":{"titleRows":"1:1","headerFooter":{"footer":"page"}},)"
               R"("styles":[{},{"fill":{"type":"solid","color":"#FFFFFF"}},{"fill":{"type":"solid"}}],"cells":{)" +
               cells + "}"));
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        // Three empty sheets print one page, so that the file is a PDF.
        {{"render", "libro.lumicel", "libro.pdf"}, "libro.pdf: 1 page\n"},
        {{"render", "dos.lumicel", "dos.pdf"}, "dos.pdf: 1 page\n"},
        {{"render", "dos.lumicel", "vacia.pdf", "--sheet", "Vacia"}, "vacia.pdf: 1 page\n"},
        {{"render", "dos.lumicel", "blanca.pdf", "--sheet", "Blanca"}, "blanca.pdf: 1 page\n"},
        {{"render", "blanco.lumicel", "blanco.pdf"}, "blanco.pdf: 2 pages\n"},
        {{"render", "blanco.lumicel", "blanco.png"}, "blanco.png: A1:A60, 64x1200 px\n"},
    };
    for (const Case& c : cases) {
        const auto result = runProgram(directory, c.args);
        EXPECT_EQ(result.out, c.out) << c.args[2];
        EXPECT_EQ(result.err, "") << c.args[2];
        if (!c.args[2].ends_with(".pdf")) continue;
        const std::size_t space = c.out.find(' ');
        EXPECT_EQ(pdfPages(c.args[2]), "Pages:           " + c.out.substr(space + 1, c.out.find(' ', space + 1) - space - 1))
            << c.args[2];
    }
    EXPECT_NE(pdfText("dos.pdf").find("hola"), std::string::npos);
    // The page numbers count the two pages printed.
    const std::vector<std::string> pages = pagesOf(pdfText("blanco.pdf"));
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Página 1"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Página 2"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("fila60"), std::string::npos) << pages[1];
}

// Ten 100 px columns: six fit a page, 75 pt each from the left margin at 50.5 pt.
TEST_F(PrintedPages, MergedAreasAreNotCutByAColumnBreak) {
    lumicel::render::test::requireTools({"pdftoppm"});
    if (HasFatalFailure()) return;
    std::string widths, values;
    for (char column = 'A'; column <= 'J'; ++column) {
        const std::string c(1, column);
        widths += std::string(widths.empty() ? "" : ",") + "\"" + c + "\":100";
        values += ",\"" + c + "2\":{\"t\":\"s\",\"v\":\"v" + c + "\"}";
    }
    write("precio.lumicel", book(R"("merged":["F1:G1"],"colWidths":{)" + widths + R"(},"cells":{"F1":{"t":"s","v":"Precio unitario"})" +
                                 values + "}"));
    write("ancho.lumicel",
          book(R"("merged":["A1:J1"],"colWidths":{)" + widths +
               R"(},"styles":[{},{"align":{"h":"center"}}],"cells":{"A1":{"t":"s","v":"Resumen anual de ventas por región y producto","s":1})" +
               values + "}"));
    for (const char* name : {"precio", "ancho"}) {
        const auto result = runProgram(directory, {"render", std::string(name) + ".lumicel", std::string(name) + ".pdf"});
        EXPECT_EQ(result.out, std::string(name) + ".pdf: 2 pages\n");
    }
    // The area fits one page: page 1 ends at E, page 2 holds F:J and the whole title.
    const std::vector<std::string> pages = pagesOf(pdfText("precio.pdf"));
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[0].find("vE"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("vF"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Precio"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Precio unitario"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("vF"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("vJ"), std::string::npos) << pages[1];
    const Pixels first = pageImage("precio.pdf", 1), second = pageImage("precio.pdf", 2);
    EXPECT_EQ(lumicel::render::inkIn(first, 40, 52, 460, 16), 0);
    EXPECT_GT(lumicel::render::inkIn(second, 50, 52, 150, 16), 10);

    // Wider than a page, the centred title over A:J is one run, cut where the page ends: its part
    // left of x = 600 px ends page 1, the rest starts page 2.
    const Pixels left = pageImage("ancho.pdf", 1), right = pageImage("ancho.pdf", 2);
    EXPECT_GT(lumicel::render::inkIn(left, 450, 52, 50, 16), 10);
    EXPECT_GT(lumicel::render::inkIn(right, 50, 52, 20, 16), 10);
    EXPECT_EQ(lumicel::render::inkIn(right, 150, 52, 300, 16), 0);
}

// A picture of a range boxed in thick lines: each cell's four sides, 3 px wide.
TEST_F(PrintedPages, APictureOfARangeKeepsItsEdgeLinesWhole) {
    if (HasFatalFailure()) return;
    const auto side = [](const char* style) { return std::string(R"({"style":")") + style + R"(","color":"#000000"})"; };
    const auto box = [&](const char* style) {
        return R"({"border":{"top":)" + side(style) + R"(,"bottom":)" + side(style) + R"(,"left":)" + side(style) +
               R"(,"right":)" + side(style) + "}}";
    };
    write("caja.lumicel", book(R"("styles":[{},)" + box("thick") + "," + box("thin") +
                               R"(],"cells":{"B2":{"s":1},"C2":{"s":1},"B3":{"s":1},"C3":{"s":1},"A1":{"s":2}})"));
    struct Case {
        const char* range;
        std::string out;
        int line;  // px, inside and at each edge
    };
    const Case cases[] = {
        {"B2:C3", "caja.png: B2:C3, 131x43 px\n", 3},
        {"A1:A1", "caja.png: A1, 65x21 px\n", 1},
    };
    for (const Case& c : cases) {
        const auto result = runProgram(directory, {"render", "caja.lumicel", "caja.png", "--range", c.range});
        ASSERT_EQ(result.out, c.out) << c.range;
        const Pixels pixels =
            lumicel::render::pixelsOf(juce::ImageFileFormat::loadFrom(juce::File((directory / "caja.png").string())));
        ASSERT_GT(pixels.width, 0) << c.range;
        // The dark runs down a column and across a row through the middle of the first cell.
        const auto runs = [&](bool down) {
            std::vector<int> lengths;
            const int length = down ? pixels.height : pixels.width;
            for (int i = 0, run = 0; i <= length; ++i) {
                const bool dark = i < length && inked(down ? pixels.at(pixels.width / 4, i) : pixels.at(i, pixels.height / 4));
                if (dark) ++run;
                if (!dark && run > 0) lengths.push_back(std::exchange(run, 0));
            }
            return lengths;
        };
        for (const bool down : {true, false}) {
            const std::vector<int> lengths = runs(down);
            ASSERT_FALSE(lengths.empty()) << c.range;
            for (const int length : lengths) EXPECT_EQ(length, c.line) << c.range << (down ? " down" : " across");
            EXPECT_TRUE(inked(down ? pixels.at(pixels.width / 4, 0) : pixels.at(0, pixels.height / 4))) << c.range;
            EXPECT_TRUE(inked(down ? pixels.at(pixels.width / 4, pixels.height - 1) : pixels.at(pixels.width - 1, pixels.height / 4)))
                << c.range;
        }
    }
}

// An 80 pt row of stacked text, and icons in a tall row and in a narrow column.
TEST_F(PrintedPages, StackedTextFitsItsRowAndIconsKeepBesideTheirValues) {
    lumicel::render::test::requireTools({"pdftoppm"});
    if (HasFatalFailure()) return;
    write("apilado.lumicel",
          R"({"version":1,"name":"Libro.xlsx","sheets":[{"id":"s1","name":"Apilado","rowHeights":{"1":106.67},)"
          R"("styles":[{},{"align":{"rotate":255}}],"cells":{"A1":{"t":"s","v":"Apilado","s":1}}},)"
          R"({"id":"s2","name":"Iconos","rowHeights":{"1":60},"colWidths":{"B":80,"C":44},)"
          R"("conditionalFormatting":[{"type":"iconSet","ranges":["A1:C2"],"icons":{"set":"traffic"}}],)"
          R"("cells":{"A1":{"t":"n","v":5},"B2":{"t":"n","v":123456},"C2":{"t":"n","v":1234}}}]})");
    const auto picture = [&](const std::string& sheet, const std::string& out) {
        const auto result = runProgram(directory, {"render", "apilado.lumicel", out, "--sheet", sheet});
        EXPECT_EQ(result.code, 0) << out << ": " << result.err;
        if (out.ends_with(".png"))
            return lumicel::render::pixelsOf(juce::ImageFileFormat::loadFrom(juce::File((directory / out).string())));
        // 96 dpi: a pixel per CSS pixel; the cells start at the margins, 67.3 px left and 72.2 px down.
        const std::string base = (directory / out).string();
        lumicel::render::test::runTool("pdftoppm -r 96 -f 1 -l 1 -x 67 -y 72 -W 200 -H 200 -singlefile '" + base + "' '" +
                                       base + "'");
        return lumicel::render::readPpm(base + ".ppm");
    };
    const auto colourful = [](std::uint32_t rgb) {
        const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
        return std::max({r, g, b}) - std::min({r, g, b}) > 80;
    };
    // Dark and grey: the text, not the shaded rim of an icon.
    const auto black = [](std::uint32_t rgb) {
        const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
        return r + g + b < 3 * 90 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
    };
    for (const char* kind : {".pdf", ".png"}) {
        // All seven letters inside the row, none cut at its top or bottom.
        const Pixels stacked = picture("Apilado", std::string("apilado") + kind);
        ASSERT_GT(stacked.width, 0) << kind;
        const Box letters = boundsOf(stacked, inked);
        EXPECT_GE(letters.top, 2) << kind;
        EXPECT_LE(letters.bottom, 104) << kind;
        EXPECT_GT(letters.height(), 85) << kind;

        const Pixels icons = picture("Iconos", std::string("iconos") + kind);
        ASSERT_GT(icons.width, 0) << kind;
        // In the 60 px row the icon sits at the bottom, with its value.
        const Box icon = boundsOf(icons, colourful, 0, 0, icons.width, 60);
        EXPECT_GT(icon.top, 38) << kind;
        EXPECT_GE(icon.bottom, 50) << kind;
        // In the 80 px column of B the value starts right of the icon.
        const Box besideIcon = boundsOf(icons, colourful, 64, 61, 144, 80);
        const Box besideValue = boundsOf(icons, black, 64, 61, 144, 80);
        ASSERT_GE(besideIcon.right, 0) << kind;
        ASSERT_GE(besideValue.right, 0) << kind;
        EXPECT_GT(besideValue.left, besideIcon.right) << kind;
        // The 44 px column of C holds its value, not both: the value prints, the icon is left out.
        EXPECT_LT(boundsOf(icons, colourful, 145, 61, 188, 80).right, 0) << kind;
        EXPECT_GE(boundsOf(icons, black, 145, 61, 188, 80).right, 0) << kind;
    }
    std::istringstream printed(
        lumicel::render::test::runTool("pdftotext '" + (directory / "iconos.pdf").string() + "' -"));
    const std::vector<std::string> words{std::istream_iterator<std::string>(printed), {}};
    EXPECT_EQ(words, (std::vector<std::string>{"5", "123456", "1234"}));
}

// Each run of the program maps its memory elsewhere: charts printed as images
// must still deflate to the same bytes, or the same workbook prints two files.
TEST_F(PrintedPages, TheSameWorkbookPrintsTheSameBytesEachRun) {
    if (HasFatalFailure()) return;
    std::string cells;
    for (int row = 1; row <= 12; ++row) {
        const std::string r = std::to_string(row);
        cells += (row > 1 ? "," : "") + std::string(R"("A)") + r + R"(":{"t":"s","v":"mes)" + r + R"("},"B)" + r +
                 R"(":{"t":"n","v":)" + std::to_string(row * 37 % 101) + "}";
    }
    const char* types[] = {"column", "bar", "line", "pie", "scatter", "area"};
    std::string charts;
    for (int i = 0; i < 12; ++i) {
        charts += (i > 0 ? "," : "") + std::string(R"({"id":"c)") + std::to_string(i) + R"(","sheetId":"s1","type":")" +
                  types[i % 6] + R"(","range":"A1:B12","pos":{"x":)" + std::to_string(200 + (i % 2) * 260) +
                  R"(,"y":)" + std::to_string((i / 2) * 190) + R"(,"w":240,"h":170}})";
    }
    write("graficos.lumicel", R"({"version":1,"name":"Libro.xlsx","sheets":[{"id":"s1","name":"Hoja1","cells":{)" +
                                  cells + R"(}}],"charts":[)" + charts + "]}");
    std::string first;
    for (const char* name : {"uno.pdf", "dos.pdf", "tres.pdf"}) {
        const auto result = runProgram(directory, {"render", "graficos.lumicel", name});
        ASSERT_EQ(result.code, 0) << result.err;
        const std::string bytes = lumicel::cli::testsupport::readFile(directory / name);
        ASSERT_NE(bytes.find("/Subtype /Image"), std::string::npos) << name;
        if (first.empty()) first = bytes;
        else EXPECT_TRUE(bytes == first) << name << " differs from uno.pdf";
    }
}

}  // namespace
