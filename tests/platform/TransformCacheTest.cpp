// A transform keeps its world matrix, rotation and version between calls. These tests shake a
// small tree with every kind of change and check, after each one, that every transform answers
// exactly what multiplying up its parent chain from scratch gives (bit for bit: replays and the
// state digest depend on it).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "EngineFixture.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

glm::mat4 LocalMatrix(const Transform* t) {
    return glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
           glm::scale(glm::mat4(1.0f), t->localScale());
}
glm::mat4 ChainMatrix(const Transform* t) {
    return t->parent() ? ChainMatrix(t->parent()) * LocalMatrix(t) : LocalMatrix(t);
}
glm::quat ChainRotation(const Transform* t) {
    return t->parent() ? ChainRotation(t->parent()) * t->localRotation() : t->localRotation();
}

class TransformCache : public testing_support::EngineTest {
protected:
    std::vector<GameObject*> objects;
    std::vector<std::uint64_t> ids;  // the objects' ids, to skip the destroyed ones

    // A root with three levels below it, so changes high up must reach far down.
    void BuildTree() {
        objects.push_back(GameObject::Create("root"));
        for (int i = 1; i < 24; ++i)
            objects.push_back(GameObject::Create("n" + std::to_string(i), objects[(i - 1) / 3]->transform()));
        for (GameObject* go : objects) ids.push_back(go->instanceId());
    }

