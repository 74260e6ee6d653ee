/*
 * Pins what callers of the catalogue rely on: the order and identity of its entries, exact lookup
 * by id, and the two outcomes of a build. A build returns a variant with either a result or an
 * error text, and std::get throws on the wrong one, hence the holds_alternative assertions before
 * it. Failing builders go in through buildEntryDocument, which accepts an entry that stands in no
 * catalogue, so the error paths run without altering the real templates.
 */
#include "templates/template_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace lumicel::templates {
namespace {

TEST(TemplateCatalogue, SixteenEntriesGroupedByCategory) {
    const auto& entries = catalogue();
    ASSERT_EQ(entries.size(), 16u);
    // Later tests compare entry addresses, which only works if repeated calls return the same
    // vector rather than a fresh copy.
    EXPECT_EQ(&catalogue(), &entries);
    const std::vector<std::string> ids{"presupuesto-mensual", "control-gastos", "plan-ahorro",     "factura",
                                       "cotizacion",          "cuenta-cobro",   "inventario",      "nomina",
                                       "flujo-caja",          "lista-tareas",   "cronograma",      "calendario-mensual",
                                       "horario-semanal",     "calificaciones", "asistencia",      "lista-compra"};
    std::vector<std::string> featured;
    // This index only moves forward while the entries are walked. An entry whose category was
    // already passed drives it to categories().size(), so the check below fails for that entry and
    // for those after it.
    std::size_t category = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].info.id, ids[i]);
        EXPECT_NE(entries[i].build, nullptr) << ids[i];
        EXPECT_EQ(entries[i].info.description.back(), '.') << ids[i];
        while (category < categories().size() && categories()[category].id != entries[i].info.category) ++category;
        EXPECT_LT(category, categories().size()) << ids[i] << " is out of category order";
        if (entries[i].info.featured) featured.push_back(entries[i].info.id);
    }
    EXPECT_THAT(featured, ::testing::ElementsAre("presupuesto-mensual", "factura", "inventario", "lista-tareas",
                                                 "calificaciones"));
    EXPECT_EQ(entries[4].info.name, "Cotización");
    EXPECT_EQ(entries[3].info.description,
              "Factura con datos de empresa y cliente, tabla de conceptos, subtotal, IVA 19 % y total.");
}

TEST(TemplateCatalogue, CategoriesAndListing) {
    ASSERT_EQ(categories().size(), 5u);
    EXPECT_EQ(categories()[0].label, "Finanzas personales");
    EXPECT_EQ(categories()[2].id, "planificacion");
    EXPECT_EQ(categories()[3].label, "Académico");
    const std::vector<TemplateInfo> infos = listTemplates();
    ASSERT_EQ(infos.size(), 16u);
    EXPECT_EQ(infos[13].name, "Registro de calificaciones");
    EXPECT_EQ(infos[13].category, "academico");
    EXPECT_TRUE(infos[13].featured);
}

TEST(TemplateCatalogue, LookupIsByteForByte) {
    EXPECT_EQ(findTemplate("lista-compra"), &catalogue()[15]);
    // A prefix, a trailing space, an empty id and a capital letter must each miss, so lookup
    // neither trims nor folds case.
    for (const char* id : {"lista", "lista-compra ", "", "Factura"}) EXPECT_EQ(findTemplate(id), nullptr) << id;
    EXPECT_EQ(unknownTemplateMessage("xyz"), "Plantilla desconocida: xyz");
}

TEST(TemplateCatalogue, UnknownIdsBuildNothing) {
    const TemplateDate date{2024, 3, 15};
    // The explicit length 3 keeps the embedded zero byte; without it the string would end after
    // \xff. The message must carry the id through unchanged, whatever bytes it holds.
    for (const std::string& id : std::vector<std::string>{"Factura", "lista", "lista-compra ", "", std::string("\xff\x00z", 3)}) {
        auto document = buildTemplateDocument(id, date, "t");
        ASSERT_TRUE(std::holds_alternative<std::string>(document));
        EXPECT_EQ(std::get<std::string>(document), "Plantilla desconocida: " + id);
        auto workbook = instantiateTemplate(id, date);
        ASSERT_TRUE(std::holds_alternative<std::string>(workbook));
        EXPECT_EQ(std::get<std::string>(workbook), "Plantilla desconocida: " + id);
    }
}

void usesUnknownPreset(WorkbookBuilder& workbook) { workbook.addSheet("Hoja").setText("A1", "x", "noExiste"); }
// A sheet exists before the throw, so the failure comes from a builder that had already begun its
// work.
void outOfRange(WorkbookBuilder& workbook) {
    workbook.addSheet("Hoja");
    throw std::out_of_range("fuera");
}

// Only std::invalid_argument becomes a text, prefixed with the entry's id as in "prueba: ...".
// Other exceptions, here std::out_of_range, must reach the caller.
TEST(TemplateCatalogue, BuilderFailures) {
    const TemplateDate date{2024, 3, 15};
    auto failed = buildEntryDocument({{"prueba", "", "", "", false}, usesUnknownPreset}, date, "t");
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_EQ(std::get<std::string>(failed), "prueba: Preset de estilo desconocido: noExiste");
    EXPECT_THROW(buildEntryDocument({{"prueba", "", "", "", false}, outOfRange}, date, "t"), std::out_of_range);

    auto empty = buildEntryDocument({{"vacia", "", "", "", false}, nullptr}, date, "t");
    ASSERT_TRUE(std::holds_alternative<core::Json>(empty));
    EXPECT_EQ(std::get<core::Json>(empty).get("sheets").at(0).get("name").asString(), "Hoja1");
}

TEST(TemplateCatalogue, DocumentsAreReproducibleApartFromTheirTimestamps) {
    const TemplateDate date{2024, 3, 15};
    auto first = buildTemplateDocument("lista-compra", date, "2024-03-15T00:00:00.000Z");
    auto second = buildTemplateDocument("lista-compra", date, "2024-03-15T00:00:00.000Z");
    ASSERT_TRUE(std::holds_alternative<core::Json>(first));
    EXPECT_EQ(std::get<core::Json>(first).dump(-1), std::get<core::Json>(second).dump(-1));

    auto workbook = instantiateTemplate("lista-compra", date);
    ASSERT_TRUE(std::holds_alternative<model::Workbook>(workbook));
    const model::Workbook& book = std::get<model::Workbook>(workbook);
    EXPECT_EQ(book.name, "Libro1.xlsx");
    // The workbook is built without a timestamp from the caller. One value is written to both
    // fields, so they agree even though the current time is unknown to the test.
    EXPECT_EQ(book.createdAt, book.modifiedAt);
    EXPECT_FALSE(book.createdAt.empty());
}

}  // namespace
}  // namespace lumicel::templates
