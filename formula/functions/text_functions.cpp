/*
 * Implements the worksheet functions that join, cut, search and replace text, and registers them
 * under their English names. Positions and lengths are counted in UTF-16 units, so functions that
 * cut by position convert from UTF-8 and back, while joining and SUBSTITUTE stay in UTF-8 and
 * count units just for the limits. Numeric arguments remain doubles until they have been checked
 * or clamped, since casting a huge value to an integer is undefined. Invalid conversions leave
 * through a thrown error signal; range failures mostly return #VALUE!.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/unicode.h"
#include "formula/argument_conversion.h"
#include "formula/criteria.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/functions/text_search.h"
#include "formula/functions/whole_number.h"
#include "formula/text_result.h"

namespace lumicel::formula {

namespace {

// Caps the two joining functions; SUBSTITUTE and REPLACE use kMaxTextResultUnits instead.
constexpr std::size_t kMaxJoinedUnits = 32767;

// A character outside the basic plane, such as an emoji, takes two units here and therefore two
// positions.
std::u16string textUnits(const Value& value) { return core::utf8ToUtf16(toTextOrThrow(value)); }

Value unitsResult(std::u16string_view units) { return core::utf16ToUtf8(units); }

// A count at most `limit`, compared before it becomes an integer.
std::size_t clampedCount(double count, std::size_t limit) {
    // The count must not be negative, which callers check first. With a limit of 5, a count of
    // 1E300 becomes 5.
    return static_cast<std::size_t>(std::min(count, static_cast<double>(limit)));
}

Value concatenate(const Value* args, std::uint64_t count, FunctionContext&) {
    std::string joined;
    std::size_t units = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string piece = toTextOrThrow(args[i]);
        // Every argument is still converted, so a later error shows.
        if (units > kMaxJoinedUnits) continue;
        units += utf16Length(piece);
        joined += piece;
    }
    if (units > kMaxJoinedUnits) return ErrorCode::Value;
    return joined;
}

Value concat(const Value* args, std::uint64_t count, FunctionContext&) {
    std::string joined;
    std::size_t units = 0;
    // Returns false as soon as the limit is passed, and the callers then stop. An error further on
    // is therefore not seen, unlike in CONCATENATE, which converts its remaining arguments first.
    // Blanks are skipped before conversion and add nothing.
    const auto append = [&](const Value& piece) {
        if (std::holds_alternative<Blank>(piece) || std::holds_alternative<Omitted>(piece)) return true;
        if (const auto* error = std::get_if<ErrorCode>(&piece)) throwErrorSignal(*error);
        const std::string text = toTextOrThrow(piece);
        units += utf16Length(text);
        joined += text;
        return units <= kMaxJoinedUnits;
    };
    for (std::uint64_t i = 0; i < count; ++i) {
        if (const auto* range = std::get_if<Range>(&args[i])) {
            for (const Value& cell : range->cells()) {
                if (!append(cell)) return ErrorCode::Value;
            }
        } else if (!append(args[i])) {
            return ErrorCode::Value;
        }
    }
    return joined;
}

// LEFT and RIGHT.
Value edge(const Value* args, std::uint64_t count, bool fromLeft) {
    const std::u16string units = textUnits(argumentAt(args, count, 0));
    const double n = wholeArgument(argOrDefault(args, count, 1, Value{1.0}));
    if (n < 0) return ErrorCode::Value;
    // Never more than the length, so the subtraction for the right edge cannot wrap around, and
    // asking for too many units returns the whole text.
    const std::size_t k = clampedCount(n, units.size());
    const std::u16string_view all(units);
    return unitsResult(fromLeft ? all.substr(0, k) : all.substr(units.size() - k));
}

Value left(const Value* args, std::uint64_t count, FunctionContext&) { return edge(args, count, true); }
Value right(const Value* args, std::uint64_t count, FunctionContext&) { return edge(args, count, false); }

Value mid(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u16string units = textUnits(argumentAt(args, count, 0));
    const double start = wholeArgument(argumentAt(args, count, 1));
    const double n = wholeArgument(argumentAt(args, count, 2));
    if (start < 1) return ErrorCode::Value;
    if (n < 0) return ErrorCode::Value;
    // A start past the end gives empty text and not an error: for "abc", start 4 means 3 >= 3. The
    // test also keeps the cast and the substr below within range.
    if (start - 1 >= static_cast<double>(units.size())) return std::string();
    const auto first = static_cast<std::size_t>(start) - 1;
    // The length is cut to what remains: "abcdef" from 5 for 10 units has first = 4 and 2 units
    // left, giving "ef".
    return unitsResult(std::u16string_view(units).substr(first, clampedCount(n, units.size() - first)));
}

Value len(const Value* args, std::uint64_t count, FunctionContext&) {
    return static_cast<double>(utf16Length(toTextOrThrow(argumentAt(args, count, 0))));
}

// 1-based start within 1..length + 1.
std::size_t searchStartPosition(const Value* args, std::uint64_t count, std::size_t length) {
    const double start = wholeArgument(argOrDefault(args, count, 2, Value{1.0}));
    // One past the end is allowed, so that an empty search text can be found there. The comparison
    // is made in double, before the cast.
    if (start < 1 || start > static_cast<double>(length) + 1) throwErrorSignal(ErrorCode::Value);
    return static_cast<std::size_t>(start);
}

// Compares units exactly, so case matters and wildcard characters stand for themselves. With
// "abcb" and start 3, the search for "b" begins at index 2, finds index 3 and returns 4.
Value find(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u16string sought = textUnits(argumentAt(args, count, 0));
    const std::u16string within = textUnits(argumentAt(args, count, 1));
    const std::size_t start = searchStartPosition(args, count, within.size());
    // Empty text is found right where the search starts.
    if (sought.empty()) return static_cast<double>(start);
    const std::size_t at = within.find(sought, start - 1);
    if (at == std::u16string::npos) return ErrorCode::Value;
    return static_cast<double>(at + 1);
}

Value search(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::string sought = toTextOrThrow(argumentAt(args, count, 0));
    const std::u16string within = textUnits(argumentAt(args, count, 1));
    const std::size_t start = searchStartPosition(args, count, within.size());
    // Both sides are put in upper case to ignore case. The text is cut at the start position, so
    // the offset found is relative to it: "b" in "abcb" from 3 is sought in "CB", found at offset
    // 1 and reported as 3 + 1 = 4.
    const std::u16string rest = core::toUpper(std::u16string_view(within).substr(start - 1));
    std::optional<std::size_t> offset;
    if (hasWildcards(sought)) {
        offset = findWildcardPattern(compileWildcards(upperUnits(sought)), rest);
    } else {
        // With no active wildcard, escapes are resolved and the rest is searched for literally.
        const std::u16string literal = upperUnits(unescapeWildcards(sought));
        if (literal.empty()) return static_cast<double>(start);
        const std::size_t at = rest.find(literal);
        if (at != std::u16string::npos) offset = at;
    }
    if (!offset) return ErrorCode::Value;
    return static_cast<double>(start + *offset);
}

Value substitute(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::string text = toTextOrThrow(argumentAt(args, count, 0));
    const std::string old = toTextOrThrow(argumentAt(args, count, 1));
    const std::string replacement = toTextOrThrow(argumentAt(args, count, 2));
    // An omitted fourth argument counts as not given, so every occurrence is replaced.
    const bool instanceGiven = count > 3 && !std::holds_alternative<Omitted>(args[3]);
    const double instance = instanceGiven ? wholeArgument(args[3]) : 0;
    // Comes after the conversions, so their errors still show, and before the loops, which would
    // not advance on an empty match. It also means an instance below 1 is not refused when there
    // is nothing to look for.
    if (old.empty()) return text;
    if (instanceGiven) {
        if (instance < 1) return ErrorCode::Value;
        std::size_t at = 0;
        // The counter is a double like the instance, so a huge instance needs no cast; the loop
        // ends when matches run out and the text is returned unchanged. Each step moves past the
        // whole match, so "aa" occurs twice in "aaaa".
        for (double seen = 1;; ++seen) {
            at = text.find(old, at);
            if (at == std::string::npos) return text;
            if (seen == instance) break;
            at += old.size();
        }
        // The match is part of the text, so subtracting it first cannot take the unsigned value
        // below zero.
        if (utf16UnitCount(text) - utf16UnitCount(old) + utf16UnitCount(replacement) > kMaxTextResultUnits) {
            return ErrorCode::Value;
        }
        return text.substr(0, at) + replacement + text.substr(at + old.size());
    }
    // The size is known before anything is built, so a result past the cap
    // is refused without allocating it.
    std::uint64_t occurrences = 0;
    for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + old.size())) ++occurrences;
    // Matches do not overlap, so their total never exceeds the text and the subtraction cannot
    // wrap. Replacing "-" with "--" in "a-b-c" gives 5 - 2 + 4 = 7.
    const std::uint64_t units = utf16UnitCount(text) - occurrences * utf16UnitCount(old) +
                                occurrences * utf16UnitCount(replacement);
    if (units > kMaxTextResultUnits) return ErrorCode::Value;
    std::string result;
    result.reserve(text.size() - occurrences * old.size() + occurrences * replacement.size());
    std::size_t from = 0;
    // Searches on from the end of the last match in the original text, so text brought in by a
    // replacement is never matched again.
    for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + old.size();
    }
    result.append(text, from);
    return result;
}

Value replace(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::u16string old = textUnits(argumentAt(args, count, 0));
    const double start = wholeArgument(argumentAt(args, count, 1));
    const double n = wholeArgument(argumentAt(args, count, 2));
    const std::u16string replacement = textUnits(argumentAt(args, count, 3));
    if (start < 1) return ErrorCode::Value;
    if (n < 0) return ErrorCode::Value;
    // p and e bound the part taken out. For "abcdef" with start 3 and length 2 they are 2 and 4,
    // leaving "ab" and "ef" around the replacement. A start beyond the end clamps both to the
    // length, so the replacement is appended.
    const std::size_t p = clampedCount(start - 1, old.size());
    const std::size_t e = clampedCount(start - 1 + n, old.size());
    if (p + replacement.size() + (old.size() - e) > kMaxTextResultUnits) return ErrorCode::Value;
    std::u16string result = old.substr(0, p);
    result += replacement;
    result.append(old, e);
    return unitsResult(result);
}

Value exact(const Value* args, std::uint64_t count, FunctionContext&) {
    // The second argument is converted first, so when both fail its error is the one reported. The
    // comparison is by bytes and respects case.
    const std::string second = toTextOrThrow(argumentAt(args, count, 1));
    const std::string first = toTextOrThrow(argumentAt(args, count, 0));
    return first == second;
}

// Passes text and errors through; numbers, booleans and blanks become empty text.
Value t(const Value* args, std::uint64_t count, FunctionContext&) {
    Value value = valueOrThrow(toScalar(argumentAt(args, count, 0)));
    if (std::holds_alternative<std::string>(value) || std::holds_alternative<ErrorCode>(value)) return value;
    return std::string();
}

}  // namespace

// The numbers are the least and greatest argument counts, with -1 for no upper limit. Where they
// differ, the optional argument has a default in the code: one unit for LEFT and RIGHT, position 1
// for FIND and SEARCH.
void registerTextFunctions(FunctionRegistry& registry) {
    registry.registerFunction("CONCATENATE", 1, -1, concatenate);
    registry.registerFunction("CONCAT", 1, -1, concat);
    registry.registerFunction("LEFT", 1, 2, left);
    registry.registerFunction("RIGHT", 1, 2, right);
    registry.registerFunction("MID", 3, 3, mid);
    registry.registerFunction("LEN", 1, 1, len);
    registry.registerFunction("FIND", 2, 3, find);
    registry.registerFunction("SEARCH", 2, 3, search);
    registry.registerFunction("SUBSTITUTE", 3, 4, substitute);
    registry.registerFunction("REPLACE", 4, 4, replace);
    registry.registerFunction("EXACT", 2, 2, exact);
    registry.registerFunction("T", 1, 1, t);
}

}  // namespace lumicel::formula
