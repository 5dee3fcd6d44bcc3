#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/Physics.h"

namespace {

using engine::BodyId;
using engine::BodyKind;
using engine::PhysicsWorld;
using engine::TriggerEvent;
using engine::TriggerEventType;

constexpr auto kEnter = TriggerEventType::enter;
constexpr auto kExit = TriggerEventType::exit;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    void TearDown() override { engine::Log::SetConsole(true); }

    BodyId Box(PhysicsWorld& w, BodyKind kind, glm::vec2 at, glm::vec2 half, std::uintptr_t user, float angle = 0) {
        BodyId id = w.AddBody(kind, at, angle, user);
        EXPECT_TRUE(w.AddBox(id, {0, 0}, half));
        return id;
    }
    BodyId Disc(PhysicsWorld& w, BodyKind kind, glm::vec2 at, float r, std::uintptr_t user) {
        BodyId id = w.AddBody(kind, at, 0, user);
        EXPECT_TRUE(w.AddCircle(id, {0, 0}, r));
        return id;
    }
};

struct Seen {
    int step;
    TriggerEventType type;
    bool operator==(const Seen&) const = default;
};

std::string Describe(const std::vector<Seen>& seen) {
    std::string s;
    for (const Seen& e : seen) s += std::to_string(e.step) + (e.type == kEnter ? "+ " : "- ");
    return s;
}

// A day of play makes bodies without end (every customer, every bill). The table that finds them
// by id keeps storage only where a body still is, and an id names its own body or nothing.
TEST_F(PhysicsTest, BodiesMadeAndRemovedAllDayKeepTheTableSmall) {
    PhysicsWorld w;
    std::vector<std::pair<BodyId, std::uintptr_t>> kept{{Box(w, BodyKind::solid, {0, 0}, {1, 1}, 7), 7}};
    std::vector<BodyId> gone;
    for (int i = 1; i <= 50000; ++i) {
        const BodyId id = Disc(w, BodyKind::triggerBody, {float(i % 10), 0}, 0.5f, 100);
        if (i % 10000 == 0) {
            kept.push_back({id, 100});
            continue;
        }
        ASSERT_TRUE(w.Remove(id));
        if (i % 997 == 0) gone.push_back(id);
    }
    EXPECT_LE(w.bodyPagesKept(), kept.size() + 1);
    for (auto [id, user] : kept) {
        EXPECT_TRUE(w.Exists(id)) << id;
        EXPECT_EQ(w.User(id), user) << id;
    }
    for (BodyId id : gone) EXPECT_FALSE(w.Exists(id)) << id;
    EXPECT_FALSE(w.Remove(gone.front())) << "a second remove finds nothing";
    // Ids are still new after all that: the next body is found, the old ones stay gone.
    const BodyId next = Disc(w, BodyKind::sensor, {0, 0}, 1, 9);
    EXPECT_GT(next, kept.back().first);
    EXPECT_EQ(w.User(next), 9u);
}

// A moving body steps through a sensor box spanning x in [-1, 1]; every change of overlap is
// reported once, however many of its shapes touch.
TEST_F(PhysicsTest, EnterAndExitOncePerOverlapChange) {
    struct Case {
        const char* name;
        bool twoShapes;
        std::vector<float> xs;  // position of the mover at each step
        std::vector<Seen> expected;
    };
    const Case cases[] = {
        {"pass through", false, {-3, -1, 0, 1, 3}, {{1, kEnter}, {4, kExit}}},
        {"stop inside", false, {-3, 0, 0, 0}, {{1, kEnter}}},
        {"touching the edge counts", false, {-3, -1.25f, -1.26f}, {{1, kEnter}, {2, kExit}}},
        {"in and out and in", false, {0, 3, 0.5f}, {{0, kEnter}, {1, kExit}, {2, kEnter}}},
        {"jump across between steps", false, {-3, 3}, {}},
        // circles at -0.5 and +0.5 of the body: one, then both, then one inside
        {"two shapes of one body", true, {-3, -1.6f, 0, 1.6f, 3}, {{1, kEnter}, {4, kExit}}},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyId sensor = Box(w, BodyKind::sensor, {0, 0}, {1, 1}, 7);
        BodyId mover = w.AddBody(BodyKind::triggerBody, {c.xs[0], 0}, 0, 9);
        if (c.twoShapes) {
            w.AddCircle(mover, {-0.5f, 0}, 0.25f);
            w.AddCircle(mover, {0.5f, 0}, 0.25f);
        } else {
            w.AddCircle(mover, {0, 0}, 0.25f);
        }
        std::vector<Seen> seen;
        for (int step = 0; step < static_cast<int>(c.xs.size()); ++step) {
            w.SetPosition(mover, {c.xs[step], 0});
            w.Step(0.02f);
            for (const TriggerEvent& e : w.Events()) {
                EXPECT_EQ(e.bodyA, mover) << c.name;
                EXPECT_EQ(e.bodyB, sensor) << c.name;
                EXPECT_EQ(e.userA, 9u) << c.name;
                EXPECT_EQ(e.userB, 7u) << c.name;
                seen.push_back({step, e.type});
            }
            // The standing overlap agrees with the events and with the geometry.
            bool inside = !w.Touching(sensor).empty();
            EXPECT_EQ(inside, w.Overlaps(mover, sensor)) << c.name << " step " << step;
            EXPECT_EQ(inside, w.Touching(mover) == std::vector<BodyId>{sensor}) << c.name;
        }
        EXPECT_EQ(seen, c.expected) << c.name << ": got " << Describe(seen);
    }
}

