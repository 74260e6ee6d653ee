/*
 * Builds the undoable commands that add, remove and edit records in a workbook's chart array. The
 * factories at the end wrap their arguments in one of three command classes; moving, resizing,
 * retyping and swapping rows with columns share one class and differ in the lambda they hand it. A
 * command takes the workbook from the context at run time and keeps ids, copies and positions
 * between runs, not pointers into the array. Adding and removing announce a sheet change, editing
 * announces a chart change. Undo relies on what the preceding execute saved.
 */
#include "edit/chart_commands.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace lumicel::edit {

namespace {

using core::Json;

model::Workbook& contextWorkbook(CommandContext& context) {
    if (!context.workbook) throw std::logic_error(std::string(kChartWithoutWorkbook));
    return *context.workbook;
}

// A charts value that is not an Array is turned into one here, so callers can insert and index
// without checking its type.
Json::Array& chartList(model::Workbook& workbook) { return workbook.charts.makeArray(); }

std::size_t chartIndexOrThrow(const model::Workbook& workbook, const std::string& chartId) {
    const auto index = indexOfChart(workbook.charts, chartId);
    if (!index) throwChartNotFound(chartId);
    return *index;
}

class AddChartCommand : public Command {
public:
    explicit AddChartCommand(Json chart) : Command("Insertar gráfico"), chart(std::move(chart)) {}

    void execute(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        if (!prepared) {
            chart = normalizeChart(chart, workbook);
            prepared = true;
        }
        chartList(workbook).push_back(chart);
        publishChartSheetChanged(workbook, chart);
    }

    void undo(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        const std::string id = stringMember(chart, "id");
        // Matching by id instead of position keeps undo correct when other records have been
        // inserted or removed in the meantime.
        std::erase_if(chartList(workbook), [&](const Json& record) { return stringMember(record, "id") == id; });
        publishChartSheetChanged(workbook, chart);
    }

private:
    Json chart;
    bool prepared = false;
};

class RemoveChartCommand : public Command {
public:
    explicit RemoveChartCommand(std::string chartId) : Command("Eliminar gráfico"), chartId(std::move(chartId)) {}

    void execute(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        Json::Array& charts = chartList(workbook);
        // Looked up on each run, so a redo saves the position the chart has at that moment for the
        // next undo.
        index = chartIndexOrThrow(workbook, chartId);
        // The move leaves an emptied element that the erase drops; the record then lives on in
        // this command, for undo and for the sheet id of the announcement.
        removed = std::move(charts[index]);
        charts.erase(charts.begin() + static_cast<std::ptrdiff_t>(index));
        publishChartSheetChanged(workbook, removed);
    }

    void undo(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        Json::Array& charts = chartList(workbook);
        // The array may have shrunk since the removal: a saved index of 2 with one record left
        // becomes 1, the end.
        const std::size_t position = std::min(index, charts.size());
        charts.insert(charts.begin() + static_cast<std::ptrdiff_t>(position), removed);
        publishChartSheetChanged(workbook, removed);
    }

private:
    std::string chartId;
    std::size_t index = 0;
    Json removed;
};

class EditChartCommand : public Command {
public:
    using Edit = std::function<void(Json&)>;

    EditChartCommand(std::string label, std::string chartId, Edit edit)
        : Command(std::move(label)), chartId(std::move(chartId)), edit(std::move(edit)) {}

    void execute(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        Json::Array& charts = chartList(workbook);
        Json& record = charts[chartIndexOrThrow(workbook, chartId)];
        before = record;
        // The edit runs on a copy, so an exception thrown by it leaves the stored record as it
        // was.
        Json working = record;
        edit(working);
        record = std::move(working);
        publishChartsChanged(workbook, record);
    }

    void undo(CommandContext& context) override {
        model::Workbook& workbook = contextWorkbook(context);
        Json::Array& charts = chartList(workbook);
        Json& record = charts[chartIndexOrThrow(workbook, chartId)];
        record = before;
        publishChartsChanged(workbook, record);
    }

private:
    std::string chartId;
    Edit edit;
    Json before;
};

std::unique_ptr<Command> editChart(std::string label, std::string chartId, EditChartCommand::Edit edit) {
    return std::make_unique<EditChartCommand>(std::move(label), std::move(chartId), std::move(edit));
}

}  // namespace

std::unique_ptr<Command> addChart(Json chart) { return std::make_unique<AddChartCommand>(std::move(chart)); }

std::unique_ptr<Command> removeChart(std::string chartId) {
    return std::make_unique<RemoveChartCommand>(std::move(chartId));
}

std::unique_ptr<Command> moveChart(std::string chartId, double x, double y) {
    return editChart("Mover gráfico", std::move(chartId), [x, y](Json& record) {
        const ChartPos current = chartPos(record);
        const ChartPos moved = sanitizeChartPos(ChartPos{x, y, current.w, current.h});
        // This refers into the record, so it is copied into pos before the record's own member is
        // replaced. Copying also keeps the stored size and extra members; the default size comes
        // in when there is no position object.
        const Json& stored = record.get("pos");
        Json pos = stored.isObject() ? stored : chartPosToJson(moved);
        pos.set("x", moved.x);
        pos.set("y", moved.y);
        record.set("pos", std::move(pos));
    });
}

std::unique_ptr<Command> resizeChart(std::string chartId, ChartPos pos) {
    // Sanitised once, before the command exists, so execute and redo write the same four numbers.
    const ChartPos sanitized = sanitizeChartPos(pos);
    return editChart("Cambiar tamaño del gráfico", std::move(chartId), [sanitized](Json& record) {
        const Json& stored = record.get("pos");
        Json next = stored.isObject() ? stored : Json(Json::Type::Object);
        next.set("x", sanitized.x);
        next.set("y", sanitized.y);
        next.set("w", sanitized.w);
        next.set("h", sanitized.h);
        record.set("pos", std::move(next));
    });
}

std::unique_ptr<Command> setChartType(std::string chartId, std::string type) {
    // Checked when the command is built, so a bad name never reaches the history.
    if (!isChartType(type)) throw std::invalid_argument("Tipo de gráfico no válido: " + type);
    return editChart("Cambiar tipo de gráfico", std::move(chartId),
                     [type = std::move(type)](Json& record) { record.set("type", Json(type)); });
}

std::unique_ptr<Command> toggleChartSwitchRC(std::string chartId) {
    return editChart("Alternar fila/columna", std::move(chartId), [](Json& record) {
        // A stored value that is not a Bool counts as false, so the first toggle makes it true.
        record.set("switchRC", !record.get("switchRC").asBool(false));
    });
}

}  // namespace lumicel::edit
