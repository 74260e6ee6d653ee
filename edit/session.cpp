/*
 * Holds one open document together: the workbook, its formula engine, the command history and one
 * selection per sheet, built by attach and taken down by detach. Events of the workbook's bus
 * raise the modified flag and are passed on to the session's own bus, so listeners there can stay
 * subscribed when the document is replaced. The history works on a context of workbook and active
 * selection, which has to follow the active sheet; that is why commands, undo and redo first
 * synchronize it.
 */
#include "edit/session.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "io/native_document.h"

namespace lumicel::edit {

namespace {

// Every name here is also in the list below, so such an event both marks the document as modified
// and is forwarded. Loading, selection, zoom and editor events are only forwarded.
constexpr std::array<std::string_view, 7> kModifyingEvents{
    "cell:changed", "cells:changed", "sheet:changed", "sheets:changed", "workbook:renamed", "filter:changed",
    "charts:changed"};

constexpr std::array<std::string_view, 14> kForwardedEvents{
    "cell:changed",   "cells:changed",     "sheet:changed", "sheets:changed", "workbook:loaded",
    "workbook:renamed", "selection:changed", "undo:changed", "editor:mode",    "zoom:changed",
    "filter:changed", "editor:state",      "clipboard:changed", "charts:changed"};

// Keeps a bus quiet for one scope, also when the scope throws.
class BusSuspension {
public:
    explicit BusSuspension(model::EventBus& bus) : bus(bus) { bus.suspend(); }
    ~BusSuspension() { bus.resume(); }
    // A copy would resume the bus a second time when destroyed.
    BusSuspension(const BusSuspension&) = delete;
    BusSuspension& operator=(const BusSuspension&) = delete;

private:
    model::EventBus& bus;
};

}  // namespace

Session::Session(model::Workbook&& workbook, std::string path) {
    attach(std::make_unique<model::Workbook>(std::move(workbook)));
    // Set directly and without an event, since nobody can be listening to the session's bus during
    // construction.
    path_ = std::move(path);
}

Session::Session() : Session(model::Workbook::createDefault("Libro1.xlsx"), std::string()) {}

std::variant<std::unique_ptr<Session>, std::string> Session::fromJson(std::string_view text, std::string path) {
    auto read = io::workbookFromText(text);
    if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
    return std::make_unique<Session>(std::get<model::Workbook>(std::move(read)), std::move(path));
}

// Takes the parts down in detach's order instead of leaving it to the order in which the members
// are declared.
Session::~Session() { detach(); }

// The order of the steps matters. The workbook gets its final address first, because the later
// parts refer to it. Subscribing waits until the first sheet and the first recalculation are done,
// so that opening a document does not mark it as modified. cacheActiveSheet comes last because it
// needs the history.
void Session::attach(std::unique_ptr<model::Workbook> workbook) {
    workbook_ = std::move(workbook);
    if (!workbook_->bus) throw std::logic_error("Session: workbook without an event bus");
    model::EventBus& workbookBus = *workbook_->bus;

    if (workbook_->ownedSheets.empty()) {
        BusSuspension quiet(workbookBus);
        workbook_->addSheet(std::nullopt);
    }
    const auto& activeId = workbook_->activeSheetId;
    // Covers an id that is unset as well as one that names no sheet. It follows the block above,
    // so there is a sheet to take the id from.
    if (!activeId || !workbook_->sheetById(*activeId)) workbook_->activeSheetId = workbook_->activeSheet()->id;

    engine_ = std::make_unique<formula::Engine>(*workbook_);
    {
        BusSuspension quiet(workbookBus);
        engine_->recalculateAll();
    }

    // Starts with an empty context; cacheActiveSheet below fills in the workbook and the
    // selection.
    history_ = std::make_unique<CommandHistory>(CommandContext{}, kHistoryLimit);
    history_->onChanged = [this] { setModified(true); };
    history_->restoreSelection = [this](const SelectionState& state) { restoreSelection(state); };

    subscribeToWorkbook();
    cacheActiveSheet();
}

void Session::subscribeToWorkbook() {
    model::EventBus& workbookBus = *workbook_->bus;
    // Each subscription is kept with the bus it belongs to, so detach can end them all by clearing
    // the list. "sheets:changed" gets three handlers this way: upkeep, modified flag and
    // forwarding.
    const auto keep = [&](std::string_view name, model::EventBus::Handler handler) {
        subscriptions_.emplace_back(&workbookBus, workbookBus.subscribe(name, std::move(handler)));
    };
    keep("sheets:changed", [this](const model::Event&) { onSheetsChanged(); });
    for (std::string_view name : kModifyingEvents) keep(name, [this](const model::Event&) { setModified(true); });
    for (std::string_view name : kForwardedEvents) keep(name, [this](const model::Event& event) { bus_.publish(event); });
}

void Session::detach() {
    // Subscriptions go first, as they point to the workbook's bus. The history goes before the
    // selections and the workbook because its context points to both.
    subscriptions_.clear();
    history_.reset();
    engine_.reset();
    selections_.clear();
    workbook_.reset();
    activeSheetId_.clear();
}

void Session::replaceDocument(model::Workbook&& workbook, std::string path) {
    detach();
    attach(std::make_unique<model::Workbook>(std::move(workbook)));
    const bool wasModified = modified_;
    // Compared before the path is moved from. The new path and the cleared flag are both in place
    // before the first event, so a listener never sees the new document with the old path.
    const bool pathChanged = path != path_;
    path_ = std::move(path);
    modified_ = false;
    bus_.emitWorkbookLoaded();
    if (pathChanged) publishPath();
    if (wasModified) publishModified();
}

void Session::newDocument(std::string name) {
    replaceDocument(model::Workbook::createDefault(std::move(name)), std::string());
}

std::optional<std::string> Session::loadDocument(std::string_view text, std::string path) {
    // Reading comes before anything is replaced, so a text that fails to parse leaves the open
    // document untouched.
    auto read = io::workbookFromText(text);
    if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
    replaceDocument(std::get<model::Workbook>(std::move(read)), std::move(path));
    return std::nullopt;
}

model::Sheet& Session::activeSheet() {
    model::Sheet* sheet = workbook_->activeSheet();
    if (!sheet) throw std::logic_error("Session without sheets");
    return *sheet;
}

std::optional<std::string> Session::setActiveSheet(std::string_view id) {
    if (auto error = workbook_->setActiveSheet(id)) return error;
    syncActiveSheet();
    return std::nullopt;
}

void Session::cacheActiveSheet() {
    activeSheetId_ = activeSheet().id;
    // The context holds a pointer to one sheet's selection, so it must be set again whenever the
    // active sheet changes.
    history_->setContext(CommandContext{workbook_.get(), &activeSelection()});
}

void Session::publishActiveSheet() {
    model::Event activeSheetEvent("session:active-sheet");
    activeSheetEvent.sheetId = activeSheetId_;
    bus_.publish(activeSheetEvent);

    model::Event selectionEvent("selection:changed");
    selectionEvent.sheetId = activeSheetId_;
    selectionEvent.text = selectionText(activeSelection());
    bus_.publish(selectionEvent);
}

void Session::syncActiveSheet() {
    // Compares with the cached id, so a switch made directly on the workbook is noticed too, and
    // repeated calls publish nothing.
    if (activeSheet().id == activeSheetId_) return;
    cacheActiveSheet();
    publishActiveSheet();
}

void Session::onSheetsChanged() {
    for (auto entry = selections_.begin(); entry != selections_.end();) {
        if (const model::Sheet* sheet = workbook_->sheetById(entry->first)) {
            // Selections are found by sheet id but hold a plain pointer, which is renewed here.
            // Those whose sheet is gone are erased, and the loop goes on from the iterator that
            // returns.
            entry->second->setSheet(sheet);
            ++entry;
        } else {
            entry = eraseSelection(entry);
        }
    }
    // activeSheet() throws when there are no sheets, so an empty workbook stops here.
    if (workbook_->ownedSheets.empty()) return;
    syncActiveSheet();
}

void Session::setModified(bool modified) {
    // Publishes only when the flag flips: a hundred cell changes after a save give one event.
    if (modified == modified_) return;
    modified_ = modified;
    publishModified();
}

void Session::setPath(std::string_view path) {
    if (path == path_) return;
    path_.assign(path);
    publishPath();
}

void Session::markSaved(std::string_view path) {
    setPath(path);
    setModified(false);
}

void Session::publishModified() {
    model::Event event("session:modified");
    event.value = modified_ ? 1.0 : 0.0;
    bus_.publish(event);
}

void Session::publishPath() {
    model::Event event("session:path");
    event.text = path_;
    bus_.publish(event);
}

core::Json Session::toJson() {
    // Has to run before the workbook is written, which is also why this method is not const.
    storeSelections();
    return io::workbookToJson(*workbook_);
}

std::string Session::toJsonText(int indent) {
    storeSelections();
    return io::workbookToText(*workbook_, indent);
}

void Session::execute(std::unique_ptr<Command> command) {
    syncActiveSheet();
    history_->execute(std::move(command));
}

bool Session::undo() {
    syncActiveSheet();
    // Looks at the selection stored with the next undo before running it. If that belongs to
    // another existing sheet, the session switches there first, so the undo runs with that sheet's
    // selection as context. Inside an open batch, or with an empty sheet id, no switch is made.
    const std::optional<SelectionState> state = history_->undoSelection();
    if (history_->batchDepth() <= 0 && state && !state->sheetId.empty() && state->sheetId != activeSheet().id &&
        workbook_->sheetById(state->sheetId)) {
        setActiveSheet(state->sheetId);
    }
    return history_->undo();
}

bool Session::redo() {
    syncActiveSheet();
    return history_->redo();
}

}  // namespace lumicel::edit
