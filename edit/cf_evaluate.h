#pragma once

// What conditional formatting does to one painted cell: format attributes
// from the matching cell rules, and at most one data bar, colour-scale colour
// and icon from the visual rules, in the sheet's rule priority order.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/json.h"
#include "edit/cf_cache.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::edit {

struct CfDataBar {
    double length = 0;  // 0..1, a share of half the width with a centre axis
    std::string color;
    bool gradient = true;
    bool isNegative = false;
    bool centerAxis = false;
    std::string negColor;
};

struct CfIcon {
    std::string set;
    int index = 0;  // 0 for the band of the highest values
    int count = 0;
};

// The format attributes of the matching rules, then the visual parts.
struct CfResult : CfFormat {
    std::optional<CfDataBar> dataBar;
    std::optional<std::string> scaleColor;  // "#RRGGBB", upper case
    std::optional<CfIcon> icon;

    bool isEmpty() const;
};

// The clock must have a target: date rules and rule formulas read it.
std::optional<CfResult> evaluateConditionalFormats(const model::Sheet& sheet, const model::Workbook& workbook, int row,
                                                   int col, std::unique_ptr<CfCache>& slot,
                                                   const std::function<core::LocalTime()>& clock);
// With a cache of its own and the system clock.
std::optional<CfResult> evaluateConditionalFormats(const model::Sheet& sheet, const model::Workbook& workbook, int row,
                                                   int col);
// Whether any rule of the sheet, of whatever kind, has a range holding the cell.
bool hasConditionalFormat(const model::Sheet& sheet, int row, int col, std::unique_ptr<CfCache>& slot);

// The style Json laid over the cell's own style: "fill" and "font" members.
core::Json cfStyleOverlay(const CfResult& result);

}  // namespace lumicel::edit
