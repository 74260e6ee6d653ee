/*
 * Turns a criterion value into a ParsedCriterion once and then tests cells against it.
 * parseCriterion settles ranges and errors itself and sends texts through a small per-thread
 * cache; splitOperator takes the operator off, criterionFromText finds the operand's kind, and
 * prepare builds the upper-cased text or wildcard tokens that the tests rely on.
 * matchesParsedCriterion then goes by mode and operator to equalsPrepared or orderAgainst. A
 * criterion assembled by hand must pass through prepare first, as criterionEquals does. The same
 * upper-casing serves lookupOrder, which ranks values of mixed kinds.
 */
#include "formula/criteria.h"

#include <array>
#include <functional>

#include "core/unicode.h"
#include "formula/argument_conversion.h"
#include "formula/operators.h"

namespace lumicel::formula {

namespace {

// compare promises no more than a sign, so the result is brought to -1, 0 or 1.
int compareUnits(std::u16string_view a, std::u16string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// compareUnits(upperUnits(text), upper) without building the upper-cased
// copy while the text is ASCII, which covers nearly every cell: an ASCII
// byte is one unit and upper-cases on its own.
int compareUpper(std::string_view text, std::u16string_view upper) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Beyond ASCII a byte is no longer a unit, so the whole text is compared again from its
        // start. Nothing is lost, as the units passed so far were equal.
        if (byte >= 0x80) return compareUnits(upperUnits(text), upper);
        // The text goes on after upper has ended with all units equal, so it sorts after it. The
        // reverse case is the last return: "ab" against "ABC" gives -1.
        if (i == upper.size()) return 1;
        const auto unit = static_cast<char16_t>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
        if (unit != upper[i]) return unit < upper[i] ? -1 : 1;
    }
    return text.size() < upper.size() ? -1 : 0;
}

// upperUnits into a buffer kept by the thread, so that matching many cells
// against one pattern allocates nothing.
std::u16string_view upperUnitsReusing(std::string_view text) {
    // The returned view points into this buffer and holds until the next call on the same thread,
    // so two results cannot be used side by side.
    thread_local std::u16string buffer;
    buffer.clear();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // Replaces the ASCII units already pushed, since the conversion starts over from the
            // whole text.
            buffer = upperUnits(text);
            break;
        }
        buffer.push_back(static_cast<char16_t>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte));
    }
    return buffer;
}

bool isBlankLike(const Value& v) {
    // Indexes 0 and 1 are the alternatives before the number, which lookupOrder shows at 2. A cell
    // holding 0 or false is therefore not blank, while an empty text is.
    if (v.index() <= 1) return true;
    const auto* text = std::get_if<std::string>(&v);
    return text && text->empty();
}

bool isWildcardMeta(char c) { return c == '*' || c == '?' || c == '~'; }

// Splits a leading comparison operator off a text criterion.
CriterionOp splitOperator(std::string_view& text) {
    if (text.size() >= 2) {
        const std::string_view two = text.substr(0, 2);
        const CriterionOp op = two == ">=" ? CriterionOp::GreaterEqual
                               : two == "<=" ? CriterionOp::LessEqual
                               : two == "<>" ? CriterionOp::NotEqual
                                             : CriterionOp::Equal;
        if (op != CriterionOp::Equal) {
            text.remove_prefix(2);
            return op;
        }
    }
    if (!text.empty() && (text[0] == '>' || text[0] == '<' || text[0] == '=')) {
        const char c = text[0];
        text.remove_prefix(1);
        return c == '>' ? CriterionOp::Greater : c == '<' ? CriterionOp::Less : CriterionOp::Equal;
    }
    return CriterionOp::Equal;
}

// The order of the attempts decides the kind: number, boolean word, empty, error code, and text
// for whatever is left. Numbers and booleans return before c.text is set, so prepare finds no text
// to upper-case for them.
Criterion criterionFromText(std::string text) {
    Criterion c;
    if (const auto number = parseNumber(text)) {
        c.kind = CriterionKind::Number;
        c.number = *number;
        return c;
    }
    // The boolean words are recognised in English and Spanish, in either case and with spaces
    // around them.
    const std::u32string word = core::toUpper(std::u32string_view(trimSpaces(core::utf8ToUtf32(text))));
    if (word == U"TRUE" || word == U"VERDADERO" || word == U"FALSE" || word == U"FALSO") {
        c.kind = CriterionKind::Boolean;
        c.boolean = word == U"TRUE" || word == U"VERDADERO";
        return c;
    }
    if (text.empty()) return c;
    if (const auto code = parseErrorCode(text)) {
        // An error criterion keeps its text as well, because equalsPrepared also matches cells
        // that hold the code as text: "#N/D" matches the error and the text "#n/d".
        c.kind = CriterionKind::Error;
        c.error = *code;
    } else {
        c.kind = CriterionKind::Text;
    }
    c.text = std::move(text);
    return c;
}

