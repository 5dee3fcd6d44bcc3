// A tween callback keeps what it captured alive exactly as long as it is held, calls it where it
// was moved to, and lets go of it once (in its own storage or on the heap).
#include "platform/InlineAction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using engine::InlineAction;

namespace {

// Counts the captures alive through a shared counter.
struct Probe {
    std::shared_ptr<int> alive;
    explicit Probe(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
    Probe(const Probe& o) : alive(o.alive) { ++*alive; }
    Probe(Probe&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Probe() { --*alive; }
};

template <std::size_t Padding>
void CheckLifetime(const char* name) {
    SCOPED_TRACE(name);
    auto alive = std::make_shared<int>(0);
    int calls = 0;
    {
        std::array<char, Padding> pad{};
        InlineAction<64> a([p = Probe(alive), &calls, pad] {
            (void)pad;
            ++calls;
        });
        EXPECT_EQ(*alive, 1);
        ASSERT_TRUE(a);
        a();
        InlineAction<64> b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(*alive, 1);
        b();
        InlineAction<64> c;
        c = std::move(b);
        EXPECT_EQ(*alive, 1);
        c();
        EXPECT_EQ(calls, 3);
        c = nullptr;
        EXPECT_FALSE(c);
        EXPECT_EQ(*alive, 0);
        InlineAction<64> d([p = Probe(alive), pad] { (void)pad; });
        d = InlineAction<64>([p = Probe(alive), pad] { (void)pad; });  // the old capture goes
        EXPECT_EQ(*alive, 1);
    }
    EXPECT_EQ(*alive, 0);
}

TEST(InlineAction, KeepsTheCaptureAliveWhileHeldAndReleasesItOnce) {
    CheckLifetime<8>("in its own storage");
    CheckLifetime<200>("too large: on the heap");
}

TEST(InlineAction, AnEmptyStdFunctionOrNullGivesAnEmptyAction) {
    EXPECT_FALSE(InlineAction<64>(std::function<void()>()));
    EXPECT_FALSE(InlineAction<64>(nullptr));
    EXPECT_FALSE(InlineAction<64>());
    std::string seen;
    std::function<void()> fn = [&seen] { seen += "x"; };
    InlineAction<64> a(fn);  // a copy: the original still works
    a();
    fn();
    EXPECT_EQ(seen, "xx");
}

}  // namespace
