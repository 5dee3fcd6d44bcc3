/*
 * Checks the message bus: listeners are registered under a text key and called in the order they
 * were added, each with a pointer to the argument list, which may be null. The Bus fixture holds
 * three receivers that write to one shared list of calls, so a test can compare the order across
 * receivers as well as the calls themselves. The bus and the log are static and outlive a test, so
 * the fixture clears them on both sides of it. Further tests cover dispatches that nest or throw,
 * the spelling of message names and the typed reading of arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "platform/Log.h"

using engine::Log;
using engine::LogLevel;

namespace {

struct Receiver {
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    // Writes the tag and the number of arguments, such as "a:1". A null list is written as 0, the
    // same as an empty one.
    void OnMessage(const MessageArgs* v) { calls->push_back(tag + ":" + std::to_string(v ? v->size() : 0)); }
    void Other(const MessageArgs*) { calls->push_back(tag + ":other"); }
};

class Bus : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    // All three point at the fixture's one list, which makes the order between receivers visible.
    Receiver a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
    void SetUp() override {
        Log::SetConsole(false);
        Log::StartCapture();
        MessageSystem::set_log(true);
        MessageSystem::Clear();
        // Comes last, so that nothing logged while the bus was being cleared counts in a test's
        // own numbers.
        Log::ClearCapture();
    }
    void TearDown() override {
        MessageSystem::Clear();
        MessageSystem::set_log(false);
        Log::StopCapture();
    }
    // Builds a new listener at every call. Removing with L(a) therefore works only because
    // listeners are compared by object and handler, not by identity.
    static MessageSystem::Listener L(Receiver& r) { return MessageSystem::Listener::Bind(&r, &Receiver::OnMessage, r.tag); }
    static int DebugLines() {
        int n = 0;
        for (const auto& e : Log::Captured()) n += e.level == LogLevel::debug;
        return n;
    }
};

TEST_F(Bus, EqualListenersAreOneAndAFreshCopyRemovesIt) {
    MessageSystem::AddListener("k", L(a));
    // Forgets the line of the first registration, so that the zero below speaks for the second one
    // alone.
    Log::ClearCapture();
    MessageSystem::AddListener("k", L(a));  // made anew, equal by (object, handler)
    EXPECT_EQ(MessageSystem::ListenerCount("k"), 1);
    EXPECT_EQ(DebugLines(), 0) << "a duplicate registration logs nothing";
    MessageSystem::AddListener("k", MessageSystem::Listener::Bind(&a, &Receiver::Other));
    EXPECT_EQ(MessageSystem::ListenerCount("k"), 2) << "another handler of the same object is another listener";
    // Takes out only the OnMessage listener. Other is bound to the same object and has to stay,
    // which is why the dispatch below gives "a:other" and nothing else.
    MessageSystem::RemoveListener("k", L(a));
    const MessageArgs args{true};
    MessageSystem::TriggerListener("k", &args);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:other"}));
}

TEST_F(Bus, RemoveAllKeepsTheNameAndUnknownNamesAreIgnored) {
    MessageSystem::AddListener("k", L(a));
    MessageSystem::AddListener("k", L(b));
    MessageSystem::RemoveAllListeners("k");
    EXPECT_TRUE(Log::Contains("[MessageSystem] 移除k事件的所有绑定"));
    // The key outlives its listeners: removing them all leaves it registered with nothing to call.
    EXPECT_TRUE(MessageSystem::IsRegistered("k"));
    MessageSystem::TriggerListener("k", nullptr);
    EXPECT_TRUE(calls.empty());
    Log::ClearCapture();
    // None of these three calls may log a debug line or create the key as a side effect, which the
    // two checks below confirm.
    MessageSystem::RemoveListener("never", L(a));
    MessageSystem::RemoveAllListeners("never");
    MessageSystem::TriggerListener("never", nullptr);
    EXPECT_EQ(DebugLines(), 0);
    EXPECT_FALSE(MessageSystem::IsRegistered("never"));
}

TEST_F(Bus, DispatchSeesListenersAddedAndRemovedWhileItRuns) {
    // b, when called, appends c under the same key and removes itself.
    struct Mutator {
        Receiver* c;
        std::vector<std::string>* calls;
        void Handle(const MessageArgs*) {
            calls->push_back("m");
            MessageSystem::AddListener("k", MessageSystem::Listener::Bind(c, &Receiver::OnMessage));
            // Removes itself through a freshly bound equal listener, while the dispatch that
            // called it is still going on.
            MessageSystem::RemoveListener("k", MessageSystem::Listener::Bind(this, &Mutator::Handle));
        }
    } m{&c, &calls};
    // The order matters. The dispatch calls a at index 0 and m at index 1; m turns [a, m, b] into
    // [a, m, b, c] and then [a, b, c], so index 2 is now c.
    MessageSystem::AddListener("k", L(a));
    MessageSystem::AddListener("k", MessageSystem::Listener::Bind(&m, &Mutator::Handle));
    MessageSystem::AddListener("k", L(b));
    const MessageArgs args{1.5f};
    MessageSystem::TriggerListener("k", &args);
    // Removing m shifted b into m's place, so b is skipped this time; c, appended, is called.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "m", "c:1"}));
}

TEST_F(Bus, LogLinesAndAbsentArguments) {
    MessageSystem::AddListener("k", L(a));
    MessageSystem::AddListener("k", L(b));
    MessageSystem::AddListener("k", L(c));
    EXPECT_TRUE(Log::Contains("[MessageSystem] 绑定k事件a"));
    Log::ClearCapture();
    MessageSystem::TriggerListener("k", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:0", "b:0", "c:0"}));
    ASSERT_EQ(DebugLines(), 3) << "one line after each call";
    // The line names the key and the number of arguments, and a null list is reported as 0.
    EXPECT_EQ(Log::Captured()[0].text, "[MessageSystem] 激活k事件,传递0个参数");
    // With logging off, both the dispatch and the removal below must stay silent.
    MessageSystem::set_log(false);
    Log::ClearCapture();
    MessageSystem::TriggerListener("k", nullptr);
    MessageSystem::RemoveListener("k", L(a));
    EXPECT_EQ(DebugLines(), 0);
}

TEST_F(Bus, AThrowingListenerStopsTheDispatch) {
    struct Thrower {
        void Handle(const MessageArgs*) { throw std::runtime_error("boom"); }
    } t;
    // The thrower sits between a and b: a's call stays recorded, the exception reaches the caller,
    // and b is not called.
    MessageSystem::AddListener("k", L(a));
    MessageSystem::AddListener("k", MessageSystem::Listener::Bind(&t, &Thrower::Handle));
    MessageSystem::AddListener("k", L(b));
    EXPECT_THROW(MessageSystem::TriggerListener("k", nullptr), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:0"}));
}

// The kept argument lists: a dispatch inside a dispatch gets its own, the outer one's values are
// intact when it goes on, and a throwing listener does not leave a list taken.
TEST_F(Bus, KeptArgumentListsNestAndSurviveAThrow) {
    std::vector<std::string> seen;
    // Writes the float, the text and the argument count, so a changed value and a changed length
    // both show. An argument that is absent reads as empty text: the inner dispatch with just 2.0
    // gives "2.000000//1".
    auto record = [&](const MessageArgs* v) {
        seen.push_back(std::to_string(MessageArg<float>(v, 0)) + "/" + MessageArg<std::string>(v, 1) + "/" +
                       std::to_string(v ? v->size() : 0));
    };
    MessageSystem::AddListener("outer", MessageSystem::Listener::Make(&seen, 1, [&](const MessageArgs* v) {
        record(v);
        // Dispatches while the outer list is still being read. The second record shows whether the
        // inner values have overwritten it.
        MessageSystem::TriggerListenerWith("inner", 2.0f);
        record(v);
    }));
    MessageSystem::AddListener("inner", MessageSystem::Listener::Make(&seen, 2, record));
    // Text this long lives in the string's own heap memory, so the check also covers storage that
    // has to be kept or released properly.
    MessageSystem::TriggerListenerWith("outer", 1.0f, std::string("a long enough text not to fit inline"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1.000000/a long enough text not to fit inline/2", "2.000000//1",
                                              "1.000000/a long enough text not to fit inline/2"}));
    MessageSystem::AddListener("boom", MessageSystem::Listener::Make(&seen, 3, [](const MessageArgs*) {
        throw std::runtime_error("boom");
    }));
    EXPECT_THROW(MessageSystem::TriggerListenerWith("boom", 1.0f), std::runtime_error);
    seen.clear();
    // Sent after the throw, and with more arguments than the inner message had before. It must
    // arrive with exactly its own two, with nothing left from an earlier dispatch.
    MessageSystem::TriggerListenerWith("inner", 3.0f, std::string("x"));
    EXPECT_EQ(seen, (std::vector<std::string>{"3.000000/x/2"}));
}

TEST(GameConstNames, SpellTheHospitalMessages) {
    EXPECT_EQ(GameConst::Message_Update(), "message.update");
    EXPECT_EQ(GameConst::Message_NotEnough_Cash(), "message.not enough.cash");
    EXPECT_EQ(GameConst::Message_EventUnlock(), "message.event.unlock");
}

TEST(MessageArgs, WrongTypeOrMissingReadsAsFallback) {
    // Reading never converts: the 1000 at index 1 is an int32, so asking for a float gives the
    // fallback -1. Index 9 lies past the four values and a null list has none, so those give the
    // fallback too.
    const MessageArgs v{true, std::int32_t{1000}, 0.5f, std::string("x")};
    EXPECT_EQ(MessageArg<std::int32_t>(&v, 1), 1000);
    EXPECT_EQ(MessageArg<float>(&v, 1, -1.0f), -1.0f);
    EXPECT_EQ(MessageArg<bool>(&v, 9, true), true);
    EXPECT_EQ(MessageArg<bool>(nullptr, 0, false), false);
}

}  // namespace
