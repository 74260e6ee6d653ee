#pragma once

// A sheet's printing options, read from its "pageSetup" object. The data
// belongs to the sheet; the namespace is the print layout's, its main user.

#include "core/json.h"
#include "model/page_setup_border.h"
#include "model/page_setup_paper.h"
#include "model/page_setup_texts.h"
#include "model/page_setup_values.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumicel::model {
class Sheet;
}

namespace lumicel::layout {

enum class HeaderFooterKind : std::int32_t { None = 0, Page = 1, Sheet = 2 };

HeaderFooterKind parseHeaderFooterKind(const core::Json& value);
std::string_view headerFooterKindName(HeaderFooterKind kind);
// The codes in the text are expanded by the print layout.
std::string headerFooterPresetText(HeaderFooterKind kind);

struct PageSetup {
    std::int32_t orientation = 0;  // 0 portrait, 1 landscape
    PaperKind paper = PaperKind::A4;
    std::int32_t scale = 100;
    bool fitToWidth = false;
    core::Json margins{"normal"};  // as found; interpreted by readMargins
    std::optional<std::string> printArea;
    std::optional<std::string> titleRows;
    bool gridlines = false;
    HeaderFooterKind header = HeaderFooterKind::None;
    HeaderFooterKind footer = HeaderFooterKind::None;

    // Width and height in millimetres, swapped in landscape.
    std::pair<double, double> paperSizeMm() const;
    // Paper minus margins in points; negative when the margins do not fit.
    std::pair<double, double> printableSizePt() const;
    std::optional<std::pair<std::int32_t, std::int32_t>> titleRowRange() const;
};

// Each key comes from `options` when it has a member of that name, else from
// the sheet's object. Reading never fails: bad values fall back or clamp.
PageSetup readPageSetup(const core::Json& options, const core::Json& sheetPageSetup);
PageSetup readPageSetup(const core::Json& options, const model::Sheet& sheet);
PageSetup readPageSetup(const model::Sheet& sheet);

core::Json pageSetupToJson(const PageSetup& setup);
core::Json defaultPageSetupJson();
// The default object completed with the members of `other`.
core::Json normalisePageSetupJson(const core::Json& other);

}  // namespace lumicel::layout