// Replacing a body's shapes (an owner whose rectangle changed size) keeps an overlap that the new
// shapes still make, ends one they no longer make at the next Step, and starts one they newly make.
TEST_F(PhysicsTest, ReplacedShapesKeepOrEndTheOverlapAtTheNextStep) {
    struct Case {
        const char* name;
        float newHalf;  // the mover's new half size; 0: no new shape at all
        bool removeAfter;
        std::vector<Seen> expected;  // from the step after the change
    };
    const Case cases[] = {
        {"grows, still touching", 1.5f, false, {}},
        {"shrinks away", 0.2f, false, {{0, kExit}}},
        {"no shape left", 0.0f, false, {{0, kExit}}},
        {"removed before the next step", 1.5f, true, {{0, kExit}}},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        Box(w, BodyKind::sensor, {0, 0}, {1, 1}, 7);
        BodyId mover = Box(w, BodyKind::triggerBody, {1.8f, 0}, {1, 1}, 9);
        w.Step(0.02f);
        ASSERT_EQ(w.Events().size(), 1u) << c.name;
        EXPECT_TRUE(w.ClearShapes(mover));
        if (c.newHalf > 0) {
            EXPECT_TRUE(w.AddBox(mover, {0, 0}, {c.newHalf, c.newHalf}));
        }
        if (c.removeAfter) w.Remove(mover);
        std::vector<Seen> seen;
        for (int step = 0; step < 3; ++step) {
            w.Step(0.02f);
            for (const TriggerEvent& e : w.Events()) {
                EXPECT_EQ(e.userA, 9u) << c.name;
                seen.push_back({step, e.type});
            }
        }
        EXPECT_EQ(seen, c.expected) << c.name << ": got " << Describe(seen);
    }
    // Far away, then reshaped into reach: an ordinary enter.
    PhysicsWorld w;
    Box(w, BodyKind::sensor, {0, 0}, {1, 1}, 7);
    BodyId mover = Box(w, BodyKind::triggerBody, {3, 0}, {0.5f, 0.5f}, 9);
    w.Step(0.02f);
    EXPECT_TRUE(w.Events().empty());
    w.ClearShapes(mover);
    w.AddBox(mover, {0, 0}, {2.5f, 0.5f});
    w.Step(0.02f);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].type, kEnter);
    // A character keeps its one circle.
    EXPECT_FALSE(w.ClearShapes(w.AddCharacter({9, 9}, 0.3f, 1)));
    EXPECT_FALSE(w.ClearShapes(12345));
}

