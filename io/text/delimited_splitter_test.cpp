/*
 * Checks the splitter mostly by comparing its records, copied into vectors of strings, with
 * expected ones. The split() helper feeds a text in pieces of a chosen size and takes records
 * after each, so the carrying over of an open record is tested along with the quote rules. Other
 * tests cover the limits on fields and bytes, random piece sizes, the lifetime of taken records,
 * and text that comes through the decoder.
 */
#include "io/text/delimited_splitter.h"

#include <gtest/gtest.h>

#include <random>

#include "io/text/delimited_decoder.h"
#include "io/text/delimited_head.h"

namespace lumicel::io {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Copies each field into a string, because the views point into `taken`, which is gone on return.
void appendTaken(DelimitedSplitter& splitter, Records& records) {
    DelimitedRecords taken;
    if (!splitter.takeRecords(taken)) return;
    for (std::size_t r = 0; r < taken.size(); ++r) {
        std::vector<std::string>& record = records.emplace_back();
        for (std::size_t i = 0; i < taken.fieldCount(r); ++i) record.emplace_back(taken.field(r, i));
    }
}

// The default piece size passes the text whole. A size of 0 would never advance the loop, and an
// empty text reaches only finish().
Records split(std::string_view text, char delimiter, std::size_t pieceSize = std::string_view::npos,
              std::size_t maxFields = std::numeric_limits<std::size_t>::max()) {
    DelimitedSplitter splitter(delimiter, maxFields);
    Records records;
    for (std::size_t pos = 0; pos < text.size(); pos += std::min(pieceSize, text.size())) {
        const std::string_view piece = text.substr(pos, pieceSize);
        splitter.append(piece.size(), piece.data());
        appendTaken(splitter, records);
    }
    splitter.finish();
    appendTaken(splitter, records);
    return records;
}

TEST(DelimitedSplitter, QuoteRules) {
    struct Case {
        const char* text;
        char delimiter;
        Records records;
    };
    // A quote opens a field only at its start or after blanks, so ab"cd keeps its quote while
    // blanks before "q" vanish. An empty text gives no record, but a lone LF gives one without
    // fields.
    const Case cases[] = {
        {"a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"a,\"b,c\",d", ',', {{"a", "b,c", "d"}}},
        {"\"say \"\"hi\"\"\",\"two\nlines\"\nx\n", ',', {{"say \"hi\"", "two\nlines"}, {"x"}}},
        {"x,\"ab\"cd,y", ',', {{"x", "abcd", "y"}}},
        {"x,\"ab\" cd,y", ',', {{"x", "ab cd", "y"}}},
        {"x,ab\"cd,y", ',', {{"x", "ab\"cd", "y"}}},
        {"a,b,", ',', {{"a", "b", ""}}},
        {"a,b,\n", ',', {{"a", "b", ""}}},
        {"   \"q\",z", ',', {{"q", "z"}}},
        {"   p,z", ',', {{"   p", "z"}}},
        {"a,\"bc\n", ',', {{"a", "bc"}}},
        {"a,\"bc", ',', {{"a", "bc"}}},
        {"a,\"", ',', {{"a", ""}}},
        {"a,\"bc\"", ',', {{"a", "bc"}}},
        {"last", ',', {{"last"}}},
        {"a\n\nb\n", ',', {{"a"}, {}, {"b"}}},
        {"  \n", ',', {{"  "}}},
        {",\n", ',', {{"", ""}}},
        {"a\t \"b\"\tc", '\t', {{"a", "b", "c"}}},
        {"\t\"b\"", '\t', {{"", "b"}}},
        {"a;\"x;y\";\"\"", ';', {{"a", "x;y", ""}}},
        {"", ',', {}},
        {"\n", ',', {{}}},
        // One column: every line is one field, a quoted one may span lines.
        {"Importe\n1,5\n\"a\nb\"\n\n", kNoDelimiter, {{"Importe"}, {"1,5"}, {"a\nb"}, {}}},
        {"\"x\"\n\"\"\ny", kNoDelimiter, {{"x"}, {""}, {"y"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiter), c.records) << c.text;
        // Pieces this small part doubled quotes and separate a closing quote from its delimiter,
        // so the result holds only if the state survives between calls.
        for (std::size_t piece = 1; piece <= 3; ++piece) {
            EXPECT_EQ(split(c.text, c.delimiter, piece), c.records) << c.text << " in pieces of " << piece;
        }
    }
}

TEST(DelimitedSplitter, KeepsOneFieldPastTheCap) {
    // A million commas make 1,000,001 fields, of which 1025 are kept. The second line shows that
    // the count starts afresh with each record.
    const std::string line = std::string(1000000, ',') + "\nx,y\n";
    const Records records = split(line, ',', 4096, 1025);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 1025u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"x", "y"}));
}

