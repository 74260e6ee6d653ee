/*
 * Rewrites references in formula text by lexing it, replacing chosen tokens and copying the bytes
 * between them. Moving a formula and following inserted or deleted lines parse each token into
 * parts, change the numbers and print it again, which also normalises its spelling. Invalidating
 * and renaming a sheet work on the sheet prefix alone and also take in errors that stand behind
 * one. All four go through the same token walk, and no state is kept between calls.
 */
#include "formula/reference_rewriting.h"

#include <algorithm>
#include <utility>

#include "core/unicode.h"
#include "model/cell_address.h"

namespace lumicel::formula {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Which tokens a rewriting looks at besides CELLREF and RANGE.
enum class ErrorTokens { Skip, SheetQualified };

// Lexes the text after "=" and splices in the replacement of every chosen token.
template <typename Replace>
std::string rewriteTokens(std::string_view text, FormulaLocale locale, ErrorTokens errors,
                          const Replace& replace) {
    if (text.empty() || text.front() != '=') return std::string(text);
    const std::string_view body = text.substr(1);
    const auto lexed = tokenize(body, locale);
    const auto* tokens = std::get_if<std::vector<Token>>(&lexed);
    if (!tokens) return std::string(text);

    std::string result = "=";
    std::size_t copied = 0;
    for (const Token& token : *tokens) {
        const std::string_view source = body.substr(token.byteStart, token.byteEnd - token.byteStart);
        const bool reference = token.kind == TokenKind::CELLREF || token.kind == TokenKind::RANGE;
        // Hoja2!#REF! still names a sheet, so it counts. A bare #REF! must stay out, because
        // sheetPrefixLength would take its "!" for the end of a prefix.
        const bool qualifiedError = errors == ErrorTokens::SheetQualified &&
                                    token.kind == TokenKind::ERROR && !source.empty() &&
                                    source.front() != '#';
        if (!reference && !qualifiedError) continue;
        std::string replacement = replace(source);
        // `copied` stays at the end of the last replaced token, so an unchanged one goes out with
        // the next stretch of source text. This relies on tokens coming in text order.
        if (replacement == source) continue;
        result.append(body.substr(copied, token.byteStart - copied));
        result += replacement;
        copied = token.byteEnd;
    }
    result.append(body.substr(copied));
    return result;
}

// Digits and dots count only after the first character: Año_2.b stays bare, 2024 needs quotes.
bool isQuoteFreeSheetChar(char32_t c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
    switch (c) {
        case 0xC1: case 0xC9: case 0xCD: case 0xD1: case 0xD3: case 0xDA: case 0xDC:
        case 0xE1: case 0xE9: case 0xED: case 0xF1: case 0xF3: case 0xFA: case 0xFC:
            return true;
        default:
            return !first && ((c >= '0' && c <= '9') || c == '.');
    }
}

// Parses one side of a reference: column, row or both. The piece must not be empty, since its
// first character is read unchecked; parseReferenceText sees to that.
std::optional<ReferencePart> parsePiece(std::string_view piece) {
    ReferencePart part;
    std::size_t at = 0;
    // This "$" belongs to the column if letters follow, else to the row: $A1 fixes the column, $3
    // the row.
    const bool leadingDollar = piece.front() == '$';
    if (leadingDollar) ++at;
    const std::size_t lettersStart = at;
    while (at < piece.size() && isAsciiLetter(piece[at])) ++at;
    if (at > lettersStart) {
        const auto column = model::columnFromLetters(piece.substr(lettersStart, at - lettersStart));
        if (column.index() != 0) return std::nullopt;
        part.hasColumn = true;
        part.column = std::get<0>(column);
        part.columnAbsolute = leadingDollar;
        if (at < piece.size() && piece[at] == '$') {
            part.rowAbsolute = true;
            ++at;
        }
    } else {
        part.rowAbsolute = leadingDollar;
    }
    std::int32_t row = 0;
    const std::size_t digitsStart = at;
    for (; at < piece.size(); ++at) {
        if (!isDigit(piece[at])) return std::nullopt;
        row = row * 10 + (piece[at] - '0');
        // Testing after each digit keeps `row` small enough for the next multiplication, so a long
        // run of digits cannot overflow.
        if (row > model::kMaxRows) return std::nullopt;
    }
    part.hasRow = at > digitsStart;
    part.row = row;
    if (!part.hasColumn && !part.hasRow) return std::nullopt;
    if (part.hasColumn && part.rowAbsolute && !part.hasRow) return std::nullopt;  // "A$"
    return part;
}

// New positions of one line index, or none when it falls into the deleted block.
std::optional<std::int64_t> moveIndex(std::int64_t v, std::int64_t position, std::int64_t count,
                                      std::int64_t limit) {
    if (count > 0) {
        const std::int64_t moved = v < position ? v : v + count;
        if (moved > limit) return std::nullopt;
        return moved;
    }
    // `count` is negative here, so the deleted block runs from position to last. Position 3 and
    // count -4 give last 6: 8 becomes 4, 2 stays and 4 is gone.
    const std::int64_t last = position - count - 1;
    if (v > last) return v + count;
    if (v < position) return v;
    return std::nullopt;
}

// New ends of a span lo <= hi, or none when nothing of it is left on the sheet.
std::optional<std::pair<std::int64_t, std::int64_t>> moveSpan(std::int64_t lo, std::int64_t hi,
                                                              std::int64_t position,
                                                              std::int64_t count,
                                                              std::int64_t limit) {
    if (count > 0) {
        const std::int64_t first = lo < position ? lo : lo + count;
        // An upper end pushed past the limit is cut back to it, since the range still covers
        // cells: one row inserted at 10 turns 10..1048576 into 11..1048576. Only a lower end past
        // the limit leaves nothing.
        const std::int64_t second = std::min(hi < position ? hi : hi + count, limit);
        if (first > limit) return std::nullopt;
        return std::pair{first, second};
    }
    const std::int64_t last = position - count - 1;
    // An end inside the deleted block closes up to the nearest line left. Deleting 3 to 6 turns
    // 5..10 into 3..6 and 1..4 into 1..2; 3..6 itself becomes 3..2, and crossed ends mean an empty
    // span.
    const std::int64_t first = lo > last ? lo + count : std::min(lo, position);
    const std::int64_t second = hi > last ? hi + count : (hi < position ? hi : position - 1);
    if (first > second) return std::nullopt;
    return std::pair{first, second};
}

std::int32_t& axisValue(ReferencePart& part, bool rows) { return rows ? part.row : part.column; }

}  // namespace

