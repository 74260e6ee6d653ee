/*
 * Checks the function catalogue against fixed counts, names and search results, and against the
 * separate name table. The tests move from the rows themselves (grouping, unique names, written
 * form) to the lookups and searches over them. Results come back as pointers to rows, so tests
 * compare addresses where one exact row is meant and go through spanishNames where a whole list
 * and its order matter. Adding a row to the catalogue changes totals that several tests share,
 * such as 166.
 */
#include "formula/function_catalog.h"

#include <gtest/gtest.h>

#include <set>

#include "formula/function_names.h"

namespace lumicel::formula {
namespace {

// Keeps the order of the rows, so a comparison checks ranking as well as content and a mismatch
// prints names instead of addresses.
std::vector<std::string_view> spanishNames(const std::vector<const FunctionInfo*>& rows) {
    std::vector<std::string_view> names;
    for (const FunctionInfo* row : rows) names.push_back(row->spanish);
    return names;
}

using Names = std::vector<std::string_view>;

TEST(FunctionCatalog, CountsPerCategoryInOrder) {
    const auto catalog = functionCatalog();
    ASSERT_EQ(catalog.size(), 166u);
    // Indexed by the enumerator's value; the sizes add up to the 166 rows asserted above.
    const std::size_t expected[] = {37, 11, 24, 17, 22, 18, 26, 11};
    const auto categories = functionCategories();
    // Stops the test on another count, because the loop below uses the same index for the eight
    // entries of expected.
    ASSERT_EQ(categories.size(), 8u);
    std::size_t first = 0;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(categories[i]), i);
        const auto rows = functionsInCategory(categories[i]);
        ASSERT_EQ(rows.size(), expected[i]) << categoryName(categories[i]);
        // The running total of the earlier groups gives the start of this one: Math at row 0,
        // Logical at 37, Text at 48. Equal addresses also show that the result points into the
        // catalogue and not at copies.
        EXPECT_EQ(rows.front(), &catalog[first]);  // grouped in display order
        first += expected[i];
    }
    EXPECT_EQ(functionsInCategory(FunctionCategory::Logical).front()->spanish, "SI");
    EXPECT_EQ(functionsInCategory(FunctionCategory::Financial).back()->spanish, "TIR.NO.PER");
}

TEST(FunctionCatalog, NamesAreUnique) {
    std::set<std::string_view> english;
    std::set<std::string_view> spanish;
    int same = 0;
    for (const FunctionInfo& row : functionCatalog()) {
        EXPECT_TRUE(english.insert(row.english).second) << row.english;
        EXPECT_TRUE(spanish.insert(row.spanish).second) << row.spanish;
        same += row.english == row.spanish;
    }
    // Rows such as MOD, whose Spanish name is RESIDUO, do not count here. The number also feeds
    // the total expected of functionNameSuggestions.
    EXPECT_EQ(same, 20);
    // A second pass, since the English set must be complete first. A Spanish name that was also
    // another row's English name would make a lookup by name ambiguous.
    for (const FunctionInfo& row : functionCatalog()) {
        if (row.english != row.spanish) {
            EXPECT_FALSE(english.count(row.spanish)) << row.spanish;
        }
    }
}

// The written form of signatures and descriptions.
TEST(FunctionCatalog, TextsFollowTheirForm) {
    // Only these functions may have empty parentheses, and they must have them: the check below
    // compares both ways.
    const std::set<std::string_view> noParameters{"ALEATORIO", "PI", "VERDADERO", "FALSO", "NOD", "AHORA", "HOY"};
    for (const FunctionInfo& row : functionCatalog()) {
        const std::string opening = std::string(row.spanish) + "(";
        EXPECT_TRUE(row.signature.starts_with(opening)) << row.signature;
        EXPECT_TRUE(row.signature.ends_with(")")) << row.signature;
        // Cuts out what stands between the parentheses. For "PI()" the opening is 3 characters
        // long and the signature 4, which leaves 4 - 3 - 1 = 0 characters.
        const std::string_view parameters = row.signature.substr(opening.size(), row.signature.size() - opening.size() - 1);
        EXPECT_EQ(parameters.empty(), noParameters.count(row.spanish) == 1) << row.signature;
        for (char c : parameters) {
            // Looks at single bytes, so only unaccented capitals are caught; the bytes of an
            // accented letter lie outside A to Z.
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.signature;
            EXPECT_NE(c, ',') << row.signature;
        }
        // Two semicolons in a row would mean an empty parameter between separators.
        EXPECT_EQ(parameters.find(";;"), std::string_view::npos) << row.signature;
        EXPECT_TRUE(row.description.ends_with(".")) << row.description;
        // The first word has to look like a Spanish verb in the third person, such as "Suma" or
        // "Devuelve": an unaccented capital first, and a or e last.
        const std::string_view verb = row.description.substr(0, row.description.find(' '));
        EXPECT_TRUE(verb.size() > 2 && verb.front() >= 'A' && verb.front() <= 'Z' &&
                    (verb.back() == 'a' || verb.back() == 'e'))
            << row.description;
    }
}

