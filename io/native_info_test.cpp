/*
 * Checks the text scanner on its own, then peeking at files in a scratch directory: plain and
 * gzip, with members in the head, beyond it or absent, and files that are empty, missing,
 * malformed or damaged. infoOf and messageOf unpack the result for the two outcomes, so that a
 * test expecting one and meeting the other fails with a readable text.
 */
#include "io/native_info.h"

#include <gtest/gtest.h>

#include "io/gzip.h"
#include "io/native_save.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

const NativeInfo& infoOf(const std::variant<NativeInfo, std::string>& result) {
    if (result.index() != 0) throw std::runtime_error("expected a summary: " + std::get<1>(result));
    return std::get<0>(result);
}

std::string messageOf(const std::variant<NativeInfo, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "<summary>";
}

TEST(FindStringMember, RawScanner) {
    // In the case with 5 the scan goes on past the number and finds the name inside the sheet,
    // since it does not follow nesting. "names" does not match because the closing quote is part
    // of the searched text.
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
        {R"({"name": "Libro"})", "name", "Libro"},
        {"{\"name\"\x0b\x0c:\t\"VT\"}", "name", "VT"},
        {R"({"name": "con \"comillas\" y \u00f1"})", "name", "con \"comillas\" y ñ"},
        {R"({"title": "name", "name": "segundo"})", "name", "segundo"},
        {R"({"name": 5, "sheets": [{"name": "Hoja"}]})", "name", "Hoja"},
        {R"({"name": "sin cerrar)", "name", std::nullopt},
        {R"({"name": "mal \q escape", "name": "bueno"})", "name", "bueno"},
        {R"({"otro": 1})", "name", std::nullopt},
        {R"({"names": "x"})", "name", std::nullopt},
    };
    for (const auto& [text, key, expected] : cases) EXPECT_EQ(findStringMember(text, key), expected) << text;
}

TEST(PeekNativeInfo, FromTheHeadOfPlainAndCompressedFiles) {
    testsupport::ScratchDir dir;
    const std::string document = R"({"version":1,"app":"lumicel-excel","name":"Ventas.xlsx",)"
                                 R"("modifiedAt":"2024-03-05T07:08:09+00:00","sheets":[]})";
    for (int compressed : {0, 1}) {
        const auto path = dir.write("libro.lumicel", compressed ? gzipCompress(document, 6) : document);
        const auto result = peekNativeInfo(path);
        const NativeInfo& info = infoOf(result);
        EXPECT_EQ(info.name, "Ventas.xlsx");
        EXPECT_EQ(info.modifiedAt, "2024-03-05T07:08:09+00:00");
        EXPECT_EQ(info.compressed, compressed);
    }
}

TEST(PeekNativeInfo, FallsBackToTheWholeFile) {
    testsupport::ScratchDir dir;
    // With 9000 characters the name's closing quote lies past the 8192-byte head, so the scan
    // finds only modifiedAt and the name has to come from the parsed document.
    const std::string longName(9000, 'n');
    const std::string document = R"({"modifiedAt": "m", "name": ")" + longName + R"("})";
    EXPECT_EQ(infoOf(peekNativeInfo(dir.write("largo.json", document))).name, longName);

    const auto numeric = dir.write("informe.lumicel", R"({"name": 5, "modifiedAt": "m"})");
    EXPECT_EQ(infoOf(peekNativeInfo(numeric)).name, "informe.xlsx");

    const auto unstamped = dir.write("sin_fecha.lumicel", R"({"name": "x"})");
    const std::string stamp = infoOf(peekNativeInfo(unstamped)).modifiedAt;
    EXPECT_EQ(stamp.size(), 25u);
    EXPECT_EQ(stamp.substr(19), "+00:00");
    // Texts of this fixed-width UTC form sort as strings in time order.
    EXPECT_LE(stamp, nowUtcText());
}

TEST(PeekNativeInfo, Failures) {
    testsupport::ScratchDir dir;
    EXPECT_EQ(messageOf(peekNativeInfo(dir.write("vacio.lumicel", ""))), "El archivo está vacío");
    // The file itself has bytes, the gzip framing, but its decoded text is empty.
    EXPECT_EQ(messageOf(peekNativeInfo(dir.write("vacio.json", gzipCompress("", 6)))), "El archivo está vacío");
    EXPECT_EQ(messageOf(peekNativeInfo(dir.path("falta.lumicel"))),
              "No se pudo leer el archivo: " + dir.path("falta.lumicel").string());
    EXPECT_EQ(messageOf(peekNativeInfo(dir.write("lista.json", "[1]"))),
              "El archivo no es un libro de Lumicel válido: El libro no es un objeto JSON");
    // The five characters end before a value, so the failure is placed at the column after them,
    // 6.
    EXPECT_EQ(messageOf(peekNativeInfo(dir.write("roto.json", "{\"a\":"))),
              "El archivo no es un libro de Lumicel válido: El libro no es un JSON válido: línea 1, columna 6: el texto "
              "termina antes de tiempo");

    // A damaged file whose head still inflates and holds both members gets a summary.
    const std::string filler(100000, 'f');
    std::string corrupt = gzipCompress(R"({"name": "a", "modifiedAt": "b", "relleno": ")" + filler + R"("})", 6);
    // The last eight bytes of a gzip file are its CRC-32 and length, so this flips one bit of the
    // checksum and leaves the deflated data whole.
    corrupt[corrupt.size() - 8] ^= 1;
    EXPECT_EQ(infoOf(peekNativeInfo(dir.write("crc.lumicel", corrupt))).name, "a");
    // Both texts are far shorter than the head, so the checksum error leaves it empty and the
    // whole file is decoded, even where both members are present.
    for (const std::string& document : {std::string(R"({"name": "a"})"), std::string(R"({"name": "a", "modifiedAt": "b"})")}) {
        std::string small = gzipCompress(document, 6);
        small[small.size() - 8] ^= 1;
        EXPECT_EQ(messageOf(peekNativeInfo(dir.write("crc2.lumicel", small))), std::string(kDamagedDataMessage));
    }
}

}  // namespace
}  // namespace lumicel::io
