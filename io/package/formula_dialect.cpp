/*
 * Rewrites spreadsheet formulas between a Spanish written form and the form stored in xlsx files,
 * in a single pass from left to right. Converter looks at the byte under its cursor, hands quoted
 * text, error literals, numbers, names and symbols to separate handlers, and each of them appends
 * to the output and moves the cursor on. Function names go through the formula library's tables
 * and the list of prefixed functions below. Function names without a translation are collected for
 * the caller if a list was given.
 */
#include "io/package/formula_dialect.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/packed_texts.h"
#include "core/unicode.h"
#include "formula/function_names.h"

namespace lumicel::io {

namespace {

// Goes before newer functions in the file, as in "_xlfn.XLOOKUP".
constexpr std::string_view kFuturePrefix = "_xlfn.";

// Must stay in ascending byte order, because xlsxFunctionPrefix does a binary search. A dot sorts
// before letters, so "T.TEST" comes before "TAKE". A name out of place may not be found and would
// then be written without its prefix.
constexpr std::array<std::string_view, 166> kFutureFunctionList = {
    "ACOT", "ACOTH", "AGGREGATE", "ANCHORARRAY", "ARABIC", "ARRAYTOTEXT", "BASE", "BETA.DIST", "BETA.INV",
    "BINOM.DIST", "BINOM.DIST.RANGE", "BINOM.INV", "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "BYCOL",
    "BYROW", "CEILING.MATH", "CEILING.PRECISE", "CHISQ.DIST", "CHISQ.DIST.RT", "CHISQ.INV", "CHISQ.INV.RT",
    "CHISQ.TEST", "CHOOSECOLS", "CHOOSEROWS", "COMBINA", "CONCAT", "CONFIDENCE.NORM", "CONFIDENCE.T", "COT", "COTH",
    "COVARIANCE.P", "COVARIANCE.S", "CSC", "CSCH", "DAYS", "DECIMAL", "DROP", "ENCODEURL", "ERF.PRECISE",
    "ERFC.PRECISE", "EXPAND", "EXPON.DIST", "F.DIST", "F.DIST.RT", "F.INV", "F.INV.RT", "F.TEST", "FIELDVALUE",
    "FILTER", "FILTERXML", "FLOOR.MATH", "FLOOR.PRECISE", "FORECAST.ETS", "FORECAST.ETS.CONFINT",
    "FORECAST.ETS.SEASONALITY", "FORECAST.ETS.STAT", "FORECAST.LINEAR", "FORMULATEXT", "GAMMA", "GAMMA.DIST",
    "GAMMA.INV", "GAMMALN.PRECISE", "GAUSS", "GROUPBY", "HSTACK", "HYPGEOM.DIST", "IFNA", "IFS", "IMAGE", "IMCOSH",
    "IMCOT", "IMCSC", "IMCSCH", "IMSEC", "IMSECH", "IMSINH", "IMTAN", "ISFORMULA", "ISOMITTED", "ISOWEEKNUM", "LAMBDA",
    "LET", "LOGNORM.DIST", "LOGNORM.INV", "MAKEARRAY", "MAP", "MAXIFS", "MINIFS", "MODE.MULT", "MODE.SNGL", "MUNIT",
    "NEGBINOM.DIST", "NETWORKDAYS.INTL", "NORM.DIST", "NORM.INV", "NORM.S.DIST", "NORM.S.INV", "NUMBERVALUE",
    "PDURATION", "PERCENTILE.EXC", "PERCENTILE.INC", "PERCENTOF", "PERCENTRANK.EXC", "PERCENTRANK.INC",
    "PERMUTATIONA", "PHI", "PIVOTBY", "POISSON.DIST", "QUARTILE.EXC", "QUARTILE.INC", "RANDARRAY", "RANK.AVG",
    "RANK.EQ", "REDUCE", "REGEXEXTRACT", "REGEXREPLACE", "REGEXTEST", "RRI", "SCAN", "SEC", "SECH", "SEQUENCE",
    "SHEET", "SHEETS", "SINGLE", "SKEW.P", "SORT", "SORTBY", "STDEV.P", "STDEV.S", "STOCKHISTORY", "SWITCH", "T.DIST",
    "T.DIST.2T", "T.DIST.RT", "T.INV", "T.INV.2T", "T.TEST", "TAKE", "TEXTAFTER", "TEXTBEFORE", "TEXTJOIN",
    "TEXTSPLIT", "TOCOL", "TOROW", "TRIMRANGE", "UNICHAR", "UNICODE", "UNIQUE", "VALUETOTEXT", "VAR.P", "VAR.S",
    "VSTACK", "WEBSERVICE", "WEIBULL.DIST", "WORKDAY.INTL", "WRAPCOLS", "WRAPROWS", "XLOOKUP", "XMATCH", "XOR",
    "Z.TEST",
};

// Patterns are in ASCII capitals, since only the formula's side is folded when comparing. Some
// literals below are split after \xA1 because a following C or D would be read as more hex digits
// of the escape.
struct ErrorLiteral {
    std::string_view pattern;
    std::string_view written;
};

// Searched in order: longer Spanish forms come before the English ones they share a start with.
constexpr std::array<ErrorLiteral, 16> kErrorLiterals = {{
    {"#FECHA.NUMERO.DE.SEMANA", "#FECHA.NUMERO.DE.SEMANA"},
    {"#\xC2\xBFNOMBRE?", "#NAME?"},
    {"#\xC2\xA1" "CIRCULAR!", "#\xC2\xA1" "CIRCULAR!"},
    {"#\xC2\xA1" "DIV/0!", "#DIV/0!"},
    {"#\xC2\xA1VALOR!", "#VALUE!"},
    {"#DIV/0!", "#DIV/0!"},
    {"#VALUE!", "#VALUE!"},
    {"#\xC2\xA1NULO!", "#NULL!"},
    {"#NAME?", "#NAME?"},
    {"#NULL!", "#NULL!"},
    {"#\xC2\xA1REF!", "#REF!"},
    {"#\xC2\xA1NUM!", "#NUM!"},
    {"#REF!", "#REF!"},
    {"#NUM!", "#NUM!"},
    {"#N/D", "#N/A"},
    {"#N/A", "#N/A"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes outside ASCII must match exactly, as the UTF-8 bytes of an inverted mark do; upperPattern
// must already be in capitals.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view upperPattern) {
    if (text.size() != upperPattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (upperAscii(text[i]) != upperPattern[i]) return false;
    }
    return true;
}

bool startsName(char32_t c) { return c == U'_' || core::isLetter(c); }
// Dots and digits may continue a name but not start one, so "BETA.DIST" and a reference such as
// "A1" are each read as one name.
bool continuesName(char32_t c) { return c == U'_' || c == U'.' || core::isLetter(c) || core::isNumeric(c); }

// Length of the name at `at`, 0 when its first code point cannot start one.
std::size_t nameLength(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size()) {
        const core::Utf8Sequence point = core::decodeUtf8At(text, end);
        // Bytes that do not decode end the name here; the caller copies them as symbols.
        if (point.length == 0) break;
        if (end == at ? !startsName(point.codePoint) : !continuesName(point.codePoint)) break;
        end += point.length;
    }
    return end - at;
}

// Needs an opening quote at `at` and returns the index just past the closing one. A doubled quote
// stands for a quote inside the text: in "a""b" the pair at 2 and 3 is skipped and the result is
// 6. An unclosed run reaches the end of the text.
std::size_t quotedRunEnd(std::string_view text, std::size_t at) {
    const char quote = text[at];
    std::size_t j = at + 1;
    while (j < text.size()) {
        if (text[j] != quote) {
            ++j;
        } else if (j + 1 < text.size() && text[j + 1] == quote) {
            j += 2;
        } else {
            return j + 1;
        }
    }
    return text.size();
}

const ErrorLiteral* matchErrorLiteral(std::string_view rest) {
    for (const ErrorLiteral& literal : kErrorLiterals) {
        if (rest.size() >= literal.pattern.size() &&
            equalsIgnoringAsciiCase(rest.substr(0, literal.pattern.size()), literal.pattern)) {
            return &literal;
        }
    }
    return nullptr;
}

std::size_t digitRunEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// Takes a separator or an exponent only if digits follow. With a decimal comma, "1,5E+3" ends at
// 6, while "1E" ends at 1 and leaves the E to be read as a name.
std::size_t numberEnd(std::string_view text, std::size_t at, char decimal) {
    std::size_t end = digitRunEnd(text, at);
    if (end + 1 < text.size() && text[end] == decimal && isDigit(text[end + 1])) end = digitRunEnd(text, end + 1);
    if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
        std::size_t digits = end + 1;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        if (digits < text.size() && isDigit(text[digits])) end = digitRunEnd(text, digits);
    }
    return end;
}

// Keeps a view of the formula, which must outlive it, and serves for one run, since run moves the
// output away. Each handler must advance i, or the loop in run would not end.
class Converter {
public:
    Converter(std::string_view text, bool toXlsx, std::vector<std::string>* untranslated)
        : text(text), toXlsx(toXlsx), decimal(toXlsx ? ',' : '.'), untranslated(untranslated) {
        out.reserve(text.size() + text.size() / 4);
    }

