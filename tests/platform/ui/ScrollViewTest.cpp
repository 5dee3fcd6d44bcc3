// A scroll view's content follows the pointer, coasts, springs back at its ends; a clipping
// rectangle hides what lies outside it from both the drawing and the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

// A 300x100 view in the middle of a 1280x720 screen (x 490..790, y 310..410) over a row of ten
// 100-unit cells: cell k's centre starts at view x −150 + 50 + 100k, so cells 0..2 show.
class ScrollViewTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Screen::SetSize(1280, 720);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        Canvas* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
        canvas->uiScaleMode = ScaleMode::constantPixelSize;
        GameObject* viewGo = CreateUIObject("View", canvas->transform());
        view = RectTransform::Of(viewGo);
        view->set_sizeDelta({300.0f, 100.0f});
        viewGo->AddComponent<Image>()->set_color({0.2f, 0.2f, 0.2f, 1.0f});
        clip = viewGo->AddComponent<ClipRect>();
        scroll = viewGo->AddComponent<ScrollView>();
        scroll->vertical = false;
        GameObject* contentGo = CreateUIObject("Content", viewGo->transform());
        content = RectTransform::Of(contentGo);
        content->set_pivot({0.0f, 0.5f});
        content->set_sizeDelta({1000.0f, 100.0f});
        content->set_anchoredPosition({-150.0f, 0.0f});
        auto* grid = contentGo->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100.0f, 100.0f};
        grid->constraint = GridLayoutGroup::Constraint::fixedRowCount;
        grid->constraintCount = 1;
        for (int k = 0; k < 10; ++k) {
            GameObject* cell = CreateUIObject("Cell" + std::to_string(k), contentGo->transform());
            cell->AddComponent<Image>();
            cell->AddComponent<Button>();
        }
        scroll->set_content(content);
        Frames(1);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    void Pointer(glm::vec2 p, bool down = false, bool up = false) {
        PointerFrame(p, down, up);
    }
    // Presses at `from`, moves by `step` each frame for `frames` frames, and lets go there.
    void Drag(glm::vec2 from, glm::vec2 step, int frames) {
        Pointer(from, true);
        for (int i = 1; i <= frames; ++i) Pointer(from + step * static_cast<float>(i));
        Pointer(from + step * static_cast<float>(frames), false, true);
    }
    std::string Top(glm::vec2 p) {
        RaycastResult r = EventSystem::RaycastTop(p);
        return r.isValid() ? r.gameObject->name() : "none";
    }
    float X() { return content->anchoredPosition().x; }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ClipRect* clip = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, OnlyWhatShowsInsideTheClipTakesThePointer) {
    // Cell 3 lies just right of the view (x 790..890 on screen): its own rectangle is under those
    // points, but it is clipped away, so the pointer reaches nothing there.
    struct Case {
        glm::vec2 point;
        const char* expect;
    } cases[] = {
        {{540.0f, 360.0f}, "Cell0"}, {{740.0f, 360.0f}, "Cell2"}, {{789.0f, 360.0f}, "Cell2"},
        {{800.0f, 360.0f}, "none"},  {{880.0f, 360.0f}, "none"},  {{640.0f, 420.0f}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(Top(c.point), c.expect) << c.point.x << "," << c.point.y;
    // Without the clip the cell outside is hit again; scrolled left it comes into view.
    clip->set_enabled(false);
    EXPECT_EQ(Top({840.0f, 360.0f}), "Cell3");
    clip->set_enabled(true);
    content->set_anchoredPosition({-250.0f, 0.0f});
    EXPECT_EQ(Top({740.0f, 360.0f}), "Cell3");
    EXPECT_EQ(Top({540.0f, 360.0f}), "Cell1");
}

TEST_F(ScrollViewTest, TheDrawListsCarryTheClipAndLeaveOutWhatIsWhollyOutside) {
    std::vector<UICanvasDrawList> lists;
    CollectUIDrawLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    std::vector<std::string> drawn;
    for (const UIDrawItem& item : lists[0].items) {
        const std::string name = item.graphic->gameObject()->name();
        drawn.push_back(name);
        EXPECT_TRUE(item.clipped) << name;
        EXPECT_FLOAT_EQ(item.clipRect.x, 490.0f) << name;
        EXPECT_FLOAT_EQ(item.clipRect.width, 300.0f) << name;
        EXPECT_FLOAT_EQ(item.clipRect.height, 100.0f) << name;
    }
    // The view itself and the three cells in it; a cell touching only the edge is left out too.
    EXPECT_EQ(drawn, (std::vector<std::string>{"View", "Cell0", "Cell1", "Cell2"}));
    content->set_anchoredPosition({-200.0f, 0.0f});  // half of cell 0 and half of cell 3 show
    CollectUIDrawLists(lists);
    EXPECT_EQ(lists[0].items.size(), 5u);
    clip->gameObject()->SetActive(true);
    clip->set_enabled(false);
    CollectUIDrawLists(lists);
    EXPECT_EQ(lists[0].items.size(), 11u);
    for (const UIDrawItem& item : lists[0].items) EXPECT_FALSE(item.clipped);
}

TEST_F(ScrollViewTest, NestedClipsIntersect) {
    GameObject* inner = CreateUIObject("Inner", view->transform());
    RectTransform::Of(inner)->set_sizeDelta({100.0f, 300.0f});  // x 590..690, taller than the view
    inner->AddComponent<ClipRect>();
    inner->AddComponent<Image>();
    Rect r;
    ASSERT_TRUE(ClipRect::ClipFor(inner->transform(), nullptr, r));
    EXPECT_FLOAT_EQ(r.x, 590.0f);
    EXPECT_FLOAT_EQ(r.width, 100.0f);
    EXPECT_FLOAT_EQ(r.y, 310.0f);
    EXPECT_FLOAT_EQ(r.height, 100.0f);
    EXPECT_EQ(Top({640.0f, 450.0f}), "none");  // inside the inner clip, outside the outer one
    EXPECT_EQ(Top({640.0f, 400.0f}), "Inner");
}

TEST_F(ScrollViewTest, TheContentFollowsTheDragAlongItsAxisOnly) {
    // Past the threshold the content moves by exactly the pointer's way, the vertical part ignored.
    Pointer({700.0f, 360.0f}, true);
    Pointer({660.0f, 370.0f});
    Pointer({600.0f, 380.0f});
    EXPECT_TRUE(scroll->dragging());
    EXPECT_FLOAT_EQ(X(), -250.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    // Dragging the list cancels the press on the cell under the finger: no click on release.
    int clicks = 0;
    GameObject::Find("Cell2")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Pointer({600.0f, 380.0f}, false, true);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, ALetGoListCoastsAndSlowsByTheDecelerationRateEachSecond) {
    Drag({700.0f, 360.0f}, {-10.0f, 0.0f}, 12);  // 10 pixels a frame: 600 units a second
    const float v0 = scroll->velocity().x;
    EXPECT_LT(v0, -400.0f);
    EXPECT_GT(v0, -700.0f);
    const float at = X();
    Frames(60);
    EXPECT_NEAR(scroll->velocity().x, v0 * 0.135f, std::fabs(v0) * 0.01f);
    EXPECT_LT(X(), at - 100.0f);  // it went on moving the same way
    // Without inertia the content stays where it was let go.
    scroll->inertia = false;
    Drag({700.0f, 360.0f}, {-10.0f, 0.0f}, 6);
    const float still = X();
    Frames(30);
    EXPECT_FLOAT_EQ(X(), still);
}

TEST_F(ScrollViewTest, TheEndsResistADragAndSpringBackOrHoldFirmByMovementType) {
    // At the left end already (content x −150): a 150-pixel pull to the right shows less than that.
    Pointer({600.0f, 360.0f}, true);
    for (int i = 1; i <= 15; ++i) Pointer({600.0f + 10.0f * i, 360.0f});
    const float pulled = X() + 150.0f;
    EXPECT_GT(pulled, 10.0f);
    EXPECT_LT(pulled, 140.0f);
    Pointer({750.0f, 360.0f}, false, true);
    // Released, it settles back on the end within half a second and stays there.
    Frames(30);
    EXPECT_FLOAT_EQ(X(), -150.0f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
    // A fling off the right end comes back to it: the last cell's right edge on the view's.
    Drag({780.0f, 360.0f}, {-40.0f, 0.0f}, 8);
    Frames(180);
    EXPECT_FLOAT_EQ(X(), -850.0f);

    scroll->movementType = ScrollView::MovementType::clamped;
    Drag({780.0f, 360.0f}, {-40.0f, 0.0f}, 6);
    EXPECT_FLOAT_EQ(X(), -850.0f);
    Drag({500.0f, 360.0f}, {60.0f, 0.0f}, 12);
    Frames(60);
    EXPECT_FLOAT_EQ(X(), -150.0f);
}

TEST_F(ScrollViewTest, AGridThatKeepsItsChildrensPivotsPlacesTheSameCells) {
    auto* grid = content->GetComponent<GridLayoutGroup>();
    auto* cell = RectTransform::Of(GameObject::Find("Cell4"));
    const auto before = cell->GetWorldCorners();
    grid->keepChildPivots = true;
    cell->set_pivot({0.5f, 0.5f});
    grid->SetLayout();
    const auto after = cell->GetWorldCorners();
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(glm::length(after[k] - before[k]), 0.0f, 1e-3f) << k;
    // Scaled, it shrinks about its centre.
    cell->transform()->set_localScale({0.5f, 0.5f, 1.0f});
    const auto half = cell->GetWorldCorners();
    EXPECT_NEAR((half[0].x + half[2].x) * 0.5f, (before[0].x + before[2].x) * 0.5f, 1e-3f);
    EXPECT_NEAR(half[2].x - half[0].x, 50.0f, 1e-3f);
}

}  // namespace
