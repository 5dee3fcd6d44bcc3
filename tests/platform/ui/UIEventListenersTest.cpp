// A control's listener list while its listeners change it: a call reaches the listeners present
// when it began, in order; one removed during the call is skipped, one added waits for the next call;
// a listener that removes itself keeps running to its end.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/UIEvent.h"

namespace {

using engine::UIEvent;

struct Listeners {
    UIEvent<int> event;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
};

TEST(UIEventListeners, ChangesDuringACallFollowTheListPresentWhenItBegan) {
    struct Case {
        const char* name;
        // Added as the first listener: what it does to the list when called with 1.
        void (*first)(Listeners&);
        std::vector<std::string> firstCall, secondCall;
        int countAfter;
    };
    const Case cases[] = {
        {"nothing changes", [](Listeners&) {}, {"a", "b", "c"}, {"a", "b", "c"}, 3},
        {"a later one is removed",
         [](Listeners& l) { l.event.RemoveListener(l.b); },
         {"a", "c"},
         {"a", "c"},
         2},
        {"one is added",
         [](Listeners& l) { l.event.AddListener([&l](int) { l.calls.push_back("d"); }); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"},  // and on the second call another "d" waits for the third
         5},
        {"all are removed", [](Listeners& l) { l.event.RemoveAllListeners(); }, {"a"}, {}, 0},
        {"it removes itself", [](Listeners& l) { l.event.RemoveListener(l.a); }, {"a", "b", "c"}, {"b", "c"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listeners l;
        const auto first = c.first;
        l.a = l.event.AddListener([&l, first](int) {
            // Its own state, read after it changed the list: a listener that removed itself must
            // still be whole.
            const std::string name = "a";
            first(l);
            l.calls.push_back(name);
        });
        l.b = l.event.AddListener([&l](int) { l.calls.push_back("b"); });
        l.c = l.event.AddListener([&l](int) { l.calls.push_back("c"); });
        l.event.Invoke(1);
        EXPECT_EQ(l.calls, c.firstCall);
        l.calls.clear();
        l.event.Invoke(2);
        EXPECT_EQ(l.calls, c.secondCall);
        EXPECT_EQ(l.event.listenerCount(), c.countAfter);
    }
}

// A listener that raises the same event again: the inner call sees the same list, and a removal in
// the inner call holds for the rest of the outer one.
TEST(UIEventListeners, ANestedCallSeesTheSameListAndItsRemovals) {
    Listeners l;
    l.a = l.event.AddListener([&l](int depth) {
        l.calls.push_back("a" + std::to_string(depth));
        if (depth == 0) l.event.Invoke(1);
    });
    l.b = l.event.AddListener([&l](int depth) {
        l.calls.push_back("b" + std::to_string(depth));
        l.event.RemoveListener(l.c);
    });
    l.c = l.event.AddListener([&l](int depth) { l.calls.push_back("c" + std::to_string(depth)); });
    l.event.Invoke(0);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
    EXPECT_EQ(l.event.listenerCount(), 2);
}

// Counts and removals of a listener added during a call, before the call is over.
TEST(UIEventListeners, AListenerAddedDuringACallCountsAndCanBeRemovedAtOnce) {
    Listeners l;
    int seen = -1;
    l.a = l.event.AddListener([&](int) {
        const int added = l.event.AddListener([&](int) { l.calls.push_back("added"); });
        seen = l.event.listenerCount();
        l.event.RemoveListener(added);
    });
    l.event.Invoke(0);
    l.event.Invoke(0);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(l.calls.empty());
    EXPECT_EQ(l.event.listenerCount(), 1);
}

// A listener that throws leaves the list usable, with the changes it made before throwing.
TEST(UIEventListeners, AThrowingListenerLeavesTheListSettled) {
    Listeners l;
    l.a = l.event.AddListener([&](int n) {
        if (n == 0) {
            l.event.RemoveListener(l.b);
            throw std::runtime_error("listener failed");
        }
        l.calls.push_back("a");
    });
    l.b = l.event.AddListener([&](int) { l.calls.push_back("b"); });
    EXPECT_THROW(l.event.Invoke(0), std::runtime_error);
    l.event.Invoke(1);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(l.event.listenerCount(), 1);
    l.event.AddListener([&](int) { l.calls.push_back("late"); });
    l.calls.clear();
    l.event.Invoke(1);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"a", "late"}));
}

}  // namespace
