/*
 * Pins down how criteria read and match, by a table of criteria with cells that must match and
 * cells that must not, followed by direct checks of the wildcard functions and the lookup order.
 * Each table row is tested both with a criterion parsed once and, for the matching cells, with
 * matchesCriterion, which parses again. The table is run three times so that texts also come from
 * the per-thread cache of parsed criteria.
 */
#include "formula/criteria.h"

#include <gtest/gtest.h>

namespace lumicel::formula {
namespace {

// Either list may be empty when a row is about one side: the two-cell range has nothing that
// matches, " 5 " nothing that fails.
struct CriterionCase {
    Value criterion;
    std::vector<Value> matching;
    std::vector<Value> failing;
};

TEST(MatchesCriterionTest, NumbersComparisonsWildcardsAndErrors) {
    // The failing cells for this range are its own values, 1 and 2, showing that a range of
    // several cells is not a list of alternatives.
    const Value two = makeArrayValue(1, 2, {Value(1.0), Value(2.0)});
    const std::vector<CriterionCase> cases = {
        {5.0, {5.0, std::string("5"), std::string("5,0")}, {true, Blank{}}},
        {std::string(" 5 "), {5.0}, {}},
        {std::string("1.234"), {1234.0}, {}},
        {std::string(">=10"), {10.0, 11.0, std::string("12")}, {std::string("abc"), true}},
        {std::string("="), {Blank{}, Omitted{}, std::string("")}, {0.0, std::string("a")}},
        {std::string("<>"), {0.0, true, ErrorCode::NA, std::string("a")}, {Blank{}, std::string("")}},
        {std::string(">"), {std::string("a")}, {1.0}},
        {std::string("a*"), {std::string("apple"), std::string("APPLE")}, {std::string("pear"), 1.0}},
        {std::string("~*"), {std::string("*")}, {std::string("a")}},
        {std::string("a?c"), {std::string("abc")}, {std::string("ac")}},
        {std::string("<>abc"), {std::string("abd"), Blank{}, 3.0}, {std::string("ABC")}},
        {std::string(">=b"), {std::string("b"), std::string("B"), std::string("c")}, {std::string("a"), 2.0}},
        {std::string("verdadero"), {true}, {1.0}},
        {std::string(">FALSO"), {true}, {false}},
        {std::string("#N/D"), {ErrorCode::NA, std::string("#n/d")}, {ErrorCode::Div0}},
        {ErrorCode::Div0, {ErrorCode::Div0}, {ErrorCode::NA, std::string("#DIV/0!")}},
        {two, {}, {1.0, 2.0}},
        {makeArrayValue(1, 1, {Value(3.0)}), {3.0}, {4.0}},
    };
    // Later passes, in another order, meet the texts parsed before: what is
    // kept of them must answer as a first parse does.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // The middle pass runs backwards, so texts that share a cache slot replace each other
            // in a different order.
            const CriterionCase& c = cases[pass == 1 ? cases.size() - 1 - i : i];
            const ParsedCriterion parsed = parseCriterion(c.criterion);
            for (const Value& cell : c.matching) {
                EXPECT_TRUE(matchesParsedCriterion(cell, parsed)) << testing::PrintToString(c.criterion);
                EXPECT_TRUE(matchesCriterion(cell, c.criterion));
            }
            for (const Value& cell : c.failing) {
                EXPECT_FALSE(matchesParsedCriterion(cell, parsed)) << testing::PrintToString(c.criterion);
            }
        }
    }
}

TEST(WildcardTest, EscapesAndMatching) {
    // The first star is escaped and does not count; in the second pattern "~" stands before a
    // plain b and leaves the star active.
    EXPECT_FALSE(hasWildcards("a~*b"));
    EXPECT_TRUE(hasWildcards("a~b*"));
    EXPECT_EQ(unescapeWildcards("~~~?x~"), "~?x~");
    // The empty pattern matches the empty text alone, a star accepts no characters, and a question
    // mark needs one.
    EXPECT_TRUE(wildcardMatch("", ""));
    EXPECT_FALSE(wildcardMatch("", "a"));
    EXPECT_TRUE(wildcardMatch("*", ""));
    EXPECT_FALSE(wildcardMatch("?", ""));
    // Letters beyond ASCII, which are upper-cased through the Unicode conversion and not byte by
    // byte.
    EXPECT_TRUE(wildcardMatch("*ÑA*", "mañana"));
}

TEST(LookupOrderTest, RanksKindsThenValues) {
    EXPECT_EQ(lookupOrder(2.0, std::string("a")), -1);
    // Case is ignored: compared by code unit without upper-casing, "B" would come before "a".
    EXPECT_GT(lookupOrder(std::string("B"), std::string("a")), 0);
    EXPECT_EQ(lookupOrder(true, false), 1);
    // An error and a blank share the last rank, so neither comes first.
    EXPECT_EQ(lookupOrder(ErrorCode::NA, Blank{}), 0);
    // The exact 2 is the distance between the ranks of booleans and numbers; the values do not
    // enter into it.
    EXPECT_EQ(lookupOrder(false, 100.0), 2);
}

}  // namespace
}  // namespace lumicel::formula