Criterion criterionFromOperand(const Value& operand) {
    if (const auto* d = std::get_if<double>(&operand)) {
        Criterion c;
        c.kind = CriterionKind::Number;
        c.number = *d;
        return c;
    }
    if (const auto* b = std::get_if<bool>(&operand)) {
        Criterion c;
        c.kind = CriterionKind::Boolean;
        c.boolean = *b;
        return c;
    }
    const auto* text = std::get_if<std::string>(&operand);
    // An operand that is neither number, boolean nor text is read as an empty text and becomes an
    // Empty criterion, which matches blank cells.
    return criterionFromText(text ? *text : std::string());
}

bool numberEquals(const Value& cell, double number) {
    if (const auto* d = std::get_if<double>(&cell)) return *d == number;
    // Text cells count by the number they spell, so "5,0" equals 5. A boolean is not converted:
    // true does not equal 1.
    if (const auto* text = std::get_if<std::string>(&cell)) {
        const auto parsed = parseNumber(*text);
        return parsed && *parsed == number;
    }
    return false;
}

// Equality with the criterion's prepared upper-cased text.
bool equalsPrepared(const Value& cell, const ParsedCriterion& p) {
    const Criterion& c = p.criterion;
    switch (c.kind) {
        case CriterionKind::Number: return numberEquals(cell, c.number);
        case CriterionKind::Boolean: {
            const auto* b = std::get_if<bool>(&cell);
            return b && *b == c.boolean;
        }
        case CriterionKind::Empty: return isBlankLike(cell);
        case CriterionKind::Text: {
            const auto* text = std::get_if<std::string>(&cell);
            if (!text) return false;
            return p.wildcards ? wildcardMatchUnits(p.pattern, upperUnitsReusing(*text))
                               : compareUpper(*text, p.upperText) == 0;
        }
        case CriterionKind::Error: {
            if (const auto* e = std::get_if<ErrorCode>(&cell)) return *e == c.error;
            const auto* text = std::get_if<std::string>(&cell);
            return text && compareUpper(*text, p.upperText) == 0;
        }
    }
    return false;
}

// The order of a cell against the criterion, when the two compare at all.
std::optional<int> orderAgainst(const Value& cell, const ParsedCriterion& p) {
    const Criterion& c = p.criterion;
    if (c.kind == CriterionKind::Boolean) {
        const auto* b = std::get_if<bool>(&cell);
        if (!b) return std::nullopt;
        // true is 1 and false is 0, so true against ">FALSO" gives 1 and matches.
        return static_cast<int>(*b) - static_cast<int>(c.boolean);
    }
    if (c.kind == CriterionKind::Number) {
        double number = 0;
        if (const auto* d = std::get_if<double>(&cell)) {
            number = *d;
        } else if (const auto* text = std::get_if<std::string>(&cell)) {
            const auto parsed = parseNumber(*text);
            if (!parsed) return std::nullopt;
            number = *parsed;
        } else {
            return std::nullopt;
        }
        return number < c.number ? -1 : (number > c.number ? 1 : 0);
    }
    // Text, Error and Empty criteria are all ordered as text. For ">" alone upperText is empty, so
    // a non-empty text cell is greater and matches, while a number does not compare.
    const auto* text = std::get_if<std::string>(&cell);
    if (!text) return std::nullopt;
    return compareUpper(*text, p.upperText);
}

void prepare(ParsedCriterion& p) {
    const Criterion& c = p.criterion;
    // Wildcards and their escapes have a meaning for equality alone. With an ordering operator "*"
    // and "~" are ordinary characters, and the text is upper-cased as it stands.
    const bool equality = p.op == CriterionOp::Equal || p.op == CriterionOp::NotEqual;
    if (c.kind == CriterionKind::Text && equality) {
        p.wildcards = hasWildcards(c.text);
        if (p.wildcards) {
            p.pattern = compileWildcards(upperUnits(c.text));
        } else {
            // No active wildcard is left, but escapes may be: "~*" becomes "*" and then matches by
            // plain comparison.
            p.upperText = upperUnits(unescapeWildcards(c.text));
        }
    } else if (!c.text.empty()) {
        p.upperText = upperUnits(c.text);
    }
}