    // Asks every transform in a given order (a deep one first, then its ancestors, or the other
    // way) so that caches are filled in every order a game fills them.
    void ExpectAllExact(bool leavesFirst, const char* step) {
        std::vector<size_t> order(objects.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = leavesFirst ? order.size() - 1 - i : i;
        for (size_t i : order) {
            if (!IsAlive(ids[i])) continue;
            const GameObject* go = objects[i];
            const Transform* t = go->transform();
            ASSERT_EQ(t->localToWorldMatrix(), ChainMatrix(t)) << step << " " << go->name();
            ASSERT_EQ(t->rotation(), ChainRotation(t)) << step << " " << go->name();
            const glm::vec3 position = t->parent()
                                           ? glm::vec3(ChainMatrix(t->parent()) * glm::vec4(t->localPosition(), 1.0f))
                                           : t->localPosition();
            ASSERT_EQ(t->position(), position) << step << " " << go->name();
            ASSERT_EQ(t->worldToLocalMatrix(), glm::inverse(ChainMatrix(t))) << step << " " << go->name();
        }
    }

    // One change of any kind to one transform of the tree.
    void ChangeAtRandom(std::mt19937& rng) {
        std::uniform_real_distribution<float> f(-5.0f, 5.0f);
        auto pick = [&] { return objects[rng() % objects.size()]->transform(); };
        Transform* t = pick();
        switch (rng() % 9) {
            case 0: t->set_localPosition({f(rng), f(rng), f(rng)}); break;
            case 1: t->set_localEulerAngles({f(rng) * 30, f(rng) * 30, f(rng) * 30}); break;
            case 2: t->set_localScale({1 + f(rng) * 0.1f, 1 + f(rng) * 0.1f, 1 + f(rng) * 0.1f}); break;
            case 3: {
                // Under a parent that moved since its inverse was last asked for, a stale inverse
                // would store a local position that puts the child somewhere else.
                const glm::vec3 p{f(rng), f(rng), f(rng)};
                t->set_position(p);
                const glm::vec3 local =
                    t->parent() ? glm::vec3(glm::inverse(ChainMatrix(t->parent())) * glm::vec4(p, 1.0f)) : p;
                ASSERT_EQ(t->localPosition(), local) << "set_position under a moved parent";
                break;
            }
            case 4: t->set_rotation(QuatFromEuler({0, f(rng) * 30, 0})); break;
            case 5: t->SetParent(pick(), rng() % 2 == 0); break;  // cycles are refused
            case 6: t->SetParent(nullptr, rng() % 2 == 0); break;
            case 7: t->gameObject()->SetActive(!t->gameObject()->activeSelf()); break;
            case 8: t->LookAt({f(rng), f(rng), f(rng)}); break;
        }
    }
};

TEST_F(TransformCache, EveryKindOfChangeReachesTheWholeSubtree) {
    BuildTree();
    std::mt19937 rng(3);
    for (int step = 0; step < 400; ++step) {
        ChangeAtRandom(rng);
        ExpectAllExact(step % 2 == 0, "after a change");
    }
}

TEST_F(TransformCache, VersionMovesWhenTheTransformOrAnyAncestorChanges) {
    BuildTree();
    Transform* leaf = objects.back()->transform();
    Transform* mid = leaf->parent();
    Transform* root = objects.front()->transform();
    Transform* other = objects[1]->transform();
    ASSERT_NE(mid, root);
    std::uint64_t v = leaf->version();
    const struct {
        const char* what;
        std::function<void()> change;
        bool moves;
    } cases[] = {
        {"nothing", [] {}, false},
        {"its own position", [&] { leaf->set_localPosition({1, 2, 3}); }, true},
        {"the same position again", [&] { leaf->set_localPosition({1, 2, 3}); }, false},
        {"x to 0", [&] { leaf->set_localPosition({0.0f, 2, 3}); }, true},
        {"x to -0, equal but not the same", [&] { leaf->set_localPosition({-0.0f, 2, 3}); }, true},
        {"the parent's rotation", [&] { mid->set_localEulerAngles({0, 40, 0}); }, true},
        {"the root's scale", [&] { root->set_localScale({2, 2, 2}); }, true},
        {"a cousin's position", [&] { other->set_localPosition({4, 0, 0}); }, false},
        {"a new parent", [&] { leaf->SetParent(other); }, true},
        {"the new parent's position", [&] { other->set_localPosition({5, 0, 0}); }, true},
        {"the old parent's position", [&] { mid->set_localPosition({9, 0, 0}); }, false},
        {"the root again", [&] { root->set_localPosition({0, 1, 0}); }, true},
    };
    for (const auto& c : cases) {
        c.change();
        const std::uint64_t now = leaf->version();
        EXPECT_EQ(now != v, c.moves) << c.what;
        v = now;
        ExpectAllExact(false, c.what);
    }
    EXPECT_TRUE(std::signbit(leaf->localPosition().x)) << "the -0 was stored";
}

// A cache keyed on a version answers from what it saw under that version, so a version must never
// come back with the world placement different. A sum of counts along the chain did: a child under
// a parent changed ten times, moved under one changed nine times, counts one more itself and sums
// to what it had, though it now stands somewhere else.
TEST_F(TransformCache, AMoveUnderAParentChangedOnceLessStillMovesTheVersion) {
    GameObject* busy = GameObject::Create("busy");
    GameObject* quiet = GameObject::Create("quiet");
    for (int i = 1; i <= 10; ++i) busy->transform()->set_localPosition({float(i), 0, 0});
    for (int i = 1; i <= 9; ++i) quiet->transform()->set_localPosition({0, 0, float(-i)});
    Transform* child = GameObject::Create("child", busy->transform())->transform();
    const std::uint64_t before = child->version();
    const glm::vec3 where = child->position();
    child->SetParent(quiet->transform(), false);
    ASSERT_NE(child->position(), where);
    EXPECT_NE(child->version(), before);
}

TEST_F(TransformCache, AVersionSeenAgainMeansTheSameWorldPlacement) {
    BuildTree();
    std::vector<std::unordered_map<std::uint64_t, glm::mat4>> seen(objects.size());
    std::mt19937 rng(11);
    for (int step = 0; step < 600; ++step) {
        ChangeAtRandom(rng);
        for (size_t i = 0; i < objects.size(); ++i) {
            const Transform* t = objects[i]->transform();
            const auto [it, fresh] = seen[i].try_emplace(t->version(), t->localToWorldMatrix());
            ASSERT_TRUE(fresh || it->second == t->localToWorldMatrix())
                << "step " << step << " " << objects[i]->name() << " version " << t->version();
        }
    }
}

TEST_F(TransformCache, ADestroyedParentLeavesTheRestExact) {
    BuildTree();
    objects[0]->transform()->set_position({1, 2, 3});
    ExpectAllExact(true, "before");
    GameObject::Destroy(objects[2]);
    Frames(1);
    objects[0]->transform()->set_localEulerAngles({0, 30, 0});
    ExpectAllExact(false, "after the subtree went");
}

// A world rotation asked for again is not worked out again while nothing it depends on changed.
// After every set, the local rotation must be exactly what a transform that never saw the earlier
// sets would store: inverse of the parent chain's rotation times the asked one, normalised.
TEST_F(TransformCache, ARotationAskedAgainIsWorkedOutAfreshWheneverItsParentsOrItselfChanged) {
    GameObject* top = GameObject::Create("top");
    GameObject* twinA = GameObject::Create("twinA", top->transform());
    GameObject* twinB = GameObject::Create("twinB", top->transform());
    GameObject* bar = GameObject::Create("bar", twinA->transform());
    // Twins with the same history, so their caches have been worked out the same number of times.
    for (GameObject* twin : {twinA, twinB}) {
        twin->transform()->set_localEulerAngles({0, 30, 0});
        (void)twin->transform()->rotation();
    }
    Transform* t = bar->transform();
    const glm::quat asked = QuatFromEuler({10, 200, 0});
    auto expectFresh = [&](const char* what) {
        const glm::quat want = glm::normalize(t->parent() ? glm::inverse(ChainRotation(t->parent())) * asked : asked);
        const glm::quat got = t->localRotation();
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << what;
        ExpectAllExact(false, what);
    };
    objects = {top, twinA, twinB, bar};
    for (GameObject* go : objects) ids.push_back(go->instanceId());
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the first time", [] {}},
        {"nothing changed", [] {}},
        {"the parent turned", [&] { twinA->transform()->set_localEulerAngles({0, 75, 0}); }},
        {"the parent turned back", [&] { twinA->transform()->set_localEulerAngles({0, 30, 0}); }},
        {"the top turned", [&] { top->transform()->set_localEulerAngles({5, 0, 0}); }},
        {"the parent moved", [&] { twinA->transform()->set_localPosition({1, 0, 0}); }},
        {"its own rotation set", [&] { t->set_localRotation(glm::quat(1, 0, 0, 0)); }},
        {"its own rotation set to what it was", [&] { t->set_localRotation(t->localRotation()); }},
        {"its own position set", [&] { t->set_localPosition({0, 2, 0}); }},
        {"under the twin, world placement kept", [&] { t->SetParent(twinB->transform(), true); }},
        {"back under the first twin, local kept", [&] { t->SetParent(twinA->transform(), false); }},
        {"the twin turned like the first", [&] { twinB->transform()->set_localEulerAngles({0, 75, 0}); }},
        {"under the twin, local kept", [&] { t->SetParent(twinB->transform(), false); }},
        {"at the root", [&] { t->SetParent(nullptr, false); }},
        {"at the root, asked again", [] {}},
        {"the old parent turned", [&] { twinA->transform()->set_localEulerAngles({0, 10, 0}); }},
        {"under the top", [&] { t->SetParent(top->transform(), true); }},
    };
    for (const auto& c : cases) {
        c.change();
        t->set_rotation(asked);
        expectFresh(c.what);
        EXPECT_LT(Angle(t->rotation(), asked), 1e-3f) << c.what;
    }
}

