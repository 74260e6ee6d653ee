#include "formula/evaluable_formula.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formula/engine_test_registry.h"
#include "formula/parser.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

TEST(EvaluableFormula, NeedsRegisteredFunctionsAndSheetsOfThisWorkbook) {
    // Names a file of ours may hold although a sheet cannot be given them here.
    model::Workbook book("Libro");
    for (const char* name : {"Hoja1", "Q1/Q2", "A:B"})
        book.ownedSheets.push_back(std::make_unique<model::Sheet>(std::string("s") + name, name));
    const std::vector<std::pair<std::string, bool>> cases = {
        {"SUM(A1:A3)*2", true},
        {"SUMA(1;2)", true},  // Spanish names are registered through their English ones
        {"Hoja1!A1+'Otra hoja'!B2:B4", true},  // a missing sheet gives #REF!
        {"Tasa*2", true},  // names are not followed
        {"'Q1/Q2'!A1+1", true},
        {"'Q1/Q9'!A1+1", true},
        {"SUM('A:B'!A1:A3)", true},
        {"FOOBAR(1)", false},
        {"IF(A1>0;SUM(1;MIA(2));3)", false},
        {"'[1]Hoja1'!A1", false},
        {"SUM('C:\\datos\\[Libro.xlsx]Hoja1'!A1:A3)", false},
        {"'Ene:Mar'!B2", false},
        {"SUM('Ene:Mar'!B2:B4)", false},
        {"'Q1/Q2'!A1+'[1]Q1/Q2'!A1", false},
    };
    for (const auto& [text, evaluable] : cases) {
        const auto parsed = parseFormula(text, FormulaLocale::Spanish);
        ASSERT_TRUE(std::holds_alternative<Node>(parsed)) << text << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(isEvaluableFormula(std::get<Node>(parsed), testing::testRegistry(), book), evaluable) << text;
    }
}

}  // namespace
}  // namespace lumicel::formula