std::string mapReferenceTokens(std::string_view text,
                               const std::function<std::string(std::string_view)>& replace,
                               FormulaLocale locale) {
    return rewriteTokens(text, locale, ErrorTokens::Skip, replace);
}

// One end off the sheet invalidates the whole reference; nothing is clamped as in moveSpan. The
// ends move independently and are not sorted, so A1:A$3 moved down by 5 becomes A6:A$3.
std::string translateReference(ParsedReference reference, int dRow, int dCol) {
    for (ReferencePart& part : reference.parts) {
        if (part.hasColumn) {
            // Added in 64 bits, so an offset near the int limits gives a number out of range
            // instead of a wrapped one that might pass the test.
            const std::int64_t column = part.column + (part.columnAbsolute ? 0 : std::int64_t{dCol});
            if (column < 1 || column > model::kMaxColumns) return invalidReferenceText(reference);
            part.column = static_cast<std::int32_t>(column);
        }
        if (part.hasRow) {
            const std::int64_t row = part.row + (part.rowAbsolute ? 0 : std::int64_t{dRow});
            if (row < 1 || row > model::kMaxRows) return invalidReferenceText(reference);
            part.row = static_cast<std::int32_t>(row);
        }
    }
    return referenceToText(reference);
}

std::string translateFormula(std::string_view text, int dRow, int dCol, FormulaLocale locale) {
    return mapReferenceTokens(
        text,
        [dRow, dCol](std::string_view token) -> std::string {
            auto parsed = parseReferenceText(token);
            if (!parsed) return std::string(token);
            return translateReference(std::move(*parsed), dRow, dCol);
        },
        locale);
}

