/*
 * Checks what callTraits reports for a function name against hand-written tables. Two tests ask
 * the shared registry, mostly with Spanish spellings; the last builds a registry of its own and
 * looks the same name up before and after registering it. A null spec stands for an unknown name,
 * so the tests that read spec->name assert on the pointer first.
 */
#include "formula/call_traits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/function_registry.h"

namespace lumicel::formula {
namespace {

// A handler that only fills the signature registerFunction needs; its result is not checked.
Value one(const Value*, std::uint64_t, FunctionContext&) { return 1.0; }

TEST(CallTraitsTest, SpellingsOfOneSharedFunctionAgreeOnItsTraits) {
    const FunctionRegistry& shared = FunctionRegistry::instance();
    struct Case {
        std::string name;
        std::string canonical;
        bool references, firstOnly, countIf, dynamic;
        std::optional<ColumnAggregate> aggregate;
    };
    const Case cases[] = {
        {"SUMA", "SUM", true, false, false, false, ColumnAggregate::Sum},
        {" sum ", "SUM", true, false, false, false, ColumnAggregate::Sum},
        {"contar", "COUNT", false, false, false, false, ColumnAggregate::Count},
        {"CONTAR.SI", "COUNTIF", false, false, true, false, std::nullopt},
        {"DESREF", "OFFSET", true, true, false, true, std::nullopt},
        {"INDIRECTO", "INDIRECT", false, false, false, true, std::nullopt},
        {"FILA", "ROW", true, true, false, false, std::nullopt},
        {"INDICE", "INDEX", false, false, false, false, std::nullopt},
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first kept
        for (const Case& c : cases) {
            const CallTraits traits = callTraits(shared, c.name);
            // ASSERT, not EXPECT: a null spec would be dereferenced two checks further on.
            ASSERT_NE(traits.spec, nullptr) << c.name;
            // Compares pointers, not contents: an alias has to lead to the very spec object the
            // registry holds, whose name is the canonical one.
            EXPECT_EQ(traits.spec, shared.find(c.name)) << c.name;
            EXPECT_EQ(traits.spec->name, c.canonical);
            EXPECT_EQ(traits.references, c.references) << c.name;
            EXPECT_EQ(traits.firstOnly, c.firstOnly) << c.name;
            EXPECT_EQ(traits.countIf, c.countIf) << c.name;
            EXPECT_EQ(traits.dynamic, c.dynamic) << c.name;
            EXPECT_EQ(traits.aggregate, c.aggregate) << c.name;
        }
    }
    EXPECT_EQ(callTraits(shared, "NOSUCHFUNCTION").spec, nullptr);
}

// Criteria are reduced to one value by their handlers; the ranges beside
// them keep the reference treatment.
TEST(CallTraitsTest, OnlyTheRangesOfSumIfArePassedAsReferences) {
    const FunctionRegistry& shared = FunctionRegistry::instance();
    struct Case {
        std::string name;
        std::vector<bool> references;  // by argument index
    };
    const Case cases[] = {
        {"SUMAR.SI", {true, false, true}},
        {"SUMAR.SI.CONJUNTO", {true, true, false, true, false, true, false}},
        {"SUMA", {true, true, true, true}},
        {"FILA", {true, false}},
        {"CONTAR.SI", {false, false}},
    };
    for (const Case& c : cases) {
        const CallTraits traits = callTraits(shared, c.name);
        // The vector's length decides how many arguments are checked. SUMAR.SI.CONJUNTO takes the
        // sum range at 0 and then pairs of range and criterion, so its criteria sit at 2, 4 and 6.
        // FILA passes argument 0 but not 1, in line with its firstOnly flag above.
        for (std::size_t i = 0; i < c.references.size(); ++i) {
            EXPECT_EQ(traits.passesReference(i), c.references[i]) << c.name << " argument " << i;
        }
    }
}

// A registry of the caller's own may gain functions at any time: what was
// unknown must be found once registered.
TEST(CallTraitsTest, OtherRegistriesAreAskedEachTime) {
    FunctionRegistry registry;
    // This miss is part of the test: if it were remembered, the lookup after registerFunction
    // would still give null.
    EXPECT_EQ(callTraits(registry, "LATER").spec, nullptr);
    registry.registerFunction("LATER", 0, 0, one);
    const CallTraits traits = callTraits(registry, "LATER");
    ASSERT_NE(traits.spec, nullptr);
    EXPECT_EQ(traits.spec->name, "LATER");
}

}  // namespace
}  // namespace lumicel::formula