// Half turns multiply without rounding, so the world rotation a move between parents keeps is the
// very one asked before: the move must still work out the local rotation under the new parent,
// though that parent's cache has been worked out as often as the old one's.
TEST_F(TransformCache, AMoveBetweenParentsWorksTheKeptRotationOutUnderTheNewOne) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->set_localRotation(glm::quat(0, 0, 1, 0));  // half a turn about y
    b->transform()->set_localRotation(glm::quat(0, 0, 0, 1));  // half a turn about z
    (void)a->transform()->rotation();
    (void)b->transform()->rotation();
    GameObject* bar = GameObject::Create("bar", a->transform());
    Transform* t = bar->transform();
    const glm::quat asked(0, 1, 0, 0);
    t->set_rotation(asked);
    ASSERT_EQ(t->rotation(), asked) << "the half turns should multiply exactly";
    t->SetParent(b->transform(), true);
    EXPECT_EQ(t->localRotation(), glm::normalize(glm::inverse(b->transform()->rotation()) * asked));
    EXPECT_LT(Angle(t->rotation(), asked), 1e-5f);
    t->set_rotation(asked);
    EXPECT_LT(Angle(t->rotation(), asked), 1e-5f);
}

// The facing memo gives what LookRotation gives, to the bit, whether its last answer is reused
// (a straight walk) or not (a turn, a stop, a direction it cannot face).
TEST(LookRotationMemoTest, AlwaysGivesExactlyWhatLookRotationGives) {
    LookRotationMemo memo;
    auto expectSame = [&](const glm::vec3& forward, const char* what, int i) {
        const glm::quat want = LookRotation(forward);
        const glm::quat got = memo(forward);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << what << " " << i << ": (" << forward.x << ", " << forward.y << ", " << forward.z << ")";
    };
    const struct {
        const char* what;
        glm::vec3 forward;
    } cases[] = {
        {"north", {0, 0, 1}},
        {"north again", {0, 0, 1}},
        {"north, longer", {0, 0, 7}},
        {"south", {0, 0, -1}},
        {"east with a -0", {1, 0, -0.0f}},
        {"west with a -0", {-1, -0.0f, 0}},
        {"too short to face", {1e-7f, 0, 0}},
        {"nothing", {0, 0, 0}},
        {"straight up", {0, 3, 0}},
        {"straight down", {0, -1, 0}},
        {"up and ahead", {0, 1, 1}},
        {"a slant", {0.3f, 0, -0.7f}},
        {"the slant again", {0.3f, 0, -0.7f}},
    };
    for (const auto& c : cases) expectSame(c.forward, c.what, 0);

    // A walk as the characters walk: steps of one length along one way, then a turn.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> f(-1.0f, 1.0f);
    glm::vec3 at(12.5f, 0.0f, -40.25f);
    for (int leg = 0; leg < 200; ++leg) {
        glm::vec3 way(f(rng), 0.0f, f(rng));
        if (leg % 17 == 0) way.x = 0.0f;  // along an axis
        const float step = 0.02f + 0.05f * (f(rng) + 1.0f);
        for (int i = 0; i < 60; ++i) {
            const glm::vec3 next = at + way * step;
            const glm::vec3 moved = next - at;
            expectSame({moved.x, 0.0f, moved.z}, "walk", leg * 60 + i);
            if (testing::Test::HasFatalFailure()) return;
            at = next;
        }
    }
}

}  // namespace