    std::string run() {
        while (i < text.size()) step();
        return std::move(out);
    }

private:
    void step() {
        const char c = text[i];
        // Strings and quoted sheet names are copied untouched, so separators and words inside them
        // are not converted.
        if (c == '"' || c == '\'') return copyUpTo(quotedRunEnd(text, i));
        if (c == '#') return errorLiteral();
        // Tested before symbols, which would otherwise copy the bracket and leave the prefix in
        // the output.
        if (!toXlsx && c == '[' && thisWorkbookPrefix()) {
            // "[0]!Tasa" is this workbook's Tasa.
            i += kThisWorkbook.size();
            return;
        }
        if (isDigit(c) || (c == decimal && i + 1 < text.size() && isDigit(text[i + 1]))) return number();
        const auto byte = static_cast<unsigned char>(c);
        if ((upperAscii(c) >= 'A' && upperAscii(c) <= 'Z') || c == '_' || byte >= 0x80) {
            // A byte from 0x80 up may belong to a letter such as Ñ or to something else; a length
            // of 0 falls through and the byte is copied as it is.
            if (const std::size_t length = nameLength(text, i); length > 0) return name(length);
        }
        symbol(c);
    }

    static constexpr std::string_view kThisWorkbook = "[0]!";

    // Before a name, and not inside a table's brackets.
    bool thisWorkbookPrefix() const {
        if (!text.substr(i).starts_with(kThisWorkbook) || nameLength(text, i + kThisWorkbook.size()) == 0) return false;
        // A letter just before the bracket means it belongs to a table, as in "Ventas[0]!x", so
        // nothing is dropped there. After an operator, as in "+[0]!Tasa", the prefix goes.
        return i == 0 || (text[i - 1] != '[' && nameLength(text, i - 1) == 0);
    }