TEST(DelimitedSplitter, BoundsAFieldLeftOpen) {
    // The quote is never closed, so the field runs to the end of the input. Its limit of 98301
    // bytes is reached among the one-byte x's, so nothing is trimmed and the size is exact.
    std::string text = "a,\"";
    text += std::string(500000, 'x') + "\xE2\x82\xAC" + std::string(500000, 'y');
    const Records records = split(text, ',', 65536);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 2u);
    EXPECT_EQ(records[0][1].size(), kMaxFieldBytes);

    // A cut inside a multi-byte character drops the partial character.
    const std::string wide = std::string(kMaxFieldBytes - 1, 'x') + "\xE2\x82\xAC" + ",z";
    // The x's leave room for one byte, the first of the three-byte character, and ending the field
    // drops it again. The "z" shows that the cut does not carry over to the next field.
    const Records cut = split(wide, ',');
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0][0], std::string(kMaxFieldBytes - 1, 'x'));
    EXPECT_EQ(cut[0][1], "z");
}

TEST(DelimitedSplitter, AnyPiecesGiveTheSameRecords) {
    // Four records: the quote after `y;` opens a field that runs across the blank line and `4;` to
    // the quote before `abierta`, whose text then joins it. The last field is therefore two LFs
    // followed by "4;abierta".
    const std::string text =
        "id;\"nota\";valor\n1;\"dos\nlíneas\";3,5\n\"a \"\"b\"\"\";;\n   \"q\";x\"y;\"\n\n4;\"abierta\n";
    const Records whole = split(text, ';');
    // The fixed seed gives the same pieces on every run of the test, so a failing run number can
    // be reproduced.
    std::mt19937 random(7);
    for (int run = 0; run < 50; ++run) {
        DelimitedSplitter splitter(';');
        Records records;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t size = std::min<std::size_t>(1 + random() % 9, text.size() - pos);
            splitter.append(size, text.data() + pos);
            pos += size;
            appendTaken(splitter, records);
        }
        splitter.finish();
        appendTaken(splitter, records);
        EXPECT_EQ(records, whole) << run;
    }
}

// Taken records are views into their own buffer: text arriving after them,
// finishing the field in progress and growing the splitter's buffer, leaves
// them as they were.
TEST(DelimitedSplitter, TakenRecordsStayWhileMoreTextArrives) {
    DelimitedSplitter splitter(',');
    // Ends inside a quoted field: one record is complete, while "second" and the partial "open"
    // must move to the splitter's new buffer.
    const std::string first = "a,\"b \"\"c\"\"\",,d\nsecond,\"open";
    splitter.append(first.size(), first.data());
    DelimitedRecords taken;
    ASSERT_TRUE(splitter.takeRecords(taken));
    // Only the open record is left, so the call returns before swapping and `taken` keeps its
    // contents.
    EXPECT_FALSE(splitter.takeRecords(taken));
    const std::string more = " field\"," + std::string(50000, 'x') + "\nlast\n";
    splitter.append(more.size(), more.data());
    splitter.finish();

    ASSERT_EQ(taken.size(), 1u);
    ASSERT_EQ(taken.fieldCount(0), 4u);
    EXPECT_EQ(taken.totalFields(), 4u);
    EXPECT_EQ(taken.field(0, 0), "a");
    EXPECT_EQ(taken.field(0, 1), "b \"c\"");
    EXPECT_EQ(taken.field(0, 2), "");
    EXPECT_EQ(taken.field(0, 3), "d");

    DelimitedRecords rest;
    ASSERT_TRUE(splitter.takeRecords(rest));
    ASSERT_EQ(rest.size(), 2u);
    ASSERT_EQ(rest.fieldCount(0), 3u);
    EXPECT_EQ(rest.field(0, 0), "second");
    EXPECT_EQ(rest.field(0, 1), "open field");
    EXPECT_EQ(rest.field(0, 2), std::string(50000, 'x'));
    EXPECT_EQ(rest.field(1, 0), "last");
    // Numbering runs on across records: the first holds fields 0 to 2, so 3 is the first field of
    // the second.
    EXPECT_EQ(rest.field(3), "last");
}

// CR LF line ends, inside quotes too, reach the splitter as LF.
TEST(DelimitedSplitter, CutsDecodedCrLfText) {
    const std::string bytes = "a,b\r\n\"c\r\nd\",\"\"\r\ne,,f\r\n";
    const auto head = checkDelimitedHead(bytes);
    ASSERT_EQ(head.index(), 0u);
    DelimitedDecoder decoder(std::get<DelimitedHead>(head));
    std::string decoded;
    decoder.decode(bytes, decoded);
    decoder.finish(decoded);
    // The quoted "" and the gap in `e,,f` both come out as empty strings; the records do not tell
    // them apart.
    EXPECT_EQ(split(decoded, ','), (Records{{"a", "b"}, {"c\nd", ""}, {"e", "", "f"}}));
}

}  // namespace
}  // namespace lumicel::io
