// The slider: its value stays in range, and the rectangles it drives (and so what is drawn) follow it.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

class SliderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720);
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    }
    // The drawn item of the image on `go`, or none.
    static const UIDrawItem* ItemOf(const std::vector<UICanvasDrawList>& lists, const GameObject* go) {
        for (const auto& l : lists)
            for (const auto& item : l.items)
                if (item.graphic && item.graphic->gameObject() == go) return &item;
        return nullptr;
    }
    Canvas* canvas = nullptr;
};

TEST_F(SliderTest, ValueIsClampedToItsRangeOnEveryWrite) {
    auto* s = CreateUIObject("S", canvas->transform())->AddComponent<Slider>();
    struct Case {
        float min, max, write, value, normalized;
    } cases[] = {
        {0, 1, 0.25f, 0.25f, 0.25f}, {0, 1, -3, 0, 0},        {0, 1, 7, 1, 1},
        {10, 20, 15, 15, 0.5f},      {10, 20, 0, 10, 0},      {5, 5, 9, 5, 0},  // an empty range holds the minimum
        {2, 1, 1.5f, 2, 0},                                                    // so does an inverted one
    };
    for (const Case& c : cases) {
        s->set_minValue(c.min);
        s->set_maxValue(c.max);
        s->set_value(c.write);
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.min << ".." << c.max << " <- " << c.write;
        EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized) << c.min << ".." << c.max << " <- " << c.write;
    }
    // Narrowing the range pulls the value in.
    s->set_minValue(0);
    s->set_maxValue(100);
    s->set_value(80);
    s->set_maxValue(50);
    EXPECT_FLOAT_EQ(s->value(), 50);
    s->set_normalizedValue(0.5f);
    EXPECT_FLOAT_EQ(s->value(), 25);
}

TEST_F(SliderTest, FillAndHandleFollowTheValueInTheDrawLists) {
    SliderLook look;
    look.size = {400, 20};
    look.padding = 0;
    look.cornerRadius = 0;
    look.handle = true;
    Slider* s = CreateSlider("Bar", canvas->transform(), look);
    GameObject* fill = s->fillRect()->gameObject();
    GameObject* handle = s->handleRect()->gameObject();
    std::vector<UICanvasDrawList> lists;
    // The bar spans x 440..840 on the 1280-wide screen.
    for (float v : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(v);
        s->set_value(v);
        CollectUIDrawLists(lists);
        const UIDrawItem* f = ItemOf(lists, fill);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->screenRect.x, 440.0f, 0.01f);
        EXPECT_NEAR(f->screenRect.width, 400.0f * v, 0.01f);
        EXPECT_NEAR(f->screenRect.height, 20.0f, 0.01f);
        const UIDrawItem* h = ItemOf(lists, handle);
        ASSERT_NE(h, nullptr);
        EXPECT_NEAR(h->screenRect.x + h->screenRect.width * 0.5f, 440.0f + 400.0f * v, 0.01f);
    }
    // The background is drawn before (under) the fill.
    const auto& items = lists[0].items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].graphic->gameObject()->name(), "Background");
}

TEST_F(SliderTest, RectanglesGivenLaterOrGoneAreHandled) {
    auto* s = CreateUIObject("S", canvas->transform())->AddComponent<Slider>();
    s->set_value(0.4f);
    GameObject* fillGo = CreateUIObject("Fill", s->transform());
    s->set_fillRect(RectTransform::Of(fillGo));
    EXPECT_EQ(s->fillRect()->anchorMax(), glm::vec2(0.4f, 1.0f)) << "placed as soon as it is given";
    GameObject::DestroyImmediate(fillGo);
    EXPECT_EQ(s->fillRect(), nullptr);
    s->set_value(0.9f);  // nothing to move, nothing to crash on
    EXPECT_FLOAT_EQ(s->value(), 0.9f);
}

}  // namespace
