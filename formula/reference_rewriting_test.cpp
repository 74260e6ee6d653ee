/*
 * Checks the rewriting functions on short formulas, largely as tables of text and expected result.
 * One helper runs the tables for moving a formula by an offset, another those for inserted and
 * deleted rows or columns; the other tests call the functions directly. Apart from one English
 * case the formulas are Spanish, with semicolons between arguments. The tests share no state and
 * can run in any order.
 */
#include "formula/reference_rewriting.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumicel::formula {
namespace {

constexpr auto kEs = FormulaLocale::Spanish;

struct RewriteCase {
    std::string_view text;
    std::string_view expected;
};

void expectTranslated(int dRow, int dCol, std::initializer_list<RewriteCase> cases) {
    for (const RewriteCase& c : cases) {
        // The message names the text and offsets, since one call runs a whole table.
        EXPECT_EQ(translateFormula(c.text, dRow, dCol, kEs), c.expected)
            << c.text << " by " << dRow << "," << dCol;
    }
}

void expectAdjusted(const StructureChange& change, std::initializer_list<RewriteCase> cases) {
    for (const RewriteCase& c : cases) {
        EXPECT_EQ(adjustForInsertDelete(c.text, change, kEs), c.expected)
            << c.text << " axis " << change.axis << " at " << change.position << " count " << change.count;
    }
}

TEST(TranslateFormula, MovesRelativeParts) {
    // A dollar holds its own part only: C$3 becomes D$3. String literals, LOG10, text without a
    // leading "=" and the comma list, which moves in English but not in Spanish, stay as written.
    expectTranslated(1, 1, {
        {"=A1+$B$2+C$3+$D4", "=B2+$B$2+D$3+$D5"},
        {"=SUMA(A1:B2)", "=SUMA(B2:C3)"},
        {"=A:A", "=B:B"},
        {"=1:1", "=2:2"},
        {"=Hoja2!A1", "=Hoja2!B2"},
        {"='Mi hoja'!A1 & \"A1\"", "='Mi hoja'!B2 & \"A1\""},
        {"=LOG10(2)+Total", "=LOG10(2)+Total"},
        {"A1", "A1"},
        {"", ""},
        {" =A1", " =A1"},
        {"=SUMA(A1,B1)", "=SUMA(A1,B1)"},
    });
    // One end above row 1 spoils the whole range, and a sheet prefix stays in front of the error.
    expectTranslated(-1, 0, {
        {"=A1", "=#REF!"},
        {"=Hoja2!A1", "=Hoja2!#REF!"},
        {"=SUMA(A1:A5)", "=SUMA(#REF!)"},
        {"=$A$1", "=$A$1"},
    });
    expectTranslated(0, 1, {{"=XFD1", "=#REF!"}, {"=A:XFD", "=#REF!"}});
    // Even a zero move prints references anew, so a1 and A01 both become A1.
    expectTranslated(0, 0, {{"=a1", "=A1"}, {"=A01", "=A1"}, {"=A1", "=A1"}});
    // In 32 bits, 2 plus the largest int would wrap to a negative number; absolute parts ignore
    // the offset altogether.
    expectTranslated(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                     {{"=B2", "=#REF!"}, {"=$B$2", "=$B$2"}});
    expectTranslated(std::numeric_limits<int>::min(), 0, {{"=B2", "=#REF!"}});
}

TEST(TranslateFormula, EnglishText) {
    EXPECT_EQ(translateFormula("=SUM(A1,B1)", 1, 0, FormulaLocale::English), "=SUM(A2,B2)");
}

TEST(AdjustForInsertDelete, InsertRows) {
    // Two rows go in at 5: row 4 stays, 5 becomes 7, and A1:A10 grows to A1:A12 because the gap
    // opens inside it.
    expectAdjusted({0, 5, 2, "Hoja1"}, {
        {"=A4+A5", "=A4+A7"},
        {"=SUMA(A1:A10)", "=SUMA(A1:A12)"},
        {"=SUMA(A5:A10)", "=SUMA(A7:A12)"},
        {"=$B$9", "=$B$11"},
        {"=C:C", "=C:C"},
        {"=Hoja2!A9", "=Hoja2!A9"},
        {"=hoja1!A9", "=hoja1!A11"},
        {"=5:6", "=7:8"},
    });
    // A single cell pushed off the last row is lost, while a range is cut at row 1048576 and
    // survives.
    expectAdjusted({0, 10, 1, "Hoja1"}, {
        {"=A1048576", "=#REF!"},
        {"=SUMA(A10:A1048576)", "=SUMA(A11:A1048576)"},
        {"=SUMA(A1048576:A10)", "=SUMA(A1048576:A11)"},
    });
}

TEST(AdjustForInsertDelete, DeleteRows) {
    // Rows 3 to 6 go. A8 moves up by 4, the rest of A5:A10 ends up in rows 3 to 6, and A3:A6 has
    // nothing left.
    expectAdjusted({0, 3, -4, "Hoja1"}, {
        {"=A2", "=A2"},
        {"=A4", "=#REF!"},
        {"=A8", "=A4"},
        {"=SUMA(A5:A10)", "=SUMA(A3:A6)"},
        {"=SUMA(A1:A4)", "=SUMA(A1:A2)"},
        {"=SUMA(A3:A6)", "=SUMA(#REF!)"},
        {"=Hoja1!A4", "=Hoja1!#REF!"},
    });
    expectAdjusted({0, 2, -1, "Hoja1"}, {{"=1:3", "=1:2"}});
}

TEST(AdjustForInsertDelete, ReversedRangesKeepTheirOrientation) {
    expectAdjusted({0, 20, -2, "Hoja1"}, {{"=SUMA(A10:A5)", "=SUMA(A10:A5)"}});
    expectAdjusted({0, 1, -2, "Hoja1"}, {{"=SUMA(A10:A5)", "=SUMA(A8:A3)"}});
    // Rows 4 to 6 go: the end at 5 closes up to 4, the end at 10 becomes 7, and the larger one
    // stays first.
    expectAdjusted({0, 4, -3, "Hoja1"}, {{"=SUMA(A10:A5)", "=SUMA(A7:A4)"}});
    expectAdjusted({0, 5, -6, "Hoja1"}, {{"=SUMA(A10:A5)", "=SUMA(#REF!)"}});
    expectAdjusted({0, 7, 3, "Hoja1"}, {{"=SUMA(A10:A5)", "=SUMA(A13:A5)"}});
    // The first range is cut back to the last row. In the second even the smaller end passes it,
    // 1048571 becoming 1048581.
    expectAdjusted({0, 1048570, 10, "Hoja1"}, {
        {"=SUMA(A1048576:A5)", "=SUMA(A1048576:A5)"},
        {"=SUMA(B1048575:A1048571)", "=SUMA(#REF!)"},
    });
    // Axis 1 deletes column B, so D becomes C and C becomes B.
    expectAdjusted({1, 2, -1, "Hoja1"}, {{"=SUMA(D1:A1)", "=SUMA(C1:A1)"}, {"=C:A", "=B:A"}});
}

TEST(AdjustForInsertDelete, ColumnsAndWholeLines) {
    expectAdjusted({1, 2, 1, "Hoja1"}, {
        {"=A:C", "=A:D"},
        {"=1:3", "=1:3"},
        {"=B1+A1", "=C1+A1"},
        {"=$XFD1", "=#REF!"},
    });
}

TEST(AdjustForInsertDelete, ExtremeCountsDoNotWrap) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The block ends at 4294967293, more than 32 bits hold; rows 1 to 10 lie before its start and
    // stay.
    expectAdjusted({0, kMax, -kMax, "Hoja1"}, {{"=A5", "=A5"}, {"=SUMA(A1:A10)", "=SUMA(A1:A10)"}});
    // The block runs from row 2 past the end of the sheet, leaving only the first row of A1:A10.
    expectAdjusted({0, 2, kMin, "Hoja1"}, {{"=A1", "=A1"}, {"=A5", "=#REF!"}, {"=SUMA(A1:A10)", "=SUMA(A1:A1)"}});
    expectAdjusted({0, 1, kMax, "Hoja1"}, {{"=A1", "=#REF!"}, {"=SUMA(A1:A10)", "=SUMA(#REF!)"}});
    expectAdjusted({0, kMax, kMax, "Hoja1"}, {{"=A1048576", "=A1048576"}});
}

