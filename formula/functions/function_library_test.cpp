/*
 * Checks that the function catalog and the registry agree and that alternative Spanish spellings
 * lead to the right functions. Both tests read the shared registry instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "formula/function_catalog.h"
#include "formula/function_registry.h"

namespace lumicel::formula {
namespace {

TEST(FunctionLibraryTest, EveryCataloguedFunctionHasAHandler) {
    const FunctionRegistry& registry = FunctionRegistry::instance();
    EXPECT_EQ(functionCatalog().size(), 166u);
    for (const FunctionInfo& info : functionCatalog()) {
        SCOPED_TRACE(std::string(info.english));
        const FunctionSpec* byEnglish = registry.find(info.english);
        // Stops the test before byEnglish is dereferenced below.
        ASSERT_NE(byEnglish, nullptr);
        EXPECT_NE(byEnglish->handler, nullptr);
        // Compares pointers: both names must lead to the same FunctionSpec.
        EXPECT_EQ(registry.find(info.spanish), byEnglish) << info.spanish;
    }
    // With each catalogued name found above, an equal total also shows that nothing is registered
    // beyond the catalog. Adding a function means raising both counts.
    EXPECT_EQ(registry.functionNames().size(), 166u);
    EXPECT_EQ(registry.aliasNames().size(), 13u);
}

TEST(FunctionLibraryTest, SpanishAliasesReachTheirFunctions) {
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const auto& [alias, name] : {std::pair{"XO", "XOR"}, std::pair{"NSHORA", "TIME"},
                                      std::pair{"FECHANUMERO", "DATEVALUE"}, std::pair{"HORANUMERO", "TIMEVALUE"},
                                      std::pair{"FORMULATEXTO", "FORMULATEXT"}}) {
        ASSERT_NE(registry.find(alias), nullptr) << alias;
        // The name stays the English one whichever alias was looked up.
        EXPECT_EQ(registry.find(alias)->name, name);
    }
    for (const char* name : {"NOW", "TODAY", "OFFSET", "INDIRECT"}) EXPECT_TRUE(registry.isVolatile(name)) << name;
    EXPECT_FALSE(registry.isVolatile("VLOOKUP"));
}

}  // namespace
}  // namespace lumicel::formula
