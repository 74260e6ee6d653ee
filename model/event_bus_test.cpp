/*
 * Exercises the bus from the outside: ids, refusals, delivery order, suspension, failing handlers,
 * handles and the emit methods. Handlers record their calls in local variables captured by
 * reference, and the assertions compare those records after publish() returns. That works without
 * waiting because delivery is synchronous. Each test builds its own bus, so ids start again at 1.
 */
#include "model/event_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumicel::model {
namespace {

class Recorder : public EventListener {
public:
    void onEvent(const Event& event) override { seen.push_back(event.type); }
    std::vector<std::string> seen;
};

TEST(EventBus, IdsGrowAcrossNamesAndListenersSubscribeOnce) {
    EventBus bus;
    EXPECT_EQ(bus.subscribe("cell:changed", [](const Event&) {}), 1u);
    // The id is 2 although this is the first subscription to its name, because the counter belongs
    // to the bus and not to the name.
    EXPECT_EQ(bus.subscribe("sheet:changed", [](const Event&) {}), 2u);
    Recorder recorder;
    std::uint64_t id = bus.subscribe("cell:changed", &recorder);
    EXPECT_EQ(id, 3u);
    EXPECT_EQ(bus.subscribe("cell:changed", &recorder), id);
    EXPECT_EQ(bus.subscriberCount("cell:changed"), 2u);
    // The recorder subscribed twice but holds one entry, so it sees the event once.
    bus.publish(Event("cell:changed"));
    EXPECT_EQ(recorder.seen.size(), 1u);
    // The repeated subscription returned the old id 3 without using a new one, so the next is 4.
    EXPECT_EQ(bus.subscribe("x", [](const Event&) {}), 4u);
}

TEST(EventBus, RefusesEmptyNamesAndHandlersWithoutUsingAnId) {
    EventBus bus;
    // The exception is caught by hand so that its text can be compared; FAIL() is reached only
    // when nothing was thrown.
    try {
        bus.subscribe("", [](const Event&) {});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Nombre de evento inválido: se esperaba una cadena no vacía");
    }
    try {
        bus.subscribe("a", EventBus::Handler());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "El manejador del evento \"a\" debe ser una función");
    }
    EXPECT_THROW(bus.subscribe("a", static_cast<EventListener*>(nullptr)), std::invalid_argument);
    EXPECT_EQ(bus.subscriberCount("a"), 0u);
    // Getting id 1 shows that none of the three refused calls advanced the counter.
    EXPECT_EQ(bus.subscribe("a", [](const Event&) {}), 1u);
}

TEST(EventBus, DeliversTheSnapshotTakenAtPublication) {
    EventBus bus;
    std::vector<std::string> calls;
    // Declared ahead of the handlers because B captures it by reference, while its value is set
    // only when C subscribes.
    std::uint64_t c = 0;
    bool first = true;
    bus.subscribe("cell:changed", [&](const Event&) { calls.push_back("A"); });
    bus.subscribe("cell:changed", [&](const Event&) {
        calls.push_back("B");
        // B changes the subscriptions during the first event only; otherwise the second would add
        // another D.
        if (!first) return;
        first = false;
        bus.unsubscribe(c);
        bus.subscribe("cell:changed", [&](const Event&) { calls.push_back("D"); });
    });
    c = bus.subscribe("cell:changed", [&](const Event&) { calls.push_back("C"); });
    bus.publish(Event("cell:changed"));
    // C is still called although B has just removed it, and D is not yet, since delivery runs over
    // the list as it stood at publication.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
    calls.clear();
    bus.publish(Event("cell:changed"));
    // The second event sees the changed list: C is gone and D stands at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "D"}));
}

