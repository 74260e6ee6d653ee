#pragma once

// Undoable insertion, removal and editing of chart records. Every command
// reads the workbook from its context and announces its change on the
// workbook's bus.

#include <memory>
#include <string>

#include "core/json.h"
#include "edit/chart_record.h"
#include "edit/command.h"

namespace lumicel::edit {

// The record is normalised on the first run, so a redo inserts the same id.
std::unique_ptr<Command> addChart(core::Json chart);
std::unique_ptr<Command> removeChart(std::string chartId);
std::unique_ptr<Command> moveChart(std::string chartId, double x, double y);
std::unique_ptr<Command> resizeChart(std::string chartId, ChartPos pos);
// Throws std::invalid_argument for a name outside the seven chart types.
std::unique_ptr<Command> setChartType(std::string chartId, std::string type);
std::unique_ptr<Command> toggleChartSwitchRC(std::string chartId);

}  // namespace lumicel::edit
