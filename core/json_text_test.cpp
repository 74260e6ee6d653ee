/*
 * Checks the text side of Json: parsing into values or error messages, and writing values back as
 * compact or indented text. Json::parse returns a variant holding the value at index 0 or the
 * message at index 1, and the parseOk and parseError helpers unwrap it for the tests. Tables of
 * cases drive most of the checks, with error positions given as line and column. Several tests
 * feed written text back into the parser, so the two directions have to agree.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::core {
namespace {

Json parseOk(std::string_view text) {
    auto result = Json::parse(text);
    if (result.index() != 0) {
        // ADD_FAILURE records the failure without stopping the test, and the Null returned below
        // lets the caller go on instead of std::get throwing.
        ADD_FAILURE() << "unexpected error for " << text << ": " << std::get<1>(result);
        return Json();
    }
    // Moving the variant makes std::get yield an rvalue, so the document is moved out rather than
    // copied.
    return std::get<0>(std::move(result));
}

std::string parseError(std::string_view text) {
    const auto result = Json::parse(text);
    // If the parse succeeds, the result is "parsed: " plus the value. An input that is wrongly
    // accepted then shows up in the mismatch message.
    return result.index() == 1 ? std::get<1>(result) : "parsed: " + std::get<0>(result).dump(-1);
}

std::string repeated(std::string_view piece, int times) {
    // A count of zero or less gives an empty string.
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Built by appending: GCC 12 misreports "literal" + std::string as overlapping.
std::string numbered(std::string_view prefix, int number) {
    std::string out(prefix);
    out += std::to_string(number);
    return out;
}

// head, then `zeros` zero digits, then tail.
std::string withZeros(std::string_view head, std::size_t zeros, std::string_view tail) {
    std::string out(head);
    out.append(zeros, '0');
    out += tail;
    return out;
}

// Builds one member as JSON text, so ("k3", "3") gives "k3":3 and a comma. Nothing is escaped, and
// the value must already be valid JSON. Because of the trailing comma, the caller has to add a
// last member before closing the object.
std::string memberText(const std::string& key, const std::string& value) {
    std::string out = "\"";
    out += key;
    out += "\":";
    out += value;
    out += ",";
    return out;
}

// Returns the keys in stored order, so the tests can check positions too.
std::vector<std::string> keysOf(const Json& value) {
    std::vector<std::string> keys;
    for (const auto& member : value.asObject()) {
        keys.push_back(member.first);
    }
    return keys;
}

struct ErrorCase {
    std::string input;
    // Holds only what follows "Invalid JSON at line ", for example "1, column 2: invalid value".
    std::string expected;
};

void expectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(parseError(c.input), "Invalid JSON at line " + c.expected) << "input: " << c.input;
    }
}

TEST(JsonParse, ScalarsAndContainers) {
    EXPECT_EQ(parseOk("null"), Json());
    EXPECT_EQ(parseOk(" true "), Json(true));
    EXPECT_EQ(parseOk("\tfalse\r\n"), Json(false));
    EXPECT_EQ(parseOk("-12.5e1"), Json(-125.0));
    EXPECT_EQ(parseOk("\"hi\""), Json("hi"));
    const Json document = parseOk(R"({"a": [1, 2, {"b": null}], "c": {}, "d": []})");
    EXPECT_EQ(keysOf(document), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(document.get("a").size(), 3u);
    EXPECT_TRUE(document.get("a").at(2).get("b").isNull());
    // get returns Null both for a stored null and for a missing key. Only find tells them apart,
    // so this line shows that "b" was really stored.
    EXPECT_TRUE(document.get("a").at(2).find("b") != nullptr);
    EXPECT_TRUE(document.get("c").isObject());
    EXPECT_TRUE(document.get("d").isArray());
}

TEST(JsonParse, ByteOrderMarkOnlyAtTheStart) {
    EXPECT_EQ(parseOk("\xEF\xBB\xBF{\"a\":1}").get("a").asNumber(0), 1.0);
    EXPECT_EQ(parseOk("\xEF\xBB\xBF 7"), Json(7));
    // The mark is accepted only as the very first bytes and only when complete. Its three bytes
    // count towards the column, so a text with nothing after it ends at column 4.
    expectErrors({
        {" \xEF\xBB\xBF{}", "1, column 2: invalid value"},
        {"\xEF\xBB\xBF", "1, column 4: unexpected end of input"},
        {"\xEF\xBB", "1, column 1: invalid value"},
    });
}

TEST(JsonParse, PositionsCountLinesAndBytes) {
    // Columns start at 1 and count bytes, not characters. In the row with C3 A9, that one letter
    // fills columns 3 and 4, which puts x at column 8. A line feed starts a new line, and the
    // carriage return before it does not add another.
    expectErrors({
        {"", "1, column 1: unexpected end of input"},
        {"   ", "1, column 4: unexpected end of input"},
        {"1\n2", "2, column 1: unexpected characters after the JSON value"},
        {"[1,\r\n x]", "2, column 2: invalid value"},
        {"[\"\xC3\xA9\", x]", "1, column 8: invalid value"},
        {"{\n\n  \"a\" 1}", "3, column 7: expected ':'"},
    });
}

TEST(JsonParse, LiteralErrors) {
    // A misspelt literal is reported at its first letter. In "truex" the literal is complete after
    // four letters, so the complaint is about the leftover x at column 5. "True" is an invalid
    // value because literals are lower case.
    expectErrors({
        {"tru", "1, column 1: invalid literal"},
        {"True", "1, column 1: invalid value"},
        {"[nul]", "1, column 2: invalid literal"},
        {"falsy", "1, column 1: invalid literal"},
        {"truex", "1, column 5: unexpected characters after the JSON value"},
        {"[truex]", "1, column 6: expected ',' or ']'"},
    });
}

TEST(JsonParse, NumberGrammarErrors) {
    // A leading 0 ends the integer part, so in "01" the 1 is leftover text, not a bad number. A
    // missing digit after the minus sign is an invalid value, while one after the point or the
    // exponent is an invalid number, reported where the digit should be.
    expectErrors({
        {"01", "1, column 2: unexpected characters after the JSON value"},
        {"-01", "1, column 3: unexpected characters after the JSON value"},
        {"-", "1, column 2: invalid value"},
        {"-a", "1, column 2: invalid value"},
        {"+1", "1, column 1: invalid value"},
        {"1.", "1, column 3: invalid number"},
        {"1.e5", "1, column 3: invalid number"},
        {"1e", "1, column 3: invalid number"},
        {"1e+", "1, column 4: invalid number"},
        {"[1E-x]", "1, column 5: invalid number"},
        {".5", "1, column 1: invalid value"},
        {"0x10", "1, column 2: unexpected characters after the JSON value"},
        {"Infinity", "1, column 1: invalid value"},
    });
}

TEST(JsonParse, NumberValues) {
    struct Case {
        std::string input;
        double expected;
    };
    // The last three rows are the smallest normal double, the smallest subnormal and the largest
    // finite double. They must be read as they are, without sliding into zero or infinity.
    const std::vector<Case> cases = {
        {"0", 0.0},
        {"-0.0", -0.0},
        {"1E2", 100.0},
        {"1e+2", 100.0},
        {"25e-1", 2.5},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9e-324", 4.9e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        // No expected value is -1, so a result that was not a number would show up as the
        // fallback.
        EXPECT_EQ(parseOk(c.input).asNumber(-1), c.expected) << c.input;
    }
    // -0.0 == 0.0 holds, so the table cannot see the sign of zero. signbit can.
    EXPECT_TRUE(std::signbit(parseOk("-0").asNumber(1)));
}

TEST(JsonParse, OutOfRangeNumbersOverflowToInfinityAndUnderflowToZero) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string input;
        double expected;
        bool negative;
    };
    // The direction depends on digits and exponent together, not on the exponent's sign. A 1 with
    // 400 zeros and e-50 is 1e350 and overflows despite the negative exponent; a 1 with 300 zeros
    // and e-700 is 1e-400 and becomes zero. 2e-324 is less than half the smallest subnormal, so it
    // rounds down to zero. Exponents too long for an integer type must still pick the right side.
    const std::vector<Case> cases = {
        {"1e400", kInf, false},
        {"-1e400", -kInf, true},
        {"1.8e308", kInf, false},
        {withZeros("1", 400, ""), kInf, false},
        {withZeros("1", 400, "e-50"), kInf, false},
        {"0.0001e999999999999999999999", kInf, false},
        {"1e-400", 0.0, false},
        {"-1e-400", 0.0, true},
        {"2e-324", 0.0, false},
        {withZeros("0.", 400, "1"), 0.0, false},
        {"-0.00001e-320", 0.0, true},
        {withZeros("1", 300, "e-700"), 0.0, false},
        {"1e-999999999999999999999", 0.0, false},
    };
    for (const Case& c : cases) {
        const Json value = parseOk(c.input);
        ASSERT_TRUE(value.isNumber()) << c.input;
        EXPECT_EQ(value.asNumber(-1), c.expected) << c.input;
        // Underflow keeps the sign, which the equality check above cannot tell for zero.
        EXPECT_EQ(std::signbit(value.asNumber(-1)), c.negative) << c.input;
    }
}

TEST(JsonParse, UnderflowSurvivesARoundTrip) {
    const Json once = parseOk("[1e-400, -1e-400, 1e400]");
    // The writer drops the sign of zero and has no JSON form for infinity, so the list comes out
    // as 0, 0 and null.
    EXPECT_EQ(once.dump(-1), "[0,0,null]");
    EXPECT_EQ(parseOk(once.dump(-1)).at(0), Json(0));
}

TEST(JsonParse, StringEscapes) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // D83D and DE00 form a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0
    // 9F 98 80 in UTF-8. A half without its partner becomes U+FFFD, the bytes EF BF BD, and
    // whatever follows is still read normally. With two high halves in a row, the first is
    // replaced and the second pairs up. The split literal before "A" keeps that letter out of the
    // hex escape.
    const std::vector<Case> cases = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\u0000")", std::string("\0", 1)},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d\n")", "\xEF\xBF\xBD\n"},
        {R"("\ude00")", "\xEF\xBF\xBD"},
        {R"("\ud83d")", "\xEF\xBF\xBD"},
        {R"("\ud83dx\ude00")", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {R"("\ud83d\u0041")", "\xEF\xBF\xBD" "A"},
        {R"("\ud83d\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"\"\x7F\xC3\xA9\"", "\x7F\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseOk(c.input).asString(), c.expected) << c.input;
    }
}

TEST(JsonParse, StringErrors) {
    expectErrors({
        {"\"abc", "1, column 2: unterminated string"},
        {"[1, \"abc\\", "1, column 6: unterminated string"},
        {"\"a\tb\"", "1, column 3: control character in string"},
        {"\"a\nb\"", "1, column 3: control character in string"},
        {"\"\\x\"", "1, column 4: invalid escape"},
        {"\"\\u12\"", "1, column 4: truncated \\u escape"},
        {"\"\\u12G4\"", "1, column 7: invalid \\u escape"},
        {"\"\\ud83d\\u12x4\"", "1, column 13: invalid \\u escape"},
        {"\"\xC3\"", "1, column 4: string is not valid UTF-8"},
        {"\"\xC3\\u00A9\"", "1, column 10: string is not valid UTF-8"},
        {"\"\xED\xA0\x80\"", "1, column 6: string is not valid UTF-8"},
        {"{\"\xFF\":1}", "1, column 5: string is not valid UTF-8"},
    });
}

TEST(JsonParse, ArrayAndObjectErrors) {
    // The message tells what the parser was waiting for. After "[1" it needs a comma or bracket,
    // so the array is unterminated; after "[1," it needs a value, so the input ended too soon.
    // Trailing commas fail the same way, as a missing value in arrays and a missing key in
    // objects.
    expectErrors({
        {"[1,]", "1, column 4: invalid value"},
        {"[1", "1, column 3: unterminated array"},
        {"[1,", "1, column 4: unexpected end of input"},
        {"[1 2]", "1, column 4: expected ',' or ']'"},
        {"[", "1, column 2: unexpected end of input"},
        {"{\"a\":1,}", "1, column 8: expected a string key"},
        {"{", "1, column 2: expected a string key"},
        {"{a:1}", "1, column 2: expected a string key"},
        {"{\"a\"", "1, column 5: expected ':'"},
        {"{\"a\":", "1, column 6: unexpected end of input"},
        {"{\"a\":1", "1, column 7: unterminated object"},
        {"{\"a\":1 \"b\":2}", "1, column 8: expected ',' or '}'"},
        {"{\"a\":1]", "1, column 7: expected ',' or '}'"},
        {"[1]]", "1, column 4: unexpected characters after the JSON value"},
    });
}

TEST(JsonParse, NestingLimit) {
    // The outermost array is at depth 0 and 512 is the deepest level allowed, so 513 nested arrays
    // still parse.
    const Json deepest = parseOk(repeated("[", 513) + repeated("]", 513));
    const Json* innermost = &deepest;
    for (int depth = 0; depth < 512; ++depth) {
        // ASSERT stops the walk at the first wrong level, before a miss could pass for the next
        // array.
        ASSERT_EQ(innermost->size(), 1u) << depth;
        innermost = &innermost->at(0);
    }
    EXPECT_TRUE(innermost->isArray());
    EXPECT_EQ(innermost->size(), 0u);

    // The limit applies to any value, not just containers, so a plain 1 inside 513 arrays fails as
    // well. In the last row each opening piece is 5 bytes long, and 513 * 5 = 2565 puts the inner
    // brace at column 2566.
    expectErrors({
        {repeated("[", 514) + repeated("]", 514), "1, column 514: nesting too deep"},
        {repeated("[", 513) + "1" + repeated("]", 513), "1, column 514: nesting too deep"},
        {repeated("{\"k\":", 513) + "{}" + repeated("}", 513), "1, column 2566: nesting too deep"},
    });
    EXPECT_TRUE(parseOk(repeated("{\"k\":", 512) + "{}" + repeated("}", 512)).isObject());
}

TEST(JsonParse, RepeatedKeysKeepFirstPositionAndLastValue) {
    const Json small = parseOk(R"({"a":1,"b":2,"a":2,"a":3})");
    EXPECT_EQ(keysOf(small), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(small.get("a"), Json(3));

    // Past 16 members the parser switches to its key index; the rule stays the same.
    std::string large = "{";
    std::vector<std::string> expectedKeys;
    for (int i = 0; i < 40; ++i) {
        expectedKeys.push_back(numbered("k", i));
        large += memberText(numbered("k", i), std::to_string(i));
    }
    // "k15" is the 16th member, "k3" lies before it and "k25" after it. The repeats therefore
    // check that keys stored on both sides of the switch are found.
    large += R"("k3":"late","k25":"late too","k15":"at sixteen","new":true})";
    expectedKeys.push_back("new");
    const Json object = parseOk(large);
    EXPECT_EQ(keysOf(object), expectedKeys);
    EXPECT_EQ(object.get("k3"), Json("late"));
    EXPECT_EQ(object.get("k25"), Json("late too"));
    EXPECT_EQ(object.get("k15"), Json("at sixteen"));
    EXPECT_EQ(object.get("k39"), Json(39));
}

TEST(JsonParse, RepeatedKeyRightAtTheSixteenthMember) {
    std::string text = "{";
    // Fifteen members come first. The first "k0" repeat adds none, "k15" brings the count to 16,
    // and the last two repeats arrive with exactly 16 stored. The size must stay 16.
    for (int i = 0; i < 15; ++i) {
        text += memberText(numbered("k", i), std::to_string(i));
    }
    text += R"("k0":"again","k15":15,"k0":"last","k1":"one"})";
    const Json object = parseOk(text);
    EXPECT_EQ(object.size(), 16u);
    EXPECT_EQ(object.asObject().front().first, "k0");
    EXPECT_EQ(object.get("k0"), Json("last"));
    EXPECT_EQ(object.get("k1"), Json("one"));
    EXPECT_EQ(object.asObject().back().first, "k15");
}

TEST(JsonParse, ManyMembersWithCollidingPrefixes) {
    std::string text = "{";
    for (int i = 0; i < 5000; ++i) {
        text += memberText(numbered("key", i), std::to_string(i));
    }
    for (int i = 0; i < 5000; i += 7) {
        // Every seventh key is repeated with -1, which must overwrite the value without adding a
        // member.
        text += memberText(numbered("key", i), "-1");
    }
    // The empty key takes up the trailing comma and is a member of its own, hence 5001.
    text += "\"\":0}";
    const Json object = parseOk(text);
    ASSERT_EQ(object.size(), 5001u);
    for (int i = 0; i < 5000; ++i) {
        // Reading by index shows that each key kept its first position after the repeats.
        const auto& member = object.asObject()[static_cast<std::size_t>(i)];
        ASSERT_EQ(member.first, numbered("key", i));
        ASSERT_EQ(member.second.asNumber(0), i % 7 == 0 ? -1.0 : i) << i;
    }
}

TEST(JsonWrite, Numbers) {
    struct Case {
        double number;
        std::string expected;
    };
    // Whole numbers up to 2^53 = 9007199254740992 are written in full, while 1e16 gets an exponent
    // of at least two digits. Fractions use only the digits needed to read back the same double,
    // so the smallest subnormal is just 5e-324. Negative zero loses its sign, and values that are
    // not finite become null because JSON cannot express them.
    const std::vector<Case> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {5.0, "5"},
        {-42.0, "-42"},
        {1e15, "1000000000000000"},
        {9007199254740991.0, "9007199254740991"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"},
        {1e16, "1e+16"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
        {0.001, "0.001"},
        {123456.789, "123456.789"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Json(c.number).dump(-1), c.expected) << c.expected;
    }
}

TEST(JsonWrite, NumbersReadBackExactly) {
    const double numbers[] = {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e300, 6.02214076e23, -1e-300, 4503599627370496.5};
    for (double number : numbers) {
        // The comparison is exact on purpose. A tolerance would hide a writer that drops the last
        // digits of values like 0.1 or 1/3, which have no finite binary form.
        EXPECT_EQ(parseOk(Json(number).dump(-1)).asNumber(0), number) << number;
    }
}

TEST(JsonWrite, Quoting) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each byte of a malformed sequence gets its own U+FFFD: ED A0 80 gives three, and the
    // overlong C0 AF gives two. A cut-off sequence must not swallow what follows it, so the quote
    // after E2 82 is still escaped. DEL and the slash are written as they are.
    const std::vector<Case> cases = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\0\x01\x0B\x1F", 4), R"("\u0000\u0001\u000b\u001f")"},
        {"a/b\x7F", "\"a/b\x7F\""},
        {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        {"a\xFF\xFEz", "\"a\xEF\xBF\xBD\xEF\xBF\xBDz\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xE2\x82\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\\\"\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) {
        // Starting from a filled string shows that appendJsonQuoted adds to the output and does
        // not clear it.
        std::string out = "prefix:";
        appendJsonQuoted(out, c.text);
        EXPECT_EQ(out, "prefix:" + c.expected);
    }
}

// Plain runs are skipped eight bytes at a time: each byte that needs a look
// must be found at every offset of a word and in the tail shorter than one.
TEST(JsonWrite, QuotingFindsEachSpecialByteAtEveryOffset) {
    struct Special {
        std::string bytes;
        std::string written;
    };
    // Space and DEL need no change. Space, 0x20, is the first value above the control range, so it
    // catches a limit that is one too high.
    const std::vector<Special> specials = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x1F", "\\u001f"},
        {"\x7F", "\x7F"},
        {" ", " "},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (const Special& special : specials) {
        // These lengths lie on and next to multiples of eight, so the plain text ends just before,
        // at and just after a word boundary.
        for (const std::size_t length : {7u, 8u, 9u, 15u, 16u, 17u, 24u, 25u}) {
            // The last position, at == length, puts the special bytes at the very end. There E2 82
            // is cut off by the end of the text instead of by a plain letter.
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string before = plain.substr(0, at);
                const std::string after = plain.substr(at, length - at);
                std::string out;
                appendJsonQuoted(out, before + special.bytes + after);
                EXPECT_EQ(out, "\"" + before + special.written + after + "\"")
                    << "length " << length << ", at " << at << ", written " << special.written;
            }
        }
    }
}

TEST(JsonWrite, TextThatIsNotUtf8StillReadsBack) {
    Json object;
    // Json stores the malformed bytes as given, in the key as well as the value. The parser
    // rejects such bytes, so the text reads back only because the writer replaces them.
    object.set("nombre\xFF", Json(std::string("\xFF\xFE libro \xE2\x82")));
    const Json back = parseOk(object.dump(-1));
    EXPECT_EQ(back.dump(-1), "{\"nombre\xEF\xBF\xBD\":\"\xEF\xBF\xBD\xEF\xBF\xBD libro \xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(JsonWrite, EscapesReadBackAsWritten) {
    // Reading and writing keep the value, not the spelling: \/ is decoded to a plain slash, which
    // is written without a backslash.
    EXPECT_EQ(parseOk(R"("a\/b")").dump(-1), R"("a/b")");
    EXPECT_EQ(parseOk(R"("tab\there")").dump(-1), R"("tab\there")");
    EXPECT_EQ(parseOk(R"("\u0000")").dump(-1), R"("\u0000")");
}

TEST(JsonWrite, CompactAndIndentedLayouts) {
    Json object;
    // set returns the stored array, so push adds to the list inside the object.
    object.set("a", Json(Json::Type::Array)).push(Json(1));
    object.find("a")->push(Json(true));

    const std::string compact = object.dump(-1);
    EXPECT_EQ(compact, R"({"a":[1,true]})");
    EXPECT_EQ(compact.size(), 14u);
    EXPECT_EQ(object.dump(2), "{\n  \"a\": [\n    1,\n    true\n  ]\n}");
    // Indent 0 still breaks lines and puts a space after the colon, only without leading spaces.
    // It takes a negative indent to get the compact form.
    EXPECT_EQ(object.dump(0), "{\n\"a\": [\n1,\ntrue\n]\n}");
}

TEST(JsonWrite, EmptyContainersStayOnOneLine) {
    const Json object = parseOk(R"({"list":[],"map":{},"s":"x y"})");
    EXPECT_EQ(object.dump(2), "{\n  \"list\": [],\n  \"map\": {},\n  \"s\": \"x y\"\n}");
    EXPECT_EQ(Json(Json::Type::Array).dump(2), "[]");
    EXPECT_EQ(Json(Json::Type::Object).dump(2), "{}");
    EXPECT_EQ(Json().dump(2), "null");
}

TEST(JsonWrite, WriteAppendsAtTheGivenDepth) {
    Json array(Json::Type::Array);
    array.push(Json("x"));
    std::string out = "keep";
    // The arguments are an indent of 2 and a depth of 1. The element sits one level deeper, at 2 *
    // 2 = 4 spaces, and the closing bracket at 1 * 2 = 2. The opening bracket gets no indent,
    // since it continues text that is already in the output.
    array.write(out, 2, 1);
    EXPECT_EQ(out, "keep[\n    \"x\"\n  ]");
}

TEST(JsonText, DocumentsRoundTrip) {
    // The escape takes exactly four hex digits, 00fa, so "nico" stays plain text after the
    // accented letter.
    const std::string compact =
        R"({"version":1,"name":"Libro \u00fanico","sheets":[{"id":"s1","cells":{"A1":{"v":1.25,"t":"n"}},)"
        R"("hidden":false,"tags":[]}],"extra":null,"neg":-7})";
    const Json document = parseOk(compact);
    EXPECT_EQ(document.get("name").asString(), "Libro \xC3\xBAnico");
    const std::string written = document.dump(-1);
    EXPECT_EQ(parseOk(written), document);
    EXPECT_EQ(parseOk(document.dump(2)), document);
    // The text is compared with the first written form, not with the input, because the writer
    // puts out the accented letter as raw UTF-8 instead of an escape.
    EXPECT_EQ(parseOk(written).dump(-1), written);
}

} // namespace
} // namespace lumicel::core
