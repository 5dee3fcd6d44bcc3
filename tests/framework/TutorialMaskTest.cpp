// The tutorial mask: its frame around the hole, and which touches it lets through.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "framework/TutorialMask.h"
#include "platform/Camera.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

// Builds a canvas with a 200 by 100 target and a mask stretched over everything. The mask is
// created after the target, so it lies above it and is hit first wherever it does not let the
// touch through.
class TutorialMaskTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
        GameObject* btn = CreateUIObject("Target", canvas->transform());
        target = RectTransform::Of(btn);
        target->set_sizeDelta({200, 100});
        target->set_anchoredPosition({100, 50});  // x 640..840, y 360..460 on screen
        btn->AddComponent<Image>();
        GameObject* m = CreateUIObject("Mask", canvas->transform());
        RectTransform::Of(m)->Stretch();
        mask = m->AddComponent<TutorialMask>();
        mask->set_color({0, 0, 0, 0.5f});
        // Rectangles are laid out here, before a test measures the target or casts a touch.
        canvas->UpdateLayout();
    }
    // Names the topmost control hit at a screen point in pixels, or "none" when nothing is hit.
    std::string Top(glm::vec2 p) {
        RaycastResult r = EventSystem::RaycastTop(p);
        return r.isValid() ? r.gameObject->name() : "none";
    }
    Canvas* canvas = nullptr;
    RectTransform* target = nullptr;
    TutorialMask* mask = nullptr;
};

// The pointer's hit may be reused while no filter could be asked: a mask that takes no touches and
// holds nothing cannot be.
TEST_F(TutorialMaskTest, ItCanBeAskedOnlyWhenItTakesTouchesOrHoldsSomething) {
    EXPECT_TRUE(mask->mayBeAsked());
    mask->set_raycastTarget(false);
    EXPECT_FALSE(mask->mayBeAsked());
    // A child may take touches of its own, so the mask must be asked again even though it takes
    // none itself.
    GameObject* child = CreateUIObject("Child", mask->transform());
    EXPECT_TRUE(mask->mayBeAsked());
    child->transform()->SetParent(nullptr);
    EXPECT_FALSE(mask->mayBeAsked());
    mask->set_raycastTarget(true);
    // Being inactive outweighs the raycast flag that was just switched on.
    mask->gameObject()->SetActive(false);
    EXPECT_FALSE(mask->mayBeAsked());
}

TEST_F(TutorialMaskTest, WithoutATargetItIsAFullOverlayThatTakesEveryTouch) {
    const VertexHelper& vh = mask->mesh();
    // Four corners make one plain quad; a hole needs eight.
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(Top({740, 400}), "Mask");
    EXPECT_EQ(Top({10, 10}), "Mask");
}

TEST_F(TutorialMaskTest, RectangleTargetCutsAHoleThatLetsTouchesThrough) {
    mask->SetTarget(target);
    // The hole is kept in the mask's own space, whose origin is the screen centre. Screen corners
    // (640, 360) and (840, 460) become (0, 0) and (200, 100).
    EXPECT_EQ(mask->targetMin(), glm::vec3(0, 0, 0));
    EXPECT_EQ(mask->targetMax(), glm::vec3(200, 100, 0));
    const VertexHelper& vh = mask->mesh();
    ASSERT_EQ(vh.currentVertCount(), 8);
    // The outer corners come first, clockwise from the top left, then the hole's corners in the
    // same order. Corner i of the mask thus pairs with i + 4 of the hole.
    const glm::vec3 expected[8] = {{-640, 360, 0}, {640, 360, 0}, {640, -360, 0}, {-640, -360, 0},
                                   {0, 100, 0},    {200, 100, 0}, {200, 0, 0},    {0, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(vh.vertices()[static_cast<size_t>(i)].position, expected[i]) << i;
        EXPECT_EQ(vh.vertices()[static_cast<size_t>(i)].color, Color32(0, 0, 0, 128)) << i;  // 127.5 -> even
    }
    // Two triangles for each side of the frame. The top side uses 4-0-1 and 4-1-5; no triangle
    // spans 4-5-6-7, which leaves the hole open.
    const std::vector<int> tris{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4};
    EXPECT_EQ(vh.indices(), tris);

    EXPECT_EQ(Top({740, 410}), "Target");  // inside the hole: the control below is reached
    EXPECT_EQ(Top({600, 410}), "Mask");
    EXPECT_EQ(Top({740, 470}), "Mask");

    // The renderer gets the frame as a mesh in screen pixels.
    std::vector<UICanvasDrawList> lists;
    CollectUIDrawLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].items.size(), 2u);
    // The target's image is drawn first, so the mask is item 1. Its vertex 4, at (0, 100) locally,
    // lands at (640, 460) once the centre is added.
    const UIDrawItem& item = lists[0].items[1];
    EXPECT_EQ(item.shape, UIShape::mesh);
    ASSERT_EQ(item.vertices.size(), 8u);
    EXPECT_EQ(glm::vec2(item.vertices[4].position), glm::vec2(640, 460));
}

