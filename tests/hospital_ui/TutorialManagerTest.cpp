// The tutorial's display on the HUD alone: the hand over the step's target, clamped to the screen;
// the mask darkening all but a lit rectangle round the target; what each step shows, and that a
// recorded step shows nothing.
#include <optional>
#include <vector>

#include "EngineFixture.h"
#include "support/HudTestScene.h"
#include "data/SaveManager.h"
#include "framework/TutorialMask.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/TutorialManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRender.h"

namespace {

using engine::GameObject;

TEST(TutorialHand, StaysInItsBoxAndWholeOnTheScreen) {
    const glm::vec2 half{640.0f, 360.0f};  // the 1280x720 canvas
    // The hand is drawn up from its fingertip: above it there must be room for the whole hand.
    const float top = 360.0f - TutorialManager::kHandSize.y - TutorialManager::kHandBob;
    const float bottom = -(360.0f - TutorialManager::kHandMargin);
    const struct {
        glm::vec2 local;
        glm::vec2 half;
        glm::vec2 hand;
    } cases[] = {
        {{100, -50}, half, {100, -50}},              // on the screen: where the target is
        {{5000, 0}, half, {500, 0}},                 // far right: the authored box
        {{-5000, 0}, half, {-500, 0}},
        {{0, 5000}, half, {0, top}},                 // far up: the screen's edge, the hand whole
        {{0, -5000}, half, {0, bottom}},
        {{5000, 5000}, {960.0f, 900.0f}, {500, 640}},  // a tall screen: the authored box again
        {{-5000, 5000}, {30.0f, 30.0f}, {0, 30.0f - 164.0f}},  // smaller than the hand: at least defined
    };
    for (const auto& c : cases) {
        const glm::vec2 at = TutorialManager::HandPosition(c.local, c.half);
        EXPECT_FLOAT_EQ(at.x, c.hand.x) << c.local.x << "," << c.local.y;
        EXPECT_FLOAT_EQ(at.y, c.hand.y) << c.local.x << "," << c.local.y;
    }
}

class TutorialManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        SaveManager::ResetForTests();
        GameEventManager::ResetForTests();
        RoomManager::ResetForTests();
        testing_support::LoadHudScene(hud, cash, exp);
        Frames(3);
        tutorial = TutorialManager::GetInstance();
        ASSERT_NE(tutorial, nullptr);
        // The camera looks straight down on the origin from 10 m up.
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        camera->transform()->set_position({0.0f, 10.0f, 0.0f});
        camera->transform()->set_localEulerAngles({90.0f, 0.0f, 0.0f});
        target = GameObject::Create("Counter");
    }
    void TearDown() override {
        HudReadout::SetSource({});
        GameEventManager::ResetForTests();
        SaveManager::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    const engine::UIDrawItem* MaskItem() {
        engine::CollectUIDrawLists(lists);
        for (const auto& list : lists)
            for (const auto& item : list.items)
                if (dynamic_cast<const TutorialMask*>(item.graphic)) return &item;
        return nullptr;
    }

    HudObjects hud;
    std::optional<int> cash{0}, exp{0};
    TutorialManager* tutorial = nullptr;
    GameObject* target = nullptr;
    std::vector<engine::UICanvasDrawList> lists;
};

