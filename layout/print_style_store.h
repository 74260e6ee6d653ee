#pragma once

// The style Json and print styles that the laid-out cells of one print model
// point to: one copy per sheet style, one print style per (style, display
// colour, alignment word). Entries never move once made.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "core/json.h"
#include "formula/engine.h"
#include "layout/print_cell_style.h"

namespace lumicel::layout {

class PrintStyleStore {
public:
    // `sheetStyle` is a style object of the sheet's style table; its address
    // identifies it.
    const core::Json* styleJson(const core::Json& sheetStyle);
    // `json` is a pointer this store returned.
    const PrintCellStyle* printStyle(const core::Json* json, const formula::CellDisplay& display);

    std::size_t styleCount() const { return jsons.size(); }
    std::size_t printStyleCount() const { return styles.size(); }

private:
    using Key = std::tuple<const core::Json*, std::optional<model::numfmt::Rgb>, std::string>;

    std::unordered_map<const core::Json*, core::Json> jsons;
    std::map<Key, PrintCellStyle> styles;
};

}  // namespace lumicel::layout
