// The state digest: one value that moves with anything a replay must reproduce (the save as
// stored, and every character's id, look, place, facing and errand) and with nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "AvatarTestWorld.h"
#include "avatars/StateDigest.h"
#include "platform/Transform.h"

namespace {

class StateDigestTest : public avatar_test::AvatarWorld {};

// The digest is taken once as start, then each case in the table changes one thing, expects
// another digest, undoes it and expects start again.
TEST_F(StateDigestTest, EveryPartOfTheEndStateMovesTheDigest) {
    NPC* npc = Customer({1.0f, 0.0f, 2.0f});
    ASSERT_NE(npc, nullptr);
    SaveManager::Save("G.keep", "x");
    const std::string start = StateDigest();
    EXPECT_EQ(start.rfind("fnv1a64:", 0), 0u);
    // "fnv1a64:" is 8 characters and a 64-bit hash written in hex is 16, so the whole is 24 long.
    EXPECT_EQ(start.size(), 8u + 16u);
    EXPECT_EQ(StateDigest(), start) << "nothing changed, nothing moves";
    EXPECT_NE(StateDigestText().find("avatar " + std::to_string(npc->avatarID)), std::string::npos);

    const struct {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"a position by one float step",
         [&] { npc->transform()->set_position({std::nextafter(1.0f, 2.0f), 0.0f, 2.0f}); },
         [&] { npc->transform()->set_position({1.0f, 0.0f, 2.0f}); }},
        {"the facing", [&] { npc->transform()->set_rotation(engine::QuatFromEuler({0, 90, 0})); },
         [&] { npc->transform()->set_rotation(glm::quat(1, 0, 0, 0)); }},
        {"the look", [&] { npc->figureID = "other"; }, [&] { npc->figureID = "fig"; }},
        {"what it does", [&] { npc->actionState = AvatarActionState::inLine; },
         [&] { npc->actionState = AvatarActionState::idle; }},
        {"where it is going", [&] { npc->MoveTo(glm::vec3(5.0f, 0.0f, 5.0f)); },
         [&] {
             // The crossing is ended at once, without stepping the world, so the position stays as
             // it was; the action and the figure are then set back by hand, since the digest must
             // equal start again.
             npc->MoveToByAI(glm::vec3(0.0f));  // drops the points
             npc->AIReachedDestination();
             npc->actionState = AvatarActionState::idle;
             npc->FigureIdle();
         }},
        {"the save", [&] { SaveManager::Save("G.test", "1"); }, [&] { SaveManager::Remove("G.test"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_NE(StateDigest(), start);
        c.undo();
        // An ASSERT, because a leftover change would make the EXPECT_NE of every later case pass
        // for the wrong reason.
        ASSERT_EQ(StateDigest(), start) << "undone, the digest is the same again";
    }
    // Another character in the hospital is another state.
    const std::string one = StateDigest();
    // The new character stays, so this check comes last, after the cases that need start to hold.
    ASSERT_NE(Customer(), nullptr);
    EXPECT_NE(StateDigest(), one);
}

}  // namespace
