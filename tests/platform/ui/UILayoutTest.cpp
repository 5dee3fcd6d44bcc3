// Rectangles placed by anchors and pivots on canvases that scale with the screen.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

// Builds small canvas trees, lays them out and compares the resulting screen rectangles with
// numbers worked out by hand. Rectangles are in pixels with the origin at the lower left and y
// going up, so a top-anchored element has a large y. Elements come from the two helpers and are
// placed under a canvas or another element. No frame is run here, so the layout is updated by an
// explicit call after the tree or the screen changes and before a rectangle is read. The screen
// size is shared by all tests.
class UILayoutTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        // A test may end at 1920x1080, and the size outlives its canvases, so it is put back for
        // whichever test runs next.
        Screen::SetSize(1280, 720);
        EngineTest::TearDown();
    }
    Canvas* MakeCanvas() {
        GameObject* go = CreateUIObject("Canvas");
        return go->AddComponent<Canvas>();
    }
    // The size is a delta on the span between the anchors: with equal anchors it is the size
    // itself, with separated ones it is added to the span, so a negative value gives margins.
    static RectTransform* Child(Transform* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos,
                                glm::vec2 size) {
        RectTransform* rt = RectTransform::Of(CreateUIObject("el", parent));
        rt->SetAnchors(aMin, aMax);
        rt->set_pivot(pivot);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }
    static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.x, x, 0.01f);
        EXPECT_NEAR(r.y, y, 0.01f);
        EXPECT_NEAR(r.width, w, 0.01f);
        EXPECT_NEAR(r.height, h, 0.01f);
    }
};

TEST_F(UILayoutTest, ReferenceResolutionScalesTheHud) {
    EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor({1280, 720}, {1280, 720}, 0.5f), 1.0f);
    EXPECT_NEAR(Canvas::ScaleFactorFor({1920, 1080}, {1280, 720}, 0.5f), 1.5f, 1e-5f);
    // Other aspect: width-match, height-match and the geometric blend between them.
    EXPECT_NEAR(Canvas::ScaleFactorFor({1280, 1024}, {1280, 720}, 0.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Canvas::ScaleFactorFor({1280, 1024}, {1280, 720}, 1.0f), 1024.0f / 720.0f, 1e-5f);
    // Width ratio 1 and height ratio 1.422 blend to their geometric mean, about 1.193; an
    // arithmetic mean would give 1.211 and fail.
    EXPECT_NEAR(Canvas::ScaleFactorFor({1280, 1024}, {1280, 720}, 0.5f), std::sqrt(1024.0f / 720.0f), 1e-5f);
}

// The same layout at both screen sizes: corners track the screen, sizes scale by 1.5.
TEST_F(UILayoutTest, AnchorsAndPivotsAtTwoScreenSizes) {
    struct Case {
        glm::vec2 aMin, aMax, pivot, pos, size;
        // For the bottom bar, 1280 - 40 = 1240 wide, centred, so x is 20; at 1920 all of it grows
        // by 1.5 to 1860 and 30.
        Rect at720, at1080;  // screen rects
    };
    const Case cases[] = {
        // Top-right corner badge, 200x80, 10 units in from the corner.
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 80}, {1070, 630, 200, 80}, {1605, 945, 300, 120}},
        // Centred panel.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}, {440, 210, 400, 300}, {660, 315, 600, 450}},
        // Bottom bar stretched across the width, 100 high, 20 units of margin each side.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 100}, {20, 0, 1240, 100}, {30, 0, 1860, 150}},
        // Lower-left pivot at an offset.
        {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {10, 20}, {50, 60, 10, 20}, {75, 90, 15, 30}},
    };
    for (const Case& c : cases) {
        // The previous case left the screen at 1920x1080.
        Screen::SetSize(1280, 720);
        Canvas* canvas = MakeCanvas();
        RectTransform* rt = Child(canvas->transform(), c.aMin, c.aMax, c.pivot, c.pos, c.size);
        canvas->UpdateLayout();
        ExpectRect(rt->GetScreenRect(nullptr), c.at720.x, c.at720.y, c.at720.width, c.at720.height);
        Screen::SetSize(1920, 1080);
        Canvas::ForceUpdateCanvases();
        ExpectRect(rt->GetScreenRect(nullptr), c.at1080.x, c.at1080.y, c.at1080.width, c.at1080.height);
        // The position stays in canvas units: the badge keeps -10 although its margin on screen is
        // now 15 pixels.
        EXPECT_NEAR(rt->anchoredPosition().x, c.pos.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.pos.y, 1e-3f);
        GameObject::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(UILayoutTest, NestedStretchFollowsParentResize) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = Child(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform* inner = Child(panel->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    RectTransform* corner = Child(panel->transform(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {30, 30});
    canvas->UpdateLayout();
    // The panel's lower left is (440, 260); a delta of -20 leaves 10 units on each side.
    ExpectRect(inner->GetScreenRect(nullptr), 450, 270, 380, 180);
    panel->set_sizeDelta({600, 400});
    canvas->UpdateLayout();
    ExpectRect(inner->GetScreenRect(nullptr), 350, 170, 580, 380);
    ExpectRect(corner->GetScreenRect(nullptr), 910, 160, 30, 30);
}

TEST_F(UILayoutTest, ScaleOfTheTransformScalesTheScreenRect) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Child(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    rt->transform()->set_localScale(glm::vec3(0.9f));
    canvas->UpdateLayout();
    // Scaling works about the centred pivot: 640 - 45 = 595 and 360 - 45 = 315.
    ExpectRect(rt->GetScreenRect(nullptr), 595, 315, 90, 90);
}

TEST_F(UILayoutTest, GridPlacesCellsInRowsFromTheUpperLeft) {
    Canvas* canvas = MakeCanvas();
    RectTransform* box = Child(canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 300});
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::fixedColumnCount;
    grid->constraintCount = 2;
    std::vector<RectTransform*> cells;
    // The cells get no size or position of their own; the grid supplies both.
    for (int i = 0; i < 3; ++i) cells.push_back(RectTransform::Of(CreateUIObject("cell", box->transform())));
    canvas->UpdateLayout();
    EXPECT_EQ(grid->GridSize(), glm::ivec2(2, 2));
    ExpectRect(cells[0]->GetScreenRect(nullptr), 0, 670, 100, 50);
    ExpectRect(cells[1]->GetScreenRect(nullptr), 110, 670, 100, 50);
    // The third cell wraps to a second row: 720 - 50 - 5 - 50 = 615.
    ExpectRect(cells[2]->GetScreenRect(nullptr), 0, 615, 100, 50);
}

}  // namespace
