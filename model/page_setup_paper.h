#pragma once

#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Paper kinds and margins of a sheet's page setup.
namespace lumicel::layout {

enum class PaperKind : std::int32_t { A4 = 0, Letter = 1, Legal = 2, A5 = 3 };

struct PaperInfo {
    PaperKind kind;
    std::string_view key;
    double widthMm;
    double heightMm;
    std::string_view label;
};

// The A4 row for a kind outside the table.
const PaperInfo& paperInfo(PaperKind kind);
std::optional<PaperKind> parsePaperKind(std::string_view key);
// "A4 (210 × 297 mm)"
std::string paperLabel(PaperKind kind);

// Centimetres.
struct Margins {
    double top;
    double right;
    double bottom;
    double left;
};

enum class MarginPreset : std::int32_t { Normal = 0, Narrow = 1, Wide = 2 };

// Any value other than Narrow and Wide means Normal.
Margins marginPresetValues(MarginPreset preset);
std::string_view marginPresetName(MarginPreset preset);
std::optional<MarginPreset> parseMarginPreset(std::string_view name);
// The preset name for a text naming a preset, "custom" for anything else.
std::string_view marginsPresetKey(const core::Json& margins);

// A preset name or an object of four sides; the normal preset fills in.
Margins readMargins(const core::Json& margins);
// Typed margins; a side that is no number in 0..10 gets the normal value.
Margins marginsFromTexts(std::string_view top, std::string_view right, std::string_view bottom,
                         std::string_view left);
core::Json marginsToJson(const Margins& margins);

}  // namespace lumicel::layout
