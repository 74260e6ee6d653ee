/*
 * Checks lookup, volatility, error handling and argument bounds on a small registry filled by the
 * fixture, so nothing depends on the shared instance. Stub handlers each show one outcome: a
 * value, a count, a throw or an omitted result. The last test leaves the registry aside and checks
 * how a workbook context reads ranges, sheets and random numbers.
 */
#include "formula/function_registry.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "formula/error_signal.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

Value one(const Value*, std::uint64_t, FunctionContext&) { return 1.0; }
// Returns the count it was given, so a test can see that the count reached the handler unchanged.
Value countArgs(const Value*, std::uint64_t count, FunctionContext&) { return static_cast<double>(count); }
Value throwsSignal(const Value*, std::uint64_t, FunctionContext&) { throw ErrorSignal(ErrorCode::Div0); }
Value throwsOther(const Value*, std::uint64_t, FunctionContext&) { throw std::out_of_range("x"); }
// A handler may return this, but invoke must replace it with a Value error.
Value omitted(const Value*, std::uint64_t, FunctionContext&) { return Omitted{}; }
Value runsOutOfMemory(const Value*, std::uint64_t, FunctionContext&) { throw std::bad_alloc(); }

class FunctionRegistryTest : public ::testing::Test {
protected:
    FunctionRegistryTest() {
        registry.registerFunction("SUM", 1, -1, countArgs);
        // Passes false on purpose: NOW must come out volatile through the name table alone.
        registry.registerFunction("NOW", 0, 0, one, false);
        // Blanks and lower case are deliberate; the stored name is expected to be SHEET.
        registry.registerFunction(" sheet ", 0, 1, one);
        registry.registerAlias("HOJA", "SHEET");
        registry.registerFunction("F1", 0, 0, throwsSignal);
        registry.registerFunction("F2", 0, 0, throwsOther);
        registry.registerFunction("F3", 0, 0, omitted);
        registry.registerFunction("F4", 0, 0, runsOutOfMemory);
    }

    FunctionRegistry registry;
    // Declared before the context, which keeps pointers into it; members are built in declaration
    // order.
    model::Workbook book = model::Workbook::createDefault("Libro");
    WorkbookContext context{&book, &book.sheetAt(0), 1, 1};
};

TEST_F(FunctionRegistryTest, FindsEnglishSpanishAndAliasNamesInAnyCase) {
    for (const char* name : {"suma", "SUMA", "SUM", " Sum "}) {
        ASSERT_NE(registry.find(name), nullptr) << name;
        // The spec carries the registered name, whichever spelling was asked for.
        EXPECT_EQ(registry.find(name)->name, "SUM");
    }
    EXPECT_EQ(registry.find("hoja")->name, "SHEET");
    EXPECT_EQ(registry.find("FOO"), nullptr);
    // Leads to no function registered in this fixture, so the answer is null.
    EXPECT_EQ(registry.find("ORDENAR"), nullptr);
    EXPECT_EQ(registry.call("FOO", nullptr, 0, context), Value(ErrorCode::Name));
}

TEST_F(FunctionRegistryTest, TheVolatileTableCannotBeOverridden) {
    EXPECT_TRUE(registry.isVolatile("NOW"));
    EXPECT_FALSE(registry.isVolatile("SUM"));
    // Registers SUM a second time: the new bounds and flag replace the old ones, which the checks
    // below read back.
    registry.registerFunction("SUM", 2, 5, countArgs, true);
    EXPECT_TRUE(registry.isVolatile("suma"));
    EXPECT_EQ(registry.find("SUM")->minArgs, 2);
    EXPECT_EQ(registry.volatileFunctionNames(), (std::vector<std::string>{"NOW", "SUM"}));
}

TEST_F(FunctionRegistryTest, OutOfMemoryIsNoValue) {
    // The exception must come out of call unchanged instead of ending in the catch-all as a Value
    // error.
    EXPECT_THROW(registry.call("F4", nullptr, 0, context), std::bad_alloc);
}

