// Formula text in both conventions parsed, and evaluated in a cell of a
// small workbook of numbers, texts, booleans, errors and a second sheet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "formula/engine.h"
#include "formula/parser.h"
#include "model/workbook.h"

namespace {

using lumicel::model::CellValue;

// The engine is built on the workbook, so it is declared after it: members are destroyed in
// reverse order, and the engine goes first.
struct Fixture {
    lumicel::model::Workbook book{"fuzz.xlsx"};
    lumicel::model::Sheet* sheet = nullptr;
    std::unique_ptr<lumicel::formula::Engine> engine;

    Fixture() {
        sheet = std::get<lumicel::model::Sheet*>(book.addSheet("Hoja1"));
        auto* other = std::get<lumicel::model::Sheet*>(book.addSheet("Datos"));
        engine = std::make_unique<lumicel::formula::Engine>(book);
        // A fixed clock keeps formulas that read the time from giving a different result when the
        // same input is run again.
        engine->setClock([] { return lumicel::core::LocalTime{2024, 3, 15, 5, 12, 30, 0}; });
        const char* inputs[] = {"1", "2,5", "-3", "texto", "VERDADERO", "=1/0", "", "=A1+A2", "15/03/2024", "ABC"};
        int row = 1;  // rows and columns count from 1
        for (const char* input : inputs) {
            engine->setCellInput(*sheet, row, 1, CellValue(std::string(input)));
            engine->setCellInput(*sheet, row, 2, CellValue(static_cast<double>(row * row)));
            engine->setCellInput(*other, row, 1, CellValue(std::string(input)));
            ++row;
        }
    }
};

// Built on the first input and shared by those that follow, so an input must put back what it
// changes.
Fixture& fixture() {
    static Fixture shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumicel::formula::parseFormula(text, lumicel::formula::FormulaLocale::English);
    Fixture& f = fixture();
    // Row 20, column 3 lies outside the filled rows 1 to 10 and columns 1 and 2, so the formula
    // replaces none of their inputs.
    f.engine->setCellInput(*f.sheet, 20, 3, CellValue("=" + std::string(text)));
    f.engine->displayText(*f.sheet, 20, 3);
    // Emptied again, or the next input would start from a workbook holding this formula.
    f.engine->setCellInput(*f.sheet, 20, 3, CellValue());
    return 0;
}