TEST(FunctionCatalog, CategoryNames) {
    EXPECT_EQ(categoryName(FunctionCategory::Math), "Matemáticas y trigonometría");
    EXPECT_EQ(categoryName(FunctionCategory::Lookup), "Búsqueda y referencia");
    // The enumerators run from 0 to 7, so 8 is the first value without a name.
    EXPECT_EQ(categoryName(static_cast<FunctionCategory>(8)), "");
    struct Case {
        std::string_view text;
        std::optional<FunctionCategory> category;
    };
    // Case, accents and outer spaces may differ, but the whole display name is needed: "fecha" is
    // just the start of "Fecha y hora", and "math" is an enumerator, not a display name.
    const Case cases[] = {
        {"logicas", FunctionCategory::Logical},   {"  Fecha y HORA ", FunctionCategory::DateTime},
        {"FINANCIERAS", FunctionCategory::Financial}, {"matematicas y trigonometria", FunctionCategory::Math},
        {"fecha", std::nullopt},                  {"math", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCategory(c.text), c.category) << c.text;
}

TEST(FunctionCatalog, FindByEitherName) {
    struct Case {
        std::string_view name;
        std::string_view english;  // empty: not found
    };
    // Alternatives lead to the same row as the preferred name, as SUMAR.SI and SUMA.SI do.
    // EXPANDIR and INFO are in the name table but have no catalogue row, so they are not found.
    const Case cases[] = {
        {"suma", "SUM"},      {" Sum ", "SUM"},      {"SUM", "SUM"},       {"cambia", "SWITCH"},
        {"sumar.si", "SUMIF"}, {"SUMA.SI", "SUMIF"}, {"xo", "XOR"},         {"mod", "MOD"},
        {"residuo", "MOD"},   {"eslogico", "ISLOGICAL"}, {"año", "YEAR"},  {"expandir", ""},
        {"info", ""},         {"", ""},
    };
    for (const Case& c : cases) {
        const FunctionInfo* row = findFunctionInfo(c.name);
        EXPECT_EQ(row ? row->english : std::string_view{}, c.english) << c.name;
    }
}

TEST(FunctionCatalog, FoldForSearch) {
    EXPECT_EQ(foldForSearch("búsqueda y referencia"), "BUSQUEDA Y REFERENCIA");
    EXPECT_EQ(foldForSearch(" Índice "), "INDICE");
    EXPECT_EQ(foldForSearch("pingüino"), "PINGUINO");
    // The tilde of Ñ is kept because Ñ is a letter of its own in Spanish. The grave accent in the
    // next case stays too, while the acute one beside it goes.
    EXPECT_EQ(foldForSearch("año"), "AÑO");
    EXPECT_EQ(foldForSearch("àé"), "ÀE");
}

TEST(FunctionCatalog, Search) {
    EXPECT_EQ(searchFunctions("").size(), 166u);
    // One hit through each searched field: RESIDUO by its English name MOD, HALLAR by its
    // description, MODA by its Spanish name. The order is not alphabetical.
    EXPECT_EQ(spanishNames(searchFunctions("mod")), (Names{"RESIDUO", "HALLAR", "MODA"}));
    EXPECT_EQ(spanishNames(searchFunctions("NUM.DE")), (Names{"NUM.DE.SEMANA", "ISO.NUM.DE.SEMANA"}));
    EXPECT_EQ(spanishNames(searchFunctions("raiz")), (Names{"RAIZ"}));
    EXPECT_EQ(spanishNames(searchFunctions("desviación estándar")),
              (Names{"DESVEST", "DESVEST.P", "DISTR.NORM.N", "INV.NORM"}));
    EXPECT_EQ(spanishNames(searchFunctions("días laborables")), (Names{"DIAS.LAB", "DIAS.LAB.INTL"}));
    EXPECT_EQ(spanishNames(searchFunctions("vlookup")), (Names{"BUSCARV"}));
    EXPECT_TRUE(searchFunctions("zzz").empty());
    // The signature is not searched.
    EXPECT_TRUE(searchFunctions("núm_decimales").empty());
}

TEST(FunctionCatalog, FunctionsByPrefix) {
    EXPECT_EQ(spanishNames(functionsByPrefix("co")),
              (Names{"COCIENTE", "CODIGO", "COEF.DE.CORREL", "COINCIDIR", "COLUMNA", "COLUMNAS", "CONCAT",
                     "CONCATENAR", "CONTAR", "CONTAR.BLANCO", "CONTAR.SI", "CONTAR.SI.CONJUNTO", "CONTARA",
                     "COS"}));
    const auto all = spanishNames(functionsByPrefix(""));
    ASSERT_EQ(all.size(), 166u);
    // AÑO comes after ATAN2 because folding keeps Ñ, whose first UTF-8 byte is greater than any
    // ASCII letter.
    EXPECT_EQ(Names(all.begin(), all.begin() + 11),
              (Names{"ABS", "ACOS", "AHORA", "ALEATORIO", "ALEATORIO.ENTRE", "AREAS", "ASENO", "ATAN", "ATAN2",
                     "AÑO", "BUSCAR"}));
    EXPECT_TRUE(functionsByPrefix("qq").empty());
}

TEST(FunctionCatalog, NameSuggestions) {
    // SUMIF is reachable here under three names: its own, SUMAR.SI and SUMA.SI. The dot sorts
    // before letters, which puts SUMA.SI ahead of SUMAPRODUCTO.
    EXPECT_EQ(functionNameSuggestions("su", 100),
              (Names{"SUBSTITUTE", "SUBTOTAL", "SUBTOTALES", "SUM", "SUMA", "SUMA.CUADRADOS", "SUMA.SI",
                     "SUMA.SI.CONJUNTO", "SUMAPRODUCTO", "SUMAR.SI", "SUMAR.SI.CONJUNTO", "SUMIF", "SUMIFS",
                     "SUMPRODUCT", "SUMSQ", "SUSTITUIR"}));
    EXPECT_EQ(functionNameSuggestions("", 5), (Names{"ABS", "ACOS", "ADDRESS", "AHORA", "ALEATORIO"}));
    // Two names for each of 166 rows, less the 20 that are equal, make 312; the other 11 are
    // alternative Spanish names.
    EXPECT_EQ(functionNameSuggestions("", 1000).size(), 323u);
    EXPECT_EQ(functionNameSuggestions("eslo", 10), (Names{"ESLOGICO", "ESLÓGICO"}));
    const auto es = functionNameSuggestions("es", 100);
    const auto plain = std::find(es.begin(), es.end(), "ESLOGICO");
    const auto accented = std::find(es.begin(), es.end(), "ESLÓGICO");
    ASSERT_NE(accented, es.end());
    // Also fails if the plain spelling is missing, since the end iterator is not less than
    // accented.
    EXPECT_LT(plain, accented);
    EXPECT_TRUE(functionNameSuggestions("ano", 10).empty());
    EXPECT_TRUE(functionNameSuggestions("su", 0).empty());
    EXPECT_TRUE(functionNameSuggestions("expandir", 10).empty());
}

// Every catalogued English name reaches its row through the name table or itself.
TEST(FunctionCatalog, AgreesWithTheNameTable) {
    for (const FunctionInfo& row : functionCatalog()) {
        const auto spanish = spanishNameFor(row.english);
        if (spanish) {
            // The table answers with the first Spanish name listed, so the row for SWITCH has to
            // carry CAMBIAR, not the alternative CAMBIA.
            EXPECT_EQ(*spanish, row.spanish) << row.english;
        }
        EXPECT_EQ(findFunctionInfo(row.spanish), &row);
        EXPECT_EQ(findFunctionInfo(row.english), &row);
    }
}

}  // namespace
}  // namespace lumicel::formula
