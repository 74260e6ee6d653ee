/*
 * Keeps the subscribed entries of each event name in subscription order and calls them in turn, on
 * the publisher's own stack. Both subscribe() forms end in addEntry(), which hands out ids from
 * one counter shared by all names; unsubscribing works by id or by name and listener. The emit
 * methods build an Event with a fixed name and pass it to publish(), which sends what a handler
 * throws to reportHandlerError().
 */
#include "model/event_bus.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>

namespace lumicel::model {

namespace {

std::invalid_argument missingHandler(std::string_view eventName) {
    return std::invalid_argument("El manejador del evento \"" + std::string(eventName) + "\" debe ser una función");
}

}  // namespace

// The source is emptied so that its destructor does not unsubscribe the entry this handle now
// owns.
EventBus::Subscription::Subscription(Subscription&& other) noexcept : bus(other.bus), id(other.id) {
    other.bus = nullptr;
    other.id = 0;
}

EventBus::Subscription& EventBus::Subscription::operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    // Drops the entry held so far before taking the other's; otherwise it would stay on the bus
    // with no handle left to remove it.
    reset();
    bus = other.bus;
    id = other.id;
    other.bus = nullptr;
    other.id = 0;
    return *this;
}

// Clearing both members makes a second reset, or the destructor after one, do nothing.
void EventBus::Subscription::reset() {
    if (bus) bus->unsubscribe(id);
    bus = nullptr;
    id = 0;
}

void EventBus::checkEventName(std::string_view name) {
    if (name.empty()) throw std::invalid_argument("Nombre de evento inválido: se esperaba una cadena no vacía");
}

std::uint64_t EventBus::addEntry(std::string_view eventName, std::shared_ptr<Entry> entry) {
    auto list = handlers.find(eventName);
    // The map compares names transparently, so a std::string is built only for a name that has no
    // list yet.
    if (list == handlers.end()) list = handlers.emplace(std::string(eventName), std::vector<std::shared_ptr<Entry>>()).first;
    entry->id = nextId;
    list->second.push_back(std::move(entry));
    // The counter moves on only once the entry is stored, so a subscription refused earlier uses
    // up no id.
    return nextId++;
}

std::uint64_t EventBus::subscribe(std::string_view eventName, Handler handler) {
    checkEventName(eventName);
    if (!handler) throw missingHandler(eventName);
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    return addEntry(eventName, std::move(entry));
}

