/*
 * Takes native files from raw bytes or from disk to a workbook or a message, covering plain and
 * gzip content. Texts are built in memory, compressed where needed, and given to parseNative, or
 * written to a scratch directory and opened with loadNative. The expected messages tell the stages
 * apart: a file that cannot be read, damaged compressed data, and a text that is not a valid
 * workbook, which carries its own prefix.
 */
#include "io/native_file.h"

#include <gtest/gtest.h>

#include "io/gzip.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

// The name inside differs from the file names used below, so a test can tell that it came from the
// document and not from the path.
const std::string kDocument = R"({"name": "Libro.lumicel", "sheets": [{"id": "s1", "name": "Hoja1", "cells": {}}]})";

std::string messageOf(const std::variant<model::Workbook, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "<workbook>";
}

TEST(NativeFile, PlainAndCompressedUnderEitherExtension) {
    testsupport::ScratchDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"plano.lumicel", kDocument},
             {"comprimido.json", gzipCompress(kDocument, 6)},
             {"comprimido.lumicel", gzipCompress(kDocument, 9)},
             {"marca.json", bom + kDocument}}) {
        const auto result = loadNative(dir.write(name, bytes));
        ASSERT_EQ(result.index(), 0u) << name << ": " << messageOf(result);
        EXPECT_EQ(std::get<0>(result).name, "Libro.lumicel") << name;
    }
}

std::string withBadCrc(std::string packed) {
    // A gzip member ends in eight bytes, the CRC-32 and then the length. This flips one bit of the
    // CRC and leaves the data and the length right, so only the checksum can fail. The input must
    // have at least eight bytes.
    packed[packed.size() - 8] ^= 1;
    return packed;
}

TEST(NativeFile, FailureMessages) {
    testsupport::ScratchDir dir;
    const std::string invalid(kInvalidWorkbookPrefix);
    const std::string damaged(kDamagedDataMessage);
    const std::string packed = gzipCompress(kDocument, 6);
    // Half of the bytes followed by the genuine trailer, so the end looks right but the compressed
    // data breaks off.
    const std::string truncated = packed.substr(0, packed.size() / 2) + packed.substr(packed.size() - 8);
    // Parsed as it inflates: refused at its second byte, so its trailer is never reached.
    const std::string bomb = withBadCrc(gzipCompress("[" + std::string(8u << 20, '\0'), 9));
    // A lone 0x1f is not enough to be taken for gzip and is parsed as text, while both signature
    // bytes followed by zeros count as damaged data. Bytes after the member are damage too.
    // Compressed empty text is not an empty file: it reaches the parser and fails there.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "El archivo está vacío"},
        {"   ", invalid + "El libro no es un JSON válido: línea 1, columna 4: el texto termina antes de tiempo"},
        {"\x1f", invalid + "El libro no es un JSON válido: línea 1, columna 1: valor no válido"},
        {"\x1f\x8b"s + std::string(15, '\0'), damaged},
        {gzipCompress(kDocument, 6) + "x", damaged},
        {withBadCrc(packed), damaged},
        {truncated, damaged},
        {bomb, invalid + "El libro no es un JSON válido: línea 1, columna 2: valor no válido"},
        {gzipCompress("", 6), invalid + "El libro no es un JSON válido: línea 1, columna 1: "
                                        "el texto termina antes de tiempo"},
        {R"({"version": 2, "sheets": [{"id": "s1", "name": "a", "cells": {}}]})",
         invalid + "Este libro se creó con una versión más reciente de Lumicel"},
        {R"({"sheets": []})", invalid + "\"sheets\" debe ser un array no vacío"},
    };
    for (const auto& [bytes, message] : cases) {
        EXPECT_EQ(messageOf(parseNative(bytes)), message) << ::testing::PrintToString(bytes);
        EXPECT_EQ(messageOf(loadNative(dir.write("libro.lumicel", bytes))), message);
    }
}

// `head`, then `piece` `times` over, then `tail`.
std::string repeated(std::string_view head, std::string_view piece, std::size_t times, std::string_view tail) {
    std::string text(head);
    // Reserved up front because the texts are large: three million pieces of six bytes come to
    // about 18 MB.
    text.reserve(text.size() + piece.size() * times + tail.size());
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text += tail;
}