std::string adjustForInsertDelete(std::string_view text, const StructureChange& change,
                                  FormulaLocale locale) {
    // Leaving early also keeps the spelling; parsing and printing would turn a1 into A1.
    if (change.count == 0) return std::string(text);
    const bool rows = change.axis == 0;
    const std::int64_t limit = rows ? model::kMaxRows : model::kMaxColumns;
    // Widened to 64 bits because position - count and v + count can exceed the 32-bit fields they
    // come from.
    const std::int64_t position = change.position;
    const std::int64_t count = change.count;
    return mapReferenceTokens(
        text,
        [&](std::string_view token) -> std::string {
            auto parsed = parseReferenceText(token);
            if (!parsed || parsed->parts.size() > 2) return std::string(token);
            if (!parsed->sheetPrefix.empty() && !sheetNamesEqual(prefixSheetName(token), change.sheet)) {
                return std::string(token);
            }
            // A reference without a number on the changed axis has nothing to move: inserting rows
            // leaves C:C alone. Dollar signs play no part here, so $B$9 follows its cell like B9.
            for (const ReferencePart& part : parsed->parts) {
                if (!(rows ? part.hasRow : part.hasColumn)) return std::string(token);
            }
            std::vector<std::int64_t> moved;
            if (parsed->parts.size() == 1) {
                const auto v = moveIndex(axisValue(parsed->parts[0], rows), position, count, limit);
                if (!v) return invalidReferenceText(*parsed);
                moved = {*v};
            } else {
                // A range written larger end first keeps that orientation.
                const std::int64_t s = axisValue(parsed->parts[0], rows);
                const std::int64_t e = axisValue(parsed->parts[1], rows);
                // moveSpan needs the smaller end first, so the ends are sorted here and put back
                // as written below. Deleting rows 1 and 2 passes A10:A5 as 5..10, gets 3..8 and
                // writes A8:A3.
                const auto span = moveSpan(std::min(s, e), std::max(s, e), position, count, limit);
                if (!span) return invalidReferenceText(*parsed);
                moved = s <= e ? std::vector{span->first, span->second}
                               : std::vector{span->second, span->first};
            }
            for (std::size_t i = 0; i < moved.size(); ++i) {
                // Only a position below 1, which callers never pass, can push an end off the sheet.
                if (moved[i] < 1 || moved[i] > limit) return invalidReferenceText(*parsed);
                axisValue(parsed->parts[i], rows) = static_cast<std::int32_t>(moved[i]);
            }
            return referenceToText(*parsed);
        },
        locale);
}

std::string invalidateSheetReferences(std::string_view text, std::string_view sheetName,
                                      FormulaLocale locale) {
    return rewriteTokens(text, locale, ErrorTokens::SheetQualified, [&](std::string_view token) {
        if (sheetPrefixLength(token) > 0 && sheetNamesEqual(prefixSheetName(token), sheetName)) {
            // Drops the prefix too, unlike invalidReferenceText, because the prefix names the very
            // sheet being invalidated.
            return std::string("#REF!");
        }
        return std::string(token);
    });
}

std::string renameSheetInFormula(std::string_view text, std::string_view oldName,
                                 std::string_view newName, FormulaLocale locale) {
    const std::string newPrefix = quoteSheetName(newName) + "!";
    return rewriteTokens(text, locale, ErrorTokens::SheetQualified, [&](std::string_view token) {
        const std::size_t prefix = sheetPrefixLength(token);
        if (prefix > 0 && sheetNamesEqual(prefixSheetName(token), oldName)) {
            // What follows the prefix is copied without parsing, so letter case, dollars and an
            // error such as #REF! survive.
            return newPrefix + std::string(token.substr(prefix));
        }
        return std::string(token);
    });
}