TEST(AdjustForInsertDelete, NothingToDo) {
    // The lower case shows that a count of 0 returns before references are parsed and printed
    // again.
    expectAdjusted({0, 1, 0, "Hoja1"}, {{"=a1+b2", "=a1+b2"}});
    expectAdjusted({0, 1, 1, "Hoja1"}, {{"A1", "A1"}, {"=SUMA(A1,B1)", "=SUMA(A1,B1)"}, {"=\"A1\"", "=\"A1\""}});
}

TEST(InvalidateSheetReferences, ReplacesWholeTokens) {
    // A range is one token, so it becomes a single #REF!. An error behind the sheet's prefix loses
    // that prefix as well.
    const RewriteCase cases[] = {
        {"=Hoja2!A1+A1", "=#REF!+A1"},
        {"=HOJA2!A1:B2", "=#REF!"},
        {"=Hoja2!#REF!", "=#REF!"},
        {"=Hoja3!A1", "=Hoja3!A1"},
        {"=#REF!+1", "=#REF!+1"},
        {"Hoja2!A1", "Hoja2!A1"},
    };
    for (const RewriteCase& c : cases) EXPECT_EQ(invalidateSheetReferences(c.text, "Hoja2", kEs), c.expected);
    EXPECT_EQ(invalidateSheetReferences("='Hoja 2'!A1", "Hoja 2", kEs), "=#REF!");
    EXPECT_EQ(invalidateSheetReferences("=AÑO!A1*2", "año", kEs), "=#REF!*2");
}

