/*
 * Sorts a command's words in one pass from left to right, using the two lists of names the command
 * accepts. Parsing goes on after a problem, so the result can be partly filled; callers must look
 * at its error before using the rest. Just the first problem is kept.
 */
#include "cli/options.h"

#include "core/unicode.h"

#include <algorithm>

namespace lumicel::cli {

namespace {

bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// "-5", "-.5" and a lone "-" are numbers or names, not options.
bool looksLikeOption(const std::string& word) {
    // The size test comes first, so word[1] is read only where it exists.
    return word.size() >= 2 && word[0] == '-' && !isDigitOrPoint(word[1]);
}

// Without "=", find gives npos and substr returns the whole word.
std::string_view namePart(std::string_view word) { return word.substr(0, word.find('=')); }

// File names are bytes to the system; every other value is text the tool may
// store and must be able to read back.
constexpr std::string_view kPathOptions[] = {"--out"};

}  // namespace

ParsedArgs parseArgs(const std::string* args, std::size_t count, std::span<const std::string_view> flagNames,
                     std::span<const std::string_view> valueNames) {
    ParsedArgs parsed;
    const auto fail = [&](std::string text) {
        if (parsed.error.empty()) parsed.error = std::move(text);
    };
    const auto isKnownName = [&](std::string_view name) {
        return contains(flagNames, name) || contains(valueNames, name);
    };
    bool optionsEnded = false;
    std::size_t i = 0;
    while (i < count) {
        const std::string& word = args[i];
        if (optionsEnded || !looksLikeOption(word)) {
            parsed.positional.push_back(word);
            ++i;
            continue;
        }
        // The first "--" is dropped; after it every word is positional, a second "--" included.
        if (word == "--") {
            optionsEnded = true;
            ++i;
            continue;
        }
        // Only words with two dashes are split at "=", so "-x=1" is looked up, and reported,
        // whole.
        std::string_view name = word;
        std::optional<std::string_view> attached;
        if (word.starts_with("--")) {
            if (const std::size_t equals = word.find('='); equals != std::string::npos) {
                name = std::string_view(word).substr(0, equals);
                attached = std::string_view(word).substr(equals + 1);
            }
        }
        if (contains(valueNames, name)) {
            const auto store = [&](std::string_view value) {
                // The value is stored even when this fails; the error is what marks it as
                // unusable.
                if (!contains(kPathOptions, name) && !core::isValidUtf8(value)) {
                    fail("option '" + std::string(name) + "' is not valid UTF-8");
                }
                parsed.values[std::string(name)] = std::string(value);
            };
            if (attached) {
                store(*attached);
                ++i;
            } else if (i + 1 < count && args[i + 1] != "--" && !isKnownName(namePart(args[i + 1]))) {
                // Reached only if the next word is neither "--" nor a name this command knows. So
                // "--out -x" stores "-x", while "--out --now=2024-01-01" lacks a value.
                store(args[i + 1]);
                i += 2;
            } else {
                fail("option '" + std::string(name) + "' needs a value");
                // Steps over the option alone, so the word after it is still parsed in its own
                // right.
                ++i;
            }
        } else if (contains(flagNames, name)) {
            if (attached) {
                fail("option '" + std::string(name) + "' takes no value");
            } else {
                parsed.flags.insert(std::string(name));
            }
            ++i;
        } else {
            fail("unknown option '" + word + "'");
            ++i;
        }
    }
    return parsed;
}

std::optional<std::string> optionValue(const ParsedArgs& parsed, std::string_view name) {
    const auto found = parsed.values.find(std::string(name));
    // Nothing is returned for an option not given; "--out=" gives an empty string instead.
    if (found == parsed.values.end()) return std::nullopt;
    return found->second;
}

}  // namespace lumicel::cli
