/*
 * Builds small trees of files and links in a scratch directory and checks that sameFile goes by
 * file identity and that linkDestination follows chains, dangling links and loops.
 */
#include "io/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, LinksAndOtherSpellingsNameTheOneFile) {
    testsupport::ScratchDir dir;
    const fs::path file = dir.write("libro.xlsx", "x");
    // Equal content in a separate file must not count as the same file.
    dir.write("otro.xlsx", "x");
    fs::create_symlink("libro.xlsx", dir.path("enlace.xlsx"));
    fs::create_hard_link(file, dir.path("duro.xlsx"));
    fs::create_directory(dir.path("sub"));
    for (const fs::path& same : {file, dir.path("enlace.xlsx"), dir.path("duro.xlsx"), dir.path("sub/../libro.xlsx")}) {
        EXPECT_TRUE(sameFile(file, same)) << same;
    }
    for (const fs::path& other : {dir.path("otro.xlsx"), dir.path("nuevo.xlsx"), dir.root}) {
        EXPECT_FALSE(sameFile(file, other)) << other;
    }
    // Neither path exists, so equal spelling alone is not enough.
    EXPECT_FALSE(sameFile(dir.path("nuevo.xlsx"), dir.path("nuevo.xlsx")));
}

TEST(LinkDestination, FollowsLinksToTheFileTheyFinallyName) {
    testsupport::ScratchDir dir;
    fs::create_directory(dir.path("otra"));
    const fs::path file = dir.write("otra/datos.csv", "x");
    fs::create_symlink("otra/datos.csv", dir.path("enlace.csv"));
    // This link leads to another link one directory up, so two hops are needed.
    fs::create_symlink("../enlace.csv", dir.path("otra/paso.csv"));
    fs::create_symlink("otra/nuevo.csv", dir.path("colgante.csv"));
    fs::create_symlink("a.csv", dir.path("b.csv"));
    fs::create_symlink("b.csv", dir.path("a.csv"));

    // Compared by identity, since the resolved text may differ if the scratch directory itself
    // lies behind a link.
    EXPECT_TRUE(fs::equivalent(linkDestination(dir.path("enlace.csv")).value(), file));
    EXPECT_TRUE(fs::equivalent(linkDestination(dir.path("otra/paso.csv")).value(), file));
    // The target does not exist, so the result is compared as text.
    EXPECT_EQ(linkDestination(dir.path("colgante.csv")), dir.path("otra/nuevo.csv"));
    EXPECT_EQ(linkDestination(dir.path("sin-enlace.csv")), dir.path("sin-enlace.csv"));
    EXPECT_EQ(linkDestination(dir.path("a.csv")), std::nullopt);
}

}  // namespace
}  // namespace lumicel::io
