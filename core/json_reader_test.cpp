/*
 * Checks the pull reader against Json::parse, against itself and against fixed results. The first
 * helpers turn any outcome, value or failure, into one string, so a single comparison covers the
 * built value, the message and its line and column. The same texts are then cut into blocks of
 * several sizes, so that tokens break at many places. Further tests compare skipping with reading,
 * hold strings and numbers to byte limits, and check member counts. A reader is built anew for
 * each attempt, since it must not be used after a failure.
 */
#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumicel::core {
namespace {

// Reads a whole document through the member and element callbacks.
bool readThroughCallbacks(JsonReader& reader, Json& out) {
    // The recursion passes back through this function for each member and element, so nested
    // containers also take the callback path; only scalars, and faults met at a value's first
    // byte, go to readValue.
    if (reader.peek() == '{') {
        return reader.readObject(out, [&](const std::string&, Json& value) { return readThroughCallbacks(reader, value); });
    }
    if (reader.peek() == '[') {
        return reader.readArray(out, [&](Json& element) { return readThroughCallbacks(reader, element); });
    }
    return reader.readValue(out);
}

std::string viaCallbacks(std::string_view text) {
    JsonReader reader(text);
    Json value;
    // The end is checked only after a successful read, because a failed reader must not be used
    // again. Text after the value, as in "{} x", thus also becomes an error string.
    if (!readThroughCallbacks(reader, value) || !reader.readEnd()) {
        return "error: " + reader.error();
    }
    return value.dump(-1);
}

std::string viaParse(std::string_view text) {
    auto parsed = Json::parse(text);
    // Index 0 of the variant holds the value and index 1 the message. The same "error: " prefix as
    // in viaCallbacks lets failures be compared like values.
    return parsed.index() == 0 ? std::get<0>(parsed).dump(-1) : "error: " + std::get<1>(parsed);
}

TEST(JsonReader, CallbacksReadLikeParse) {
    // The repeated "a" must end up as 2 at its first position. The long object has seventeen
    // different keys before k3 and k16 come again, so replacement is also tried among many
    // members. The last two texts differ by one level: 512 and 513 nested containers, counting the
    // object.
    const std::vector<std::string> texts = {
        R"({"a": [1, {"b": null}], "a": 2, "c": {}})",
        "\xEF\xBB\xBF [ ] ",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,)"
        R"("k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":33,"k16":66})",
        R"({"a" 1})",
        R"({"a": 1,})",
        R"({"a": 1 "b"})",
        R"([1, 2)",
        R"([1 2])",
        R"({"a": [}})",
        R"({"a": "\x"})",
        "{} x",
        std::string(600, '[') + std::string(600, ']'),
        "{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}",
        "{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}",
    };
    for (const std::string& text : texts) EXPECT_EQ(viaCallbacks(text), viaParse(text)) << text;
}

// Blocks of `size` bytes of the text, one after another.
JsonBlocks blocksOf(std::string_view text, std::size_t size) {
    // The closure keeps a view, so the text must outlive the reader. As `given` grows by what was
    // really handed out, it stops at the text's length, where substr still succeeds and gives the
    // empty block that marks the end.
    return [text, size, given = std::size_t{0}]() mutable {
        const std::string_view block = text.substr(given, size);
        given += block.size();
        return block;
    };
}

// The text cut into blocks of `size` bytes, read through the callbacks.
std::string viaBlocks(std::string_view text, std::size_t size) {
    JsonReader reader(blocksOf(text, size));
    Json value;
    if (!readThroughCallbacks(reader, value) || !reader.readEnd()) {
        return "error: " + reader.error();
    }
    return value.dump(-1);
}

// Wherever the blocks cut a token, an escape or a line, the values and the
// errors with their lines and columns are those of the whole text.
TEST(JsonReader, BlocksReadLikeTheWholeText) {
    const std::vector<std::string> texts = {
        R"({"a": [1, {"b": null}], "a": 2, "c": {}})",
        "\xEF\xBB\xBF [ true, false, null ] ",
        "\xEF\xBB",
        "",
        "  \n\t ",
        R"(["\u00e9\ud83d\ude00\ud83d", "\ud83dx", "\udc00", "\n\"\\/\b\f\r\t"])",
        R"(["\ud83d\u00e9"])",
        R"(["\u12"])",
        R"(["\u12G4"])",
        R"(["abc\)",
        "[\"abc",
        "[\n\n  \"abc",
        "{\n\"a\":\n  [1,\n   2,\n   x]}",
        "{\n\"a\": \"b\nc\"}",
        "[\"\xC3\xA9\", \"\xC3\"]",
        R"([-0, -1.5e-3, 123456789012345678901234567890, 1e400, -1e-400, 0.1, 12.])",
        R"([-, -x, 1.e5, 1e+, 01])",
        R"([tru, nul, fals])",
        R"([true])",
        "[true",
        std::string("[\0\0\0", 4),
        "{} x",
        "{}\n\n x",
        "{\"a\": 1, \"b)",
    };
    for (const std::string& text : texts) {
        const std::string whole = viaParse(text);
        // Size 1 puts a cut between every two bytes, inside escapes and the byte-order mark too,
        // while 4096 exceeds each text here and so delivers it in one block.
        for (const std::size_t size : {1, 2, 3, 5, 11, 4096}) EXPECT_EQ(viaBlocks(text, size), whole) << text << " by " << size;
    }
}

