// The interface drawn in a real window, and a real (synthetic SDL) click reaching a button.
#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

using namespace engine;
using testing_support::Looks;
using testing_support::Rgb;
using testing_support::RgbOf;

namespace {

// No camera: the frame is the default background, and every canvas is an overlay in pixels.
class SdlUiTest : public testing_support::WindowTest {
protected:
    // A failed ASSERT in the base SetUp only returns from that function, so the fatal-failure
    // check stops this one from building a canvas without a working window.
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
        canvas->uiScaleMode = ScaleMode::constantPixelSize;
    }
    // Builds one graphic of type T directly under the canvas. With constant pixel size the
    // position and size are in pixels, so tests can sample at fixed pixel offsets from an
    // element's centre.
    template <typename T>
    T* Element(const char* name, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
        GameObject* go = CreateUIObject(name, canvas->transform());
        auto* rt = RectTransform::Of(go);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        T* g = go->AddComponent<T>();
        g->set_color(color);
        return g;
    }
    // Gives the middle of the laid-out rectangle in screen pixels with y upwards, the coordinates
    // that At and WindowPoint take.
    glm::vec2 Centre(Graphic* g) {
        const Rect r = g->rectTransform()->GetScreenRect(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Read from a default-constructed Camera, so the expected colour follows that default instead
    // of repeating its numbers.
    static Rgb Background() { return RgbOf(Camera().backgroundColor); }

    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(SdlUiTest, ASyntheticClickReachesTheButtonUnderIt) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Image* img = Element<Image>("Play", {0, 0}, {100, 50}, {0.9f, 0.5f, 0.1f, 1});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();

    const glm::ivec2 on = WindowPoint(Centre(img));
    // The button is 50 high and so reaches 25 above its centre; 80 up is 55 pixels clear of it.
    const glm::ivec2 off = WindowPoint(Centre(img) + glm::vec2(0, 80));
    backend->PushMouseMotion(on.x, on.y);
    backend->PushMouseButton(on.x, on.y, 0, true);
    // Press and release go into separate frames so that the count can be checked between them.
    Frame();
    EXPECT_EQ(clicks, 0) << "a click needs the release";
    backend->PushMouseButton(on.x, on.y, 0, false);
    Frame();
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released away from it: no click.
    backend->PushMouseButton(on.x, on.y, 0, true);
    Frame();
    backend->PushMouseMotion(off.x, off.y);
    backend->PushMouseButton(off.x, off.y, 0, false);
    Frame();
    // A click beside it: none either.
    backend->PushMouseButton(off.x, off.y, 0, true);
    backend->PushMouseButton(off.x, off.y, 0, false);
    Frame();
    Frame();
    // Still the one click from the first press and release; the extra frame before this check
    // would let a late click show up.
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlUiTest, ShapesDrawWhereTheirRectanglesAre) {
    const glm::vec4 red(0.9f, 0.1f, 0.1f, 1), green(0.1f, 0.8f, 0.2f, 1), blue(0.1f, 0.2f, 0.9f, 1);
    Image* plain = Element<Image>("plain", {-100, 60}, {60, 40}, red);
    Image* rounded = Element<Image>("rounded", {0, 60}, {60, 60}, green);
    // On a 60 square the corner arc is centred 6 from the middle on both axes. The sample at (27,
    // 27) lies 21 beyond that on each axis, about 29.7 away and outside the radius of 24, while
    // (27, 0) is inside the straight side.
    rounded->set_cornerRadius(24);
    Image* radial = Element<Image>("radial", {100, 60}, {60, 60}, blue);
    radial->set_type(Image::Type::filled);
    radial->set_fillMethod(Image::FillMethod::radial360);
    radial->set_fillOrigin(2);  // from the top, clockwise: a quarter is the upper right
    radial->set_fillAmount(0.25f);
    Image* bar = Element<Image>("bar", {-100, -40}, {80, 20}, green);
    bar->set_type(Image::Type::filled);
    bar->set_fillMethod(Image::FillMethod::horizontal);
    // Half of 80 fills the left 40 pixels, so the samples 20 to either side of the centre fall in
    // the middle of the filled and the empty half.
    bar->set_fillAmount(0.5f);
    Image* faded = Element<Image>("faded", {100, -40}, {40, 40}, {1, 1, 1, 1});
    faded->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Frame();
    Snap();

    EXPECT_TRUE(Looks(At(Centre(plain)), RgbOf(red)));
    EXPECT_TRUE(Looks(At(Centre(rounded)), RgbOf(green)));
    EXPECT_TRUE(Looks(At(Centre(rounded) + glm::vec2(27, 27)), Background())) << "the corner is cut round";
    EXPECT_TRUE(Looks(At(Centre(rounded) + glm::vec2(27, 0)), RgbOf(green))) << "but the side is straight";
    EXPECT_TRUE(Looks(At(Centre(radial) + glm::vec2(15, 15)), RgbOf(blue)));
    EXPECT_TRUE(Looks(At(Centre(radial) + glm::vec2(-15, 15)), Background()));
    EXPECT_TRUE(Looks(At(Centre(radial) + glm::vec2(15, -15)), Background()));
    EXPECT_TRUE(Looks(At(Centre(bar) + glm::vec2(-20, 0)), RgbOf(green)));
    EXPECT_TRUE(Looks(At(Centre(bar) + glm::vec2(20, 0)), Background()));
    const Rgb bg = Background();
    // White at half alpha averages each channel with the background: a channel of 50 would become
    // (50 + 255) / 2 = 152.
    EXPECT_TRUE(Looks(At(Centre(faded)), {(bg.r + 255) / 2, (bg.g + 255) / 2, (bg.b + 255) / 2}, 4));
    // One for each Element call above, partly filled ones included; the canvas itself adds
    // nothing.
    EXPECT_EQ(backend->drawnUiElements(), 5);

    plain->gameObject()->SetActive(false);
    // At reads the picture taken by the last Snap, so a change needs a new frame and a new Snap
    // before it can be checked.
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At(Centre(plain)), Background()));
}

