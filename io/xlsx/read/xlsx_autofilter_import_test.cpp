/*
 * Runs small autoFilter elements through the XML parser and readAutoFilter, then compares the
 * compact JSON dump and the list of warning texts with the expected ones. Both are compared as
 * written, so the order of keys and of warnings is pinned too. A second test covers the
 * text-to-number helpers, where the decimal separator is an argument.
 */
#include "io/xlsx/read/xlsx_autofilter_import.h"

#include <gtest/gtest.h>

#include "io/package/xml_parser.h"

namespace lumicel::io::xlsx {
namespace {

struct FilterCase {
    // The text "null" stands for a blank range, where no filter object is made.
    std::string_view json;
    std::vector<std::string> warnings;
};

// Puts `inside` in as raw markup, so a caller passes well-formed elements, not text to be escaped.
std::string column(std::string_view colId, std::string_view inside) {
    return "<filterColumn colId=\"" + std::string(colId) + "\">" + std::string(inside) + "</filterColumn>";
}

TEST(XlsxAutoFilterTest, CriteriaMapOntoColumnFilters) {
    // Column ids count from 0 but warnings name columns from 1, so a refused colId 2 expects
    // unsupportedFilterWarning(3). Ids that are no column, "-1" and "x", expect neither a filter
    // nor a warning. Where a column comes twice, the later one holds: "a" then "b" leaves "b".
    const std::vector<std::pair<std::string, FilterCase>> cases = {
        {R"(<autoFilter ref=" a1:d20 "/>)", {R"({"range":"A1:D20","filters":{}})", {}}},
        {R"(<autoFilter ref=" "><sortState/>)" + column("0", "<top10/>") + "</autoFilter>", {"null", {}}},
        {R"(<autoFilter ref="A1:D9">)" + column("0", R"(<filters blank="1"><filter val="x"/><filter val="y"/></filters>)") +
             column("1", "<filters/>") + "</autoFilter>",
         {R"({"range":"A1:D9","filters":{"0":{"type":"values","values":["x","y",""]},"1":{"type":"values","values":[]}}})", {}}},
        {R"(<autoFilter ref="A1:D9">)" + column("0", R"(<customFilters><customFilter val="5"/></customFilters>)") +
             column("1", R"(<customFilters><customFilter val="abc"/></customFilters>)") +
             column("2", R"(<customFilters><customFilter operator="greaterThan" val="1e3"/></customFilters>)") +
             column("+3", R"(<customFilters><customFilter val="*abc*"/></customFilters>)") +
             column("4", R"(<customFilters><customFilter val="abc*"/></customFilters>)") + "</autoFilter>",
         {R"({"range":"A1:D9","filters":{"0":{"type":"num","op":"eq","a":5},"1":{"type":"values","values":["abc"]},)"
          R"("2":{"type":"num","op":"gt","a":1000},"3":{"type":"text","op":"contains","s":"abc"},)"
          R"("4":{"type":"text","op":"startsWith","s":"abc"}}})",
          {}}},
        {R"(<autoFilter ref="A1:D9">)" +
             column("0", R"(<customFilters and="1"><customFilter operator="greaterThanOrEqual" val="10"/>)"
                         R"(<customFilter operator="lessThanOrEqual" val="20"/></customFilters>)") +
             column("1", R"(<customFilters><customFilter operator="greaterThanOrEqual" val="10"/>)"
                         R"(<customFilter operator="lessThanOrEqual" val="20"/></customFilters>)") +
             column("2", R"(<customFilters><customFilter val="**"/></customFilters>)") +
             column("3", R"(<customFilters><customFilter operator="greaterThan" val="1,5"/></customFilters>)") +
             column("-1", "<top10/>") + column("x", "<top10/>") + "<sortState/></autoFilter>",
         {R"({"range":"A1:D9","filters":{"0":{"type":"num","op":"between","a":10,"b":20}}})",
          {unsupportedFilterWarning(2), unsupportedFilterWarning(3), unsupportedFilterWarning(4),
           "Criterio de ordenación del autofiltro descartado"}}},
        {R"(<autoFilter ref="A1:B2">)" + column("0", "<filters><filter val=\"a\"/></filters>") + column("1", "<top10/>") +
             column("0", "<filters><filter val=\"b\"/></filters>") + "</autoFilter>",
         {R"({"range":"A1:B2","filters":{"0":{"type":"values","values":["b"]}}})", {unsupportedFilterWarning(2)}}},
    };
    for (const auto& [xml, expected] : cases) {
        const xml::ParseResult parsed = xml::parse(xml, xml::ParseOptions{});
        // An assertion, not an expectation: the root is dereferenced below, so the test has to
        // stop here when parsing fails.
        ASSERT_NE(parsed.root, nullptr) << xml;
        WarningList warnings;
        EXPECT_EQ(readAutoFilter(*parsed.root, warnings).dump(-1), expected.json) << xml;
        EXPECT_EQ(warnings.texts(), expected.warnings) << xml;
    }
    // The table builds its expected warnings with this same function, so the wording itself is
    // pinned only here.
    EXPECT_EQ(unsupportedFilterWarning(1), "Criterio de autofiltro de la columna 1 no soportado: descartado");
}

// With a comma as separator, digits may be missing on one side of it but not on both, and a point
// is refused. A leading plus is refused in a decimal but taken in an integer, as are spaces around
// it.
TEST(XlsxAutoFilterTest, DecimalAndIntegerTexts) {
    EXPECT_EQ(parseDecimalText("1,5", ','), 1.5);
    EXPECT_EQ(parseDecimalText("-,5", ','), -0.5);
    EXPECT_EQ(parseDecimalText("2e3", ','), 2000);
    EXPECT_EQ(parseDecimalText("12,", ','), 12);
    for (std::string_view refused : {"1.5", "+1", "1e", "1e+", "-", ",", ""})
        EXPECT_FALSE(parseDecimalText(refused, ',')) << refused;
    EXPECT_EQ(parseIntegerText(" +3 "), 3);
    EXPECT_FALSE(parseIntegerText("3x"));
    // Twenty nines do not fit in 64 bits: the overflow gives no value instead of a clamped one.
    EXPECT_FALSE(parseIntegerText("99999999999999999999"));
}

}  // namespace
}  // namespace lumicel::io::xlsx
