/*
 * Builds the style references and cell values that templates hand to the sheet builder, tagging
 * each with its kind and moving strings and JSON in. A factory sets the fields its kind uses and
 * leaves the rest at their defaults, so read kind before any payload field.
 */
#include "templates/cell_content.h"

#include <utility>

namespace lumicel::templates {

StyleRef StyleRef::ofId(std::int32_t styleId) {
    StyleRef ref;
    ref.kind = Kind::Id;
    ref.id = styleId;
    return ref;
}

StyleRef StyleRef::ofPreset(std::string presetName) {
    StyleRef ref;
    ref.kind = Kind::Preset;
    ref.preset = std::move(presetName);
    return ref;
}

CellSpec CellSpec::ofText(std::string value) {
    CellSpec spec;
    spec.kind = Kind::Text;
    spec.text = std::move(value);
    return spec;
}

// A plain CellSpec(true) would pick the int constructor and become the number 1, so booleans must
// come through here.
CellSpec CellSpec::ofBool(bool value) {
    CellSpec spec;
    spec.kind = Kind::Boolean;
    spec.boolean = value;
    return spec;
}

CellSpec CellSpec::blank(StyleRef style) {
    CellSpec spec;
    spec.kind = Kind::Blank;
    spec.style = std::move(style);
    return spec;
}

CellSpec CellSpec::formula(std::string formulaText, StyleRef style) {
    CellSpec spec;
    spec.kind = Kind::Formula;
    spec.text = std::move(formulaText);
    spec.style = std::move(style);
    return spec;
}

CellSpec CellSpec::raw(std::string type, core::Json value, core::Json formulaValue, StyleRef style) {
    CellSpec spec;
    spec.kind = Kind::Raw;
    spec.text = std::move(type);
    spec.rawValue = std::move(value);
    spec.rawFormula = std::move(formulaValue);
    spec.style = std::move(style);
    return spec;
}

// The number 0, the boolean false, a formula with no text and a raw value all count as filled;
// CellSpec("") counts as empty.
bool CellSpec::isEmpty() const {
    return kind == Kind::None || kind == Kind::Blank || (kind == Kind::Text && text.empty());
}

CellSpec formulaCell(std::string formula) { return CellSpec::formula(std::move(formula), StyleRef()); }

}  // namespace lumicel::templates
