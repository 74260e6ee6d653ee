#pragma once

// How a template cell names its style and what value it holds. Plain values,
// copied and moved freely; the sheet builder resolves and writes them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

namespace lumicel::templates {

struct StyleRef {
    // None: no style given (id 0, or "leave the style alone" where an
    // operation says so); Id: a style id used unchecked; Preset: a named
    // preset; Json: a style object.
    enum class Kind : std::int32_t { None = 0, Id = 1, Preset = 2, Json = 3 };

    Kind kind = Kind::None;
    std::int32_t id = 0;
    std::string preset;
    core::Json style;

    StyleRef() = default;
    StyleRef(const char* presetName) : kind(Kind::Preset), preset(presetName) {}
    StyleRef(core::Json styleObject) : kind(Kind::Json), style(std::move(styleObject)) {}

    static StyleRef ofId(std::int32_t styleId);
    static StyleRef ofPreset(std::string presetName);
    bool isNone() const { return kind == Kind::None; }
};

struct CellSpec {
    // None: nothing given, so a table column may fill in its row formula;
    // Blank: an empty cell that keeps such a formula out.
    enum class Kind : std::int32_t { None = 0, Blank = 1, Text = 2, Number = 3, Boolean = 4, Formula = 5, Raw = 6 };

    Kind kind = Kind::None;
    std::string text;  // Text: the text; Formula: the formula; Raw: the type tag
    double number = 0;
    bool boolean = false;
    StyleRef style;
    core::Json rawValue;
    core::Json rawFormula;

    CellSpec() = default;
    CellSpec(const char* value) : kind(Kind::Text), text(value) {}
    CellSpec(int value) : kind(Kind::Number), number(value) {}
    CellSpec(double value) : kind(Kind::Number), number(value) {}

    static CellSpec ofText(std::string value);
    static CellSpec ofBool(bool value);
    static CellSpec blank(StyleRef style = {});
    static CellSpec formula(std::string formulaText, StyleRef style);
    static CellSpec raw(std::string type, core::Json value, core::Json formulaValue, StyleRef style);

    bool isEmpty() const;
};

using RowSpec = std::vector<CellSpec>;

// A formula spec with no style of its own.
CellSpec formulaCell(std::string formula);

}  // namespace lumicel::templates
