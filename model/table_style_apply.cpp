#include "model/table_style_apply.h"

#include "model/cell_range.h"
#include "model/sheet.h"

#include <cstdint>
#include <unordered_map>

namespace lumicel::model {

namespace {

// Deriving a style builds and hashes its canonical key; within one layer the
// result depends only on the old style id, so each id is derived once.
class LayerStyler {
public:
    LayerStyler(StyleTable& styles, const core::Json& patch) : styles(styles), patch(patch) {}

    std::int32_t restyle(std::int32_t oldId) {
        const auto [it, fresh] = derived.try_emplace(oldId, 0);
        if (fresh) {
            // A negative id reads as the default style, like an id beyond the table.
            const std::size_t base = oldId < 0 ? 0 : static_cast<std::size_t>(oldId);
            it->second = static_cast<std::int32_t>(styles.derive(base, patch));
        }
        return it->second;
    }

private:
    StyleTable& styles;
    const core::Json& patch;
    std::unordered_map<std::int32_t, std::int32_t> derived;
};

constexpr CellRange kWholeSheet{1, 1, kMaxRows, kMaxColumns};

}  // namespace

void applyTableStyleRegions(Sheet& sheet, const std::vector<TableStyleRegion>& layers) {
    for (const TableStyleRegion& layer : layers) {
        LayerStyler styler(sheet.styles, layer.style);
        for (const CellRange& range : layer.ranges) {
            const auto inside = intersectRanges(range.normalized(), kWholeSheet);
            if (!inside) continue;
            for (std::int32_t row = inside->row1; row <= inside->row2; ++row) {
                for (std::int32_t col = inside->col1; col <= inside->col2; ++col) {
                    Cell& cell = sheet.cells.try_emplace(CellKey{row, col}).first->second;
                    cell.style = styler.restyle(cell.style);
                }
            }
        }
    }
}

}  // namespace lumicel::model