// "ok" or the error, of a value read then the end.
std::string outcome(JsonReader& reader, bool skip) {
    // The value read is not compared, only whether the text was accepted and with which message,
    // as skipping builds nothing to compare.
    Json value;
    const bool read = skip ? reader.skipValue() : reader.readValue(value);
    return read && reader.readEnd() ? "ok" : reader.error();
}

// Skipping keeps little of a long text, but finds its faults where reading it would.
TEST(JsonReader, SkippingChecksLikeReading) {
    const std::string plain(200000, 'a');
    const std::string accented = std::string(70000, 'a') + "\xC3\xA9";
    // The long strings are far larger than a 4096-byte block, so their checking has to carry over
    // many blocks. Bad bytes stand in the middle, right before the closing quote or from the
    // start, and a raw line feed comes after 200000 good bytes.
    std::vector<std::string> texts = {
        R"({"a": [1, "x", {"b": null}], "c": tru})",
        R"([1, 2 "x"])",
        "[\"\xC3\"]",
        "\"" + plain + "\"",
        "\"" + plain,
        "[\"" + plain + "\\",
        "\"" + accented + accented + "\\u00e9" + accented + "\" ",
        "\"" + accented + "\xA9" + accented + "\"",
        "\"" + accented + "\xC3" + plain + "\"",
        "\"" + accented + accented + "\xC3\"",
        "\"" + std::string(70000, '\x80') + "\"",
        "\"" + plain + "\n\"",
    };
    for (const std::string& text : texts) {
        // Reading the whole text sets the expected outcome, so no messages are written out here.
        JsonReader whole(text);
        const std::string expected = outcome(whole, false);
        for (const std::size_t size : {std::size_t{3}, std::size_t{4096}, text.size()}) {
            JsonReader reader(blocksOf(text, size));
            EXPECT_EQ(outcome(reader, true), expected) << text.substr(0, 40) << " by " << size;
        }
    }
}

// A text that is not JSON is refused at its first bad byte: the blocks after it are never asked for.
TEST(JsonReader, BlocksStopAtTheFirstBadByte) {
    int asked = 0;
    // This source never gives an empty block, so a reader that went on asking would not meet an
    // end. The explicit length 4 is needed because the view would otherwise stop at the first null
    // byte.
    JsonReader reader([&]() -> std::string_view {
        ++asked;
        return std::string_view("[\0\0\0", 4);
    });
    Json value;
    EXPECT_FALSE(reader.readValue(value));
    EXPECT_EQ(reader.error(), "Invalid JSON at line 1, column 2: invalid value");
    EXPECT_EQ(asked, 1);
}

// Read, skipped or a key, in one piece or in blocks: the string fails where it starts, its blocks after the limit unasked.
TEST(JsonReader, AStringPastTheLimitFailsWhereItStarts) {
    // Decoded it would be only 10 bytes and pass the limit of 10, so its failure shows that the
    // escape counts as the two bytes written.
    const std::string longer = std::string(9, 'x') + "\\n";  // 11 bytes as written
    // An empty expectation means success: ten letters pass and eleven fail. Column 3 in the first
    // failure is the byte after the opening quote, as '[' is column 1 and the quote column 2.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(["abcdefghij"])", ""},
        {R"(["abcdefghijk"])", "Invalid JSON at line 1, column 3: string too long"},
        {"[1,\n \"" + longer + "\"]", "Invalid JSON at line 2, column 3: string too long"},
        {R"({"abcdefghijk": 1})", "Invalid JSON at line 1, column 3: string too long"},
    };
    for (const auto& [text, expected] : cases) {
        for (const bool skip : {false, true}) {
            for (const std::size_t size : {std::size_t{2}, text.size()}) {
                JsonReader reader(blocksOf(text, size));
                reader.limitStringBytes(10);
                Json value;
                const bool read = skip ? reader.skipValue() : reader.readValue(value);
                EXPECT_EQ(read ? std::string() : reader.error(), expected) << text << (skip ? " skipped" : "");
            }
        }
    }
}

