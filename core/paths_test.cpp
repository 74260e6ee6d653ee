/*
 * Checks that paths built from text give back the same bytes, both natively and through
 * pathToUtf8.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace lumicel::core {
namespace {

TEST(Paths, CopyBytesUnchangedBothWays) {
    const std::string cases[] = {
        "/tmp/libro.lumicel",
        "datos/año 2024/informe \xE2\x82\xAC.xlsx",
        std::string("caf\xE9/\xFF\xFE.csv"),  // not valid UTF-8
        "",
        "./relative/../path",
    };
    for (const auto& text : cases) {
        const std::filesystem::path path = pathFromUtf8(text);
        // Nothing may be normalised: "./relative/../path" keeps its dots.
        EXPECT_EQ(path.native(), text);
        EXPECT_EQ(pathToUtf8(path), text);
    }
}

}  // namespace
}  // namespace lumicel::core