TEST(RenameSheetInFormula, WritesTheNewPrefix) {
    // Hoja22 must not match Hoja2: the whole name is compared, not its beginning.
    const RewriteCase cases[] = {
        {"=Hoja2!A1", "='Ventas 2024'!A1"},
        {"=hoja2!$A$1:B2", "='Ventas 2024'!$A$1:B2"},
        {"=Hoja2!#REF!", "='Ventas 2024'!#REF!"},
        {"=A1", "=A1"},
        {"=Hoja22!A1", "=Hoja22!A1"},
    };
    for (const RewriteCase& c : cases) {
        EXPECT_EQ(renameSheetInFormula(c.text, "Hoja2", "Ventas 2024", kEs), c.expected);
    }
    EXPECT_EQ(renameSheetInFormula("=Hoja2!A1", "Hoja2", "Año", kEs), "=Año!A1");
    // The doubled quote is undone before comparing, so the plain name it's finds this prefix.
    EXPECT_EQ(renameSheetInFormula("='It''s'!A1", "it's", "Hoja1", kEs), "=Hoja1!A1");
}

TEST(QuoteSheetName, BareOrQuoted) {
    // ß and Greek letters are not accepted bare. The last name is not valid UTF-8 and must keep
    // its byte inside the quotes.
    const RewriteCase cases[] = {
        {"Hoja1", "Hoja1"},       {"Año_2.b", "Año_2.b"},   {"Mi hoja", "'Mi hoja'"},
        {"2024", "'2024'"},       {"Hoja-1", "'Hoja-1'"},   {"Hoja'1", "'Hoja''1'"},
        {"Straße", "'Straße'"},   {"", "''"},               {"Über", "Über"},
        {"Ελλάδα", "'Ελλάδα'"},   {"\xFF", "'\xFF'"},
    };
    for (const RewriteCase& c : cases) EXPECT_EQ(quoteSheetName(c.text), c.expected) << c.text;
}

TEST(ReferenceText, PrefixesAndParts) {
    // Lengths count the quotes and the "!". An unclosed quote, or a closing one without "!" after
    // it, gives 0.
    EXPECT_EQ(sheetPrefixLength("'It''s'!A1"), 8u);
    EXPECT_EQ(sheetPrefixLength("'Hoja"), 0u);
    EXPECT_EQ(sheetPrefixLength("'Hoja'A1"), 0u);
    EXPECT_EQ(sheetPrefixLength("'Hoja'"), 0u);
    EXPECT_EQ(sheetPrefixLength("A1"), 0u);
    EXPECT_EQ(sheetPrefixLength("Hoja1!A1"), 6u);
    EXPECT_EQ(prefixSheetName("'It''s'!A1"), "It's");
    EXPECT_EQ(prefixSheetName("Hoja1!A1"), "Hoja1");
    EXPECT_EQ(prefixSheetName("A1"), "");
    EXPECT_EQ(prefixSheetName("'Hoja"), "");

    struct Case {
        std::string_view text;
        // Without a value, the text must fail to parse.
        std::optional<std::string_view> rewritten;  // referenceToText of the parse
    };
    // XFE1 and A1048577 lie one step past the last column and the last row.
    const Case cases[] = {
        {"a01", "A1"},          {"$a$1:b2", "$A$1:B2"}, {"A:$c", "A:$C"},      {"$3:5", "$3:5"},
        {"Hoja1!A1", "Hoja1!A1"}, {"A1:B2:C3", "A1:B2:C3"},
        {"", std::nullopt},     {"$", std::nullopt},    {"A$", std::nullopt},  {"A1:", std::nullopt},
        {"ABCD1", std::nullopt}, {"XFE1", std::nullopt}, {"A1048577", std::nullopt}, {"A1x", std::nullopt},
        {"Hoja1!", std::nullopt}, {"1A", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parseReferenceText(c.text);
        ASSERT_EQ(parsed.has_value(), c.rewritten.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(referenceToText(*parsed), *c.rewritten);
            EXPECT_EQ(invalidReferenceText(*parsed), parsed->sheetPrefix + "#REF!");
        }
    }
}

TEST(ReferenceText, SheetNamesCompareWithoutCase) {
    EXPECT_TRUE(sheetNamesEqual("HOJA1", "hoja1"));
    EXPECT_TRUE(sheetNamesEqual("AÑO", "año"));
    EXPECT_FALSE(sheetNamesEqual("Hoja1", "Hoja 1"));
    EXPECT_FALSE(sheetNamesEqual("Hoja1", "Hoja12"));
}

TEST(MapReferenceTokens, CopiesUntouchedText) {
    // Makes each token longer, so the second replacement would land in the wrong place if offsets
    // were counted in the new text.
    const auto appendZero = [](std::string_view token) { return std::string(token) + "0"; };
    EXPECT_EQ(mapReferenceTokens("=SUMA( A1 ;B2 )&\"C3\"", appendZero, kEs), "=SUMA( A10 ;B20 )&\"C3\"");
    EXPECT_EQ(mapReferenceTokens("=1+", appendZero, kEs), "=1+");
}

}  // namespace
}  // namespace lumicel::formula