// The bus keeps the bare pointer and does not own the listener, which must stay alive while
// subscribed and until a delivery already under way has finished.
std::uint64_t EventBus::subscribe(std::string_view eventName, EventListener* listener) {
    checkEventName(eventName);
    if (!listener) throw missingHandler(eventName);
    if (auto list = handlers.find(eventName); list != handlers.end()) {
        for (const auto& entry : list->second) {
            if (entry->listener == listener) return entry->id;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->listener = listener;
    return addEntry(eventName, std::move(entry));
}

void EventBus::unsubscribe(std::uint64_t id) {
    // Ids start at 1, so 0 stands for no subscription, as in an empty handle.
    if (id == 0) return;
    for (auto list = handlers.begin(); list != handlers.end(); ++list) {
        auto& entries = list->second;
        auto found = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        if (found == entries.end()) continue;
        entries.erase(found);
        // Erasing the list invalidates the loop's iterator; the return that follows is what makes
        // this valid, and as ids are unique there is nothing more to find.
        if (entries.empty()) handlers.erase(list);
        return;
    }
}

void EventBus::unsubscribe(std::string_view eventName, EventListener* listener) {
    // Entries made from a function have a null listener, so letting null through would remove all
    // of those under the name.
    if (!listener) return;
    auto list = handlers.find(eventName);
    if (list == handlers.end()) return;
    std::erase_if(list->second, [listener](const auto& e) { return e->listener == listener; });
    if (list->second.empty()) handlers.erase(list);
}

std::size_t EventBus::subscriberCount(std::string_view eventName) const {
    auto list = handlers.find(eventName);
    return list == handlers.end() ? 0 : list->second.size();
}

bool EventBus::delivers(std::string_view eventName) const {
    return suspendCount == 0 && subscriberCount(eventName) > 0;
}

void EventBus::publish(const Event& event) {
    // Checked once, before delivery starts: a handler that suspends the bus does not cut short the
    // event being delivered, and dropped events are not replayed on resume.
    if (suspendCount > 0) return;
    auto list = handlers.find(event.type);
    if (list == handlers.end()) return;
    // A copy, so that handlers may subscribe and unsubscribe while it runs.
    const std::vector<std::shared_ptr<Entry>> entries = list->second;
    // The copy shares ownership of the entries, so a function that unsubscribes itself is not
    // destroyed while it runs. A handler removed midway is still called this time, and one added
    // midway waits for the next event.
    for (const auto& entry : entries) {
        try {
            if (entry->listener) {
                entry->listener->onEvent(event);
            } else {
                entry->handler(event);
            }
        } catch (const std::exception& failure) {
            reportHandlerError(event.type, failure.what());
        } catch (...) {
            reportHandlerError(event.type, "unknown exception");
        }
    }
}

void EventBus::suspend() { ++suspendCount; }

void EventBus::resume() {
    // A surplus resume is ignored rather than taking the count below zero, where it would cancel a
    // later suspend.
    if (suspendCount > 0) --suspendCount;
}

void EventBus::reportHandlerError(const std::string& eventName, const std::string& message) {
    if (errorHandler) {
        try {
            errorHandler(eventName, message);
        } catch (...) {
            // A failing error hook must not break the delivery either.
        }
        // With a hook set nothing goes to standard error, even when the hook itself throws.
        return;
    }
    std::cerr << "[bus] Error en el manejador de \"" << eventName << "\": " << message << '\n';
}

void EventBus::emitCellChanged(std::string sheetId, std::string address) {
    Event event("cell:changed");
    event.sheetId = std::move(sheetId);
    event.addresses.push_back(std::move(address));
    publish(event);
}

// An empty address list is still published; filtering it out is left to the caller.
void EventBus::emitCellsChanged(std::string sheetId, std::vector<std::string> addresses) {
    Event event("cells:changed");
    event.sheetId = std::move(sheetId);
    event.addresses = std::move(addresses);
    publish(event);
}

void EventBus::emitSheetChanged(std::string sheetId) {
    Event event("sheet:changed");
    event.sheetId = std::move(sheetId);
    publish(event);
}

void EventBus::emitSheetsChanged() { publish(Event("sheets:changed")); }

void EventBus::emitWorkbookLoaded() { publish(Event("workbook:loaded")); }

void EventBus::emitWorkbookRenamed(std::string text) {
    Event event("workbook:renamed");
    event.text = std::move(text);
    publish(event);
}

void EventBus::emitSelectionChanged(std::string text) {
    Event event("selection:changed");
    event.text = std::move(text);
    publish(event);
}

void EventBus::emitUndoChanged() { publish(Event("undo:changed")); }

void EventBus::emitEditorMode(std::string text) {
    Event event("editor:mode");
    event.text = std::move(text);
    publish(event);
}

void EventBus::emitZoomChanged(double value) {
    Event event("zoom:changed");
    event.value = value;
    publish(event);
}

// Absent counts are passed on as absent, so a handler can tell them from a count of zero.
void EventBus::emitFilterChanged(std::string sheetId, std::optional<std::uint64_t> visibleRows,
                                 std::optional<std::uint64_t> totalRows) {
    Event event("filter:changed");
    event.sheetId = std::move(sheetId);
    event.visibleRows = visibleRows;
    event.totalRows = totalRows;
    publish(event);
}

}  // namespace lumicel::model