// Read or skipped, in one piece or in blocks: a number token fails where it starts once it has more bytes than the
// limit, whichever of its parts grows past it.
TEST(JsonReader, ANumberPastTheLimitFailsWhereItStarts) {
    // The sign, point and exponent count too: "-1234.5678" is exactly 10 bytes and passes,
    // "0.123456789" is 11 and "1e+123456789" is 12. The failures grow past the limit in the
    // integer, fraction and exponent digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[-1234.5678]", ""},
        {"[1, 12345678901]", "Invalid JSON at line 1, column 5: number too long"},
        {"[0.123456789]", "Invalid JSON at line 1, column 2: number too long"},
        {"[\n 1e+123456789]", "Invalid JSON at line 2, column 2: number too long"},
        {"[" + std::string(1000, '9') + "]", "Invalid JSON at line 1, column 2: number too long"},
    };
    for (const auto& [text, expected] : cases) {
        for (const bool skip : {false, true}) {
            for (const std::size_t size : {std::size_t{2}, text.size()}) {
                JsonReader reader(blocksOf(text, size));
                reader.limitNumberBytes(10);
                Json value;
                const bool read = skip ? reader.skipValue() : reader.readValue(value);
                EXPECT_EQ(read ? std::string() : reader.error(), expected) << text << (skip ? " skipped" : "");
            }
        }
    }
}

TEST(JsonReader, ReadValueReplacesAReusedValue) {
    JsonReader reader(R"([{"a": 1, "b": 2}, {"c": 3}, [4], [], "x", {}])");
    Json list(Json::Type::Array);
    Json reused;
    std::vector<std::string> seen;
    // The callback ignores the element it is given and reads into `reused` instead, so leftovers
    // from the value before, such as "a" and "b" when {"c": 3} is read, would show in the dump.
    ASSERT_TRUE(reader.readArray(list, [&](Json&) {
        const bool read = reader.readValue(reused);
        seen.push_back(reused.dump(-1));
        return read;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"a":1,"b":2})", R"({"c":3})", "[4]", "[]", "\"x\"", "{}"}));
}

TEST(JsonReader, CountMembersWithoutReadingThem) {
    // Only commas between the outer object's own members may count. In the fourth text those are
    // two, giving 3, despite commas and braces in strings and nested values. In the fifth the
    // backslash is itself escaped, so the quote after it closes the string. A repeated key counts
    // twice, though reading would merge it.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"{}", 0},
        {"{ \n }", 0},
        {R"({"a": 1})", 1},
        {R"({"a,b": [1, 2, {"c": 3, "d": 4}], "e\",": "}", "f": {}})", 3},
        {R"({"a": "\\", "b": 2})", 2},
        {R"({"a": 1, "a": 2})", 2},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(JsonReader(text).countMembers(), count) << text;
    // Unfinished text stops the count at its end.
    EXPECT_EQ(JsonReader(R"({"a": 1, "b)").countMembers(), 2u);
    // The commas belong to the unclosed array, so only "a" counts.
    EXPECT_EQ(JsonReader(R"({"a": [1, 2, 3)").countMembers(), 1u);
}

TEST(JsonReader, CountMembersMatchesGeneratedObjects) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    const std::vector<std::string> values = {"1", R"("x,y")", R"("q\"}")", "[1,[2,3]]", R"({"m":1,"n":[]})", "null"};
    for (int round = 0; round < 200; ++round) {
        const int members = std::uniform_int_distribution<int>(0, 30)(random);
        std::string text = "{";
        for (int i = 0; i < members; ++i) {
            // The index makes each key different, so no members merge and the parsed size must
            // equal the count.
            text += (i ? ", " : "") + ("\"k" + std::to_string(i) + "\": ");
            text += values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
        }
        text += "}";
        JsonReader reader(text);
        EXPECT_EQ(reader.countMembers(), static_cast<std::size_t>(members)) << text;
        Json parsed;
        // Counting leaves the cursor in place, so the same reader can still read the object from
        // its opening brace.
        ASSERT_TRUE(reader.readValue(parsed)) << reader.error();
        EXPECT_EQ(parsed.size(), static_cast<std::size_t>(members));
    }
}

} // namespace
} // namespace lumicel::core
