/*
 * Covers name validation, reading of definition texts, lookup and the collection of references;
 * evaluating names is not tested here. Lookup and collection run on an in-memory workbook whose
 * definitions are written straight into the definedNames objects. The message texts are repeated
 * literally, so changing the wording in the validator breaks them.
 */
#include "formula/defined_names.h"

#include <gtest/gtest.h>

#include "model/workbook.h"

namespace lumicel::formula {
namespace {

TEST(ValidateDefinedNameTest, ChecksRunInOrderAndStopAtTheFirst) {
    const std::string invalid =
        "Nombre no válido: debe empezar por letra o \"_\" y no puede contener espacios ni símbolos.";
    const std::string cell = "El nombre no puede parecerse a una referencia de celda (p. ej. A1).";
    const std::string r1c1 = "El nombre no puede parecerse a una referencia R1C1 (ni ser \"C\" o \"R\").";
    // The rows sit at the edges of the rules: 255 letters pass and 256 fail, four letters before a
    // digit are no cell address, and R2D2 is no R1C1 reference. Surrounding spaces are trimmed
    // before the checks.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", "Escriba un nombre."}, {"   ", "Escriba un nombre."},
        {std::string(256, 'a'), "El nombre no puede superar los 255 caracteres."}, {std::string(255, 'a'), std::nullopt},
        {"2024ventas", invalid}, {"mi nombre", invalid}, {"a-b", invalid}, {"$A", invalid}, {"verdadero", invalid},
        {"A1", cell}, {"iva21", cell}, {"ABCD1", std::nullopt}, {"Tasa_1", std::nullopt}, {"_A1", std::nullopt},
        {"R2D2", std::nullopt}, {"R", r1c1}, {"c", r1c1}, {"RC", r1c1}, {"R1C1", r1c1}, {"r12c", r1c1},
        {"  Ventas  ", std::nullopt}, {"Ñandú.2024", std::nullopt},
    };
    // The name is streamed so that a failure tells which row it came from.
    for (const auto& [name, message] : cases) EXPECT_EQ(validateDefinedName(name), message) << name;
}

TEST(InterpretNameDefinitionTest, ReferencesConstantsTextsAndFormulas) {
    const auto reference = interpretNameDefinition("=Hoja1!$A$1:$B$3");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->kind, NameDefinitionKind::Reference);
    EXPECT_EQ(reference->sheet, std::optional<std::string>("Hoja1"));
    EXPECT_EQ(reference->range, (model::CellRange{1, 1, 3, 2}));
    EXPECT_EQ(interpretNameDefinition("A1")->sheet, std::nullopt);
    // Spanish number text: the dot groups thousands and the comma marks decimals.
    EXPECT_EQ(interpretNameDefinition("=1.234,5")->constant, Value(1234.5));
    EXPECT_EQ(interpretNameDefinition("Verdadero")->constant, Value(true));
    EXPECT_EQ(interpretNameDefinition("\"hola\"")->constant, Value(std::string("hola")));
    EXPECT_EQ(interpretNameDefinition("\"\"")->constant, Value(std::string()));
    EXPECT_EQ(interpretNameDefinition("\"a\"\"b\"")->constant, Value(std::string("a\"b")));
    // The lone inner quote keeps this from being a text constant, so it falls through to a
    // formula.
    EXPECT_EQ(interpretNameDefinition("\"a\"b\"")->kind, NameDefinitionKind::Formula);
    EXPECT_EQ(interpretNameDefinition("=SUMA(A1:A3)")->formula, "SUMA(A1:A3)");
    EXPECT_EQ(interpretNameDefinition("hola")->kind, NameDefinitionKind::Formula);
    EXPECT_FALSE(interpretNameDefinition(""));
    EXPECT_FALSE(interpretNameDefinition("  "));
    EXPECT_FALSE(interpretNameDefinition("="));
}

TEST(FindDefinedNameTest, SheetNamesHideWorkbookNamesAndExactKeysWin) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& first = book.sheetAt(0);
    first.definedNames.set("Tasa", core::Json(1.0));
    // A null value has no definition, yet its key still hides the workbook's entry for this sheet.
    first.definedNames.set("Oculto", core::Json());
    book.definedNames.set("TASA", core::Json(2.0));
    book.definedNames.set("Oculto", core::Json(3.0));
    book.definedNames.set("ventas", core::Json(4.0));
    book.definedNames.set("Ventas", core::Json(5.0));
    EXPECT_EQ(resolveDefinedName(&book, &first, "tasa")->constant, Value(1.0));
    EXPECT_EQ(resolveDefinedName(&book, &book.sheetAt(1), "tasa")->constant, Value(2.0));
    EXPECT_FALSE(resolveDefinedName(&book, &first, "Oculto"));
    EXPECT_EQ(resolveDefinedName(&book, &book.sheetAt(1), "Oculto")->constant, Value(3.0));
    // Both spellings exist: an exact one is taken as it is, while VENTAS matches neither exactly
    // and gets the first key in order.
    EXPECT_EQ(findNameKey(book.definedNames, "Ventas"), std::optional<std::string>("Ventas"));
    EXPECT_EQ(findNameKey(book.definedNames, "VENTAS"), std::optional<std::string>("ventas"));
}

TEST(DefinedNameReferencesTest, FollowsFiveLevelsAndExpandsEachNameOnce) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    // Builds a chain in which each name uses the next. From Paso_1 at depth 0, Paso_7 would be at
    // depth 6, past kMaxNameDepth, so C1 is not found; from Paso_2 it is at depth 5 and is.
    for (int i = 1; i <= 6; ++i) {
        book.definedNames.set("Paso_" + std::to_string(i), core::Json("=Paso_" + std::to_string(i + 1) + "+1"));
    }
    book.definedNames.set("Paso_7", core::Json("C1"));
    EXPECT_TRUE(definedNameReferences(&book, nullptr, "Paso_1", 0).empty());
    EXPECT_EQ(definedNameReferences(&book, nullptr, "Paso_2", 0).size(), 1u);
    book.definedNames.set("Doble", core::Json("=Paso_7+Paso_7+B2"));
    // Paso_7 occurs twice but is expanded once: C1 and B2 make two.
    EXPECT_EQ(definedNameReferences(&book, nullptr, "Doble", 0).size(), 2u);
    // A formula that does not parse lists no references.
    book.definedNames.set("Roto", core::Json("=SUMA("));
    EXPECT_TRUE(definedNameReferences(&book, nullptr, "Roto", 0).empty());
}

}  // namespace
}  // namespace lumicel::formula