TEST_F(SdlUiTest, LabelsUseTheRealFontAndTheirRunColours) {
    ASSERT_NE(TextMetrics::textMeasure(), &TextMetrics::ApproximateMeasure) << "the window sets the measure";
    // A measure with one width for all letters would make both strings equal; the factor of 2
    // demands a clear difference.
    const float narrow = TextMetrics::Measure({"iiii", 20, {}, false, false}).x, wide = TextMetrics::Measure({"WWWW", 20, {}, false, false}).x;
    EXPECT_LT(narrow * 2, wide) << "a proportional font";

    Text* label = Element<Text>("label", {0, 0}, {300, 60}, {1, 1, 1, 1});
    label->set_fontSize(28);
    // Overflow keeps the eight bold letters on one line, which the split into a left and a right
    // half below relies on.
    label->horizontalOverflow = HorizontalWrapMode::overflow;
    label->set_alignment(TextAnchor::middleCenter);
    label->set_fontStyle(FontStyle::bold);
    // Both runs hold the same four letters, so in a centred label the colour changes at the middle
    // of the rectangle.
    label->set_text("<color=#ff0000>MMMM</color><color=#0000ff>MMMM</color>");
    Frame();
    Snap();
    const Rect r = label->rectTransform()->GetScreenRect(nullptr);
    int reds = 0, blues = 0, misplaced = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            const Rgb c = At({float(x), float(y)});
            const bool left = x < r.x + r.width / 2;
            // Only strongly coloured pixels count: red belongs left of the middle and blue right
            // of it, and either on the wrong side is misplaced. Blended edge pixels mostly pass
            // neither test.
            if (c.r > 200 && c.g < 60 && c.b < 60) (left ? reds : misplaced) += 1;
            if (c.b > 200 && c.r < 60 && c.g < 100) (left ? misplaced : blues) += 1;
        }
    EXPECT_GT(reds, 150);
    EXPECT_GT(blues, 150);
    // A few pixels are tolerated where the two runs meet.
    EXPECT_LT(misplaced, 10);

    // After the window is gone the measure is the approximation again.
    backend->Shutdown();
    EXPECT_EQ(TextMetrics::textMeasure(), &TextMetrics::ApproximateMeasure);
}

TEST_F(SdlUiTest, TheStickShowsWhileThePointerDragsIt) {
    auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    stick->radius = 40;
    Frame();
    const glm::vec2 at(100, 100);
    // The picture is sampled in screen pixels but the mouse events take window coordinates, so the
    // same spot is kept in both forms.
    const glm::ivec2 p = WindowPoint(at);
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At(at), Background()));
    backend->PushMouseMotion(p.x, p.y);
    backend->PushMouseButton(p.x, p.y, 0, true);
    Frame();
    Frame();
    // Fatal, because the knob's position is sampled next and a hidden stick would have none worth
    // checking.
    ASSERT_TRUE(stick->visible());
    Snap();
    const Rgb knob = At(stick->knob());
    // A sum above 660 means the three channels average more than 220.
    EXPECT_GT(knob.r + knob.g + knob.b, 3 * 220) << "a light knob under the pointer";
    backend->PushMouseButton(p.x, p.y, 0, false);
    Frame();
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At(at), Background()));
}