// Taking a body away while it overlaps ends the overlap: the owner hears one exit at the next Step.
TEST_F(PhysicsTest, RemovingOrDisablingAnOverlappingBodyReportsTheExit) {
    enum class Action { removeMover, removeSensor, disableMover, disableSensor };
    struct Case {
        const char* name;
        Action action;
    };
    const Case cases[] = {
        {"remove mover", Action::removeMover},
        {"remove sensor", Action::removeSensor},
        {"disable mover", Action::disableMover},
        {"disable sensor", Action::disableSensor},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyId sensor = Box(w, BodyKind::sensor, {0, 0}, {1, 1}, 7);
        BodyId mover = w.AddBody(BodyKind::triggerBody, {0, 0}, 0, 9);
        w.AddCircle(mover, {-0.3f, 0}, 0.25f);  // two shapes inside: still one exit
        w.AddCircle(mover, {0.3f, 0}, 0.25f);
        BodyId other = Disc(w, BodyKind::triggerBody, {5, 0}, 0.25f, 11);
        w.Step(0.02f);
        ASSERT_EQ(w.Events().size(), 1u) << c.name;

        switch (c.action) {
            case Action::removeMover: EXPECT_TRUE(w.Remove(mover)); break;
            case Action::removeSensor: EXPECT_TRUE(w.Remove(sensor)); break;
            case Action::disableMover: EXPECT_TRUE(w.SetEnabled(mover, false)); break;
            case Action::disableSensor: EXPECT_TRUE(w.SetEnabled(sensor, false)); break;
        }
        // Another body enters in the same step: the exit caused before the step comes first.
        w.SetPosition(other, {0.5f, 0.5f});
        w.Step(0.02f);
        const auto& events = w.Events();
        ASSERT_EQ(events.size(), c.action == Action::removeSensor || c.action == Action::disableSensor ? 1u : 2u)
            << c.name;
        EXPECT_EQ(events[0].type, kExit) << c.name;
        EXPECT_EQ(events[0].bodyA, mover) << c.name;
        EXPECT_EQ(events[0].bodyB, sensor) << c.name;
        EXPECT_EQ(events[0].userA, 9u) << c.name;  // still known after removal
        EXPECT_EQ(events[0].userB, 7u) << c.name;
        if (events.size() == 2) {
            EXPECT_EQ(events[1].type, kEnter);
            EXPECT_EQ(events[1].bodyA, other);
        }
        w.Step(0.02f);
        EXPECT_TRUE(w.Events().empty()) << c.name;

        if (c.action == Action::disableMover || c.action == Action::disableSensor) {
            // Enabled again: the overlaps start again at the next Step (the other body's too
            // when the sensor comes back).
            w.SetEnabled(c.action == Action::disableMover ? mover : sensor, true);
            w.Step(0.02f);
            ASSERT_EQ(w.Events().size(), c.action == Action::disableSensor ? 2u : 1u) << c.name;
            int moverEnters = 0;
            for (const TriggerEvent& e : w.Events()) {
                EXPECT_EQ(e.type, kEnter) << c.name;
                moverEnters += e.bodyA == mover && e.bodyB == sensor;
            }
            EXPECT_EQ(moverEnters, 1) << c.name;
        }
    }
}

// Only a pair with a trigger body or a character on at least one side reports, and the filter
// can silence pairs.
TEST_F(PhysicsTest, WhichPairsReport) {
    struct Case {
        const char* name;
        BodyKind a;
        BodyKind b;
        bool reports;
        engine::TriggerFilter filterA = {};
        engine::TriggerFilter filterB = {};
    };
    const Case cases[] = {
        {"sensor and sensor", BodyKind::sensor, BodyKind::sensor, false},
        {"sensor and solid", BodyKind::sensor, BodyKind::solid, false},
        {"trigger body and solid", BodyKind::triggerBody, BodyKind::solid, false},
        {"character and solid", BodyKind::character, BodyKind::solid, false},
        {"sensor and trigger body", BodyKind::sensor, BodyKind::triggerBody, true},
        {"sensor and character", BodyKind::sensor, BodyKind::character, true},
        {"trigger body and trigger body", BodyKind::triggerBody, BodyKind::triggerBody, true},
        {"character and trigger body", BodyKind::character, BodyKind::triggerBody, true},
        {"layers that exclude each other", BodyKind::sensor, BodyKind::triggerBody, false, {0x1, 0xFFFF},
         {0x2, 0xFFFE}},
        {"layers that accept each other", BodyKind::sensor, BodyKind::triggerBody, true, {0x1, 0x2}, {0x2, 0x1}},
    };
    for (const Case& c : cases) {
        for (bool bMovesIn : {false, true}) {  // b placed at once, or b teleported in later
            PhysicsWorld w;
            auto make = [&](BodyKind kind, glm::vec2 at, std::uintptr_t user, engine::TriggerFilter f) {
                if (kind == BodyKind::character) return w.AddCharacter(at, 0.5f, user, f);
                BodyId id = w.AddBody(kind, at, 0, user, f);
                w.AddBox(id, {0, 0}, {0.5f, 0.5f});
                return id;
            };
            BodyId a = make(c.a, {0, 0}, 1, c.filterA);
            BodyId b = make(c.b, bMovesIn ? glm::vec2(10, 0) : glm::vec2(0.2f, 0), 2, c.filterB);
            w.Step(0.02f);
            if (bMovesIn) {
                EXPECT_TRUE(w.Events().empty()) << c.name;
                w.SetPosition(b, {0.2f, 0});
                w.Step(0.02f);
            }
            ASSERT_EQ(w.Events().size(), c.reports ? 1u : 0u) << c.name << (bMovesIn ? " (moved in)" : "");
            if (c.reports) {
                const TriggerEvent& e = w.Events()[0];
                EXPECT_EQ(e.type, kEnter);
                // The moving side comes first; between two movers, the older body.
                bool aFirst = c.a != BodyKind::sensor;
                EXPECT_EQ(e.bodyA, aFirst ? a : b) << c.name;
                EXPECT_EQ(e.userA, aFirst ? 1u : 2u) << c.name;
            }
        }
    }
}

