// The frame's passes remember which behaviours take part; a change to the scene, made between
// frames or by a behaviour in the middle of a pass, must count from the next behaviour on.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/World.h"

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

using Calls = std::vector<std::string>;

TEST_F(FramePassTest, ChangesMadeInThePassApplyToTheBehavioursAfter) {
    ASSERT_EQ(Frame(), (Calls{"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
    a->onUpdate = [&] { b->gameObject()->SetActive(false); };
    EXPECT_EQ(Frame(), (Calls{"a.Update", "c.Update", "a.Late", "c.Late"}));
    a->onUpdate = [&] { c->set_enabled(false); };
    EXPECT_EQ(Frame(), (Calls{"a.Update", "a.Late"}));
    parent->SetActive(false);
    a->onUpdate = [&] { b->transform()->SetParent(parent->transform()); };
    b->gameObject()->SetActive(true);  // between frames, under an inactive parent at once
    EXPECT_EQ(Frame(), (Calls{"a.Update", "a.Late"}));
    // A destroyed object still takes its turns until the end of the frame.
    a->onUpdate = [&] { GameObject::Destroy(b->gameObject()); };
    parent->SetActive(true);
    c->set_enabled(true);
    EXPECT_EQ(Frame(), (Calls{"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Calls{"a.Update", "c.Update", "a.Late", "c.Late"}));
}

TEST_F(FramePassTest, ADestroyedComponentLeavesThePassesAndTheOthersKeepTheirTurn) {
    a->onUpdate = [&] { GameObject::Destroy(a); };
    EXPECT_EQ(Frame(), (Calls{"a.Update", "b.Update", "c.Update", "b.Late", "c.Late"}));
    EXPECT_EQ(Frame(), (Calls{"b.Update", "c.Update", "b.Late", "c.Late"}));
    Step* d = GameObject::Create("d")->AddComponent<Step>();
    d->onUpdate = [&] { c->gameObject()->SetActive(false); };
    Frames(1);  // d starts
    EXPECT_EQ(Frame(), (Calls{"b.Update", "d.Update", "b.Late", "d.Late"}));
}

// Only the hooks its type has: a behaviour with none of its own is in no pass's list.
struct Quiet : Behaviour {
    void Start() override { g_Log.push_back(name() + ".Start"); }
};
struct LateOnly : Behaviour {
    void LateUpdate() override { g_Log.push_back(name() + ".Late"); }
};
struct StepChild : Step {};  // inherits its parent class's hooks

TEST_F(FramePassTest, EachPassListsTheBehavioursWhoseTypeHasTheHook) {
    World& w = World::Get();
    const size_t updates = w.list(World::kUpdateList).size(), lates = w.list(World::kLateUpdateList).size(),
                 fixed = w.list(World::kFixedUpdateList).size(), all = w.behaviours().size();
    Quiet* q = GameObject::Create("q")->AddComponent<Quiet>();
    auto* l = GameObject::Create("l")->AddComponent<LateOnly>();
    auto* s = GameObject::Create("s")->AddComponent<StepChild>();
    EXPECT_EQ(q->frameHooks(), 0);
    EXPECT_EQ(l->frameHooks(), kHookLateUpdate);
    EXPECT_EQ(s->frameHooks(), kHookUpdate | kHookLateUpdate);
    EXPECT_EQ(w.list(World::kUpdateList).size(), updates + 1);
    EXPECT_EQ(w.list(World::kLateUpdateList).size(), lates + 2);
    EXPECT_EQ(w.list(World::kFixedUpdateList).size(), fixed);
    EXPECT_EQ(w.behaviours().size(), all + 3);
    EXPECT_EQ(Frame(), (Calls{"q.Start", "a.Update", "b.Update", "c.Update", "s.Update", "a.Late", "b.Late", "c.Late",
                            "l.Late", "s.Late"}));
    EXPECT_EQ(Frame(), (Calls{"a.Update", "b.Update", "c.Update", "s.Update", "a.Late", "b.Late", "c.Late", "l.Late",
                            "s.Late"}));
}

// Added, removed, enabled and disabled in the middle of a pass, the lists stay right for the rest of
// that pass and for the next frame, and the holes left by the destroyed are closed without losing
// anyone's place.
TEST_F(FramePassTest, ListsStayRightWhenBehavioursComeAndGoMidPass) {
    Step* d = nullptr;
    a->onUpdate = [&] {
        d = GameObject::Create("d")->AddComponent<Step>();  // waits for the next frame
        GameObject::DestroyImmediate(b->gameObject());      // leaves the pass at once
        c->set_enabled(false);
    };
    EXPECT_EQ(Frame(), (Calls{"a.Update", "a.Late"}));
    a->onUpdate = [&] {
        c->set_enabled(true);
        GameObject::Destroy(d);  // the component at once; its object stays
    };
    EXPECT_EQ(Frame(), (Calls{"a.Update", "c.Update", "a.Late", "c.Late"}));
    ASSERT_NE(d, nullptr);
    a->onUpdate = nullptr;
    // Many come and go; the survivors keep their order.
    std::vector<Step*> more;
    for (int i = 0; i < 6; ++i) more.push_back(GameObject::Create("m" + std::to_string(i))->AddComponent<Step>());
    Frames(1);
    GameObject::DestroyImmediate(more[0]->gameObject());
    GameObject::Destroy(more[2]->gameObject());
    GameObject::Destroy(more[5]);
    Frames(1);  // the end of this frame closes the holes
    EXPECT_EQ(Frame(), (Calls{"a.Update", "c.Update", "m1.Update", "m3.Update", "m4.Update", "a.Late", "c.Late",
                            "m1.Late", "m3.Late", "m4.Late"}));
    for (auto l : {World::kUpdateList, World::kLateUpdateList, World::kAllList})
        for (Behaviour* x : World::Get().list(l)) EXPECT_NE(x, nullptr);
}

// Whether an object is active in the hierarchy is kept, not walked; it must follow every change of
// an ancestor's flag and of the parent.
TEST_F(FramePassTest, ActiveInHierarchyFollowsAncestorsAndReparenting) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    GameObject* other = GameObject::Create("other");
    auto actual = [](GameObject* g) {
        for (Transform* t = g->transform(); t; t = t->parent())
            if (!t->gameObject()->activeSelf()) return false;
        return true;
    };
    std::vector<Behaviour*> on;
    for (GameObject* g : {root, mid, leaf, other}) on.push_back(g->AddComponent<Step>());
    auto check = [&] {
        for (GameObject* g : {root, mid, leaf, other}) EXPECT_EQ(g->activeInHierarchy(), actual(g)) << g->name();
        // The passes' own copy of the flag agrees.
        for (Behaviour* b : on) EXPECT_EQ(b->runs(), b->isActiveAndEnabled()) << b->name();
    };
    root->SetActive(false);
    check();
    mid->SetActive(false);
    root->SetActive(true);
    check();
    GameObject* born = GameObject::Create("born", mid->transform());  // made under an inactive parent
    EXPECT_FALSE(born->activeInHierarchy());
    leaf->transform()->SetParent(other->transform());
    check();
    other->SetActive(false);
    mid->transform()->SetParent(other->transform());
    mid->SetActive(true);
    check();
    other->SetActive(true);
    check();
    EXPECT_TRUE(born->activeInHierarchy());
    mid->transform()->SetParent(nullptr);
    check();
}

}  // namespace

namespace {

// Each pass reads a byte kept beside its list instead of asking the behaviour; the byte must equal
// the behaviour's own test after any change, made between frames or by a behaviour in a pass.
TEST_F(FramePassTest, EveryPassesRunByteMatchesItsBehaviourThroughRandomChanges) {
    std::mt19937 rng(11);
    std::vector<ObjectRef<GameObject>> objects{parent};
    std::vector<ObjectRef<Step>> steps{a, b, c};
    auto pick = [&](auto& v) { return v[rng() % v.size()].get(); };
    // Everything picked during a frame exists still: destruction waits for the frame's end.
    auto change = [&] {
        switch (rng() % 7) {
            case 0: pick(objects)->SetActive(rng() % 2 == 0); break;
            case 1: pick(steps)->set_enabled(rng() % 2 == 0); break;
            case 2: {
                GameObject* go = GameObject::Create("n", rng() % 2 ? pick(objects)->transform() : nullptr);
                objects.emplace_back(go);
                steps.emplace_back(go->AddComponent<Step>());
                break;
            }
            case 3: pick(steps)->transform()->SetParent(rng() % 3 ? pick(objects)->transform() : nullptr); break;
            case 4: GameObject::Destroy(pick(steps)); break;
            case 5: pick(steps)->gameObject()->SetActive(rng() % 2 == 0); break;
            default: GameObject::Destroy(pick(objects)); break;
        }
    };
    auto check = [&] {
        World& w = World::Get();
        for (auto l : {World::kFixedUpdateList, World::kUpdateList, World::kLateUpdateList, World::kOnGUIList}) {
            const auto& list = w.list(l);
            const auto& runs = w.runFlags(l);
            ASSERT_EQ(list.size(), runs.size());
            for (size_t i = 0; i < list.size(); ++i)
                ASSERT_EQ(runs[i] != 0, list[i] && list[i]->runs()) << "list " << l << " place " << i;
        }
    };
    int midPass = 0;
    for (int frame = 0; frame < 300; ++frame) {
        std::erase_if(steps, [](const ObjectRef<Step>& r) { return !r; });
        std::erase_if(objects, [](const ObjectRef<GameObject>& r) { return !r; });
        if (steps.size() < 2 || objects.size() < 2) {
            GameObject* go = GameObject::Create("again");
            objects.emplace_back(go);
            steps.emplace_back(go->AddComponent<Step>());
        }
        for (int k = 0; k < 3; ++k) change();
        ASSERT_NO_FATAL_FAILURE(check());
        midPass = 1;
        pick(steps)->onUpdate = [&] {
            if (midPass-- <= 0) return;
            change();
            check();
        };
        Frames(1);
        ASSERT_NO_FATAL_FAILURE(check());
    }
}

}  // namespace
