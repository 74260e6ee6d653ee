#pragma once

// Records the events of chosen names published on a bus, for the edit
// layer's tests.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"
#include "model/event_bus.h"

namespace lumicel::edit::test_support {

class EventLog {
public:
    EventLog(model::EventBus& bus, std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            subscriptions.emplace_back(&bus, bus.subscribe(name, [this](const model::Event& e) { events.push_back(e); }));
        }
    }

    // "type", then " sheet=<id>", " text=<text>" and " value=<n>" for the
    // fields that are set.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const model::Event& event : events) {
            std::string line = event.type;
            if (!event.sheetId.empty()) line += " sheet=" + event.sheetId;
            if (!event.text.empty()) line += " text=" + event.text;
            if (event.value != 0.0 || event.type == "session:modified") {
                line += " value=" + core::numberToString(event.value);
            }
            out.push_back(std::move(line));
        }
        return out;
    }

    void clear() { events.clear(); }

    std::vector<model::Event> events;

private:
    std::vector<model::EventBus::Subscription> subscriptions;
};

}  // namespace lumicel::edit::test_support