    void copyUpTo(std::size_t end) {
        out.append(text.substr(i, end - i));
        i = end;
    }

    void errorLiteral() {
        // The direction plays no part: "#N/D" and "#N/A" both come out as "#N/A".
        if (const ErrorLiteral* literal = matchErrorLiteral(text.substr(i))) {
            out.append(literal->written);
            i += literal->pattern.size();
        } else {
            // A lone "#", as in the spill reference "A1#", is kept.
            out.push_back('#');
            ++i;
        }
    }

    void number() {
        const std::size_t end = numberEnd(text, i, decimal);
        const char target = toXlsx ? '.' : ',';
        // The Spanish form gets a leading zero: ".5" becomes "0,5". The other way, ",5" becomes
        // ".5".
        if (!toXlsx && text[i] == decimal) out.push_back('0');
        for (std::size_t k = i; k < end; ++k) out.push_back(text[k] == decimal ? target : text[k]);
        i = end;
    }

    // Blanks may stand between a name and its parenthesis; they are only looked past here and are
    // copied later as symbols.
    bool callFollows(std::size_t after) const {
        while (after < text.size() && isBlank(text[after])) ++after;
        return after < text.size() && text[after] == '(';
    }

    // What follows the name decides its meaning: a parenthesis makes it a function, "!" a sheet,
    // which is kept even if it is called "FALSO", and anything else a boolean or a plain name. The
    // handlers do not move i, so it is advanced once at the end.
    void name(std::size_t length) {
        const std::string_view written = text.substr(i, length);
        const std::size_t after = i + length;
        const std::string key = formula::normalizeFunctionName(written);
        if (callFollows(after)) {
            toXlsx ? functionToXlsx(written, key) : functionFromXlsx(written, key);
        } else if (after < text.size() && text[after] == '!') {
            out.append(written);
        } else {
            booleanOrName(written, key);
        }
        i = after;
    }

    // Tries the key as a Spanish name first, then as an English one, going through Spanish and
    // back. The result may be a view into key, so key must outlive it.
    std::optional<std::string_view> englishFunctionName(const std::string& key) const {
        if (auto english = formula::englishNameFor(key)) return english;
        // Already English: written in the table's own form.
        if (auto spanish = formula::spanishNameFor(key)) {
            return formula::englishNameFor(*spanish).value_or(std::string_view(key));
        }
        return std::nullopt;
    }

    void functionToXlsx(std::string_view written, const std::string& key) {
        if (const auto english = englishFunctionName(key)) {
            const std::string englishName(*english);
            out.append(xlsxFunctionPrefix(englishName));
            out.append(englishName);
            return;
        }
        // No translation, but a listed newer function: it still needs its prefix in the file, and
        // takes the normalized spelling.
        if (const std::string_view prefix = xlsxFunctionPrefix(key); !prefix.empty()) {
            out.append(prefix);
            out.append(key);
        } else {
            // Unknown names, such as a user's own functions, keep their spelling.
            out.append(written);
        }
        remember(key);
    }