// The formulas of a column often share their criterion texts ("big",
// ">0"): the last ones parsed are kept, per thread, by their text.
class RecentTextCriteria {
public:
    const ParsedCriterion* find(std::string_view text) const {
        const Slot& slot = slots[slotOf(text)];
        // used tells a slot never filled from one kept for the empty text, as both have an empty
        // slot.text. The text is compared too, because different texts can share a slot. The
        // pointer holds until keep overwrites that slot.
        return slot.used && slot.text == text ? &slot.parsed : nullptr;
    }

    void keep(std::string_view text, const ParsedCriterion& parsed) {
        // Together with the fixed number of slots, this bounds the length of the key texts a
        // thread holds on to. Longer texts are parsed each time.
        if (text.size() > kLongestKept) return;
        Slot& slot = slots[slotOf(text)];
        slot.used = true;
        slot.text = text;
        slot.parsed = parsed;
    }

private:
    static constexpr std::size_t kSlots = 16;
    static constexpr std::size_t kLongestKept = 256;

    struct Slot {
        bool used = false;
        std::string text;
        ParsedCriterion parsed;
    };

    static std::size_t slotOf(std::string_view text) { return std::hash<std::string_view>{}(text) % kSlots; }

    std::array<Slot, kSlots> slots;
};

ParsedCriterion parseTextCriterion(std::string_view text) {
    thread_local RecentTextCriteria recent;
    if (const ParsedCriterion* kept = recent.find(text)) return *kept;
    ParsedCriterion p;
    // Just this copy of the view loses its operator. The cache key stays the full text, so that
    // "5" and ">5" are kept apart.
    std::string_view operand = text;
    p.op = splitOperator(operand);
    p.criterion = criterionFromText(std::string(operand));
    prepare(p);
    recent.keep(text, p);
    return p;
}

}  // namespace

std::u16string upperUnits(std::string_view text) {
    return core::toUpper(std::u16string_view(core::utf8ToUtf16(text)));
}

ParsedCriterion parseCriterion(const Value& criterion) {
    if (const auto* range = std::get_if<Range>(&criterion)) {
        // A range of one cell stands for its value, which is parsed in turn. A larger one matches
        // nothing, not even the values it contains.
        if (range->isOneCell()) return parseCriterion(range->valueAt(0, 0));
        ParsedCriterion p;
        p.mode = ParsedCriterion::Mode::MatchesNothing;
        return p;
    }
    if (const auto* text = std::get_if<std::string>(&criterion)) return parseTextCriterion(*text);
    ParsedCriterion p;
    if (const auto* e = std::get_if<ErrorCode>(&criterion)) {
        // An error given as a value matches that same error alone. Unlike the text criterion
        // "#N/D", it does not match cells that spell the code as text, and it needs no prepare.
        p.mode = ParsedCriterion::Mode::SameError;
        p.criterion.kind = CriterionKind::Error;
        p.criterion.error = *e;
        return p;
    }
    p.criterion = criterionFromOperand(criterion);
    prepare(p);
    return p;
}

bool matchesParsedCriterion(const Value& cell, const ParsedCriterion& p) {
    switch (p.mode) {
        case ParsedCriterion::Mode::MatchesNothing: return false;
        case ParsedCriterion::Mode::SameError: {
            const auto* e = std::get_if<ErrorCode>(&cell);
            return e && *e == p.criterion.error;
        }
        case ParsedCriterion::Mode::Compare: break;
    }
    switch (p.op) {
        case CriterionOp::Equal: return equalsPrepared(cell, p);
        case CriterionOp::NotEqual:
            if (p.criterion.kind == CriterionKind::Empty) return !isBlankLike(cell);
            // A cell of another kind is not equal and so passes: "<>abc" matches 3 and blank
            // cells.
            return !equalsPrepared(cell, p);
        default: break;
    }
    const auto order = orderAgainst(cell, p);
    // A cell that does not order fails whatever the operator: "abc" is neither >=10 nor <10.
    if (!order) return false;
    switch (p.op) {
        case CriterionOp::Less: return *order < 0;
        case CriterionOp::LessEqual: return *order <= 0;
        case CriterionOp::Greater: return *order > 0;
        default: return *order >= 0;
    }
}

