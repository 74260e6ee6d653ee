#pragma once

// One open document: the workbook with its engine, the undo history, one
// selection per sheet, the path and the modified flag. The session re-announces
// the workbook's events on a bus of its own, with events about itself.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "edit/command.h"
#include "edit/command_history.h"
#include "edit/selection.h"
#include "formula/engine.h"
#include "model/event_bus.h"
#include "model/workbook.h"

namespace lumicel::edit {

class Session {
public:
    static constexpr std::size_t kHistoryLimit = 100;

    // Adds a sheet when there is none, repairs the active sheet and runs one
    // recalculation that marks nothing modified.
    Session(model::Workbook&& workbook, std::string path);
    // "Libro1.xlsx" with the sheets Hoja1 to Hoja3 and no path.
    Session();
    // The native reader's message on failure.
    static std::variant<std::unique_ptr<Session>, std::string> fromJson(std::string_view text, std::string path);
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void replaceDocument(model::Workbook&& workbook, std::string path);
    void newDocument(std::string name);
    // On failure the reader's message, and the current document stays.
    std::optional<std::string> loadDocument(std::string_view text, std::string path);

    model::EventBus& bus() { return bus_; }
    model::Workbook& workbook() { return *workbook_; }
    const model::Workbook& workbook() const { return *workbook_; }
    formula::Engine& engine() { return *engine_; }
    CommandHistory& history() { return *history_; }
    const std::string& path() const { return path_; }
    bool isModified() const { return modified_; }
    const std::string& activeSheetId() const { return activeSheetId_; }

    // Throws std::logic_error "Session without sheets" on a workbook without sheets.
    model::Sheet& activeSheet();
    // The workbook's message when no sheet has the id.
    std::optional<std::string> setActiveSheet(std::string_view id);
    // Null when no sheet has the id; created from what the sheet stores.
    Selection* selection(std::string_view sheetId);
    Selection& activeSelection();
    // "A1:B2,D4": each range in A1 form, a single cell as its address.
    static std::string selectionText(const Selection& selection);

    void setModified(bool modified);
    void markModified() { setModified(true); }
    void clearModified() { setModified(false); }
    void setPath(std::string_view path);
    void markSaved(std::string_view path);

    // Writes each selection's active cell and ranges into its sheet.
    void storeSelections();
    core::Json toJson();
    std::string toJsonText(int indent);

    void execute(std::unique_ptr<Command> command);
    bool undo();
    bool redo();

private:
    using SelectionMap = std::map<std::string, std::unique_ptr<Selection>, std::less<>>;

    void attach(std::unique_ptr<model::Workbook> workbook);
    void detach();
    void subscribeToWorkbook();
    void cacheActiveSheet();
    void publishActiveSheet();
    void syncActiveSheet();
    void onSheetsChanged();
    SelectionMap::iterator eraseSelection(SelectionMap::iterator entry);
    void wireSelection(const std::string& sheetId, Selection& selection);
    void restoreSelection(const SelectionState& state);
    void publishModified();
    void publishPath();

    model::EventBus bus_;
    std::unique_ptr<model::Workbook> workbook_;
    SelectionMap selections_;
    std::unique_ptr<formula::Engine> engine_;
    std::unique_ptr<CommandHistory> history_;
    std::vector<model::EventBus::Subscription> subscriptions_;
    std::string path_;
    std::string activeSheetId_;
    bool modified_ = false;
};

}  // namespace lumicel::edit
