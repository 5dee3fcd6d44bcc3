/*
 * Walks a controller across a small physics world and checks where its object ends up, whom its
 * body names as user, and what happens to the body when either side goes away. The fixture keeps
 * the world inside a component, so destroying that component's object ends the world too. Each
 * test starts with the walker at x = 0, facing a wall.
 */
#include "platform/CharacterController.h"

#include <cstdint>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Transform.h"

using engine::CharacterController;
using engine::GameObject;

namespace {

// A component standing for whatever owns the physics world.
struct WorldOwner : engine::Behaviour {
    engine::PhysicsWorld world;
};

class CharacterControllerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = GameObject::Create("Hospital")->AddComponent<WorldOwner>();
        walker = GameObject::Create("Walker");
        walker->transform()->set_position({0.0f, 0.5f, 0.0f});
        controller = walker->AddComponent<CharacterController>();
        controller->radius = 0.5f;
        controller->Attach(&owner->world, owner);
        // A wall whose face is at x = 3.
        const engine::BodyId wall = owner->world.AddBody(engine::BodyKind::solid, {4.0f, 0.0f}, 0.0f, 0);
        // The box reaches 1 either side of x = 4, which puts the near face at 4 - 1 = 3.
        owner->world.AddBox(wall, {0.0f, 0.0f}, {1.0f, 10.0f});
    }
    WorldOwner* owner = nullptr;
    GameObject* walker = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(CharacterControllerTest, MovesOnTheFloorPlaneStoppingAtSolidsWithItsObjectAsTheBodysUser) {
    // With radius 0.5 the walk stops at 3 - 0.5 = 2.5 in x, while z still gets its full 1. The 3
    // asked for in y is dropped, so the height compares exactly.
    const glm::vec3 moved = controller->Move({10.0f, 3.0f, 1.0f});
    EXPECT_NEAR(walker->transform()->position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(walker->transform()->position().z, 1.0f, 1e-3f);
    EXPECT_EQ(walker->transform()->position().y, 0.5f);
    EXPECT_NEAR(moved.x, 2.5f, 1e-3f);
    EXPECT_EQ(owner->world.User(controller->body()), reinterpret_cast<std::uintptr_t>(walker));

    // Placed by someone else: the next move starts from there.
    walker->transform()->set_position({-5.0f, 0.5f, 0.0f});
    // Expects -5 + 1 = -4; starting from the old stop at 2.5 would end by the wall.
    controller->Move({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(walker->transform()->position().x, -4.0f, 1e-3f);

    walker->SetActive(false);
    EXPECT_FALSE(owner->world.Enabled(controller->body()));
    walker->SetActive(true);
    EXPECT_TRUE(owner->world.Enabled(controller->body()));
    GameObject::DestroyImmediate(walker);
    EXPECT_EQ(owner->world.BodyCount(), 1u);  // only the wall
}

TEST_F(CharacterControllerTest, AWorldWhoseOwnerHasGoneIsNoLongerTouched) {
    controller->Move({1.0f, 0.0f, 0.0f});
    GameObject::DestroyImmediate(owner->gameObject());
    EXPECT_EQ(controller->world(), nullptr);
    controller->Move({10.0f, 0.0f, 0.0f});  // walks freely now
    // 1 + 10 = 11 lies well beyond the wall, so nothing stopped this walk.
    EXPECT_NEAR(walker->transform()->position().x, 11.0f, 1e-4f);
    GameObject::DestroyImmediate(walker);  // and going away does not reach into the freed world
}

}  // namespace