TEST_F(FunctionRegistryTest, InvokeTurnsEveryOtherThrowIntoAnErrorValue) {
    EXPECT_EQ(registry.call("F1", nullptr, 0, context), Value(ErrorCode::Div0));
    EXPECT_EQ(registry.call("F2", nullptr, 0, context), Value(ErrorCode::Value));
    EXPECT_EQ(registry.call("F3", nullptr, 0, context), Value(ErrorCode::Value));
    // Nine arguments pass a function without an upper limit, and the stub answers with their
    // number, not their sum.
    const std::vector<Value> many(9, Value(1.0));
    EXPECT_EQ(registry.call("SUM", many.data(), many.size(), context), Value(9.0));
    // A spec built by hand without a handler gives Name, as an unknown function does.
    EXPECT_EQ(registry.invoke(FunctionSpec{"X", 0, -1, false, nullptr}, nullptr, 0, context), Value(ErrorCode::Name));
}

TEST(FunctionSpecTest, AcceptsArgCountWithinTheBounds) {
    EXPECT_TRUE((FunctionSpec{"SUM", 1, -1}).acceptsArgCount(1000));
    EXPECT_FALSE((FunctionSpec{"SUM", 1, -1}).acceptsArgCount(0));
    EXPECT_FALSE((FunctionSpec{"IF", 1, 3}).acceptsArgCount(4));
    EXPECT_TRUE((FunctionSpec{"NOW", 0, 0}).acceptsArgCount(0));
    EXPECT_FALSE((FunctionSpec{"NOW", 0, 0}).acceptsArgCount(1));
    EXPECT_TRUE(isVolatileFunctionName("RANDBETWEEN"));
    // Lower case is not normalized; in byte order it sorts after TODAY, so the search runs to the
    // end.
    EXPECT_FALSE(isVolatileFunctionName("rand"));
}

TEST(WorkbookContextTest, RangesClipWholeColumnsAndSheetNamesIgnoreCase) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    // A known error text and an unknown one; read back below, the first gives NA and the second
    // Value.
    book.sheetAt(1).setCell(5, 2, model::Cell::makeError("#N/D", 0));
    book.sheetAt(1).setCell(2, 1, model::Cell::makeError("nada", 0));
    WorkbookContext context(&book, &book.sheetAt(0), 0, 3);
    EXPECT_FALSE(context.currentCell());
    // The area starts at row 8, below both cells set above, and clipping must still leave one row.
    const Value clipped = context.rangeValue(" hoja2 ", RangeArea{{8, 1, model::kMaxRows, 1}, true, false});
    const Range& r = std::get<Range>(clipped);
    EXPECT_EQ(r.rows, 1u);
    EXPECT_EQ(r.originRow, 8);
    EXPECT_EQ(r.sheet, std::optional<std::string>("Hoja2"));
    // The corners are given in reverse. They must be swapped into 5 rows by 2 columns, hence 5 *
    // 10 + 2 = 52.
    const Value swappedValue = context.rangeValue("Hoja2", RangeArea{{5, 2, 1, 1}, false, false});
    const Range& swapped = std::get<Range>(swappedValue);
    EXPECT_EQ(swapped.rows * 10 + swapped.cols, 52u);
    // Offsets count from 0, so (4, 1) is the cell set at (5, 2).
    EXPECT_EQ(swapped.at(4, 1), Value(ErrorCode::NA));
    EXPECT_EQ(swapped.at(1, 0), Value(ErrorCode::Value));
    EXPECT_EQ(context.cellValue("Hoja9", 1, 1), Value(ErrorCode::Ref));
    EXPECT_EQ(sheetNumber(context, "HOJA2"), 2u);
    // sheetNumber ignores case but not blanks, while rangeValue above accepted them.
    EXPECT_EQ(sheetNumber(context, " Hoja2"), std::nullopt);
    const double a = context.random();
    const double b = context.random();
    EXPECT_NE(a, b);
    context.randomHook = [] { return 0.25; };
    EXPECT_EQ(context.random(), 0.25);
}

}  // namespace
}  // namespace lumicel::formula