TEST(EventBus, HandlersMayUnsubscribeThemselvesAndPublishInside) {
    EventBus bus;
    std::vector<std::string> calls;
    std::uint64_t self = 0;
    self = bus.subscribe("outer", [&](const Event&) {
        calls.push_back("outer");
        // Removes the handler while it is running; its captures are still used on the next line,
        // which holds because the delivery's copy keeps the entry alive.
        bus.unsubscribe(self);
        bus.publish(Event("inner"));
    });
    bus.subscribe("inner", [&](const Event&) { calls.push_back("inner"); });
    bus.publish(Event("outer"));
    // The handler is gone by now, so this adds neither "outer" nor the nested "inner".
    bus.publish(Event("outer"));
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(bus.subscriberCount("outer"), 0u);
}

TEST(EventBus, SuspensionNestsAndDropsEvents) {
    EventBus bus;
    int count = 0;
    bus.subscribe("e", [&](const Event&) { ++count; });
    // Nothing is suspended yet, so this must leave the count at 0.
    bus.resume();
    bus.suspend();
    bus.suspend();
    bus.resume();
    // Two suspends and one resume leave the count at 1, and the event is dropped for good: the
    // later resume does not deliver it.
    bus.publish(Event("e"));
    EXPECT_EQ(count, 0);
    bus.resume();
    bus.publish(Event("e"));
    EXPECT_EQ(count, 1);
    // The earlier resume on an unsuspended bus did not bank a resume.
    bus.suspend();
    bus.publish(Event("e"));
    EXPECT_EQ(count, 1);
}

TEST(EventBus, SuspendingInsideAHandlerDropsOnlyLaterEvents) {
    EventBus bus;
    int second = 0;
    bus.subscribe("e", [&](const Event&) { bus.suspend(); });
    bus.subscribe("e", [&](const Event&) { ++second; });
    // The first handler suspends the bus, yet the second still runs, because the suspension is
    // tested only when publish() starts.
    bus.publish(Event("e"));
    EXPECT_EQ(second, 1);
    // Now the bus is suspended from the start and neither handler runs.
    bus.publish(Event("e"));
    EXPECT_EQ(second, 1);
}

