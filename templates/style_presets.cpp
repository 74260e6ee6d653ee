/*
 * Builds the named partial cell styles as JSON objects and finds them by exact name. Small makers
 * for fills, borders and formats feed makeStylePresets, which assembles the ordered table;
 * stylePresets builds that table once and shares it, and the lookup functions read from it. A
 * preset holds only the members it sets, in an order that shows in its dumped text. The
 * number-format codes sit in a separate constant table that does not draw on the presets.
 */
#include "templates/style_presets.h"

#include <array>
#include <stdexcept>

namespace lumicel::templates {

namespace {

using core::Json;

// The light grey for grid lines, also used for the left and right sides of the totals border; the
// darker kOutlineGrey below draws outlines and the top and bottom of totals.
constexpr std::string_view kGridGrey = "#D9D9D9";
constexpr std::string_view kOutlineGrey = "#BFBFBF";
constexpr std::string_view kBrandGreen = "#107C41";
constexpr std::string_view kPaleGreen = "#E2EFDA";
constexpr std::string_view kPaleGrey = "#F2F2F2";
constexpr std::string_view kNoteGrey = "#595959";
constexpr std::string_view kParameterYellow = "#FFF2CC";

// A thin top and a double bottom line set the totals row off from the body, while the lighter
// sides keep it in step with the grid above.
Json totalBorder() {
    return borderSides(thinBorderSide(kOutlineGrey), Json::object({{"style", "double"}, {"color", kOutlineGrey}}),
                       thinBorderSide(kGridGrey), thinBorderSide(kGridGrey));
}

Json bold() { return Json::object({{"bold", true}}); }

Json centered() { return Json::object({{"h", "center"}}); }

// A non-object align, such as a null, is left out, so the result then holds the border alone.
Json withGrid(Json align) {
    Json extra = Json::object({{"border", gridBorder()}});
    if (align.isObject()) extra.set("align", std::move(align));
    return extra;
}

}  // namespace

Json solidFill(std::string_view colour) { return Json::object({{"type", "solid"}, {"color", colour}}); }

Json thinBorderSide(std::string_view colour) { return Json::object({{"style", "thin"}, {"color", colour}}); }

Json gridBorderSide() { return thinBorderSide(kGridGrey); }

// Appends straight to the member list, which fixes the order as top, bottom, left, right whichever
// maker calls it. The sides are taken by value and moved in, so no side is shared between borders.
Json borderSides(Json top, Json bottom, Json left, Json right) {
    Json border(Json::Type::Object);
    auto& members = border.makeObject();
    members.emplace_back("top", std::move(top));
    members.emplace_back("bottom", std::move(bottom));
    members.emplace_back("left", std::move(left));
    members.emplace_back("right", std::move(right));
    return border;
}

// Same shape as gridBorder but in the darker grey; headers and parameter cells use it to stand out
// from the grid.
Json outlineBorder() {
    return borderSides(thinBorderSide(kOutlineGrey), thinBorderSide(kOutlineGrey), thinBorderSide(kOutlineGrey),
                       thinBorderSide(kOutlineGrey));
}

Json gridBorder() { return borderSides(gridBorderSide(), gridBorderSide(), gridBorderSide(), gridBorderSide()); }

// An empty numFmt leaves the member out altogether, so the style says nothing about the number
// format. When present it comes first, ahead of fill, border and align.
Json parameterStyle(const Json& align, std::string_view numFmt) {
    Json style(Json::Type::Object);
    if (!numFmt.empty()) style.set("numFmt", Json(numFmt));
    style.set("fill", solidFill(kParameterYellow));
    style.set("border", outlineBorder());
    style.set("align", Json(align));
    return style;
}

// Treats an empty numFmt as parameterStyle does. It sets no align, so a total brings no alignment
// of its own.
Json totalStyle(const Json& font, std::string_view numFmt) {
    Json style(Json::Type::Object);
    if (!numFmt.empty()) style.set("numFmt", Json(numFmt));
    style.set("font", Json(font));
    style.set("fill", solidFill(kPaleGrey));
    style.set("border", totalBorder());
    return style;
}

// Unlike the two makers above, this one writes numFmt even when it is empty. The members of extra
// follow it in their own order.
Json formatStyle(std::string_view numFmt, Json extra) {
    Json style = Json::object({{"numFmt", numFmt}});
    // Extra is a by-value copy, so moving its members out leaves the caller's object intact.
    // makeStylePresets relies on this when it passes the same grid several times.
    for (auto& [key, value] : extra.makeObject()) style.set(key, std::move(value));
    return style;
}

// Builds a fresh table on each call; ordinary lookups go through stylePresets, which keeps one.
// The order is part of the contract: the tests expect "titulo" first, "cabecera" third and "firma"
// last.
StylePresetTable makeStylePresets() {
    // These fragments are copied into each preset that names them, so no two presets share a
    // value.
    const Json centerMiddleWrap = Json::object({{"h", "center"}, {"v", "middle"}, {"wrap", true}});
    const Json leftMiddleIndent = Json::object({{"h", "left"}, {"v", "middle"}, {"indent", 1}});
    const Json greyNoteFont = Json::object({{"italic", true}, {"size", 9}, {"color", kNoteGrey}});
    const Json dayAlign = Json::object({{"h", "left"}, {"v", "top"}});
    const Json grid = Json::object({{"border", gridBorder()}});

    StylePresetTable presets;
    // Equals the number of add calls below. A further preset would still fit, but the test that
    // expects 39 has to change with it.
    presets.reserve(39);
    // Names are not checked for duplicates, and since findStylePreset stops at the first match, a
    // second preset of the same name could not be reached by name.
    auto add = [&presets](const char* name, Json style) { presets.emplace_back(name, std::move(style)); };

    add("titulo", Json::object({{"font", Json::object({{"bold", true}, {"size", 16}, {"color", "#FFFFFF"}})},
                                {"fill", solidFill(kBrandGreen)},
                                {"align", leftMiddleIndent}}));
    add("subtitulo", Json::object({{"font", Json::object({{"italic", true}, {"size", 10}, {"color", kNoteGrey}})},
                                   {"align", leftMiddleIndent}}));
    add("cabecera", Json::object({{"font", bold()},
                                  {"fill", solidFill(kPaleGreen)},
                                  {"border", outlineBorder()},
                                  {"align", centerMiddleWrap}}));
    add("cabeceraFecha", Json::object({{"numFmt", "dd/mm"},
                                       {"font", bold()},
                                       {"fill", solidFill(kPaleGreen)},
                                       {"border", outlineBorder()},
                                       {"align", Json::object({{"h", "center"}, {"v", "middle"}})}}));
    add("seccion", Json::object({{"font", Json::object({{"bold", true}, {"color", kBrandGreen}})},
                                 {"fill", solidFill(kPaleGrey)},
                                 {"border", gridBorder()}}));
    add("etiqueta", Json::object({{"font", bold()}}));
    add("etiquetaDer", Json::object({{"font", bold()}, {"align", Json::object({{"h", "right"}})}}));
    add("nota", Json::object({{"font", greyNoteFont}}));
    add("grande", Json::object({{"font", Json::object({{"bold", true}, {"size", 14}})}}));
    // The fallback for body cells whose column type is empty or unknown, so bodyStyleOf depends on
    // this name.
    add("texto", grid);
    add("centro", Json::object({{"border", gridBorder()}, {"align", centered()}}));
    // The codes use Spanish separators, a dot for thousands and a comma for decimals: 1234.5 shows
    // as "$ 1.234,50". numberFormatPreset keeps its own copy of these codes, so a change here does
    // not reach it.
    add("moneda", formatStyle("$ #.##0,00", grid));
    add("moneda0", formatStyle("$ #.##0", grid));
    add("entero", formatStyle("#.##0", grid));
    add("numero", formatStyle("#.##0,00", grid));
    // A number with one decimal, used for columns of type "nota". The preset called "nota" is
    // something else: small grey italic text without a number format.
    add("nota1", formatStyle("0,0", withGrid(centered())));
    add("pct", formatStyle("0,00%", grid));
    add("pct0", formatStyle("0%", withGrid(centered())));
    add("fecha", formatStyle("dd/mm/aaaa", withGrid(centered())));
    add("hora", formatStyle("hh:mm", Json::object({{"font", bold()},
                                                   {"fill", solidFill(kPaleGrey)},
                                                   {"border", gridBorder()},
                                                   {"align", Json::object({{"h", "center"}, {"v", "middle"}})}})));
    add("gantt", Json::object({{"fill", solidFill("#70AD47")}, {"border", gridBorder()}}));
    // The presets from here to enteroLibre set no border and no fill, so they suit single cells
    // outside a table.
    add("monedaLibre", Json::object({{"numFmt", "$ #.##0,00"}}));
    add("monedaGrande", Json::object({{"numFmt", "$ #.##0,00"}, {"font", Json::object({{"bold", true}, {"size", 12}})}}));
    add("pctLibre", Json::object({{"numFmt", "0%"}, {"align", centered()}}));
    add("fechaLibre", Json::object({{"numFmt", "dd/mm/aaaa"}}));
    add("enteroLibre", Json::object({{"numFmt", "#.##0"}}));
    add("parametro", parameterStyle(centered(), ""));
    add("parametroPct", parameterStyle(centered(), "0%"));
    add("parametroNota", parameterStyle(centered(), "0,0"));
    // The six total presets differ only in their number format. This one has none and serves text
    // and date columns, as well as the label of a totals row.
    add("total", totalStyle(bold(), ""));
    add("totalMoneda", totalStyle(bold(), "$ #.##0,00"));
    add("totalMoneda0", totalStyle(bold(), "$ #.##0"));
    add("totalEntero", totalStyle(bold(), "#.##0"));
    add("totalNumero", totalStyle(bold(), "#.##0,00"));
    add("totalPct", totalStyle(bold(), "0,00%"));
    add("dia", Json::object({{"font", Json::object({{"size", 10}})}, {"border", gridBorder()}, {"align", dayAlign}}));
    // Keeps the size, border and alignment of "dia" and adds bold green text on a pale green fill.
    add("diaHoy", Json::object({{"font", Json::object({{"size", 10}, {"bold", true}, {"color", kBrandGreen}})},
                                {"fill", solidFill(kPaleGreen)},
                                {"border", gridBorder()},
                                {"align", dayAlign}}));
    add("diaFuera", Json::object({{"fill", solidFill("#FAFAFA")}, {"border", gridBorder()}}));
    // The border object is written by hand because borderSides would need all four sides; here
    // only the top exists, as the line to sign on.
    add("firma", Json::object({{"border", Json::object({{"top", thinBorderSide("#000000")}})},
                               {"align", centered()}}));
    return presets;
}

const StylePresetTable& stylePresets() {
    // A function-local static is initialised on the first call, once even with several threads.
    // References and pointers into the table stay valid until the program ends.
    static const StylePresetTable presets = makeStylePresets();
    return presets;
}

// Scans the table in order and compares whole names, so case and stray spaces count: "Titulo"
// finds nothing. The result is null for an unknown name and otherwise points into the shared
// table.
const Json* findStylePreset(std::string_view name) {
    for (const auto& [presetName, style] : stylePresets()) {
        if (presetName == name) return &style;
    }
    return nullptr;
}

bool hasStylePreset(std::string_view name) { return findStylePreset(name) != nullptr; }

// For names that must exist. When a template builder lets the exception through,
// buildEntryDocument turns it into an error message.
const Json& stylePreset(std::string_view name) {
    if (const Json* found = findStylePreset(name)) return *found;
    throw std::invalid_argument("Preset de estilo desconocido: " + std::string(name));
}

std::string_view numberFormatPreset(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kCodes{{
        {"general", "General"},
        {"money", "$ #.##0,00"},
        {"money0", "$ #.##0"},
        {"int", "#.##0"},
        {"num", "#.##0,00"},
        {"nota", "0,0"},
        {"pct", "0,00%"},
        {"pct0", "0%"},
        {"date", "dd/mm/aaaa"},
        {"dateShort", "dd/mm"},
        {"time", "hh:mm"},
    }};
    for (const auto& [codeName, code] : kCodes) {
        if (codeName == name) return code;
    }
    // No listed code is empty, so an empty view can only mean that the name is unknown.
    return {};
}

}  // namespace lumicel::templates