// A moving sensor (teleported by its owner) finds a still trigger body, and a trigger body left
// standing in a sensor for a long time keeps its overlap (standing still ends nothing).
TEST_F(PhysicsTest, MovedSensorsAndIdleBodiesStayLive) {
    PhysicsWorld w;
    BodyId idle = Disc(w, BodyKind::triggerBody, {0, 0}, 0.25f, 1);
    BodyId sensor = Box(w, BodyKind::sensor, {5, 0}, {1, 1}, 2);
    for (int i = 0; i < 200; ++i) w.Step(0.02f);
    w.SetPosition(sensor, {0.5f, 0});
    w.Step(0.02f);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].type, kEnter);
    for (int i = 0; i < 200; ++i) {
        w.Step(0.02f);
        ASSERT_TRUE(w.Events().empty());
    }
    w.SetPosition(sensor, {5, 0});
    w.Step(0.02f);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].type, kExit);
    EXPECT_EQ(w.Events()[0].bodyA, idle);
}

// Pairs of which nothing changed since the last step are not tested again, so whatever changes one
// side of a pair (a move, a new shape, being switched on) must be seen by the very next step, on
// either side, while everything around it stands still for many steps.
TEST_F(PhysicsTest, AChangeAfterALongStillnessIsHeardOnTheNextStep) {
    enum class Change { moveMover, moveSensor, turnSensor, growSensor, growMover, enableMover, enableSensor,
                        samePlaceAgain, moveMoverAHair };
    struct Case {
        const char* name;
        Change change;
        std::vector<TriggerEventType> expected;  // on the step right after the change
    };
    const Case cases[] = {
        {"a mover steps in", Change::moveMover, {kEnter}},
        {"a sensor is carried onto the mover", Change::moveSensor, {kEnter}},
        {"a long thin sensor turns onto the mover", Change::turnSensor, {kEnter}},
        {"a sensor's new shape reaches the mover", Change::growSensor, {kEnter}},
        {"a mover's new shape reaches the sensor", Change::growMover, {kEnter}},
        {"a mover switched on inside", Change::enableMover, {kEnter}},
        {"a sensor switched on around the mover", Change::enableSensor, {kEnter}},
        {"placed again where it stands", Change::samePlaceAgain, {}},
        {"a hair across the sensor's edge", Change::moveMoverAHair, {kEnter}},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        // The sensor is a thin bar along x from 2 to 4; the mover a disc of radius 0.25 at the
        // origin, 1.75 from its end.
        BodyId sensor = Box(w, BodyKind::sensor, {3, 0}, {1, 0.1f}, 7);
        BodyId mover = Disc(w, BodyKind::triggerBody, {0, 0}, 0.25f, 9);
        if (c.change == Change::moveMoverAHair) w.SetPosition(mover, {1.75f - 0.001f, 0});
        if (c.change == Change::enableMover) w.SetEnabled(mover, false);
        if (c.change == Change::enableSensor) {
            w.SetEnabled(sensor, false);
            w.SetPosition(sensor, {0, 0});
        }
        for (int i = 0; i < 100; ++i) {
            w.Step(0.02f);
            ASSERT_TRUE(w.Events().empty()) << c.name;
        }
        switch (c.change) {
            case Change::moveMover: w.SetPosition(mover, {2.5f, 0}); break;
            case Change::moveSensor: w.SetPosition(sensor, {0.5f, 0}); break;
            case Change::turnSensor:  // to just above the mover, then a quarter turn on the spot
                w.SetTransform(sensor, {0, 1.2f}, 0.0f);
                w.Step(0.02f);
                ASSERT_TRUE(w.Events().empty()) << c.name;
                w.SetTransform(sensor, {0, 1.2f}, 1.5707963f);
                break;
            case Change::growSensor:
                w.ClearShapes(sensor);
                w.AddBox(sensor, {0, 0}, {3, 0.1f});
                break;
            case Change::growMover:
                w.ClearShapes(mover);
                w.AddCircle(mover, {0, 0}, 2.5f);
                break;
            case Change::enableMover:
                w.SetPosition(mover, {3, 0});
                w.SetEnabled(mover, true);
                break;
            case Change::enableSensor: w.SetEnabled(sensor, true); break;
            case Change::samePlaceAgain:
                w.SetPosition(mover, {0, 0});
                w.SetTransform(sensor, {3, 0}, 0.0f);
                break;
            case Change::moveMoverAHair: w.SetPosition(mover, {1.75f + 0.001f, 0}); break;
        }
        w.Step(0.02f);
        std::vector<TriggerEventType> got;
        for (const TriggerEvent& e : w.Events()) {
            EXPECT_EQ(e.bodyA, mover) << c.name;
            EXPECT_EQ(e.bodyB, sensor) << c.name;
            got.push_back(e.type);
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(w.Touching(mover).size(), c.expected.size()) << c.name;
        // And it stays as it is now until something changes again.
        for (int i = 0; i < 10; ++i) {
            w.Step(0.02f);
            EXPECT_TRUE(w.Events().empty()) << c.name;
        }
    }
}

// Many bodies, most of them standing still at any step, some moving, teleported, turned, reshaped,
// switched off and on, removed and made again: after every step the reported overlaps are exactly
// the pairs whose shapes overlap now, and the events are exactly the difference from the step
// before. The overlap test asks the geometry directly, not the step's bookkeeping.
TEST_F(PhysicsTest, EventsFollowTheGeometryWhileMostBodiesStandStill) {
    struct Item {
        BodyId id = 0;
        BodyKind kind = BodyKind::sensor;
        engine::TriggerFilter filter;
        std::uintptr_t user = 0;
        glm::vec2 at{0.0f};
    };
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1u << 24);  // [0, 1)
    };
    auto within = [&](float lo, float hi) { return lo + (hi - lo) * next(); };

    PhysicsWorld w;
    std::vector<Item> items;
    std::uintptr_t nextUser = 1;
    const engine::TriggerFilter layers[] = {{0x1, 0xFFFF}, {0x2, 0x1}, {0x4, 0xFFFB}};
    auto make = [&](BodyKind kind) {
        Item it;
        it.kind = kind;
        it.filter = layers[int(next() * 3) % 3];
        it.user = nextUser++;
        it.at = {within(-10, 10), within(-10, 10)};
        if (kind == BodyKind::character) {
            it.id = w.AddCharacter(it.at, within(0.2f, 0.6f), it.user, it.filter);
        } else {
            it.id = w.AddBody(kind, it.at, within(-3, 3), it.user, it.filter);
            if (next() < 0.5f) w.AddBox(it.id, {within(-0.5f, 0.5f), 0}, {within(0.2f, 2), within(0.1f, 1)}, within(-1, 1));
            else w.AddCircle(it.id, {0, within(-0.5f, 0.5f)}, within(0.2f, 1.5f));
            if (kind == BodyKind::sensor && next() < 0.3f) w.AddCircle(it.id, {within(-2, 2), 0}, within(0.2f, 1));
        }
        items.push_back(it);
    };
    for (int i = 0; i < 14; ++i) make(BodyKind::sensor);
    for (int i = 0; i < 10; ++i) make(BodyKind::triggerBody);
    for (int i = 0; i < 5; ++i) make(BodyKind::character);
    for (int i = 0; i < 3; ++i) make(BodyKind::solid);

    auto reports = [](const Item& a, const Item& b) {
        const bool aMoves = a.kind == BodyKind::triggerBody || a.kind == BodyKind::character;
        const bool bMoves = b.kind == BodyKind::triggerBody || b.kind == BodyKind::character;
        if (a.kind == BodyKind::solid || b.kind == BodyKind::solid || !(aMoves || bMoves)) return false;
        return (a.filter.layer & b.filter.mask) != 0 && (b.filter.layer & a.filter.mask) != 0;
    };
    auto key = [](BodyId a, BodyId b) { return std::pair<BodyId, BodyId>(std::min(a, b), std::max(a, b)); };
    std::set<std::pair<BodyId, BodyId>> before;
    int enters = 0, exits = 0;
    for (int step = 0; step < 1500; ++step) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            const float roll = next();
            const bool moves = it.kind == BodyKind::triggerBody || it.kind == BodyKind::character;
            if (moves && roll < 0.15f) {  // a walk
                const glm::vec2 d{within(-0.3f, 0.3f), within(-0.3f, 0.3f)};
                if (it.kind == BodyKind::character) it.at = w.MoveCharacter(it.id, d);
                else w.SetPosition(it.id, it.at = glm::clamp(it.at + d, glm::vec2(-11), glm::vec2(11)));
            } else if (roll < 0.17f) {  // a teleport, turned as well
                it.at = {within(-10, 10), within(-10, 10)};
                w.SetTransform(it.id, it.at, it.kind == BodyKind::character ? 0.0f : within(-3, 3));
            } else if (roll < 0.19f) {  // placed again where it is
                w.SetPosition(it.id, w.Position(it.id));
            } else if (roll < 0.195f && it.kind != BodyKind::character) {  // new shapes
                w.ClearShapes(it.id);
                if (next() < 0.8f) w.AddBox(it.id, {0, 0}, {within(0.2f, 2.5f), within(0.1f, 1.5f)});
            } else if (roll < 0.205f) {
                w.SetEnabled(it.id, !w.Enabled(it.id));
            } else if (roll < 0.208f) {  // gone, and another of its kind made
                w.Remove(it.id);
                const BodyKind kind = it.kind;
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                make(kind);
                --i;
            }
        }
        w.Step(0.02f);

        std::set<std::pair<BodyId, BodyId>> now;
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j)
                if (reports(items[i], items[j]) && w.Overlaps(items[i].id, items[j].id))
                    now.insert(key(items[i].id, items[j].id));
        std::set<std::pair<BodyId, BodyId>> entered, exited;
        for (const TriggerEvent& e : w.Events()) {
            auto& into = e.type == kEnter ? entered : exited;
            ASSERT_TRUE(into.insert(key(e.bodyA, e.bodyB)).second) << "step " << step << ": reported twice";
        }
        std::set<std::pair<BodyId, BodyId>> wantEntered, wantExited;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(wantEntered, wantEntered.end()));
        std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                            std::inserter(wantExited, wantExited.end()));
        ASSERT_EQ(entered, wantEntered) << "step " << step;
        ASSERT_EQ(exited, wantExited) << "step " << step;
        for (const Item& it : items) {
            std::vector<BodyId> want;
            for (const auto& [a, b] : now)
                if (a == it.id || b == it.id) want.push_back(a == it.id ? b : a);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(w.Touching(it.id), want) << "step " << step << " body " << it.id;
        }
        enters += static_cast<int>(entered.size());
        exits += static_cast<int>(exited.size());
        before = std::move(now);
    }
    // The walk met plenty of overlaps both ways (a sanity check on the fixture, not a count to hit).
    EXPECT_GT(enters, 100);
    EXPECT_GT(exits, 100);
}

