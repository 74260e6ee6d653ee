/*
 * Checks that delivers() follows subscriptions by function and by listener, matches names exactly
 * and answers no while the bus is suspended.
 */
#include <gtest/gtest.h>

#include "model/event_bus.h"

namespace lumicel::model {
namespace {

struct Quiet : EventListener {
    void onEvent(const Event&) override {}
};

TEST(EventBusDelivers, FollowsSubscriptionsAndSuspension) {
    EventBus bus;
    Quiet listener;
    EXPECT_FALSE(bus.delivers("cell:changed"));
    const std::uint64_t id = bus.subscribe("cell:changed", [](const Event&) {});
    bus.subscribe("cells:changed", &listener);
    EXPECT_TRUE(bus.delivers("cell:changed"));
    // Names are compared case by case, so a capital letter makes a different event.
    EXPECT_FALSE(bus.delivers("Cell:changed"));
    EXPECT_FALSE(bus.delivers("sheet:changed"));
    bus.suspend();
    bus.suspend();
    EXPECT_FALSE(bus.delivers("cell:changed"));
    bus.resume();
    // Two suspends less one resume leave the count at 1, so the bus is still silent.
    EXPECT_FALSE(bus.delivers("cells:changed"));
    bus.resume();
    EXPECT_TRUE(bus.delivers("cells:changed"));
    bus.unsubscribe(id);
    bus.unsubscribe("cells:changed", &listener);
    EXPECT_FALSE(bus.delivers("cell:changed"));
    EXPECT_FALSE(bus.delivers("cells:changed"));
}

}  // namespace
}  // namespace lumicel::model
