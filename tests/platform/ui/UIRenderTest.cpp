// The draw list a renderer reads: order, colours with groups applied, shapes and text in pixels.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

// Builds small canvases, collects their draw lists and checks the numbers a renderer would
// receive. Add hangs a sized element under a parent, and CollectUIDrawLists turns the resulting
// scene into lists of items per canvas. The first test covers order, left-out elements and
// multiplied alpha at 1280 by 720; the second covers shapes and text on a screen one and a half
// times as large.
class UIRenderTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        // The screen size is static and outlives a test, so the 1920 by 1080 set below would
        // otherwise shift pixel positions in whatever runs next.
        Screen::SetSize(1280, 720);
        EngineTest::TearDown();
    }
    template <typename G> G* Add(Transform* parent, const char* name, glm::vec2 size = {100, 100}) {
        GameObject* go = CreateUIObject(name, parent);
        RectTransform::Of(go)->set_sizeDelta(size);
        return go->AddComponent<G>();
    }
};

TEST_F(UIRenderTest, CanvasesInSortOrderAndGroupAlphaMultiplied) {
    // The canvas with the higher order is created first, so lists left in creation order would
    // fail the checks below.
    Canvas* top = CreateUIObject("Top")->AddComponent<Canvas>();
    top->sortingOrder = 3;
    Canvas* base = CreateUIObject("Base")->AddComponent<Canvas>();
    Image* panel = Add<Image>(base->transform(), "panel");
    panel->set_color({1, 0, 0, 0.8f});
    panel->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Image* child = Add<Image>(panel->transform(), "child");
    // Groups multiply down the tree: the child's alpha is 1 x 0.5 (panel's group) x 0.5 (its own)
    // = 0.25, while the panel gets 0.8 x 0.5 = 0.4.
    child->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Add<Image>(panel->transform(), "hidden")->gameObject()->SetActive(false);
    Add<Image>(base->transform(), "clear")->set_color({1, 1, 1, 0});
    Add<Image>(top->transform(), "onTop");

    std::vector<UICanvasDrawList> lists;
    CollectUIDrawLists(lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].canvas, base);
    EXPECT_EQ(lists[1].canvas, top);
    ASSERT_EQ(lists[0].items.size(), 2u);  // the inactive and the fully clear ones are left out
    EXPECT_EQ(lists[0].items[0].graphic, panel);
    EXPECT_FLOAT_EQ(lists[0].items[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(lists[0].items[1].color.a, 0.25f);
    EXPECT_EQ(lists[0].items[0].vertices[0].color.a, 102);  // 0.4 x 255
    const Rect r = lists[0].items[0].screenRect;
    // A 100 px wide panel centred on a 1280 px screen starts at 640 - 50 = 590.
    EXPECT_FLOAT_EQ(r.x, 590.0f);
    EXPECT_FLOAT_EQ(r.width, 100.0f);
}

TEST_F(UIRenderTest, ShapesAndTextScaleWithTheScreen) {
    // 1920 / 1280 = 1.5, the factor behind the sizes expected below: radius 10 becomes 15 and font
    // size 20 becomes 30.
    Screen::SetSize(1920, 1080);
    Canvas* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    Image* bar = Add<Image>(canvas->transform(), "bar", {200, 20});
    bar->set_type(Image::Type::filled);
    bar->set_fillAmount(0.25f);
    Image* round = Add<Image>(canvas->transform(), "round");
    round->set_cornerRadius(10);
    Text* label = Add<Text>(canvas->transform(), "label", {400, 50});
    label->set_fontSize(20);
    label->set_text("Cash <color=#FFFF00>100</color>");

    std::vector<UICanvasDrawList> lists;
    CollectUIDrawLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].items.size(), 3u);
    const UIDrawItem& b = lists[0].items[0];
    EXPECT_EQ(b.shape, UIShape::filled);
    EXPECT_FLOAT_EQ(b.fillAmount, 0.25f);
    ASSERT_EQ(b.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(b.vertices[2].position.x - b.vertices[0].position.x, 75.0f);  // a quarter of 300 px
    const UIDrawItem& rd = lists[0].items[1];
    EXPECT_EQ(rd.shape, UIShape::rounded);
    EXPECT_FLOAT_EQ(rd.cornerRadius, 15.0f);
    const UIDrawItem& t = lists[0].items[2];
    EXPECT_EQ(t.shape, UIShape::text);
    ASSERT_EQ(t.text.size(), 2u);
    // The colour tag splits the label in two and is itself dropped; the space before it stays with
    // the first piece.
    EXPECT_EQ(t.text[0].text, "Cash ");
    EXPECT_EQ(t.text[1].color, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(t.text[0].fontSize, 30);
    EXPECT_FLOAT_EQ(t.pixelScale, 1.5f);
}

}  // namespace
