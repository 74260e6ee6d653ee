#include "io/native_file.h"

#include <gtest/gtest.h>

#include "io/gzip.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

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
    packed[packed.size() - 8] ^= 1;
    return packed;
}

TEST(NativeFile, FailureMessages) {
    testsupport::ScratchDir dir;
    const std::string invalid(kInvalidWorkbookPrefix);
    const std::string damaged(kDamagedDataMessage);
    const std::string packed = gzipCompress(kDocument, 6);
    const std::string truncated = packed.substr(0, packed.size() / 2) + packed.substr(packed.size() - 8);
    // Parsed as it inflates: refused at its second byte, so its trailer is never reached.
    const std::string bomb = withBadCrc(gzipCompress("[" + std::string(8u << 20, '\0'), 9));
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

TEST(NativeFile, MissingFileKeepsThePathAsGiven) {
    EXPECT_EQ(messageOf(loadNative("no/existe.lumicel")), "No se pudo leer el archivo: no/existe.lumicel");
    testsupport::ScratchDir dir;
    EXPECT_EQ(messageOf(loadNative(dir.root)), "No se pudo leer el archivo: " + dir.root.string());
}

TEST(NativeFile, ReadFileBytesKeepsEveryByte) {
    testsupport::ScratchDir dir;
    std::string bytes = "a\0b\r\n"s;
    bytes += std::string(200000, '\xff');
    const auto read = readFileBytes(dir.write("bin", bytes));
    ASSERT_EQ(read.index(), 0u);
    EXPECT_EQ(std::get<0>(read).view(), bytes);
}

}  // namespace
}  // namespace lumicel::io