TEST_F(TutorialMaskTest, SameTargetAgainDoesNotRebuildAndTheHoleDoesNotFollow) {
    mask->SetTarget(target);
    mask->mesh();
    // Read after mesh(), so the rebuild caused by the first SetTarget is already counted.
    const int builds = mask->meshBuildCount();
    mask->SetTarget(target);
    mask->mesh();
    EXPECT_EQ(mask->meshBuildCount(), builds);
    // The hole is measured when the target is set. Moving the target later changes neither the
    // mesh nor the bounds.
    target->set_anchoredPosition({-300, 0});
    Frames(1);
    mask->mesh();
    EXPECT_EQ(mask->meshBuildCount(), builds);
    EXPECT_EQ(mask->targetMax(), glm::vec3(200, 100, 0));
}

TEST_F(TutorialMaskTest, TargetCoveringTheWholeMaskPassesEveryTouch) {
    // This object lies above the mask but has no graphic, so it can't catch the touches itself.
    GameObject* full = CreateUIObject("Full", canvas->transform());
    RectTransform::Of(full)->Stretch();
    canvas->UpdateLayout();
    mask->SetTarget(RectTransform::Of(full));
    const VertexHelper& vh = mask->mesh();
    ASSERT_EQ(vh.currentVertCount(), 8);
    // Outer and hole corners coincide, so the frame has no width left.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vh.vertices()[static_cast<size_t>(i)].position.x, vh.vertices()[static_cast<size_t>(i + 4)].position.x);
    EXPECT_EQ(Top({740, 410}), "Target");
    EXPECT_EQ(Top({10, 10}), "none");
}

TEST_F(TutorialMaskTest, SpriteTargetDrawsAHoleButStillCatchesTouches) {
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject* s = GameObject::Create("Sprite");
    s->transform()->set_position({0, 0, 10});
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->size = {2, 2};
    mask->SetTarget(sprite);
    // At 10 units the view's half height is 10 * tan(20°), about 3.64 units, shown on 360 pixels:
    // about 98.9 pixels per unit. The sprite reaches one unit to each side of the centre, so its
    // bounds are about -98.9 and 98.9.
    const float px = 360.0f / (10.0f * std::tan(glm::radians(20.0f)));  // pixels per unit at 10 units
    EXPECT_NEAR(mask->targetMin().x, -px, 0.05f);
    EXPECT_NEAR(mask->targetMin().y, -px, 0.05f);
    EXPECT_NEAR(mask->targetMax().x, px, 0.05f);
    EXPECT_EQ(mask->mesh().currentVertCount(), 8);
    // The point is inside the drawn hole, yet the mask takes the touch: a sprite target does not
    // open the filter.
    EXPECT_EQ(Top({640, 360}), "Mask");
    // A rectangle target afterwards replaces the sprite and opens the filter.
    mask->SetTarget(target);
    EXPECT_EQ(Top({740, 410}), "Target");
}

}  // namespace
