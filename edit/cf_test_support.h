#pragma once

// A workbook with one sheet whose conditional formats are written as Json
// text, and a fixed clock, for the conditional-format tests.

#include <functional>
#include <string>
#include <variant>

#include "core/clock.h"
#include "core/json.h"
#include "core/number_text.h"
#include "formula/value.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::edit::test_support {

inline core::Json json(const std::string& text) { return std::get<core::Json>(core::Json::parse(text)); }

// Wednesday 15 May 2024.
inline std::function<core::LocalTime()> fixedClock(int year = 2024, int month = 5, int day = 15, int weekday = 3) {
    return [=] { return core::LocalTime{year, month, day, weekday, 10, 0, 0}; };
}

// A readable form of a value for test messages: "n:5", "s:text", "b:true",
// "e:<code>", "blank" or "other".
inline std::string describe(const formula::Value& value) {
    if (const auto* n = std::get_if<double>(&value)) return "n:" + core::numberToString(*n);
    if (const auto* t = std::get_if<std::string>(&value)) return "s:" + *t;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "b:true" : "b:false";
    if (const auto* e = std::get_if<formula::ErrorCode>(&value)) return "e:" + std::to_string(static_cast<int>(*e));
    if (std::holds_alternative<formula::Blank>(value)) return "blank";
    return "other";
}

inline std::string describe(const std::optional<formula::Value>& value) {
    return value ? describe(*value) : std::string("none");
}

struct CfSheet {
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();

    void rules(const std::string& text) { sheet.conditionalFormatting = json(text); }
    void number(int row, int col, double value) { sheet.setCell(row, col, model::Cell::makeNumber(value, 0)); }
    void text(int row, int col, std::string value) { sheet.setCell(row, col, model::Cell::makeString(std::move(value), 0)); }
};

}  // namespace lumicel::edit::test_support