std::string quoteSheetName(std::string_view name) {
    const std::u32string codePoints = core::utf8ToUtf32(name);
    bool bare = !codePoints.empty();
    for (std::size_t i = 0; bare && i < codePoints.size(); ++i) {
        bare = isQuoteFreeSheetChar(codePoints[i], i == 0);
    }
    if (bare) return std::string(name);
    std::string quoted = "'";
    // Bytes are enough here: in UTF-8 a quote byte cannot occur inside a longer sequence, and
    // malformed bytes pass through as they are.
    for (char c : name) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

std::size_t sheetPrefixLength(std::string_view reference) {
    if (reference.empty()) return 0;
    if (reference.front() != '\'') {
        const std::size_t bang = reference.find('!');
        return bang == std::string_view::npos ? 0 : bang + 1;
    }
    for (std::size_t k = 1; k < reference.size(); ++k) {
        if (reference[k] != '\'') continue;
        // A doubled quote belongs to the name; a single one closes it and needs "!" next. In
        // 'It''s'!A1 the pair at 3 and 4 is skipped, the quote at 6 closes, and the length is 8.
        if (k + 1 < reference.size() && reference[k + 1] == '\'') {
            ++k;
        } else {
            return k + 1 < reference.size() && reference[k + 1] == '!' ? k + 2 : 0;
        }
    }
    return 0;
}

std::string prefixSheetName(std::string_view reference) {
    const std::size_t length = sheetPrefixLength(reference);
    if (length == 0) return {};
    if (reference.front() != '\'') return std::string(reference.substr(0, length - 1));
    std::string name;
    // The bound leaves out the closing quote and "!": for length 8, k stays below 6.
    for (std::size_t k = 1; k + 2 < length; ++k) {
        name += reference[k];
        if (reference[k] == '\'') ++k;  // a doubled quote stands for one
    }
    return name;
}

// Parses each side between colons with parsePiece, and one bad side rejects the whole text. The
// number of sides is not limited, so A1:B2:C3 gives three parts and a caller that needs a pair
// must check.
std::optional<ParsedReference> parseReferenceText(std::string_view reference) {
    const std::size_t prefix = sheetPrefixLength(reference);
    std::string_view rest = reference.substr(prefix);
    if (rest.empty()) return std::nullopt;
    ParsedReference parsed;
    parsed.sheetPrefix = std::string(reference.substr(0, prefix));
    while (true) {
        const std::size_t colon = rest.find(':');
        // Without a colon this takes all that is left, the last side. After a trailing colon, as
        // in "A1:", the piece is empty and the parse fails.
        const std::string_view piece = rest.substr(0, colon);
        if (piece.empty()) return std::nullopt;
        auto part = parsePiece(piece);
        if (!part) return std::nullopt;
        parsed.parts.push_back(*part);
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    return parsed;
}

std::string referenceToText(const ParsedReference& reference) {
    std::string text = reference.sheetPrefix;
    for (std::size_t i = 0; i < reference.parts.size(); ++i) {
        const ReferencePart& part = reference.parts[i];
        if (i > 0) text += ':';
        if (part.columnAbsolute) text += '$';
        if (part.hasColumn) text += model::columnLetters(part.column);
        if (part.rowAbsolute) text += '$';
        if (part.hasRow) text += std::to_string(part.row);
    }
    return text;
}

std::string invalidReferenceText(const ParsedReference& reference) {
    return reference.sheetPrefix + "#REF!";
}

bool sheetNamesEqual(std::string_view a, std::string_view b) {
    // Lowered as code points, since lowering single bytes would not match Ñ with ñ.
    return core::toLower(core::utf8ToUtf32(a)) == core::toLower(core::utf8ToUtf32(b));
}

}  // namespace lumicel::formula
