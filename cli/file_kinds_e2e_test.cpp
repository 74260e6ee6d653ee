// Files of other programs' kinds through `info`, whatever they are named:
// each is refused with the line that says what it is.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"

namespace {

namespace fs = std::filesystem;

using lumicel::cli::testsupport::runProgram;

// LUMICEL_TEST_DATA is a macro the build has to define; the sample files read below lie under it.
const fs::path kKinds = fs::path(LUMICEL_TEST_DATA) / "kinds";

// This and the texts below are compared with the whole of stderr, so they carry the error prefix
// and the final line break.
const std::string kHtml =
    "error: Es una página HTML (una tabla guardada como .xls), no un libro: guárdala como .csv o .xlsx\n";
const std::string kWord = "error: Es un documento de Word (.docx), no un libro\n";
const std::string kPowerPoint = "error: Es una presentación de PowerPoint (.pptx), no un libro\n";
const std::string kOpenDocument = "error: Es una hoja de cálculo OpenDocument (.ods): guárdala como .xlsx para abrirla\n";
const std::string kOldWorkbook =
    "error: Es un libro de Excel antiguo (.xls, formato binario): guárdalo como .xlsx para abrirlo\n";

// A bank's "Excel export": a web page with a meta tag a parser of XML would choke on.
const std::string kBankExport =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>\n"
    "<table><tr><th>Fecha</th><th>Concepto</th><th>Importe</th></tr>\n"
    "<tr><td>01/02/2024</td><td>Luz</td><td>-45,90</td></tr></table></body></html>\n";

// Shows that the content decides and not the extension: the same bytes appear under several names
// and must give the same message. The bank's page is tried as .xls, .xml, .xlsx and .csv, the Word
// sample as .docx and .xlsx.
TEST(FileKinds, InfoSaysWhatAFileIs) {
    lumicel::io::testsupport::ScratchDir scratch;
    // The short pages vary what comes before the first HTML tag: a byte order mark with a line
    // break and a doctype, leading blanks, or an XML declaration with a comment. Tag names come in
    // upper and lower case. The empty file has no kind to name, so the error of the .xlsx import
    // is expected for it.
    const struct {
        std::string name;
        std::string bytes;
        std::string err;
    } cases[] = {
        {"extracto.xls", kBankExport, kHtml},
        {"extracto.xml", kBankExport, kHtml},
        {"extracto.xlsx", kBankExport, kHtml},
        {"extracto.csv", kBankExport, kHtml},
        {"informe.xls", "\xEF\xBB\xBF\r\n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML><BODY></BODY></HTML>", kHtml},
        {"tabla.xls", "  <TABLE border=\"1\"><TR><TD>1</TD></TR></TABLE>", kHtml},
        {"pagina.xls", "<?xml version=\"1.0\"?>\n<!-- exportado -->\n<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", kHtml},
        {"carta.docx", lumicel::io::testsupport::readBytes(kKinds / "carta.docx"), kWord},
        {"carta.xlsx", lumicel::io::testsupport::readBytes(kKinds / "carta.docx"), kWord},
        {"charla.pptx", lumicel::io::testsupport::readBytes(kKinds / "charla.pptx"), kPowerPoint},
        {"charla.xlsx", lumicel::io::testsupport::readBytes(kKinds / "charla.pptx"), kPowerPoint},
        {"tabla.ods", lumicel::io::testsupport::readBytes(kKinds / "tabla.ods"), kOpenDocument},
        {"tabla-ods.xlsx", lumicel::io::testsupport::readBytes(kKinds / "tabla.ods"), kOpenDocument},
        {"antiguo.xls", lumicel::io::testsupport::readBytes(kKinds / "tabla.xls"), kOldWorkbook},
        {"antiguo.xlsx", lumicel::io::testsupport::readBytes(kKinds / "tabla.xls"), kOldWorkbook},
        {"vacio.xlsx", "", "error: No se pudo importar el .xlsx: El archivo XLSX está vacío\n"},
    };
    for (const auto& c : cases) {
        scratch.write(c.name, c.bytes);
        const auto result = runProgram(scratch.root, {"info", c.name});
        // The full text must match and stdout must stay empty, so a refusal can't be preceded by
        // part of a normal report.
        EXPECT_EQ(result.err, c.err) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_EQ(result.code, 1) << c.name;
    }
}

// XML data whose elements merely start like HTML's opens as data.
TEST(FileKinds, XmlThatIsNoWebPageOpens) {
    lumicel::io::testsupport::ScratchDir scratch;
    // The name tables begins with the letters of table, and htmlish with those of html, so a check
    // by prefix alone would refuse both.
    for (const std::string& text : {std::string("<tables><table id=\"1\"/><table id=\"2\"/></tables>"),
                                    std::string("<htmlish><html-row a=\"1\"/><html-row a=\"2\"/></htmlish>")}) {
        // Both texts go through the same file name, so only the content differs between the runs.
        scratch.write("datos.xml", text);
        const auto result = runProgram(scratch.root, {"info", "datos.xml"});
        EXPECT_EQ(result.code, 0) << text << "\n" << result.err;
    }
}

}  // namespace