    void functionFromXlsx(std::string_view written, const std::string& key) {
        // The prefix is removed before the lookup, since it is no part of the function's name.
        const std::string_view bare = stripXlsxFunctionPrefix(key);
        if (const auto spanish = formula::spanishNameFor(bare)) {
            out.append(*spanish);
            return;
        }
        // A name the file's programs do not know but that is one of ours
        // ("suma") keeps a prefix, so it is not taken for our function and the
        // cell keeps the value its file holds.
        if (formula::englishNameFor(bare)) out.append(kFuturePrefix);
        // Any prefix already there is removed first, so "suma" and "_xlfn.suma" both come out as
        // "_xlfn.suma".
        out.append(stripXlsxFunctionPrefix(written));
        remember(std::string(bare));
    }

    // Reached only without a parenthesis; "VERDADERO()" is handled as a function instead.
    void booleanOrName(std::string_view written, const std::string& key) {
        if (toXlsx && key == "VERDADERO") {
            out.append("TRUE");
        } else if (toXlsx && key == "FALSO") {
            out.append("FALSE");
        } else if (!toXlsx && key == "TRUE") {
            out.append("VERDADERO");
        } else if (!toXlsx && key == "FALSE") {
            out.append("FALSO");
        } else {
            out.append(written);
        }
    }

    // Converts list separators. Inside braces both levels change, so "{1;2\3}" becomes "{1,2;3}"
    // for xlsx, and the reverse on the way back. A decimal separator never reaches this point when
    // a digit follows it, because step has already taken it as part of a number.
    void symbol(char c) {
        ++i;
        if (c == '{') {
            ++braceDepth;
        } else if (c == '}') {
            // An unmatched closing brace must not push the depth below zero, or the next array
            // would be read as plain text.
            if (braceDepth > 0) --braceDepth;
        } else if (toXlsx && c == ';') {
            return out.push_back(',');
        } else if (toXlsx && c == '\\' && braceDepth > 0) {
            return out.push_back(';');
        } else if (!toXlsx && c == ',') {
            return out.push_back(';');
        } else if (!toXlsx && c == ';' && braceDepth > 0) {
            // Only a semicolon inside braces separates rows; elsewhere it is copied.
            return out.push_back('\\');
        }
        out.push_back(c);
    }

    void remember(std::string name) {
        // A null list means the caller does not want the names. Repeated names are added each
        // time.
        if (untranslated) untranslated->push_back(std::move(name));
    }

    std::string_view text;
    bool toXlsx;
    char decimal;
    std::vector<std::string>* untranslated;
    std::string out;
    std::size_t i = 0;
    int braceDepth = 0;
};

bool hasPrefixIgnoringCase(std::string_view name, std::string_view lowerPrefix) {
    // Guards the indexing below for prefixes of up to six characters, the length of both in use; a
    // longer one would need a higher bound.
    if (name.size() <= 5) return false;
    for (std::size_t k = 0; k < lowerPrefix.size(); ++k) {
        char c = name[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[k]) return false;
    }
    return true;
}

}  // namespace

std::span<const std::string_view> xlsxFutureFunctions() {
    static constexpr auto packed = core::packTexts<kFutureFunctionList>();
    // Built once, on the first call, and static so that the returned span stays valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> views;
        views.reserve(packed.size());
        for (std::size_t i = 0; i < packed.size(); ++i) views.push_back(packed[i]);
        return views;
    }();
    return names;
}

std::string_view xlsxFunctionPrefix(std::string_view englishName) {
    // Both names are also in the list, so they must be caught before the search, which would give
    // them only "_xlfn.". "SORTBY" does take the short prefix.
    if (englishName == "FILTER" || englishName == "SORT") return "_xlfn._xlws.";
    const std::span<const std::string_view> names = xlsxFutureFunctions();
    // Compares exact bytes, so the name must be in capitals. "XLOOKUP" is found and gets the
    // prefix; "SUM" is not and gets an empty one.
    const auto found = std::lower_bound(names.begin(), names.end(), englishName);
    if (found != names.end() && *found == englishName) return kFuturePrefix;
    return {};
}

std::string_view stripXlsxFunctionPrefix(std::string_view name) {
    // The order matters: "_xlfn._xlws.SORT" loses the outer prefix first and then the inner one,
    // leaving "SORT". The result is a view into the caller's text.
    if (hasPrefixIgnoringCase(name, "_xlfn.")) name.remove_prefix(6);
    if (hasPrefixIgnoringCase(name, "_xlws.")) name.remove_prefix(6);
    return name;
}

std::string convertFormulaDialect(std::string_view formula, int direction, std::vector<std::string>* untranslated) {
    // Direction 0 converts to xlsx; any other value converts from it.
    return Converter(formula, direction == 0, untranslated).run();
}

std::string formulaToXlsx(std::string_view formula, std::vector<std::string>* untranslated) {
    return convertFormulaDialect(formula, 0, untranslated);
}

std::string formulaFromXlsx(std::string_view formula, std::vector<std::string>* untranslated) {
    return convertFormulaDialect(formula, 1, untranslated);
}

}  // namespace lumicel::io