TEST(EventBus, ReportsFailingHandlersAndGoesOn) {
    EventBus bus;
    std::vector<std::string> reports;
    int after = 0;
    bus.subscribe("cell:changed", [](const Event&) { throw std::runtime_error("boom"); });
    // An int is not a std::exception, so this one takes the catch-all branch and is reported with
    // a fixed text.
    bus.subscribe("cell:changed", [](const Event&) { throw 42; });
    bus.subscribe("cell:changed", [&](const Event&) { ++after; });

    testing::internal::CaptureStderr();
    bus.publish(Event("cell:changed"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[bus] Error en el manejador de \"cell:changed\": boom\n"
              "[bus] Error en el manejador de \"cell:changed\": unknown exception\n");
    EXPECT_EQ(after, 1);

    // The hook records each failure and then throws as well, which must neither leave publish()
    // nor keep the third handler from running.
    bus.errorHandler = [&](const std::string& name, const std::string& message) {
        reports.push_back(name + "|" + message);
        throw std::runtime_error("hook fails too");
    };
    bus.publish(Event("cell:changed"));
    EXPECT_EQ(reports, (std::vector<std::string>{"cell:changed|boom", "cell:changed|unknown exception"}));
    EXPECT_EQ(after, 2);
}

TEST(EventBus, UnsubscribingRemovesNamesAndMatchesCase) {
    EventBus bus;
    Recorder a, b;
    bus.subscribe("n", &a);
    bus.subscribe("n", &b);
    std::uint64_t fn = bus.subscribe("m", [](const Event&) {});
    bus.unsubscribe("n", &a);
    EXPECT_EQ(bus.subscriberCount("n"), 1u);
    // None of these four calls matches an entry: a null listener, a name without subscribers, an
    // id never given out, and 0. Each is ignored without an error.
    bus.unsubscribe("n", nullptr);
    bus.unsubscribe("unknown", &b);
    bus.unsubscribe(999);
    bus.unsubscribe(0);
    EXPECT_EQ(bus.subscriberCount("n"), 1u);
    bus.unsubscribe(fn);
    EXPECT_EQ(bus.subscriberCount("m"), 0u);
    // "N" is not "n", so b must not see it.
    bus.publish(Event("N"));
    EXPECT_TRUE(b.seen.empty());
    bus.publish(Event("n"));
    EXPECT_EQ(b.seen.size(), 1u);
}

TEST(EventBus, SubscriptionHandlesUnsubscribeExactlyTheirOwnEntry) {
    EventBus bus;
    auto handler = [](const Event&) {};
    {
        // The same handler subscribed twice makes two entries with ids of their own, as only
        // listeners are checked for repeats.
        EventBus::Subscription first(&bus, bus.subscribe("e", handler));
        EventBus::Subscription second(&bus, bus.subscribe("e", handler));
        EXPECT_EQ(bus.subscriberCount("e"), 2u);
        EventBus::Subscription moved(std::move(first));
        EXPECT_EQ(first.bus, nullptr);
        EXPECT_EQ(first.id, 0u);
        // Entry 2 is removed and `second` takes over entry 1, so the count falls from 2 to 1.
        second = std::move(moved);  // drops second's own subscription first
        EXPECT_EQ(bus.subscriberCount("e"), 1u);
        EventBus::Subscription& same = second;
        // Moves the handle into itself through a reference; without the identity check in the
        // assignment, reset() would drop the last subscription.
        second = std::move(same);
        EXPECT_EQ(bus.subscriberCount("e"), 1u);
    }
    // Leaving the scope destroys three handles, of which only `second` still holds an entry.
    EXPECT_EQ(bus.subscriberCount("e"), 0u);
}

TEST(EventBus, EmittersFillTheirMembers) {
    EventBus bus;
    std::vector<Event> events;
    for (const char* name : {"cell:changed", "cells:changed", "sheet:changed", "sheets:changed", "workbook:loaded",
                             "workbook:renamed", "selection:changed", "undo:changed", "editor:mode", "zoom:changed",
                             "filter:changed"}) {
        // Events are stored as copies, since the one passed in lives only as long as the emitter's
        // call.
        bus.subscribe(name, [&](const Event& e) { events.push_back(e); });
    }
    bus.emitCellChanged("s1", "B7");
    bus.emitCellsChanged("s2", {"A1", "A2"});
    bus.emitSheetChanged("s3");
    bus.emitSheetsChanged();
    bus.emitWorkbookLoaded();
    bus.emitWorkbookRenamed("Libro");
    bus.emitSelectionChanged("A1:B2");
    bus.emitUndoChanged();
    bus.emitEditorMode("edit");
    bus.emitZoomChanged(1.5);
    bus.emitFilterChanged("s4", 3, 10);
    bus.emitFilterChanged("s4", std::nullopt, std::nullopt);
    // Eleven emitters, with the filter one called twice, give twelve events in call order.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[0].sheetId, "s1");
    EXPECT_EQ(events[0].addresses, (std::vector<std::string>{"B7"}));
    EXPECT_EQ(events[1].type, "cells:changed");
    EXPECT_EQ(events[1].addresses.size(), 2u);
    EXPECT_EQ(events[2].sheetId, "s3");
    EXPECT_EQ(events[3].type, "sheets:changed");
    EXPECT_EQ(events[4].type, "workbook:loaded");
    EXPECT_EQ(events[5].text, "Libro");
    EXPECT_EQ(events[6].text, "A1:B2");
    EXPECT_EQ(events[7].type, "undo:changed");
    EXPECT_EQ(events[8].text, "edit");
    EXPECT_EQ(events[9].value, 1.5);
    EXPECT_EQ(events[10].visibleRows, 3u);
    EXPECT_EQ(events[10].totalRows, 10u);
    EXPECT_FALSE(events[11].visibleRows);
    EXPECT_FALSE(events[11].totalRows);
}

}  // namespace
}  // namespace lumicel::model