// Sliding: a diagonal move into a wall keeps the part along the wall, at both world scales.
TEST_F(PhysicsTest, CharacterSlidesAlongAWall) {
    for (float s : {1.0f, 100.0f}) {  // hospital metres, dentist canvas units
        PhysicsWorld w(s);
        Box(w, BodyKind::solid, {1.1f * s, 0}, {0.1f * s, 10 * s}, 1);  // wall face at x = 1
        BodyId ch = w.AddCharacter({0, 0}, 0.5f * s, 2);
        glm::vec2 p = w.MoveCharacter(ch, {1 * s, 1 * s});
        EXPECT_NEAR(p.x, 0.5f * s, 1e-4f * s) << s;
        EXPECT_NEAR(p.y, 1.0f * s, 1e-4f * s) << s;
        EXPECT_EQ(w.Position(ch), p);
        // Walking on into the wall at 5 units/s for a second: along the wall at full vertical speed.
        for (int i = 0; i < 60; ++i) p = w.MoveCharacter(ch, glm::vec2(5, 5) * (s / 60));
        EXPECT_NEAR(p.x, 0.5f * s, 1e-4f * s) << s;
        EXPECT_NEAR(p.y, 6.0f * s, 1e-3f * s) << s;
        // Stepping back from the wall is free, and so is walking along it.
        p = w.MoveCharacter(ch, {-1 * s, 0});
        EXPECT_NEAR(p.x, -0.5f * s, 1e-4f * s) << s;
        p = w.MoveCharacter(ch, {1 * s, 0});
        p = w.MoveCharacter(ch, {0, -2 * s});
        EXPECT_NEAR(p.x, 0.5f * s, 1e-4f * s) << s;
        EXPECT_NEAR(p.y, 4.0f * s, 1e-3f * s) << s;
    }
}