// Members that hold more than the model can: refused by name as they are
// read, whether the workbook keeps them, reads them aside or does not know
// them; at the limit they are read.
TEST(NativeFile, MembersPastWhatTheModelHoldsAreRefusedByName) {
    const std::string invalid(kInvalidWorkbookPrefix);
    // Left open after the cells so that a case can add a sheet member; the first case closes the
    // sheet itself to place "x" in the workbook.
    const std::string sheet = R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"v":1}})";
    struct Case {
        std::string text;
        std::string message;  // empty: opened
    };
    // The head already holds one element, so the total is `times` plus one: 16,383 repeats make
    // 16,384 hidden columns, which is allowed, and 16,384 repeats make one column width too many.
    // Repeated values and keys count each time, as does "x", which is no cell address. For numbers
    // the characters count: a 1 with 1,023 zeros opens, and one more zero is refused at its first
    // digit, column 66.
    const std::vector<Case> cases = {
        {repeated(sheet + R"(}],"x":[0)", ",0", 1000000, "]}"), invalid + "\"x\" tiene más de 1.000.000 valores"},
        {repeated(sheet + R"(,"hiddenRows":[5)", ",5", 1048576, "]}]}"),
         invalid + "\"hiddenRows\" de la hoja 0 tiene más de 1.048.576 elementos"},
        {repeated(sheet + R"(,"hiddenCols":[5)", ",5", 16383, "]}]}"), ""},
        {repeated(sheet + R"(,"colWidths":{"1":9)", R"(,"1":9)", 16384, "}}]}"),
         invalid + "\"colWidths\" de la hoja 0 tiene más de 16.384 elementos"},
        {repeated(sheet + R"(,"selections":["A1")", R"(,"A1")", 1000000, "]}]}"),
         invalid + "\"selections\" de la hoja 0 tiene más de 1.000.000 valores"},
        {repeated(sheet + R"(,"styles":[{})", ",{}", 1048576, "]}]}"),
         invalid + "\"styles\" de la hoja 0 tiene más de 1.048.576 elementos"},
        {repeated(R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"v":1)", "0", 1024, "}}}]}"),
         invalid + "El libro contiene un número de más de 1.024 caracteres en \"cells\" de la hoja 0 "
                   "(línea 1, columna 66)"},
        {repeated(R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"v":1)", "0", 1023, "}}}]}"), ""},
        {repeated(R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"x":0)", R"(,"x":0)", 3000000, "}}]}"),
         invalid + "\"cells\" de la hoja 0 tiene más de 3.000.000 elementos"},
    };
    for (const Case& test : cases) {
        const std::string shown = test.text.substr(0, 90);
        // Plain text and compressed blocks take different ways into the reader and must give the
        // same answer.
        for (const std::string& bytes : {test.text, gzipCompress(test.text, 1)}) {
            const auto result = parseNative(bytes);
            EXPECT_EQ(result.index() == 0 ? "" : messageOf(result), test.message) << shown;
        }
    }
}

TEST(NativeFile, MissingFileKeepsThePathAsGiven) {
    // The relative path appears as it was given, not made absolute, and without the
    // invalid-workbook prefix.
    EXPECT_EQ(messageOf(loadNative("no/existe.lumicel")), "No se pudo leer el archivo: no/existe.lumicel");
    testsupport::ScratchDir dir;
    // A directory exists but cannot be read as a file, and gives the same message.
    EXPECT_EQ(messageOf(loadNative(dir.root)), "No se pudo leer el archivo: " + dir.root.string());
}

TEST(NativeFile, ReadFileBytesKeepsEveryByte) {
    testsupport::ScratchDir dir;
    // The s suffix keeps the zero byte, where a plain literal would end the string. The line break
    // pair would show a read in text mode, and the long tail of 0xff bytes makes the file larger
    // than a few short reads would suggest.
    std::string bytes = "a\0b\r\n"s;
    bytes += std::string(200000, '\xff');
    const auto read = readFileBytes(dir.write("bin", bytes));
    ASSERT_EQ(read.index(), 0u);
    EXPECT_EQ(std::get<0>(read).view(), bytes);
}

}  // namespace
}  // namespace lumicel::io
