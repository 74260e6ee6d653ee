/*
 * Translates spreadsheet function names between Spanish and English and brings them to one
 * canonical form. The rows are written once as a constant table, packed at compile time and
 * unpacked on first use into a vector, from which a map for each direction is built. Those maps
 * compare exact bytes, so toEnglishFunctionName normalizes a name before looking it up.
 * Normalization takes a byte path for ASCII names and a code-point path for the rest. A separate
 * helper recognizes text with the shape of a clock time.
 */
#include "formula/function_names.h"

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/packed_texts.h"
#include "core/unicode.h"

namespace lumicel::formula {

namespace {

// Row order matters: where an English name occurs twice, its first row gives the Spanish name
// handed back, so RESIDUO must stay ahead of MOD and SUMAR.SI ahead of SUMA.SI. The size is
// written out, so a new row needs a larger number to compile, while a number too large would leave
// empty rows at the end.
constexpr std::array<FunctionNameTranslation, 182> kTranslationRows{{
    {"SUMA", "SUM"}, {"REDONDEAR", "ROUND"}, {"ENTERO", "INT"}, {"ABS", "ABS"},
    {"POTENCIA", "POWER"}, {"RAIZ", "SQRT"}, {"RESIDUO", "MOD"}, {"MOD", "MOD"},
    {"TRUNCAR", "TRUNC"}, {"ALEATORIO", "RAND"}, {"ALEATORIO.ENTRE", "RANDBETWEEN"},
    {"PI", "PI"}, {"EXP", "EXP"}, {"LN", "LN"}, {"LOG", "LOG"}, {"LOG10", "LOG10"},
    {"SENO", "SIN"}, {"COS", "COS"}, {"TAN", "TAN"}, {"ASENO", "ASIN"}, {"ACOS", "ACOS"},
    {"ATAN", "ATAN"}, {"ATAN2", "ATAN2"}, {"SUMAPRODUCTO", "SUMPRODUCT"}, {"M.C.D", "GCD"},
    {"M.C.M", "LCM"}, {"SIGNO", "SIGN"}, {"PRODUCTO", "PRODUCT"},
    {"SUMA.CUADRADOS", "SUMSQ"}, {"REDONDEAR.MAS", "ROUNDUP"},
    {"REDONDEAR.MENOS", "ROUNDDOWN"}, {"REDOND.MULT", "MROUND"}, {"COCIENTE", "QUOTIENT"},
    {"SI", "IF"}, {"Y", "AND"}, {"O", "OR"}, {"NO", "NOT"}, {"SI.ERROR", "IFERROR"},
    {"SI.ND", "IFNA"}, {"SI.CONJUNTO", "IFS"}, {"CAMBIAR", "SWITCH"}, {"CAMBIA", "SWITCH"},
    {"VERDADERO", "TRUE"}, {"FALSO", "FALSE"}, {"CONCATENAR", "CONCATENATE"},
    {"CONCAT", "CONCAT"}, {"IZQUIERDA", "LEFT"}, {"DERECHA", "RIGHT"}, {"EXTRAE", "MID"},
    {"LARGO", "LEN"}, {"ENCONTRAR", "FIND"}, {"HALLAR", "SEARCH"},
    {"SUSTITUIR", "SUBSTITUTE"}, {"TEXTO", "TEXT"}, {"VALOR", "VALUE"},
    {"MAYUSC", "UPPER"}, {"MINUSC", "LOWER"}, {"NOMPROPIO", "PROPER"},
    {"ESPACIOS", "TRIM"}, {"REPETIR", "REPT"}, {"LIMPIAR", "CLEAN"},
    {"UNIRCADENAS", "TEXTJOIN"}, {"CARACTER", "CHAR"}, {"CODIGO", "CODE"},
    {"REEMPLAZAR", "REPLACE"}, {"EXACTO", "EXACT"}, {"T", "T"}, {"N", "N"},
    {"UNICAR", "UNICHAR"}, {"AHORA", "NOW"}, {"HOY", "TODAY"}, {"FECHA", "DATE"},
    {"AÑO", "YEAR"}, {"MES", "MONTH"}, {"DIA", "DAY"}, {"FECHA.MES", "EDATE"},
    {"HORA", "HOUR"}, {"MINUTO", "MINUTE"}, {"SEGUNDO", "SECOND"}, {"DIAS", "DAYS"},
    {"DIAS.LAB", "NETWORKDAYS"}, {"DIASEM", "WEEKDAY"}, {"NUM.DE.SEMANA", "WEEKNUM"},
    {"NSEMANA", "WEEKNUM"}, {"FIN.MES", "EOMONTH"}, {"FRAC.AÑO", "YEARFRAC"},
    {"MES.FRACCION", "YEARFRAC"}, {"SIFECHA", "DATEDIF"},
    {"DIAS.LAB.INTL", "NETWORKDAYS.INTL"}, {"ISO.NUM.DE.SEMANA", "ISOWEEKNUM"},
    {"FECHA.NUMERO.DE.SEMANA", "ISOWEEKNUM"}, {"BUSCARV", "VLOOKUP"},
    {"BUSCARH", "HLOOKUP"}, {"INDICE", "INDEX"}, {"COINCIDIR", "MATCH"},
    {"DESREF", "OFFSET"}, {"FILA", "ROW"}, {"COLUMNA", "COLUMN"}, {"FILAS", "ROWS"},
    {"COLUMNAS", "COLUMNS"}, {"ELEGIR", "CHOOSE"}, {"TRANSPONER", "TRANSPOSE"},
    {"TRANSFORMAR", "TRANSPOSE"}, {"DIRECCION", "ADDRESS"}, {"INDIRECTO", "INDIRECT"},
    {"BUSCARX", "XLOOKUP"}, {"BUSCAR", "LOOKUP"}, {"HIPERVINCULO", "HYPERLINK"},
    {"AREAS", "AREAS"}, {"EXPANDIR", "EXPAND"}, {"ORDENAR", "SORT"}, {"UNICOS", "UNIQUE"},
    {"PROMEDIO", "AVERAGE"}, {"CONTAR", "COUNT"}, {"CONTARA", "COUNTA"},
    {"CONTAR.BLANCO", "COUNTBLANK"}, {"MAX", "MAX"}, {"MIN", "MIN"},
    {"MEDIANA", "MEDIAN"}, {"DESVEST", "STDEV"}, {"VAR", "VAR"},
    {"K.ESIMO.MAYOR", "LARGE"}, {"K.ESIMO.MENOR", "SMALL"}, {"JERARQUIA", "RANK"},
    {"MODA", "MODE"}, {"PROMEDIO.SI", "AVERAGEIF"}, {"PROMEDIO.SI.CONJUNTO", "AVERAGEIFS"},
    {"DESVEST.P", "STDEV.P"}, {"VAR.P", "VAR.P"}, {"COEF.DE.CORREL", "CORREL"},
    {"PENDIENTE", "SLOPE"}, {"INTERSECCION.EJE", "INTERCEPT"},
    {"FRECUENCIA", "FREQUENCY"}, {"CUARTIL", "QUARTILE"}, {"PERCENTIL", "PERCENTILE"},
    {"DISTR.NORM.N", "NORM.DIST"}, {"DISTR.NORM", "NORM.DIST"}, {"INV.NORM", "NORM.INV"},
    {"PRUEBA.T.N", "T.TEST"}, {"PRUEBA.T", "T.TEST"}, {"SUMAR.SI", "SUMIF"},
    {"SUMAR.SI.CONJUNTO", "SUMIFS"}, {"SUMA.SI", "SUMIF"}, {"SUMA.SI.CONJUNTO", "SUMIFS"},
    {"CONTAR.SI", "COUNTIF"}, {"CONTAR.SI.CONJUNTO", "COUNTIFS"},
    {"SUBTOTALES", "SUBTOTAL"}, {"PAGO", "PMT"}, {"VA", "PV"}, {"VF", "FV"},
    {"TASA", "RATE"}, {"NPER", "NPER"}, {"VNA", "NPV"}, {"TIR", "IRR"},
    {"PAGOINT", "IPMT"}, {"PAGOPRIN", "PPMT"}, {"TIR.NO.PER", "XIRR"},
    {"VNA.NO.PER", "XNPV"}, {"ESERROR", "ISERROR"}, {"ESBLANCO", "ISBLANK"},
    {"ESNUMERO", "ISNUMBER"}, {"ESTEXTO", "ISTEXT"}, {"ESLÓGICO", "ISLOGICAL"},
    {"ESLOGICO", "ISLOGICAL"}, {"ESNOD", "ISNA"}, {"ESNOTA", "ISNA"}, {"TIPO", "TYPE"},
    {"CELDA", "CELL"}, {"INFO", "INFO"}, {"ESERR", "ISERR"}, {"ES.PAR", "ISEVEN"},
    {"ES.IMPAR", "ISODD"}, {"NOD", "NA"}, {"TIPO.DE.ERROR", "ERROR.TYPE"},
    {"ESFORMULA", "ISFORMULA"}, {"HOJA", "SHEET"}, {"HOJAS", "SHEETS"}, {"XO", "XOR"},
    {"NSHORA", "TIME"}, {"FECHANUMERO", "DATEVALUE"}, {"HORANUMERO", "TIMEVALUE"},
    {"FORMULATEXTO", "FORMULATEXT"},
}};

// Flattens the rows to one list, Spanish at even and English at odd positions: REDONDEAR and ROUND
// of row 1 land at 2 and 3. It has to be a constant expression because it is passed to packTexts
// as a template argument.
constexpr auto kTranslationTextList = [] {
    std::array<std::string_view, 2 * kTranslationRows.size()> texts{};
    for (std::size_t i = 0; i < kTranslationRows.size(); ++i) {
        texts[2 * i] = kTranslationRows[i].spanish;
        texts[2 * i + 1] = kTranslationRows[i].english;
    }
    return texts;
}();

using NameMap = std::unordered_map<std::string_view, std::string_view>;

// Inserting an existing key keeps the earlier value: the first Spanish name wins.
NameMap buildMap(bool fromSpanish) {
    NameMap map;
    const std::span<const FunctionNameTranslation> rows = functionNameTranslations();
    map.reserve(rows.size());
    for (const FunctionNameTranslation& row : rows) {
        if (fromSpanish) {
            // Keys are unique in this direction, so both SUMAR.SI and SUMA.SI get an entry leading
            // to SUMIF.
            map.emplace(row.spanish, row.english);
        } else {
            // The 182 rows leave 170 entries here: SUMIF keeps SUMAR.SI, and the later SUMA.SI is
            // ignored.
            map.emplace(row.english, row.spanish);
        }
    }
    return map;
}

std::optional<std::string_view> lookUp(const NameMap& map, std::string_view name) {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    // The view handed back is the one stored in the table, not a view of the caller's name.
    return found->second;
}

// Covers the space and the range from tab to carriage return.
bool isAsciiBlank(unsigned char byte) { return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D); }

bool isTrimmedSpace(char32_t c) {
    // Wider than the ASCII test: it adds the no-break space U+00A0, the ideographic space U+3000
    // and the mark U+FEFF, among others. The range that ends at U+200A leaves out the zero-width
    // space U+200B, which therefore stays in a name.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string normalizeAscii(std::string_view name) {
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && isAsciiBlank(static_cast<unsigned char>(name[first]))) ++first;
    while (last > first && isAsciiBlank(static_cast<unsigned char>(name[last - 1]))) --last;
    // A name made up of blanks has first equal to last by now and gives an empty string.
    std::string result(name.substr(first, last - first));
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Upper-case forms that are longer than the letter or leave the one-to-one mapping.
std::u32string_view specialUpperCase(char32_t c) {
    // An empty result means that the letter has no special form and the ordinary one-to-one
    // mapping applies. The views refer to string literals, so they stay valid after the return.
    switch (c) {
        case 0x00B5: return U"\u039C";
        case 0x00DF: return U"SS";
        case 0x0149: return U"\u02BCN";
        case 0x017F: return U"S";
        case 0xFB00: return U"FF";
        case 0xFB01: return U"FI";
        case 0xFB02: return U"FL";
        case 0xFB03: return U"FFI";
        case 0xFB04: return U"FFL";
        case 0xFB05:
        case 0xFB06: return U"ST";
        default: return {};
    }
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`; returns how many.
std::size_t countDigits(std::string_view text, std::size_t at) {
    // Counts the whole run and does not stop at two, which lets callers reject "123" by its
    // length. A position at the end of the text gives 0.
    std::size_t count = 0;
    while (at + count < text.size() && isAsciiDigit(text[at + count])) ++count;
    return count;
}

}  // namespace

std::span<const FunctionNameTranslation> functionNameTranslations() {
    static constexpr auto packed = core::packTexts<kTranslationTextList>();
    // Built once, on the first call. The span returned below refers to this static vector, so it
    // stays usable for the rest of the program's normal run.
    static const std::vector<FunctionNameTranslation> rows = [] {
        std::vector<FunctionNameTranslation> views;
        views.reserve(kTranslationRows.size());
        // Undoes the flattening in kTranslationTextList; both must use the same even and odd
        // positions.
        for (std::size_t i = 0; i < kTranslationRows.size(); ++i) views.push_back({packed[2 * i], packed[2 * i + 1]});
        return views;
    }();
    return rows;
}

std::string normalizeFunctionName(std::string_view name) {
    // A single byte of 0x80 or more sends the whole name down the code-point path. Pure ASCII
    // needs no decoding, as the special upper-case forms all belong to letters beyond ASCII.
    bool ascii = true;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return normalizeAscii(name);

    const std::u32string decoded = core::utf8ToUtf32(name);
    std::size_t first = 0;
    std::size_t last = decoded.size();
    while (first < last && isTrimmedSpace(decoded[first])) ++first;
    while (last > first && isTrimmedSpace(decoded[last - 1])) --last;
    std::u32string upper;
    // A lower bound only: "straße" has six code points and becomes "STRASSE" with seven.
    upper.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        // Asked before the ordinary mapping, which returns one code point and so could not turn ß
        // into SS.
        const std::u32string_view special = specialUpperCase(decoded[i]);
        if (special.empty()) {
            upper.push_back(core::toUpperCodePoint(decoded[i]));
        } else {
            upper.append(special);
        }
    }
    return core::utf32ToUtf8(upper);
}

std::optional<std::string_view> englishNameFor(std::string_view spanishName) {
    // Filled on the first call and shared by later ones. The flag makes the Spanish names the
    // keys.
    static const NameMap map = buildMap(true);
    return lookUp(map, spanishName);
}

std::optional<std::string_view> spanishNameFor(std::string_view englishName) {
    static const NameMap map = buildMap(false);
    return lookUp(map, englishName);
}

std::string toEnglishFunctionName(std::string_view name) {
    std::string canonical = normalizeFunctionName(name);
    // An English name such as SUM is not a Spanish key, so it falls through and comes back in
    // canonical form, as does an unknown name: "foo" gives FOO. Names spelled alike in both
    // languages, such as ABS, map to themselves.
    if (const auto english = englishNameFor(canonical)) return std::string(*english);
    return canonical;
}

bool isClockTimeText(std::string_view text, std::size_t start) {
    // A start at or past the end is answered here, before text is indexed.
    if (start >= text.size()) return false;
    std::size_t at = start;
    // Tests the shape and not the values, so "99:99" passes. In "09:30:15" the hours end at 2, the
    // minutes run from 3 to 5, the seconds start at 6, and 6 + 2 equals the length 8.
    const std::size_t hours = countDigits(text, at);
    at += hours;
    if (hours < 1 || hours > 2 || at >= text.size()) return false;
    // The second condition rejects a colon that ends the text, as in "9:".
    if (text[at] != ':' || at + 1 >= text.size()) return false;
    ++at;
    // The run must be exactly two digits long, so both "9:3" and "9:300" fail.
    if (countDigits(text, at) != 2) return false;
    at += 2;
    if (at == text.size()) return true;
    if (text[at] != ':' || at + 1 >= text.size()) return false;
    ++at;
    // The end position matters as much as the digits: "9:30:15x" has two digits for seconds but
    // text left over.
    return countDigits(text, at) == 2 && at + 2 == text.size();
}

}  // namespace lumicel::formula