TEST_F(PhysicsTest, CharacterSlidesAlongARotatedWallAndAroundACorner) {
    PhysicsWorld w;
    const float kPi = 3.14159265f;
    Box(w, BodyKind::solid, {2, 0}, {0.1f, 10}, 1, kPi / 4);  // a wall across the path at 45 degrees
    BodyId ch = w.AddCharacter({0, 0}, 0.5f, 2);
    glm::vec2 p{};
    for (int i = 0; i < 30; ++i) p = w.MoveCharacter(ch, {0.1f, 0});
    const glm::vec2 u{std::sqrt(0.5f), std::sqrt(0.5f)};  // the wall's thickness axis
    EXPECT_NEAR(glm::dot(p - glm::vec2(2, 0), u), -0.6f, 1e-4f);  // resting on its face
    EXPECT_LT(p.y, -0.5f);                                          // and slid down along it
    // Running along +x past a box whose corner sticks 0.1 into the path: the circle rounds the
    // corner and carries on at the same height once past.
    PhysicsWorld w2;
    Box(w2, BodyKind::solid, {2, 1.3f}, {0.5f, 0.5f}, 1);  // bottom face at y = 0.8
    BodyId c2 = w2.AddCharacter({0, -0.1f}, 1.0f, 2);        // reaches up to y = 0.9
    for (int i = 0; i < 100; ++i) p = w2.MoveCharacter(c2, {0.05f, 0});
    EXPECT_GT(p.x, 4.5f);
    EXPECT_LT(p.y, -0.2f + 1e-4f);  // it passed under the face, a radius below it
    EXPECT_GT(p.y, -0.25f);
}

