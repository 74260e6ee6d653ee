/*
 * Checks the offsets at which rowChunkCuts cuts a run, including look-alike tags, rows parted by
 * blanks and an unfinished last row.
 */
#include "io/xlsx/xlsx_row_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumicel::io::xlsx {
namespace {

TEST(RowChunkCutsTest, CutsOnlyBeforeRowStartTags) {
    struct CutCase {
        std::string_view name;
        std::string run;
        std::size_t chunks;
        std::vector<std::size_t> cuts;
    };
    const std::string row = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";  // 39 bytes
    // In "even" the last row starts at 117, so the step is 117 / 2 = 58; the first row start from
    // there is 78, and 117 is added as the last cut.
    const std::vector<CutCase> cases = {
        {"even", row + row + row + row, 2, {78, 117}},
        {"every_row", row + row + row + row, 100, {39, 78, 117}},
        {"one_chunk_asked", row + row, 1, {}},
        {"one_row", row, 4, {}},
        {"unfinished_last_row", row + row + "<row r=\"3\"><c", 3, {39, 78}},
        {"look_alike_tags", R"(<row r="1"><rowx/></row><row>)" + std::string("<rows/><row/>"), 4, {24, 36}},
        {"blank_separated", "<row r=\"1\"/>\n<row\tr=\"2\"/>\r\n<row\nr=\"3\"/>", 2, {13, 27}},
    };
    for (const CutCase& sample : cases) EXPECT_EQ(rowChunkCuts(sample.run, sample.chunks), sample.cuts) << sample.name;
}

}  // namespace
}  // namespace lumicel::io::xlsx
