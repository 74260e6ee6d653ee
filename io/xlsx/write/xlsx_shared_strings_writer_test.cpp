/*
 * Checks that SharedStringTable gives equal texts one position, counts repeated calls, still finds
 * texts after growing and shares the cell's characters.
 */
#include "io/xlsx/write/xlsx_shared_strings_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace lumicel::io::xlsx {
namespace {

TEST(SharedStringTable, KeepsEachTextOnceInTheOrderFirstAdded) {
    SharedStringTable table;
    EXPECT_EQ(table.add("b"), 0u);
    EXPECT_EQ(table.add("añil"), 1u);
    // A separately built Text with equal content must find position 0, so lookup goes by content
    // and not by storage.
    EXPECT_EQ(table.add(model::Text("b")), 0u);
    EXPECT_EQ(table.add("ab"), 2u);
    EXPECT_EQ(table.add("añil"), 1u);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(0), "b");
    EXPECT_EQ(table.at(1), "añil");
    EXPECT_EQ(table.at(2), "ab");
    EXPECT_EQ(table.uses(), 5u);
}

TEST(SharedStringTable, FindsEveryTextAgainAfterGrowing) {
    SharedStringTable table;
    constexpr std::size_t kTexts = 50000;
    for (std::size_t i = 0; i < kTexts; ++i) ASSERT_EQ(table.add(model::Text("t" + std::to_string(i))), i);
    // Adding every seventh text again must return its old position, and the size check below
    // proves nothing was appended.
    for (std::size_t i = 0; i < kTexts; i += 7) ASSERT_EQ(table.add(model::Text("t" + std::to_string(i))), i);
    EXPECT_EQ(table.size(), kTexts);
}

TEST(SharedStringTable, SharesTheCellsText) {
    SharedStringTable table;
    const model::Text text(std::string(100, 'x'));
    table.add(text);
    // Equal data pointers show that the 100 characters were not copied.
    EXPECT_EQ(table.at(0).data(), text.data());
}

}  // namespace
}  // namespace lumicel::io::xlsx
