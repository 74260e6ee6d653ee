/*
 * Checks the typed page-setup values through tables of texts: title rows, scale, optional text and
 * the validation messages. Each title-row text goes through both the parser and the validity
 * check, which must agree.
 */
#include "model/page_setup_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace lumicel::layout {
namespace {

using Rows = std::optional<std::pair<std::int32_t, std::int32_t>>;

// Covers reversed rows, blanks around the numbers, the ten-row limit and the cap at the largest
// int32. U+3000 counts as a blank. "0:0" is accepted and gives last row 0, below the first, so a
// caller cannot assume an ordered range.
TEST(TitleRows, ParsedAndLimitedToTenRows) {
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"1:1", std::pair{1, 1}},
        {"$3:$1", std::pair{1, 3}},
        {" 2 : 5 ", std::pair{2, 5}},
        {"\t4:\u30004", std::pair{4, 4}},
        {"5:100", std::pair{5, 14}},
        {"0:100", std::pair{1, 10}},
        {"0:5", std::pair{1, 5}},
        {"0:0", std::pair{1, 0}},
        {"99999999999:99999999999", std::pair{2147483647, 2147483647}},
        {"1", std::nullopt},
        {"1:", std::nullopt},
        {":1", std::nullopt},
        {"A1:A2", std::nullopt},
        {"$ 1:2", std::nullopt},
        {"$$1:2", std::nullopt},
        {"1:2:3", std::nullopt},
        {"1-2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseTitleRows(c.text), c.rows) << c.text;
        EXPECT_EQ(isValidTitleRows(c.text), c.rows.has_value()) << c.text;
    }
}

// "9.4" rounds to 9 and is raised to 10, while an empty text counts as 0 and gives 100.
TEST(Scale, FromText) {
    const struct {
        const char* text;
        std::int32_t scale;
    } cases[] = {
        {"150", 150}, {"0", 100},   {"abc", 100}, {"", 100},     {"9.4", 10},
        {"99.5", 100}, {"1000", 400}, {"-5", 10},  {"Infinity", 400}, {" 75 ", 75},
    };
    for (const auto& c : cases) EXPECT_EQ(parseScale(c.text), c.scale) << c.text;
}

TEST(OptionalTrimmedText, EmptyGivesNothing) {
    // The no-break space U+00A0 is trimmed like an ordinary blank.
    EXPECT_EQ(optionalTrimmedText("  A1:B2\u00A0"), "A1:B2");
    EXPECT_EQ(optionalTrimmedText(" \t "), std::nullopt);
    EXPECT_EQ(optionalTrimmedText(""), std::nullopt);
}

// When both fields are wrong, as in the last case, only the print area is reported.
TEST(ValidatePageSetupTexts, FirstProblemWins) {
    const std::string printAreaMessage = "Área de impresión no válida. Usa un rango como A1:F30.";
    const std::string titleRowsMessage = "Filas de título no válidas. Usa el formato 1:1 o 1:2.";
    const struct {
        const char* printArea;
        const char* titleRows;
        std::optional<std::int32_t> field;
    } cases[] = {
        {"", "1:2", std::nullopt},   {"A1:F30", "", std::nullopt}, {" A1:F30 ", " 1:1 ", std::nullopt},
        {"  ", "  ", std::nullopt},  {"hello", "", 0},            {"", "1-2", 1},
        {"hello", "1-2", 0},
    };
    for (const auto& c : cases) {
        const auto issue = validatePageSetupTexts(c.printArea, c.titleRows);
        // ASSERT rather than EXPECT, because a mismatch must end the test before c.field is
        // dereferenced below.
        ASSERT_EQ(issue.has_value(), c.field.has_value()) << c.printArea << " / " << c.titleRows;
        if (!issue) continue;
        EXPECT_EQ(issue->field, *c.field);
        EXPECT_EQ(issue->message, *c.field == 0 ? printAreaMessage : titleRowsMessage);
    }
}

}  // namespace
}  // namespace lumicel::layout
