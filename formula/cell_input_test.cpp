/*
 * Runs a table of typed texts through parseCellInput under a fixed clock and compares the kind,
 * value and format of each result. Beside plain examples, the table holds near misses that must
 * remain text. A second test covers which styles count as having no number format.
 */
#include "formula/cell_input.h"

#include <gtest/gtest.h>

#include "model/model_dates.h"

namespace lumicel::formula {
namespace {

using model::CellKind;

// One input and what it should become. For a formula, only the kind and the text are compared; the
// remaining fields are placeholders.
struct InputCase {
    std::string text;
    InputKind kind;
    CellKind cellKind;
    model::CellValue value;
    std::optional<std::string> format;
};

TEST(ParseCellInputTest, TypesFormulasNumbersDatesAndText) {
    // Fixes the current year at 2024, which 15-3 needs to mean the same day as 15/03/2024.
    const model::Clock clock = [] { return core::LocalTime{2024, 6, 1, 6, 0, 0, 0}; };
    // Computed by the model, so the table does not depend on how days are numbered.
    const double march15 = model::serialFromDateTime(2024, 3, 15, 0, 0, 0);
    // Times are fractions of a day: 9:05 is 545 / 1440 and 9:05:30 is 32730 / 86400. Among the
    // near misses, 1/2/5 has a one-digit year and 31/2/2024 has a valid shape but no such day.
    // Inputs that stay text keep their outer blanks.
    const std::vector<InputCase> cases = {
        {"=1+2", InputKind::Formula, CellKind::String, {}, std::nullopt},
        {"  42  ", InputKind::Value, CellKind::Number, 42.0, std::nullopt},
        {"0,5", InputKind::Value, CellKind::Number, 0.5, std::nullopt},
        {"  hola  ", InputKind::Value, CellKind::String, std::string("  hola  "), std::nullopt},
        {" =1+2", InputKind::Value, CellKind::String, std::string(" =1+2"), std::nullopt},
        {"'=1+2", InputKind::Value, CellKind::String, std::string("=1+2"), std::nullopt},
        {"'", InputKind::Value, CellKind::String, std::string(), std::nullopt},
        {"=", InputKind::Value, CellKind::String, std::string("="), std::nullopt},
        {" FALSO ", InputKind::Value, CellKind::Boolean, false, std::nullopt},
        {"true", InputKind::Value, CellKind::Boolean, true, std::nullopt},
        {"50%", InputKind::Value, CellKind::Number, 0.5, "0%"},
        {"12,5%", InputKind::Value, CellKind::Number, 0.125, "0,00%"},
        {"50%%", InputKind::Value, CellKind::String, std::string("50%%"), std::nullopt},
        {"15/03/2024", InputKind::Value, CellKind::Date, march15, "dd/mm/aaaa"},
        {"15-3", InputKind::Value, CellKind::Date, march15, "dd/mm/aaaa"},
        {"15/3/2024 9:05", InputKind::Value, CellKind::Date, march15 + (9 * 60 + 5) / 1440.0, "dd/mm/aaaa hh:mm"},
        {"9:05:30", InputKind::Value, CellKind::Date, (9 * 3600 + 5 * 60 + 30) / 86400.0, "hh:mm:ss"},
        {"15/3/2024  9:05", InputKind::Value, CellKind::String, std::string("15/3/2024  9:05"), std::nullopt},
        {"2024-01-02", InputKind::Value, CellKind::String, std::string("2024-01-02"), std::nullopt},
        {"31/2/2024", InputKind::Value, CellKind::String, std::string("31/2/2024"), std::nullopt},
        {"1/2/5", InputKind::Value, CellKind::String, std::string("1/2/5"), std::nullopt},
        {"24:00", InputKind::Value, CellKind::String, std::string("24:00"), std::nullopt},
    };
    for (const InputCase& c : cases) {
        const ParsedInput input = parseCellInput(c.text, clock);
        EXPECT_EQ(input.kind, c.kind) << c.text;
        // A formula keeps its text whole, with the equals sign.
        if (c.kind == InputKind::Formula) {
            EXPECT_EQ(input.formula, c.text);
            continue;
        }
        EXPECT_EQ(input.cellKind, c.cellKind) << c.text;
        // Compares doubles without tolerance, so an expected value has to be computed to the same
        // bits as the parsed one.
        EXPECT_EQ(input.value, c.value) << c.text;
        EXPECT_EQ(input.numberFormat, c.format) << c.text;
    }
    // Kept out of the table because only the kind matters for empty text.
    EXPECT_EQ(parseCellInput("", clock).kind, InputKind::Empty);
}

TEST(HasGeneralNumberFormatTest, OnlyAbsentNullOrExactGeneral) {
    EXPECT_TRUE(hasGeneralNumberFormat(core::Json::object({})));
    EXPECT_TRUE(hasGeneralNumberFormat(core::Json::object({{"numFmt", core::Json()}})));
    EXPECT_TRUE(hasGeneralNumberFormat(core::Json::object({{"numFmt", core::Json("General")}})));
    // Case matters here: only the exact spelling "General" stands for no format.
    EXPECT_FALSE(hasGeneralNumberFormat(core::Json::object({{"numFmt", core::Json("general")}})));
    EXPECT_FALSE(hasGeneralNumberFormat(core::Json::object({{"numFmt", core::Json("")}})));
}

}  // namespace
}  // namespace lumicel::formula