// Parses the criterion on each call. To test many cells, call parseCriterion once and
// matchesParsedCriterion for each.
bool matchesCriterion(const Value& cell, const Value& criterion) {
    return matchesParsedCriterion(cell, parseCriterion(criterion));
}

bool criterionEquals(const Value& cell, const Criterion& criterion) {
    ParsedCriterion p;
    p.criterion = criterion;
    prepare(p);
    return equalsPrepared(cell, p);
}

bool hasWildcards(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '~') {
            // An earlier wildcard would already have returned true, so a closing "~" settles the
            // answer.
            if (i + 1 >= pattern.size()) return false;
            // Skips the escaped character, so "a~*b" has no wildcard. Before another character "~"
            // is literal and nothing is skipped: in "a~b*" the star still counts.
            if (isWildcardMeta(pattern[i + 1])) ++i;
            continue;
        }
        if (c == '*' || c == '?') return true;
    }
    return false;
}

// "~~~?x~" becomes "~?x~": the first pair gives "~", the second "?", and the last "~" has nothing
// after it to escape and stays.
std::string unescapeWildcards(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '~' && i + 1 < pattern.size() && isWildcardMeta(pattern[i + 1])) ++i;
        out.push_back(pattern[i]);
    }
    return out;
}

// The pattern must be upper-cased already, since its literals are compared unit by unit with
// upper-cased text. Escapes are settled here, so the matcher sees "~*" as a literal "*".
std::vector<WildcardToken> compileWildcards(std::u16string_view p) {
    std::vector<WildcardToken> tokens;
    tokens.reserve(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char16_t u = p[i];
        if (u == u'*') {
            tokens.push_back({WildcardToken::Kind::Star, 0});
        } else if (u == u'?') {
            tokens.push_back({WildcardToken::Kind::One, 0});
        } else if (u == u'~' && i + 1 < p.size() && (p[i + 1] == u'*' || p[i + 1] == u'?' || p[i + 1] == u'~')) {
            tokens.push_back({WildcardToken::Kind::Literal, p[++i]});
        } else {
            tokens.push_back({WildcardToken::Kind::Literal, u});
        }
    }
    return tokens;
}

// Goes through the text once and, on a mismatch, returns to the last star and lets it take one
// unit more. For A*BC against ABXBC the star first takes nothing, C fails on X, and the star grows
// until BC fits at the end. Going back to the last star is enough, because an earlier one taking
// more could not open a match this one misses. A "?" takes one UTF-16 unit, so a character stored
// as a surrogate pair needs two.
bool wildcardMatchUnits(const std::vector<WildcardToken>& pattern, std::u16string_view text) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = kNone;
    std::size_t mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == WildcardToken::Kind::Star) {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && (pattern[p].kind == WildcardToken::Kind::One || pattern[p].unit == text[t])) {
            ++p;
            ++t;
        } else if (star != kNone) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == WildcardToken::Kind::Star) ++p;
    // Text is used up and closing stars are skipped, as they match nothing too. Tokens left over
    // mean failure, such as "?" against an empty text.
    return p == pattern.size();
}

bool wildcardMatch(std::string_view pattern, std::string_view text) {
    return wildcardMatchUnits(compileWildcards(upperUnits(pattern)), upperUnits(text));
}

double lookupOrder(const Value& a, const Value& b) {
    const auto rank = [](const Value& v) {
        switch (v.index()) {
            case 2: return 0;
            case 3: return 1;
            case 4: return 2;
            default: return 3;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    // Different kinds are ordered by rank alone, so the size of the result has no meaning beyond
    // its sign: false against 100 gives 2 - 0 = 2.
    if (ra != rb) return ra - rb;
    switch (ra) {
        case 0: {
            const double x = std::get<double>(a);
            const double y = std::get<double>(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Texts are compared whole, with no wildcards or escapes, unlike in criteria.
        case 1: return compareUnits(upperUnits(std::get<std::string>(a)), upperUnits(std::get<std::string>(b)));
        case 2: return static_cast<int>(std::get<bool>(a)) - static_cast<int>(std::get<bool>(b));
        // Errors, blanks and the remaining kinds share the last rank and count as equal to each
        // other.
        default: return 0;
    }
}

}  // namespace lumicel::formula
