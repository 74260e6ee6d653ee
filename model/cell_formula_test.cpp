/*
 * Checks that a formula holder tells an empty text from none, compares with plain text and with
 * std::nullopt, and owns its text through copies, moves and resets.
 */
#include "model/cell_formula.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumicel::model {
namespace {

TEST(CellFormula, BehavesAsAnOptionalText) {
    CellFormula none;
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(none);
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(none.value_or("x"), "x");
    EXPECT_THROW((void)none.value(), std::bad_optional_access);

    CellFormula sum = std::string("=SUMA(A1:A3)");
    EXPECT_TRUE(sum);
    EXPECT_EQ(*sum, "=SUMA(A1:A3)");
    EXPECT_EQ(sum->size(), 12u);
    EXPECT_EQ(sum.value_or("x"), "=SUMA(A1:A3)");
    EXPECT_EQ(sum, "=SUMA(A1:A3)");
    EXPECT_NE(sum, none);
    EXPECT_NE(sum, "=SUMA(A1:A4)");
    // An empty text is a formula held, not none.
    EXPECT_NE(CellFormula(""), none);
    EXPECT_EQ(CellFormula(std::optional<std::string>()), none);
    EXPECT_EQ(CellFormula(std::optional<std::string>("=1")), "=1");
}

// Changing, replacing or resetting one holder must not show in another, as it would if copies
// shared their text.
TEST(CellFormula, CopiesOwnTheirText) {
    CellFormula original = "=A1";
    CellFormula copy = original;
    *copy += "+1";
    EXPECT_EQ(original, "=A1");
    EXPECT_EQ(copy, "=A1+1");
    copy = original;
    EXPECT_EQ(copy, original);
    CellFormula moved = std::move(copy);
    EXPECT_EQ(moved, "=A1");
    moved = std::nullopt;
    EXPECT_FALSE(moved);
    original.reset();
    EXPECT_FALSE(original);

    std::ostringstream printed;
    // A held text prints in quotes, so it cannot be confused with the bare word printed for none.
    printed << CellFormula("=B2") << ' ' << CellFormula();
    EXPECT_EQ(printed.str(), "\"=B2\" nullopt");
}

}  // namespace
}  // namespace lumicel::model
