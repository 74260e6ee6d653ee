/*
 * Checks the parser against a table of command lines, each with the full result it must give, then
 * checks the lookup of a single value. Both tests go through parseRecalc, which fixes the accepted
 * names, so a case holds just the words typed. No program is run and no file is touched.
 */
#include "cli/options.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::cli {
namespace {

// The cases depend on which list a name is in: --json takes no value, while --out and --now need
// one, and of these --out alone may hold bytes that are not UTF-8.
constexpr std::array<std::string_view, 3> kRecalcFlags = {"--strict", "--dry-run", "--json"};
constexpr std::array<std::string_view, 2> kRecalcValues = {"--out", "--now"};

// The parser gets a pointer into words, so they must outlive the call; its result holds copies.
ParsedArgs parseRecalc(const std::vector<std::string>& words) {
    return parseArgs(words.data(), words.size(), kRecalcFlags, kRecalcValues);
}

// All four parts are compared in each case, so a failing line also states what was still
// collected, as in "--out --json", where the flag is set beside the error.
struct ParseCase {
    std::vector<std::string> words;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::string error;
};

TEST(ParseArgs, SortsWordsAndKeepsTheFirstProblem) {
    // The cases come in groups: order and "=", values that look like options, repeats, unknown
    // names, the "--" mark, numbers and bad bytes. In "--bogus --json=1" both words are wrong and
    // only the first is reported.
    const std::vector<ParseCase> cases = {
        {{"book.xlsx", "--out=new.xlsx", "--json"}, {"book.xlsx"}, {{"--out", "new.xlsx"}}, {"--json"}, ""},
        {{"--json", "--out", "new.xlsx", "book.xlsx"}, {"book.xlsx"}, {{"--out", "new.xlsx"}}, {"--json"}, ""},
        {{"--out"}, {}, {}, {}, "option '--out' needs a value"},
        {{"--out", "--json"}, {}, {}, {"--json"}, "option '--out' needs a value"},
        {{"--out", "--"}, {}, {}, {}, "option '--out' needs a value"},
        {{"--out=--json"}, {}, {{"--out", "--json"}}, {}, ""},
        {{"--out", "-x"}, {}, {{"--out", "-x"}}, {}, ""},
        {{"--out", "-5"}, {}, {{"--out", "-5"}}, {}, ""},
        {{"--out", "a=b"}, {}, {{"--out", "a=b"}}, {}, ""},
        {{"--out", "--now=2024-01-01"}, {}, {{"--now", "2024-01-01"}}, {}, "option '--out' needs a value"},
        {{"--out="}, {}, {{"--out", ""}}, {}, ""},
        {{"--out", "a", "--out", "b"}, {}, {{"--out", "b"}}, {}, ""},
        {{"--json=1"}, {}, {}, {}, "option '--json' takes no value"},
        {{"--bogus=1"}, {}, {}, {}, "unknown option '--bogus=1'"},
        {{"-x=1"}, {}, {}, {}, "unknown option '-x=1'"},
        {{"--bogus", "--json=1"}, {}, {}, {}, "unknown option '--bogus'"},
        {{"--", "--json", "f"}, {"--json", "f"}, {}, {}, ""},
        {{"f", "--"}, {"f"}, {}, {}, ""},
        {{"", "-", "-5", "-0.5", "-.5"}, {"", "-", "-5", "-0.5", "-.5"}, {}, {}, ""},
        {{"--json", "--json"}, {}, {}, {"--json"}, ""},
        {{"--help"}, {}, {}, {}, "unknown option '--help'"},
        {{"--now", "\xff\xfe"}, {}, {{"--now", "\xff\xfe"}}, {}, "option '--now' is not valid UTF-8"},
        {{"--now=a\xc3"}, {}, {{"--now", "a\xc3"}}, {}, "option '--now' is not valid UTF-8"},
        {{"--now", "\xed\xa0\x80"}, {}, {{"--now", "\xed\xa0\x80"}}, {}, "option '--now' is not valid UTF-8"},
        {{"--now", "día"}, {}, {{"--now", "día"}}, {}, ""},
        {{"--out", "libro\xff.lumicel"}, {}, {{"--out", "libro\xff.lumicel"}}, {}, ""},
    };
    for (const ParseCase& c : cases) {
        const ParsedArgs parsed = parseRecalc(c.words);
        // The label is just the first word, and many cases share "--out"; the printed values tell
        // them apart.
        const std::string label = c.words.empty() ? "" : c.words.front();
        EXPECT_EQ(parsed.positional, c.positional) << label;
        EXPECT_EQ(parsed.values, c.values) << label;
        EXPECT_EQ(parsed.flags, c.flags) << label;
        EXPECT_EQ(parsed.error, c.error) << label;
    }
}

TEST(ParseArgs, OptionValueCopiesTheStoredValue) {
    const ParsedArgs parsed = parseRecalc({"--now", "2024-01-01"});
    EXPECT_EQ(optionValue(parsed, "--now"), "2024-01-01");
    EXPECT_EQ(optionValue(parsed, "--out"), std::nullopt);
    // Names are looked up with their dashes, so "now" does not find "--now".
    EXPECT_EQ(optionValue(parsed, "now"), std::nullopt);
}

}  // namespace
}  // namespace lumicel::cli
