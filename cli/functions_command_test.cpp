/*
 * Checks that escapeMarkdown puts a backslash before bars alone, backslashes and newlines passing
 * unchanged, and accepts zero length.
 */
#include "cli/functions_command.h"

#include <gtest/gtest.h>

namespace lumicel::cli {
namespace {

TEST(EscapeMarkdown, EscapesOnlyBars) {
    const std::string text = "a|b\\|`c`\n|";
    EXPECT_EQ(escapeMarkdown(text.size(), text.data()), "a\\|b\\\\|`c`\n\\|");
    EXPECT_EQ(escapeMarkdown(0, ""), "");
}

}  // namespace
}  // namespace lumicel::cli
