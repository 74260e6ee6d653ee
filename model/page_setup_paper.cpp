/*
 * Holds the paper and margin preset tables and converts between their keys, enum values and JSON.
 * A lookup by enum value falls back to the first row, while a lookup by text returns nothing and
 * leaves the fallback to the caller. Margins read from JSON or from typed texts start as the
 * normal preset and are then replaced side by side, so one bad side leaves the others intact.
 */
#include "model/page_setup_paper.h"

#include "core/number_text.h"
#include "model/page_setup_values.h"

#include <array>
#include <cmath>

namespace lumicel::layout {

using core::Json;

namespace {

// A4 must stay first, since paperInfo returns row 0 for a kind it does not find.
constexpr std::array<PaperInfo, 4> kPapers{{
    {PaperKind::A4, "A4", 210, 297, "A4"},
    {PaperKind::Letter, "letter", 215.9, 279.4, "Carta"},
    {PaperKind::Legal, "legal", 215.9, 355.6, "Oficio"},
    {PaperKind::A5, "A5", 148, 210, "A5"},
}};

struct PresetRow {
    MarginPreset preset;
    std::string_view name;
    Margins margins;
};

// Normal must stay first as the fallback of presetRow. The sides follow the order of Margins: top,
// right, bottom, left.
constexpr std::array<PresetRow, 3> kPresets{{
    {MarginPreset::Normal, "normal", {1.91, 1.78, 1.91, 1.78}},
    {MarginPreset::Narrow, "narrow", {1.91, 0.64, 1.91, 0.64}},
    {MarginPreset::Wide, "wide", {2.54, 2.54, 2.54, 2.54}},
}};

const PresetRow& presetRow(MarginPreset preset) {
    for (const PresetRow& row : kPresets) {
        if (row.preset == preset) return row;
    }
    return kPresets[0];
}

}  // namespace

const PaperInfo& paperInfo(PaperKind kind) {
    for (const PaperInfo& info : kPapers) {
        if (info.kind == kind) return info;
    }
    return kPapers[0];
}

std::optional<PaperKind> parsePaperKind(std::string_view key) {
    for (const PaperInfo& info : kPapers) {
        if (info.key == key) return info.kind;
    }
    return std::nullopt;
}

std::string paperLabel(PaperKind kind) {
    const PaperInfo& info = paperInfo(kind);
    std::string label(info.label);
    label += " (";
    label += core::numberToString(info.widthMm);
    label += " \u00D7 ";
    label += core::numberToString(info.heightMm);
    label += " mm)";
    return label;
}

Margins marginPresetValues(MarginPreset preset) { return presetRow(preset).margins; }

std::string_view marginPresetName(MarginPreset preset) { return presetRow(preset).name; }

std::optional<MarginPreset> parseMarginPreset(std::string_view name) {
    for (const PresetRow& row : kPresets) {
        if (row.name == name) return row.preset;
    }
    return std::nullopt;
}

std::string_view marginsPresetKey(const Json& margins) {
    if (margins.isString()) {
        if (const auto preset = parseMarginPreset(margins.asString())) return marginPresetName(*preset);
    }
    return "custom";
}

Margins readMargins(const Json& margins) {
    if (margins.isString()) {
        // A text that names no preset, "custom" included, reads as the normal preset.
        return marginPresetValues(parseMarginPreset(margins.asString()).value_or(MarginPreset::Normal));
    }
    Margins result = marginPresetValues(MarginPreset::Normal);
    if (!margins.isObject()) return result;
    const auto take = [&margins](std::string_view key, double& side) {
        // A missing key gives NaN and keeps the preset side, but a stored null converts to 0 and
        // sets the side to 0.
        const double x = jsonToNumber(margins.find(key));
        // There is no upper limit here, unlike in marginsFromTexts: a stored bottom of 25 is kept.
        if (std::isfinite(x) && x >= 0) side = x;
    };
    take("top", result.top);
    take("right", result.right);
    take("bottom", result.bottom);
    take("left", result.left);
    return result;
}

Margins marginsFromTexts(std::string_view top, std::string_view right, std::string_view bottom,
                         std::string_view left) {
    Margins result = marginPresetValues(MarginPreset::Normal);
    const auto take = [](std::string_view text, double& side) {
        const double x = core::stringToNumber(text);
        // Both limits are inclusive. An empty text converts to 0, so clearing a field means no
        // margin on that side, not the normal one.
        if (std::isfinite(x) && x >= 0 && x <= 10) side = x;
    };
    take(top, result.top);
    take(right, result.right);
    take(bottom, result.bottom);
    take(left, result.left);
    return result;
}

Json marginsToJson(const Margins& margins) {
    // Members are written top, bottom, left, right, which is not the field order of Margins.
    return Json::object({{"top", Json(margins.top)},
                         {"bottom", Json(margins.bottom)},
                         {"left", Json(margins.left)},
                         {"right", Json(margins.right)}});
}

}  // namespace lumicel::layout
