#include "io/text/delimited_splitter.h"

#include <gtest/gtest.h>

#include <random>

namespace lumicel::io {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records split(std::string_view text, char delimiter, std::size_t pieceSize = std::string_view::npos,
              std::size_t maxFields = std::numeric_limits<std::size_t>::max()) {
    DelimitedSplitter splitter(delimiter, maxFields);
    Records records;
    std::vector<std::string> record;
    for (std::size_t pos = 0; pos < text.size(); pos += std::min(pieceSize, text.size())) {
        const std::string_view piece = text.substr(pos, pieceSize);
        splitter.append(piece.size(), piece.data());
        while (splitter.popRecord(record)) records.push_back(record);
    }
    splitter.finish();
    while (splitter.popRecord(record)) records.push_back(record);
    return records;
}

TEST(DelimitedSplitter, QuoteRules) {
    struct Case {
        const char* text;
        char delimiter;
        Records records;
    };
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiter), c.records) << c.text;
        for (std::size_t piece = 1; piece <= 3; ++piece) {
            EXPECT_EQ(split(c.text, c.delimiter, piece), c.records) << c.text << " in pieces of " << piece;
        }
    }
}

TEST(DelimitedSplitter, KeepsOneFieldPastTheCap) {
    const std::string line = std::string(1000000, ',') + "\nx,y\n";
    const Records records = split(line, ',', 4096, 1025);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 1025u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"x", "y"}));
}

TEST(DelimitedSplitter, BoundsAFieldLeftOpen) {
    std::string text = "a,\"";
    text += std::string(500000, 'x') + "\xE2\x82\xAC" + std::string(500000, 'y');
    const Records records = split(text, ',', 65536);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 2u);
    EXPECT_EQ(records[0][1].size(), kMaxFieldBytes);

    // A cut inside a multi-byte character drops the partial character.
    const std::string wide = std::string(kMaxFieldBytes - 1, 'x') + "\xE2\x82\xAC" + ",z";
    const Records cut = split(wide, ',');
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0][0], std::string(kMaxFieldBytes - 1, 'x'));
    EXPECT_EQ(cut[0][1], "z");
}

TEST(DelimitedSplitter, AnyPiecesGiveTheSameRecords) {
    const std::string text =
        "id;\"nota\";valor\n1;\"dos\nlíneas\";3,5\n\"a \"\"b\"\"\";;\n   \"q\";x\"y;\"\n\n4;\"abierta\n";
    const Records whole = split(text, ';');
    std::mt19937 random(7);
    for (int run = 0; run < 50; ++run) {
        DelimitedSplitter splitter(';');
        Records records;
        std::vector<std::string> record;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t size = std::min<std::size_t>(1 + random() % 9, text.size() - pos);
            splitter.append(size, text.data() + pos);
            pos += size;
            while (splitter.popRecord(record)) records.push_back(record);
        }
        splitter.finish();
        while (splitter.popRecord(record)) records.push_back(record);
        EXPECT_EQ(records, whole) << run;
    }
}

}  // namespace
}  // namespace lumicel::io
