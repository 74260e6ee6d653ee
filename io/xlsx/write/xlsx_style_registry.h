#pragma once

// The cell formats of one export, shared by every sheet: equal styles of any
// sheet get one cellXfs index, and "xl/styles.xml" lists what was registered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace lumicel::io::xlsx {

class StyleRegistry {
public:
    struct NumFmt {
        std::int32_t id = 0;
        std::string code;  // OpenXML syntax
    };

    StyleRegistry();
    StyleRegistry(const StyleRegistry&) = delete;
    StyleRegistry& operator=(const StyleRegistry&) = delete;

    std::int32_t addNumFmt(std::string_view nativeCode);
    std::size_t addFont(const core::Json& font);
    std::size_t addFill(const core::Json& fill);
    std::size_t addBorder(const core::Json& border);
    // The index of the xf built from these parts, appended when new.
    std::size_t addCellXf(std::int32_t numFmtId, std::size_t fontId, std::size_t fillId, std::size_t borderId,
                          const std::string& alignment);
    std::size_t addDxf(std::string dxf);

    std::vector<NumFmt> numFmts;
    std::unordered_map<std::string, std::int32_t> numFmtIds;
    std::int32_t nextNumFmtId = 164;
    std::vector<std::string> fonts;
    std::unordered_map<std::string, std::size_t> fontIndex;
    std::vector<std::string> fills;
    std::unordered_map<std::string, std::size_t> fillIndex;
    std::vector<std::string> borders;
    std::unordered_map<std::string, std::size_t> borderIndex;
    std::vector<std::string> cellXfs;
    std::unordered_map<std::string, std::size_t> xfIndex;
    std::vector<std::string> dxfs;
    std::unordered_map<std::string, std::size_t> dxfIndex;
};

// The style with every member the writer reads, missing ones from the default.
core::Json completeStyle(const core::Json& style);
// A date cell with the "General" format is given "dd/mm/aaaa".
std::size_t styleIndex(StyleRegistry& registry, const core::Json& style, bool isDateCell);
std::string writeStyles(const StyleRegistry& registry);
void writeCountedList(std::string& out, std::string_view name, const std::vector<std::string>& items);

}  // namespace lumicel::io::xlsx
