/*
 * Builds cells of each kind, turns them into JSON objects with the keys t, v, f and s and back,
 * and answers whether a cell holds anything. The kind and the value are stored separately, so a
 * date is a number and an error a text that only the kind tells apart. Reading is lenient: input
 * of the wrong type falls back to a default instead of failing.
 */
#include "model/cell.h"

#include <cmath>

namespace lumicel::model {

namespace {

Cell makeCell(CellKind kind, CellValue value, int style) {
    Cell cell;
    cell.kind = kind;
    cell.value = std::move(value);
    cell.style = style;
    return cell;
}

// The cases are positions in the CellValue variant, so reordering its alternatives would break
// this and the other index() checks here. Dates and errors can't be inferred: they come out as
// Number and String.
CellKind inferKind(const CellValue& value) {
    switch (value.index()) {
        case 1: return CellKind::Boolean;
        case 2: return CellKind::Number;
        case 3: return CellKind::String;
        default: return CellKind::Empty;
    }
}

// Null, arrays and objects all become a cell without a value.
CellValue valueFromJson(const core::Json& v) {
    if (v.isNumber()) return v.asNumber(0);
    if (v.isString()) return v.asString();
    if (v.isBool()) return v.asBool(false);
    return {};
}

// Positive finite numbers round half away from zero, capped at the int32 maximum.
std::int32_t styleFromJson(const core::Json& s) {
    double x = s.asNumber(0);
    if (!s.isNumber() || !std::isfinite(x) || x <= 0) return 0;
    // Capping comes before the cast, which is undefined for doubles beyond the int32 range. Below
    // the cap, 2.5 gives 3 and 0.4 gives 0.
    if (x >= 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(std::round(x));
}

}  // namespace

Cell Cell::makeString(Text text, int style) { return makeCell(CellKind::String, std::move(text), style); }
Cell Cell::makeNumber(double number, int style) { return makeCell(CellKind::Number, number, style); }
Cell Cell::makeBoolean(bool flag, int style) { return makeCell(CellKind::Boolean, flag, style); }
Cell Cell::makeError(Text errorText, int style) { return makeCell(CellKind::Error, std::move(errorText), style); }
Cell Cell::makeDate(double serial, int style) { return makeCell(CellKind::Date, serial, style); }
Cell Cell::makeEmpty(int style) { return makeCell(CellKind::Empty, {}, style); }

// Empty has no tag and shares the empty result with unknown kinds, which cellKindFromTag refuses.
std::string_view cellKindTag(CellKind kind) {
    switch (kind) {
        case CellKind::String: return "s";
        case CellKind::Number: return "n";
        case CellKind::Boolean: return "b";
        case CellKind::Error: return "e";
        case CellKind::Date: return "d";
        default: return {};
    }
}

std::optional<CellKind> cellKindFromTag(std::string_view tag) {
    if (tag.size() != 1) return std::nullopt;
    switch (tag.front()) {
        case 's': return CellKind::String;
        case 'n': return CellKind::Number;
        case 'b': return CellKind::Boolean;
        case 'e': return CellKind::Error;
        case 'd': return CellKind::Date;
        default: return std::nullopt;
    }
}

core::Json cellValueToJson(const CellValue& value) {
    switch (value.index()) {
        case 1: return core::Json(std::get<bool>(value));
        case 2: return core::Json(std::get<double>(value));
        case 3: return core::Json(std::get<Text>(value).view());
        default: return {};
    }
}

core::Json cellToJson(const Cell& cell) {
    core::Json json(core::Json::Type::Object);
    // Saving writes one of these per cell: fill the four distinct keys directly.
    core::Json::Members& members = json.makeObject();
    members.reserve(4);
    // An unknown kind number writes the empty tag; only Empty writes null.
    members.emplace_back("t", cell.kind == CellKind::Empty ? core::Json() : core::Json(cellKindTag(cell.kind)));
    members.emplace_back("v", cellValueToJson(cell.value));
    // A missing formula is written as null, which reads back as none, while an empty one stays an
    // empty string.
    members.emplace_back("f", cell.formula ? core::Json(*cell.formula) : core::Json());
    members.emplace_back("s", core::Json(cell.style));
    return json;
}

// Anything but an object gives a default cell.
Cell cellFromJson(const core::Json& json) {
    Cell cell;
    if (!json.isObject()) return cell;
    // Read before the tag, because an unknown tag takes its kind from the value.
    cell.value = valueFromJson(json.get("v"));
    const core::Json& t = json.get("t");
    if (!t.isNull()) {
        auto tagged = t.isString() ? cellKindFromTag(t.asString()) : std::nullopt;
        // A known tag wins without being compared with the value: "d" with 45 is a Date, "x" with
        // 45 a Number. A null tag leaves the default kind even if there is a value.
        cell.kind = tagged ? *tagged : inferKind(cell.value);
    }
    if (const core::Json& f = json.get("f"); f.isString()) cell.formula = f.asString();
    cell.style = styleFromJson(json.get("s"));
    return cell;
}

// Empty text and an empty formula count as nothing, and neither style nor kind is looked at, so a
// cell that is only styled is blank.
bool isBlankCell(const Cell* cell) {
    if (!cell) return true;
    bool noValue = cell->value.index() == 0 ||
                   (cell->value.index() == 3 && std::get<Text>(cell->value).empty());
    return noValue && (!cell->formula || cell->formula->empty());
}

// A null pointer and a cell without a value look the same to the caller.
CellValue cellValueOf(const Cell* cell) { return cell ? cell->value : CellValue{}; }

// Stricter than isBlankCell about text, since "" is a value here, but blind to formulas: a cell
// with a formula and no value yet passes.
bool hasNoValue(const Cell* cell) { return !cell || cell->value.index() == 0; }

}  // namespace lumicel::model