// An inside corner stops the character for good, from any direction into it.
TEST_F(PhysicsTest, CharacterIsStoppedByACorner) {
    const glm::vec2 moves[] = {{1, 1}, {0.2f, 1}, {1, 0.2f}, {3, 3}};
    for (glm::vec2 m : moves) {
        PhysicsWorld w;
        Box(w, BodyKind::solid, {1.5f, 0}, {0.5f, 5}, 1);  // face at x = 1
        Box(w, BodyKind::solid, {0, 1.5f}, {5, 0.5f}, 2);  // face at y = 1
        BodyId ch = w.AddCharacter({-2, -2}, 0.5f, 3);
        glm::vec2 p{};
        for (int i = 0; i < 100; ++i) p = w.MoveCharacter(ch, m * 0.5f);
        EXPECT_NEAR(p.x, 0.5f, 1e-4f) << m.x << "," << m.y;
        EXPECT_NEAR(p.y, 0.5f, 1e-4f) << m.x << "," << m.y;
    }
}

// The move is swept: a thin wall stops the walk at any speed, from a frame's step to a long hitch.
TEST_F(PhysicsTest, CharacterDoesNotTunnelThroughAThinWall) {
    const float steps[] = {5.0f / 60, 5.0f * 0.1f, 50.0f, 10000.0f};
    for (float step : steps) {
        for (bool solidCircle : {false, true}) {
            PhysicsWorld w;
            if (solidCircle)
                Disc(w, BodyKind::solid, {1.01f, 0}, 0.01f, 1);  // a thin post, hit dead centre
            else
                Box(w, BodyKind::solid, {1.01f, 0}, {0.01f, 3}, 1);
            BodyId ch = w.AddCharacter({0, 0}, 0.3f, 2);
            glm::vec2 p{};
            for (int i = 0; i < 30; ++i) p = w.MoveCharacter(ch, {step, 0});
            EXPECT_NEAR(p.x, 0.7f, 1e-4f) << step;
            EXPECT_NEAR(p.y, 0.0f, 1e-4f) << step;
        }
    }
}

TEST_F(PhysicsTest, CharacterStartingInsideASolidIsPushedOutAndDisabledOnesStayPut) {
    PhysicsWorld w;
    BodyId wall = Box(w, BodyKind::solid, {0, 0}, {1, 1}, 1);
    BodyId ch = w.AddCharacter({0.8f, 0.1f}, 0.25f, 2);
    glm::vec2 p = w.MoveCharacter(ch, {0, 0});
    EXPECT_NEAR(p.x, 1.25f, 1e-4f);
    EXPECT_NEAR(p.y, 0.1f, 1e-4f);
    // A disabled solid blocks nothing; a disabled character does not move.
    w.SetEnabled(wall, false);
    p = w.MoveCharacter(ch, {-3, 0});
    EXPECT_NEAR(p.x, -1.75f, 1e-4f);
    w.SetEnabled(ch, false);
    EXPECT_EQ(w.MoveCharacter(ch, {5, 0}), p);
    // Characters pass through each other and through sensors.
    PhysicsWorld w2;
    w2.AddCharacter({1, 0}, 0.5f, 1);
    Box(w2, BodyKind::sensor, {2, 0}, {0.1f, 3}, 2);
    BodyId walker = w2.AddCharacter({0, 0}, 0.5f, 3);
    EXPECT_NEAR(w2.MoveCharacter(walker, {4, 0}).x, 4.0f, 1e-5f);
}

