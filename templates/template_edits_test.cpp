// Parameter cells and sample amounts are meant to be edited: the templates'
// formulas follow each edit.

#include <gtest/gtest.h>

#include "templates/template_test_support.h"

namespace lumicel::templates {
namespace {

struct Edit {
    const char* address;
    model::CellValue value;
};

// One template, the edits made to its first sheet in order, and the display texts expected once
// all of them are in.
struct EditCase {
    const char* id;
    TemplateDate date;
    std::vector<Edit> edits;
    std::vector<std::pair<const char*, const char*>> expected;
};

class TemplateEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(TemplateEdits, FormulasFollowTheEdit) {
    const EditCase& c = GetParam();
    // Each case loads its own copy, so edits from one case cannot leak into another using the same
    // template.
    auto loaded = testsupport::loadTemplate(c.id, c.date);
    ASSERT_EQ(loaded.error, "");
    for (const Edit& edit : c.edits) {
        // No recalculation is requested after an edit; the expected texts therefore also show that
        // setCellInputAt brings dependent formulas up to date.
        auto result = loaded.engine->setCellInputAt(loaded.sheet(), edit.address, edit.value);
        ASSERT_FALSE(result.error.has_value()) << *result.error;
    }
    for (const auto& [address, text] : c.expected) EXPECT_EQ(loaded.display(address), text) << c.id << "!" << address;
}

// The expected texts follow from the edited inputs. In nomina a rate of 0.1 takes $ 180,00,
// leaving $ 1.620,00 of 1.800. In factura 2 times 10 gives $ 20,00. In inventario 2 against 3
// shows "Reponer" while 3 against 3 shows "OK", so equality does not trigger a reorder. The
// presupuesto-mensual case sets amounts to zero and expects 0,00% instead of a division error.
const EditCase kCases[] = {
    {"nomina", {2024, 3, 15}, {{"B3", 0.1}}, {{"F6", "$ 180,00"}, {"G6", "$ 1.620,00"}}},
    {"nomina", {2024, 3, 15}, {{"E3", 28.0}}, {{"E7", "$ 2.400,00"}}},
    {"calificaciones", {2024, 3, 15}, {{"B3", 4.0}}, {{"G9", "Reprobado"}, {"B18", "2"}, {"B19", "2"}}},
    {"flujo-caja", {2024, 3, 15}, {{"B4", 1000.0}}, {{"C4", "$ 1.420"}, {"M17", "$ 14.470"}, {"N4", "$ 1.000"}}},
    {"cuenta-cobro", {2026, 3, 5}, {{"C15", 300.0}}, {{"D15", "$ 300,00"}, {"D18", "$ 1.500,00"}, {"B11", "$ 1.500,00"}}},
    {"factura", {2026, 3, 5}, {{"C14", 2.0}, {"D14", 10.0}}, {{"F14", "$ 20,00"}, {"F18", "$ 1.025,00"}}},
    {"inventario", {2024, 3, 15}, {{"A10", std::string("D-1")}, {"D10", 2.0}, {"E10", 3.0}},
     {{"H10", "Reponer"}, {"B17", "3"}}},
    {"inventario", {2024, 3, 15}, {{"A10", std::string("D-1")}, {"D10", 3.0}, {"E10", 3.0}}, {{"H10", "OK"}}},
    {"control-gastos", {2024, 3, 15}, {{"C7", std::string("Vivienda")}},
     {{"H9", "$ 42,00"}, {"H10", "$ 18,50"}, {"I12", "100,00%"}}},
    {"presupuesto-mensual", {2025, 3, 5}, {{"C5", 0.0}, {"C6", 0.0}}, {{"E5", "0,00%"}, {"E21", "0,00%"}}},
    {"asistencia", {2024, 1, 15}, {{"C5", std::string()}, {"D5", std::string()}}, {{"N8", "50%"}}},
};

INSTANTIATE_TEST_SUITE_P(Templates, TemplateEdits, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace lumicel::templates
