/*
 * Exercises the format table, the sniffing of content, its reconciliation with the extension and
 * the texts for a failed open. Most tests run a list of cases through one function and stream the
 * input into the failure message, so a failing row can be told from the others. The two
 * DetectFormat tests go through files written in a scratch directory, while the rest work on
 * values in memory.
 */
#include "io/file_format.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

// Guards the layout findFormat depends on: the identifier must be the row's index plus one, so a
// row inserted out of place fails here.
TEST(FileFormatRegistry, RowsInIdentifierOrder) {
    const auto formats = fileFormats();
    // Asserted rather than expected, because the lines below index up to formats[5].
    ASSERT_EQ(formats.size(), 6u);
    for (std::size_t i = 0; i < formats.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(formats[i].id), i + 1);
    EXPECT_EQ(formats[0].label, "Libro de Lumicel");
    EXPECT_EQ(formats[4].extension, ".tsv");
    EXPECT_FALSE(formats[5].keepsWorkbook);
    EXPECT_TRUE(formats[2].keepsWorkbook);
}

TEST(FileFormatRegistry, IdsWithoutRow) {
    // These are Unknown, the value just past the last row, and a negative one. The enum has a
    // fixed int32_t base, so casting values without an enumerator is well defined.
    for (int value : {0, 7, -1}) {
        const auto id = static_cast<FormatId>(value);
        EXPECT_EQ(findFormat(id), nullptr) << value;
        EXPECT_TRUE(formatExtension(id).empty()) << value;
        EXPECT_FALSE(canSave(id)) << value;
        EXPECT_FALSE(canOpen(id)) << value;
    }
    EXPECT_EQ(formatExtension(FormatId::Xml), ".xml");
    EXPECT_TRUE(isNativeFormat(FormatId::Json));
    EXPECT_FALSE(isNativeFormat(FormatId::Xlsx));
}

struct SniffCase {
    std::string head;
    FormatId expected;
};

TEST(SniffFormat, ContentRules) {
    // Heads holding a NUL carry the s suffix, because a plain literal turned into a std::string
    // would end at its first NUL. The rows also pin near misses: "\x1f" is half a gzip signature
    // and "\xFF" half a byte-order mark, so both fall through to the text scan and give Csv. After
    // a UTF-16 mark, "\0\0 a" is decided by the 'a', while a NUL and a blank alone decide nothing.
    const std::vector<SniffCase> cases = {
        {"", FormatId::Unknown},
        {"\x1f\x8b", FormatId::Native},
        {"\x1f", FormatId::Csv},
        {"PK\x03\x04rest", FormatId::Xlsx},
        {"PK\x05\x06", FormatId::Xlsx},
        {"PK\x01\x02", FormatId::Csv},
        {"\xEF\xBB\xBF", FormatId::Unknown},
        {"\xEF\xBB\xBF<a/>", FormatId::Xml},
        {"\xEF\xBB\xBF \n{", FormatId::Json},
        {"\xFF\xFE{\0"s, FormatId::Json},
        {"\xFE\xFF\0<"s, FormatId::Xml},
        {"\xFF\xFE\0\0 a"s, FormatId::Csv},
        {"\xFF\xFE\0\x01"s, FormatId::Csv},
        {"\xFF\xFE\0 "s, FormatId::Unknown},
        {"\xFF", FormatId::Csv},
        {"{", FormatId::Json},
        {" ", FormatId::Unknown},
        {" \t\r\n", FormatId::Unknown},
        {"\n\n<root>", FormatId::Xml},
        {"a;b;c", FormatId::Csv},
        {"\x01", FormatId::Csv},
        {"\xC3\xA1", FormatId::Csv},
        {"a,b\n\0"s, FormatId::Unknown},
        {"{\"a\":1}\0"s, FormatId::Unknown},
    };
    for (const SniffCase& c : cases) EXPECT_EQ(sniffFormat(c.head), c.expected) << ::testing::PrintToString(c.head);
}

TEST(ReconcileFormat, ExtensionAgainstContent) {
    struct Case {
        FormatId byExtension, byContent, expected;
    };
    // Xlsx gives way to Native and Json content, and both of those give way to Xlsx content; the
    // delimited and XML names yield to nothing. The value 9 has no enumerator and takes the
    // default branch, which returns the content's format just as for Unknown.
    const std::vector<Case> cases = {
        {FormatId::Xlsx, FormatId::Native, FormatId::Native}, {FormatId::Xlsx, FormatId::Json, FormatId::Json},
        {FormatId::Xlsx, FormatId::Csv, FormatId::Xlsx},      {FormatId::Xlsx, FormatId::Unknown, FormatId::Xlsx},
        {FormatId::Csv, FormatId::Xlsx, FormatId::Csv},       {FormatId::Xml, FormatId::Json, FormatId::Xml},
        {FormatId::Tsv, FormatId::Native, FormatId::Tsv},     {FormatId::Native, FormatId::Xlsx, FormatId::Xlsx},
        {FormatId::Json, FormatId::Xlsx, FormatId::Xlsx},     {FormatId::Json, FormatId::Native, FormatId::Json},
        {FormatId::Native, FormatId::Csv, FormatId::Native},  {FormatId::Unknown, FormatId::Xml, FormatId::Xml},
        {static_cast<FormatId>(9), FormatId::Csv, FormatId::Csv},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reconcileFormat(c.byExtension, c.byContent), c.expected)
            << static_cast<int>(c.byExtension) << " " << static_cast<int>(c.byContent);
}