TEST_F(TutorialManagerTest, StepOnePointsAtItsTargetAndTheMaskLightsOnlyAroundIt) {
    EXPECT_FALSE(tutorial->shown());
    EXPECT_EQ(MaskItem(), nullptr) << "no mask before a step";

    target->transform()->set_position({-3.0f, 0.0f, 1.0f});  // left of the middle, a little up
    tutorial->TutorialStep(target->transform(), 1);
    Frames(1);
    EXPECT_EQ(tutorial->step(), 1);
    EXPECT_TRUE(tutorial->shown());
    EXPECT_EQ(tutorial->m_Tip->text(), TutorialManager::kStep1Tip);
    EXPECT_EQ(tutorial->m_Arrow->transform()->position(), target->transform()->position());

    // The target on the screen, and the hand's fingertip over it (within its bob).
    const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(target->transform()->position());
    ASSERT_LT(screen.x, 640.0f);
    ASSERT_GT(screen.y, 360.0f);
    const engine::Rect hand = tutorial->m_Hand->GetScreenRect(nullptr);
    EXPECT_NEAR(hand.x + hand.width * 0.5f, screen.x, 1.0f);
    EXPECT_NEAR(hand.y, screen.y, TutorialManager::kHandBob + 1.0f);

    // The mask: a frame of eight triangles in its dark colour round a hole centred on the target.
    const engine::UIDrawItem* mask = MaskItem();
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->vertices.size(), 8u);
    ASSERT_EQ(mask->indices.size(), 24u);
    const glm::vec2 lo(mask->vertices[7].position), hi(mask->vertices[5].position);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, screen.x, 1.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, screen.y, 1.0f);
    EXPECT_NEAR(hi.x - lo.x, TutorialManager::kHoleSize.x, 1.0f);
    EXPECT_NEAR(hi.y - lo.y, TutorialManager::kHoleSize.y, 1.0f);
    EXPECT_EQ(glm::vec2(mask->vertices[3].position), glm::vec2(0.0f)) << "the frame's outer corner: the screen's";
    EXPECT_EQ(glm::vec2(mask->vertices[1].position), glm::vec2(1280.0f, 720.0f));
    EXPECT_EQ(mask->vertices[0].color.a, 128);
    EXPECT_EQ(mask->vertices[0].color.r, 0);

    // It only darkens: a press anywhere still reaches what lies below (the stick).
    EXPECT_FALSE(tutorial->m_Mask->raycastTarget());

    // The target moves on the screen (the camera glides): the hole goes with it.
    engine::Camera::main()->transform()->set_position({-3.0f, 10.0f, 1.0f});
    Frames(1);
    mask = MaskItem();
    ASSERT_NE(mask, nullptr);
    EXPECT_NEAR((mask->vertices[7].position.x + mask->vertices[5].position.x) * 0.5f, 640.0f, 1.0f);
    EXPECT_NEAR((mask->vertices[7].position.y + mask->vertices[5].position.y) * 0.5f, 360.0f, 1.0f);

    tutorial->Hide();
    Frames(1);
    EXPECT_FALSE(tutorial->shown());
    EXPECT_EQ(tutorial->m_Tip->text(), "");
    EXPECT_EQ(MaskItem(), nullptr);
    EXPECT_EQ(tutorial->m_Hand->transform()->localScale(), glm::vec3(0.0f));
}

TEST_F(TutorialManagerTest, ARecordedStepShowsNothingAndTheLastStepCompletesTheEventOnce) {
    SaveManager::Save("G.Tutorial.1", "1");
    tutorial->TutorialStep(target->transform(), 1);
    Frames(1);
    EXPECT_EQ(tutorial->step(), 0);
    EXPECT_FALSE(tutorial->shown());

    // Step 2 points at its own target, whatever is passed, and is recorded at once by its caller.
    tutorial->TutorialStep(nullptr, 2);
    tutorial->TutorialSetCameraFollowTarget(target->transform(), 2);
    EXPECT_EQ(tutorial->cameraFollowTarget(), target->transform());
    tutorial->TutorialStepDone(2);
    Frames(1);
    EXPECT_EQ(tutorial->m_Tip->text(), TutorialManager::kStep2Tip);
    EXPECT_EQ(tutorial->handTarget(), tutorial->m_Step2_Target->transform());
    EXPECT_TRUE(tutorial->shown());
    EXPECT_EQ(SaveManager::Load("G.Tutorial.2"), "1");
    // Asked again for a step recorded already: no camera.
    tutorial->TutorialSetCameraFollowTarget(target->transform(), 2);
    Frames(1);

    // Step 3 lets the camera go and keeps the hand where it was.
    tutorial->TutorialStep(nullptr, 3);
    EXPECT_EQ(tutorial->step(), 3);
    EXPECT_EQ(tutorial->cameraFollowTarget(), nullptr);
    EXPECT_EQ(tutorial->m_Tip->text(), TutorialManager::kStep2Tip);
    EXPECT_FALSE(GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent));
    tutorial->TutorialStepDone(3);
    EXPECT_TRUE(GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent));
    EXPECT_EQ(GameEventManager::GetInstance()->completeEvents().size(), 1u);
    tutorial->TutorialStepDone(3);
    EXPECT_EQ(GameEventManager::GetInstance()->completeEvents().size(), 1u);
    EXPECT_TRUE(Tutorial::IsFinished());
}

}  // namespace
