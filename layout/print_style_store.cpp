/*
 * Looks entries up by key and creates them on first use. Sheet styles are told apart by address,
 * not content, and both maps are node-based, which keeps the returned pointers valid as entries
 * are added.
 */
#include "layout/print_style_store.h"

namespace lumicel::layout {

const core::Json* PrintStyleStore::styleJson(const core::Json& sheetStyle) {
    auto found = jsons.find(&sheetStyle);
    if (found == jsons.end()) found = jsons.emplace(&sheetStyle, sheetStyle).first;
    return &found->second;
}

const PrintCellStyle* PrintStyleStore::printStyle(const core::Json* json, const formula::CellDisplay& display) {
    Key key{json, display.color, display.align};
    auto found = styles.find(key);
    if (found == styles.end()) found = styles.emplace(std::move(key), readPrintCellStyle(*json, display)).first;
    return &found->second;
}

}  // namespace lumicel::layout
