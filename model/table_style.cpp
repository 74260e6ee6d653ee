/*
 * Builds a catalogue of table styles from a few colour families, and turns one of them plus a
 * table's options into style patches for ranges of cells. The catalogue is made on first use and
 * then shared by every lookup. The patches come as a list of layers: header, bands, cleared rows,
 * total row and the outer edges. Layers can cover the same cells, so their order is part of the
 * result. Each patch holds just the members it changes, in the shape of a cell style.
 */
#include "model/table_style.h"

#include <array>

namespace lumicel::model {

using core::Json;

namespace {

// The views point at string literals, which live as long as the program.
struct ColourFamily {
    std::string_view name;
    std::string_view base;
    std::string_view tint1;  // the darker tint
    std::string_view tint2;
};

// The position sets the style number, from Azul as 2 to Verde as 7. Inserting or moving a family
// would give existing style names other colours.
constexpr std::array<ColourFamily, 6> kFamilies{{
    {"Azul", "#4472C4", "#D9E2F3", "#ECF1F9"},
    {"Naranja", "#ED7D31", "#FCE4D6", "#FDF2EA"},
    {"Gris", "#A5A5A5", "#EDEDED", "#F6F6F6"},
    {"Oro", "#FFC000", "#FFF2CC", "#FFF8E5"},
    {"Azul claro", "#5B9BD5", "#DDEBF7", "#EEF5FB"},
    {"Verde", "#70AD47", "#E2EFDA", "#F0F7EC"},
}};

constexpr int kFirstNumber = 2;
// Has to be a name the catalogue produces, because findTableStyle falls back to that entry. It is
// the medium style of the first family.
constexpr std::string_view kDefaultStyleName = "TableStyleMedium2";

// Light styles use paler shades than medium ones. For Azul, medium has a #4472C4 header with white
// text and #D9E2F3 bands; light has a #D9E2F3 header with black text and #ECF1F9 bands.
TableStyle makeEntry(const ColourFamily& family, TableStyleKind kind, int number) {
    const bool light = kind == TableStyleKind::Light;
    const std::string digits = std::to_string(number);
    TableStyle entry;
    entry.name = std::string(light ? "TableStyleLight" : "TableStyleMedium") + digits;
    entry.label = std::string(family.name) + (light ? ", Estilo de tabla claro " : ", Estilo de tabla medio ") + digits;
    entry.kind = kind;
    entry.headerFill = light ? family.tint1 : family.base;
    entry.headerFontColor = light ? "#000000" : "#FFFFFF";
    entry.bandFill = light ? family.tint2 : family.tint1;
    entry.borderColor = family.base;
    return entry;
}

CellRange rowRange(std::int32_t row, std::int32_t left, std::int32_t right) { return {row, left, row, right}; }

CellRange columnRange(std::int32_t col, std::int32_t top, std::int32_t bottom) { return {top, col, bottom, col}; }

Json edgePatch(std::string_view side, const Json& thin) {
    return Json::object({{"border", Json::object({{std::string(side), thin}})}});
}

}  // namespace

std::vector<TableStyle> buildTableStyleCatalog() {
    std::vector<TableStyle> catalog;
    catalog.reserve(kFamilies.size() * 2);
    for (const TableStyleKind kind : {TableStyleKind::Light, TableStyleKind::Medium}) {
        // Numbering restarts for each kind, so equal numbers mean the same family:
        // TableStyleLight5 and TableStyleMedium5 are both Oro.
        int number = kFirstNumber;
        for (const ColourFamily& family : kFamilies) catalog.push_back(makeEntry(family, kind, number++));
    }
    return catalog;
}

const std::vector<TableStyle>& tableStyleCatalog() {
    // A local static is initialised once even when several threads make the first call, so
    // references to its entries stay valid until the program ends.
    static const std::vector<TableStyle> catalog = buildTableStyleCatalog();
    return catalog;
}

// Names must match exactly, case included. The default is noted on the way, so an unknown name
// needs no second pass.
const TableStyle& findTableStyle(std::string_view name) {
    const TableStyle* fallback = nullptr;
    for (const TableStyle& entry : tableStyleCatalog()) {
        if (entry.name == name) return entry;
        if (entry.name == kDefaultStyleName) fallback = &entry;
    }
    return *fallback;
}

std::string_view tableStyleKindName(TableStyleKind kind) { return kind == TableStyleKind::Light ? "light" : "medium"; }

// The null colour is written out so that a merge replaces an earlier colour; a missing member
// would leave it.
Json noFill() { return Json::object({{"type", Json("none")}, {"color", Json()}}); }

Json solidFill(std::string_view color) { return Json::object({{"type", Json("solid")}, {"color", Json(color)}}); }

Json thinBorderSide(std::string_view color) {
    return Json::object({{"style", Json("thin")}, {"color", Json(color)}});
}

// Sides are set to null because a merge keeps whatever the patch does not name. The diagonal
// border, font name and size are not named and so stay.
Json tableStyleClearPatch() {
    return Json::object({
        {"fill", noFill()},
        {"font", Json::object({{"bold", Json(false)}, {"color", Json("#000000")}})},
        {"border", Json::object({{"top", Json()}, {"bottom", Json()}, {"left", Json()}, {"right", Json()}})},
    });
}

std::vector<TableStyleRegion> tableStyleRegions(const CellRange& range, const TableStyle& style,
                                                const TableStyleOptions& options, bool withClearingLayer) {
    const CellRange table = range.normalized();
    const std::int32_t top = table.row1;
    const std::int32_t bottom = table.row2;
    const std::int32_t left = table.col1;
    const std::int32_t right = table.col2;
    std::vector<TableStyleRegion> layers;
    const auto addLayer = [&layers](std::vector<CellRange> ranges, Json patch) {
        // A layer without ranges is dropped, as for the bands of a table with no data rows.
        if (!ranges.empty()) layers.push_back({std::move(ranges), std::move(patch)});
    };

    if (options.headerRow) {
        addLayer({rowRange(top, left, right)},
                 Json::object({{"fill", solidFill(style.headerFill)},
                               {"font", Json::object({{"bold", Json(true)}, {"color", Json(style.headerFontColor)}})},
                               {"border", Json::object({{"bottom", thinBorderSide(style.borderColor)}})}}));
    }

    // Widened so that a table reaching the sheet's integer limits cannot overflow.
    const std::int64_t firstData = std::int64_t{top} + (options.headerRow ? 1 : 0);
    // With header and total on, rows 1 to 5 leave data rows 2 to 4. A one-row table with a header
    // has its first data row after its last, so both bands stay empty.
    const std::int64_t lastData = std::int64_t{bottom} - (options.totalRow ? 1 : 0);
    std::vector<CellRange> bandA;
    std::vector<CellRange> bandB;
    for (std::int64_t row = firstData; row <= lastData; ++row) {
        // Parity counts from the first data row, not the sheet row, so that row is in bandA
        // wherever the table starts: rows 2 and 4 go to bandA, row 3 to bandB.
        auto& band = (row - firstData) % 2 == 0 ? bandA : bandB;
        band.push_back(rowRange(static_cast<std::int32_t>(row), left, right));
    }

    if (options.bandedRows) addLayer(bandA, Json::object({{"fill", solidFill(style.bandFill)}}));
    if (withClearingLayer) {
        // Clears the data rows that get no band fill: every second one with banding on, all of
        // them with it off. Header and total rows are in neither band.
        std::vector<CellRange> cleared = std::move(bandB);
        if (!options.bandedRows) cleared.insert(cleared.end(), bandA.begin(), bandA.end());
        addLayer(std::move(cleared), Json::object({{"fill", noFill()}}));
    }

    if (options.totalRow) {
        addLayer({rowRange(bottom, left, right)},
                 Json::object({{"font", Json::object({{"bold", Json(true)}})},
                               {"fill", noFill()},
                               {"border", Json::object({{"top", Json::object({{"style", Json("double")},
                                                                              {"color", Json(style.borderColor)}})}})}}));
    }

    const Json thin = thinBorderSide(style.borderColor);
    // Each edge patch names one side only, so a corner cell can take two of them, and the bottom
    // edge does not touch the total row's double top line.
    addLayer({rowRange(top, left, right)}, edgePatch("top", thin));
    addLayer({rowRange(bottom, left, right)}, edgePatch("bottom", thin));
    addLayer({columnRange(left, top, bottom)}, edgePatch("left", thin));
    addLayer({columnRange(right, top, bottom)}, edgePatch("right", thin));
    return layers;
}

}  // namespace lumicel::model
