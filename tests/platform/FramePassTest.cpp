// The frame's passes remember which behaviours take part; a change to the scene, made between
// frames or by a behaviour in the middle of a pass, must count from the next behaviour on.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> g_Log;

struct Step : Behaviour {
    std::function<void()> onUpdate;
    void Update() override {
        g_Log.push_back(name() + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_Log.push_back(name() + ".Late"); }
};

class FramePassTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_Log.clear();
        a = GameObject::Create("a")->AddComponent<Step>();
        b = GameObject::Create("b")->AddComponent<Step>();
        parent = GameObject::Create("parent");
        c = GameObject::Create("c")->AddComponent<Step>();
        Frames(3);  // started, and the passes have settled
        g_Log.clear();
    }
    std::vector<std::string> Frame() {
        g_Log.clear();
        Frames(1);
        return g_Log;
    }
    Step* a = nullptr;
    Step* b = nullptr;
    Step* c = nullptr;
    GameObject* parent = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(FramePassTest, ChangesMadeInThePassApplyToTheBehavioursAfter) {
    ASSERT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
    a->onUpdate = [&] { b->gameObject()->SetActive(false); };
    EXPECT_EQ(Frame(), (Log{"a.Update", "c.Update", "a.Late", "c.Late"}));
    a->onUpdate = [&] { c->set_enabled(false); };
    EXPECT_EQ(Frame(), (Log{"a.Update", "a.Late"}));
    parent->SetActive(false);
    a->onUpdate = [&] { b->transform()->SetParent(parent->transform()); };
    b->gameObject()->SetActive(true);  // between frames, under an inactive parent at once
    EXPECT_EQ(Frame(), (Log{"a.Update", "a.Late"}));
    // A destroyed object still takes its turns until the end of the frame.
    a->onUpdate = [&] { GameObject::Destroy(b->gameObject()); };
    parent->SetActive(true);
    c->set_enabled(true);
    EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Log{"a.Update", "c.Update", "a.Late", "c.Late"}));
}

TEST_F(FramePassTest, ADestroyedComponentLeavesThePassesAndTheOthersKeepTheirTurn) {
    a->onUpdate = [&] { GameObject::Destroy(a); };
    EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "b.Late", "c.Late"}));
    EXPECT_EQ(Frame(), (Log{"b.Update", "c.Update", "b.Late", "c.Late"}));
    Step* d = GameObject::Create("d")->AddComponent<Step>();
    d->onUpdate = [&] { c->gameObject()->SetActive(false); };
    Frames(1);  // d starts
    EXPECT_EQ(Frame(), (Log{"b.Update", "d.Update", "b.Late", "d.Late"}));
}

}  // namespace