TEST(FormatFromExtension, FoldsAsciiCaseOnly) {
    // Only the last extension counts, so "a.b.csv" is Csv and "libro.xlsx.tmp" is Unknown. The
    // match is on the whole extension: ".jsonl" is not ".json". In "dir.csv/" the trailing
    // separator leaves an empty file name, hence no extension.
    const std::vector<std::pair<std::string, FormatId>> cases = {
        {"libro.lumicel", FormatId::Native}, {"dir/Libro.JSON", FormatId::Json}, {"libro.XLSX", FormatId::Xlsx},
        {"Notas.TSV", FormatId::Tsv},        {"informe.Xml", FormatId::Xml},      {"a.b.csv", FormatId::Csv},
        {"datos.jsonl", FormatId::Unknown},  {".xlsx", FormatId::Unknown},        {"sin_extension", FormatId::Unknown},
        {"dir.csv/", FormatId::Unknown},     {"..", FormatId::Unknown},           {"libro.xlsx.tmp", FormatId::Unknown},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(formatFromExtension(path), expected) << path;
}

TEST(DetectFormat, ExtensionReconciledWithFileHead) {
    testsupport::ScratchDir dir;
    const std::string zip = "PK\x03\x04zipdata"s;
    // The suffix keeps the final NUL, which a plain literal would lose. It does no harm to the
    // result, since the gzip check comes before the scan that rejects NULs.
    const std::string gzip = "\x1f\x8b\x08\x00"s;
    struct Case {
        std::string name, content;
        FormatId expected;
    };
    // The gzip bytes turn libro.XLSX into Native but leave libro.json as Json, because a native
    // name yields only to Xlsx content. The name ".xlsx" counts as having no extension, so its
    // "<x/>" makes it Xml.
    const std::vector<Case> cases = {
        {"libro.XLSX", gzip, FormatId::Native},     {"libro.xlsx", "{\"a\":1}", FormatId::Json},
        {"datos.csv", zip, FormatId::Csv},          {"datos.xml", "{}", FormatId::Xml},
        {"libro.lumicel", zip, FormatId::Xlsx},     {"libro.json", gzip, FormatId::Json},
        {"noext1", " {", FormatId::Json},           {"noext2", "<a/>", FormatId::Xml},
        {"noext3", "x", FormatId::Csv},             {"noext4", "", FormatId::Unknown},
        {".xlsx", "<x/>", FormatId::Xml},           {"nul", "abc\0def"s, FormatId::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(detectFormat(dir.write(c.name, c.content)), c.expected) << c.name;
    // Neither file is written, so the head is empty and the result is whatever the name says, or
    // Unknown when it says nothing.
    EXPECT_EQ(detectFormat(dir.path("missing.csv")), FormatId::Csv);
    EXPECT_EQ(detectFormat(dir.path("missing")), FormatId::Unknown);
}

TEST(OpenFailureText, NamesTheCause) {
    // EIO stands for the errors without a text of their own, which share the default message.
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOENT, "Archivo no encontrado: a.xlsx"},  {ENOTDIR, "Archivo no encontrado: a.xlsx"},
        {EACCES, "Permiso denegado: a.xlsx"},       {EPERM, "Permiso denegado: a.xlsx"},
        {EISDIR, "Es una carpeta, no un archivo: a.xlsx"}, {EIO, "No se pudo leer el archivo: a.xlsx"},
    };
    for (const auto& [error, expected] : cases) EXPECT_EQ(openFailureText("a.xlsx", error), expected) << error;
}

TEST(DetectFormat, LooksOnlyAtTheFirst4096Bytes) {
    testsupport::ScratchDir dir;
    std::string content(4096, 'a');
    // This NUL has index 4096, the first byte past the head, so the file still sniffs as Csv.
    content += '\0';
    EXPECT_EQ(detectFormat(dir.write("long", content)), FormatId::Csv);
    // Index 4095 is the last byte inside the head, so here the NUL makes the content undecidable.
    content[4095] = '\0';
    EXPECT_EQ(detectFormat(dir.write("long", content)), FormatId::Unknown);
}

}  // namespace
}  // namespace lumicel::io
