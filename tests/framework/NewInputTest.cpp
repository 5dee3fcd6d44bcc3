// First-touch queries: only a touch screen's first finger counts.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "framework/NewInput.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

class NewInputTest : public testing_support::EngineTest {
protected:
    // The input state is static, so touches set by one test would otherwise still be there for the
    // next.
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(NewInputTest, FirstFingerPhasesAndNothingWithoutATouchScreen) {
    auto& s = Input::Mutable();
    s.mouse = {5, 5};
    // Button 0 is both held and pressed here, yet the queries must report nothing while
    // touchSupported is false.
    s.held[0] = s.down[0] = true;  // a mouse is not a touch screen
    EXPECT_EQ(NewInput::mousePosition(), glm::vec2(0));
    EXPECT_FALSE(NewInput::leftMouseButtonDown() || NewInput::leftMouseButtonHode());
    s.touchSupported = true;
    // The second finger is there to mislead: its phase is Ended, so counting it would make
    // leftMouseButtonUp true below.
    s.touches = {Touch{0, {100, 200}, {0, 0}, TouchPhase::Began}, Touch{1, {9, 9}, {0, 0}, TouchPhase::Ended}};
    EXPECT_EQ(NewInput::mousePosition(), glm::vec2(100, 200));
    EXPECT_TRUE(NewInput::leftMouseButtonDown());
    EXPECT_TRUE(NewInput::leftMouseButtonHode());
    EXPECT_FALSE(NewInput::leftMouseButtonUp());
    // Lifting the finger turns "up" on and "held" off at once, as a touch in its Ended phase no
    // longer counts as held.
    s.touches[0].phase = TouchPhase::Ended;
    EXPECT_TRUE(NewInput::leftMouseButtonUp());
    EXPECT_FALSE(NewInput::leftMouseButtonHode());
}

TEST_F(NewInputTest, PointerOverUiNeedsAnEventSystem) {
    Canvas* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    CreateUIObject("Box", canvas->transform())->AddComponent<Image>();
    auto& s = Input::Mutable();
    s.touchSupported = true;
    s.touches = {Touch{0, {640, 360}, {0, 0}, TouchPhase::Stationary}};
    // The touch already lies on the box, but without an EventSystem the query finds nothing. The
    // same touch counts once one is created below.
    EXPECT_FALSE(NewInput::IsOnPointerUI());
    EXPECT_TRUE(NewInput::GetOnPointerUI().empty());
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    EXPECT_TRUE(NewInput::IsOnPointerUI());
    ASSERT_EQ(NewInput::GetOnPointerUI().size(), 1u);
    // Moves the touch off the box, so the result depends on the position and not just on there
    // being an image.
    s.touches[0].position = {10, 10};
    EXPECT_FALSE(NewInput::IsOnPointerUI());
}

}  // namespace
