#pragma once

// Named events delivered synchronously to the handlers subscribed to a name.
// A suspended bus drops what is published; a failing handler never stops the
// delivery to the others.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::model {

struct Event {
    explicit Event(std::string_view type) : type(type) {}

    std::string type;
    std::string sheetId;
    std::vector<std::string> addresses;
    std::string text;
    double value = 0.0;
    std::optional<std::uint64_t> visibleRows;
    std::optional<std::uint64_t> totalRows;
};

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void onEvent(const Event& event) = 0;
};

class EventBus {
public:
    using Handler = std::function<void(const Event&)>;
    using ErrorHandler = std::function<void(const std::string& eventName, const std::string& message)>;

    struct Entry {
        std::uint64_t id = 0;
        Handler handler;
        EventListener* listener = nullptr;
    };

    // Move-only handle; resetting or destroying it unsubscribes. It must not
    // outlive its bus.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(EventBus* bus, std::uint64_t id) : bus(bus), id(id) {}
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();

        EventBus* bus = nullptr;
        std::uint64_t id = 0;
    };

    EventBus() = default;
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    std::uint64_t subscribe(std::string_view eventName, Handler handler);
    // A listener already subscribed to the name keeps its entry and id.
    std::uint64_t subscribe(std::string_view eventName, EventListener* listener);
    void unsubscribe(std::uint64_t id);
    void unsubscribe(std::string_view eventName, EventListener* listener);
    std::size_t subscriberCount(std::string_view eventName) const;
    // Whether publishing an event of this name now reaches any handler, so
    // that a publisher can skip building an event nobody receives.
    bool delivers(std::string_view eventName) const;

    void publish(const Event& event);
    // Suspension nests: each suspend needs one resume.
    void suspend();
    void resume();

    static void checkEventName(std::string_view name);
    void reportHandlerError(const std::string& eventName, const std::string& message);

    void emitCellChanged(std::string sheetId, std::string address);
    void emitCellsChanged(std::string sheetId, std::vector<std::string> addresses);
    void emitSheetChanged(std::string sheetId);
    void emitSheetsChanged();
    void emitWorkbookLoaded();
    void emitWorkbookRenamed(std::string text);
    void emitSelectionChanged(std::string text);
    void emitUndoChanged();
    void emitEditorMode(std::string text);
    void emitZoomChanged(double value);
    void emitFilterChanged(std::string sheetId, std::optional<std::uint64_t> visibleRows,
                           std::optional<std::uint64_t> totalRows);

    // Receives the failures of handlers; when empty they go to standard error.
    ErrorHandler errorHandler;

private:
    std::uint64_t addEntry(std::string_view eventName, std::shared_ptr<Entry> entry);

    std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> handlers;
    std::uint64_t nextId = 1;
    std::int32_t suspendCount = 0;
};

}  // namespace lumicel::model
