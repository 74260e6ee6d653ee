/*
 * Checks how JSON settings turn into import limits: first the conversion of one value to a
 * positive count, then the merging of a whole settings object into limits that already hold
 * values. Both tests get their JSON through one parsing helper, and a failing table case prints
 * its JSON text.
 */
#include "io/data_import_limits.h"

#include <gtest/gtest.h>

namespace lumicel::io {
namespace {

// std::get throws when the parse result holds anything but a Json, so a typing slip in a case
// fails loudly.
core::Json settingsOf(std::string_view text) { return std::get<core::Json>(core::Json::parse(text)); }

TEST(ReadPositiveCount, NumbersAndTexts) {
    struct Case {
        const char* json;
        std::optional<int64_t> expected;
    };
    // Fractions are cut before the count is judged, so 3.99 gives 3 and 0.9 gives none. The huge
    // 1e300 is held at 2^62 instead of overflowing.
    const Case cases[] = {
        {"3.99", 3},
        {"1", 1},
        {"0.9", std::nullopt},
        {"-5", std::nullopt},
        {"\"-5\"", std::nullopt},
        {"\"+\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"12abc\"", std::nullopt},
        {"\" \\f+12\\n\"", 12},
        {"\"1e3\"", 1000},
        {"\"0x10\"", std::nullopt},
        {"\"inf\"", std::nullopt},
        {"\"++1\"", std::nullopt},
        {"1e300", 4611686018427387904LL},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[5]", std::nullopt},
    };
    for (const Case& c : cases) {
        const core::Json value = settingsOf(c.json);
        EXPECT_EQ(readPositiveCount(&value), c.expected) << c.json;
    }
    EXPECT_EQ(readPositiveCount(nullptr), std::nullopt);
}

TEST(ReadDataImportLimits, OverridesUsableFieldsAndCapsRows) {
    DataImportLimits limits;
    readDataImportLimits(limits, settingsOf(R"({"maxRowsPerSheet": "  +2000000 ", "maxColumnsPerSheet": 1e12,
                                                 "maxCellsPerSheet": 1e12, "maxSheetsPerBook": 7})"));
    EXPECT_EQ(limits.maxRowsPerSheet, 1048576);
    EXPECT_EQ(limits.maxColumnsPerSheet, 2147483647);
    EXPECT_EQ(limits.maxCellsPerSheet, 1000000000000LL);
    EXPECT_EQ(limits.maxSheetsPerBook, 7);

    for (const char* unusable : {R"({"maxCellsPerSheet": 0.9})", R"({"maxCellsPerSheet": "abc"})",
                                 R"({"maxCellsPerSheet": true})"}) {
        DataImportLimits unchanged;
        readDataImportLimits(unchanged, settingsOf(unusable));
        EXPECT_EQ(unchanged.maxCellsPerSheet, 3000000) << unusable;
    }

    // The settings here are an array, so the 3 inside is not taken and the columns stay 9, yet the
    // row cap still brings 5000000 down to 1048576.
    DataImportLimits wide;
    wide.maxRowsPerSheet = 5000000;
    wide.maxColumnsPerSheet = 9;
    readDataImportLimits(wide, settingsOf(R"([{"maxColumnsPerSheet": 3}])"));
    EXPECT_EQ(wide.maxRowsPerSheet, 1048576);
    EXPECT_EQ(wide.maxColumnsPerSheet, 9);
}

}  // namespace
}  // namespace lumicel::io