TEST_F(PhysicsTest, PointAndPairQueries) {
    PhysicsWorld w(100.0f);  // canvas units
    const float kPi = 3.14159265f;
    BodyId wall = Box(w, BodyKind::solid, {0, 0}, {100, 50}, 10);
    BodyId target = Disc(w, BodyKind::sensor, {100, 0}, 30, 20);
    BodyId diamond = Box(w, BodyKind::sensor, {400, 0}, {50, 50}, 30, kPi / 4);
    BodyId off = Disc(w, BodyKind::sensor, {0, 0}, 10, 40);
    w.SetEnabled(off, false);
    BodyId tool = Disc(w, BodyKind::triggerBody, {-500, 0}, 10, 50);

    struct Case {
        glm::vec2 point;
        std::vector<std::uintptr_t> users;
    };
    const Case cases[] = {
        {{0, 0}, {10}},            // the disabled disc is not found
        {{100, 0}, {10, 20}},      // on the wall's edge and in the target
        {{100, 50.5f}, {}},        // just off both
        {{129, 0}, {20}},
        {{400 + 70, 0}, {30}},     // a box turned 45 degrees reaches 70.7 along its diagonal
        {{400 + 45, 45}, {}},      // but not into the unrotated corner
        {{-500, 0}, {50}},
    };
    for (const Case& c : cases) EXPECT_EQ(w.OverlapPoint(c.point), c.users) << c.point.x << "," << c.point.y;

    // Overlaps reads current positions, with no Step in between, and any kinds.
    EXPECT_TRUE(w.Overlaps(wall, target));
    EXPECT_FALSE(w.Overlaps(tool, target));
    w.SetPosition(tool, {100, 35});
    EXPECT_TRUE(w.Overlaps(tool, target));
    EXPECT_TRUE(w.Overlaps(target, tool));
    EXPECT_FALSE(w.Overlaps(off, wall));   // disabled
    EXPECT_FALSE(w.Overlaps(wall, wall));  // itself
    EXPECT_FALSE(w.Overlaps(wall, 999));   // unknown
    EXPECT_FALSE(w.Overlaps(diamond, target));
}

TEST_F(PhysicsTest, BadInputIsRefusedAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsWorld w;
    BodyId id = w.AddBody(BodyKind::sensor, {0, 0}, 0, 1);
    EXPECT_FALSE(w.AddBox(id, {0, 0}, {0, 1}));
    EXPECT_FALSE(w.AddBox(id, {0, 0}, {-1, 1}));
    EXPECT_FALSE(w.AddBox(id, {nan, 0}, {1, 1}));
    EXPECT_FALSE(w.AddCircle(id, {0, 0}, 0));
    EXPECT_FALSE(w.AddCircle(id, {0, 0}, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(w.AddBox(999, {0, 0}, {1, 1}));
    EXPECT_TRUE(w.OverlapPoint({0, 0}).empty());  // no shape was added

    EXPECT_EQ(w.AddBody(BodyKind::solid, {nan, 0}, 0, 1), 0u);
    EXPECT_EQ(w.AddCharacter({0, 0}, 0, 1), 0u);
    EXPECT_EQ(w.AddBody(BodyKind::character, {0, 0}, 0, 1), 0u);  // it would have no circle
    EXPECT_EQ(w.BodyCount(), 1u);

    BodyId ch = w.AddCharacter({1, 2}, 0.5f, 2);
    EXPECT_FALSE(w.AddBox(ch, {0, 0}, {1, 1}));  // a character keeps its one circle
    EXPECT_EQ(w.MoveCharacter(ch, {nan, 1}), glm::vec2(1, 2));
    EXPECT_FALSE(w.SetPosition(ch, {nan, 0}));
    EXPECT_EQ(w.Position(ch), glm::vec2(1, 2));
    EXPECT_EQ(w.MoveCharacter(id, {1, 1}), glm::vec2(0, 0));  // not a character: stays
    EXPECT_FALSE(w.Remove(999));
    EXPECT_FALSE(w.SetEnabled(999, false));

    PhysicsWorld fallback(0.0f);
    EXPECT_EQ(fallback.unitsPerMetre(), 1.0f);
}

TEST_F(PhysicsTest, ClearForgetsEverythingSilently) {
    PhysicsWorld w;
    BodyId sensor = Box(w, BodyKind::sensor, {0, 0}, {1, 1}, 1);
    Disc(w, BodyKind::triggerBody, {0, 0}, 0.5f, 2);
    w.Step(0.02f);
    ASSERT_EQ(w.Events().size(), 1u);
    w.Clear();
    EXPECT_EQ(w.BodyCount(), 0u);
    EXPECT_TRUE(w.Events().empty());
    EXPECT_FALSE(w.Exists(sensor));
    w.Step(0.02f);
    EXPECT_TRUE(w.Events().empty());
    // Ids are not handed out again, so a stale id never names a new body.
    EXPECT_NE(w.AddBody(BodyKind::sensor, {0, 0}, 0, 3), sensor);
}

}  // namespace
