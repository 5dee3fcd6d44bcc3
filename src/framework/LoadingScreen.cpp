/*
 * Builds the waiting screen from code as one overlay canvas: backdrop, emblem, title and progress
 * bar. Build creates the objects and returns pointers to the canvas, title and bar, through which
 * the caller moves the bar on; nothing here updates the screen afterwards. Positions and sizes are
 * in units of the 1280x720 reference screen, and the canvas does the scaling. The images and the
 * title are closed to raycasts, since they are there just to be seen.
 */
#include "framework/LoadingScreen.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace LoadingScreen {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Makes a coloured rectangle with rounded corners. Both anchors sit at the parent's middle, so
// centre is an offset from there and size is the full width and height.
engine::Image* Plate(const char* name, engine::Transform* parent, glm::vec2 centre, glm::vec2 size,
                     const glm::vec4& color, float radius) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(centre);
    auto* img = go->AddComponent<engine::Image>();
    img->set_color(color);
    img->set_cornerRadius(radius);
    img->set_raycastTarget(false);
    return img;
}

}  // namespace

Objects Build(int sortingOrder) {
    Objects out;
    GameObject* root = engine::CreateUIObject("Loading Canvas");
    out.canvas = root->AddComponent<engine::Canvas>();
    out.canvas->renderMode = engine::RenderMode::screenSpaceOverlay;
    out.canvas->sortingOrder = sortingOrder;
    // Width and height weigh equally in the scale. At 1920x1080 both are 1.5 times the reference,
    // so a length of 120 units covers 180 pixels.
    out.canvas->uiScaleMode = engine::ScaleMode::scaleWithScreenSize;
    out.canvas->referenceResolution = {1280.0f, 720.0f};
    out.canvas->matchWidthOrHeight = 0.5f;
    engine::Transform* t = root->transform();

    // The backdrop covers the whole screen whatever its shape.
    GameObject* backdrop = engine::CreateUIObject("Backdrop", t);
    RectTransform::Of(backdrop)->Stretch();
    auto* back = backdrop->AddComponent<engine::Image>();
    back->set_color(kBackdrop);
    back->set_raycastTarget(false);

    // The emblem: a white disc with a plus, the sign of a place that cares for people.
    engine::Image* disc = Plate("Emblem", t, kEmblemCentre, {kEmblemSize, kEmblemSize}, kEmblem, kEmblemSize * 0.5f);
    // With an emblem of 120 the arms are 69.6 long and 24 thick, which leaves 25.2 of white disc
    // beyond each end. Both bars are children of the disc, so an offset of zero centres them on
    // it, and they follow kEmblemCentre and kEmblemSize. The disc is itself a square plate whose
    // corner radius is half its side.
    const float arm = kEmblemSize * 0.58f, bar = kEmblemSize * 0.2f;
    Plate("Upright", disc->transform(), {0, 0}, {bar, arm}, kEmblemCross, 4);
    Plate("Crossbar", disc->transform(), {0, 0}, {arm, bar}, kEmblemCross, 4);

    GameObject* titleGo = engine::CreateUIObject("Title", t);
    RectTransform* tr = RectTransform::Of(titleGo);
    tr->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    tr->set_sizeDelta({900.0f, 120.0f});
    tr->set_anchoredPosition(kTitleCentre);
    out.title = titleGo->AddComponent<engine::Text>();
    out.title->set_text(kTitleText);
    out.title->set_fontSize(kTitleSize);
    out.title->set_fontStyle(engine::FontStyle::bold);
    out.title->set_alignment(engine::TextAnchor::middleCenter);
    out.title->set_color(kTitle);
    // A title wider than its 900 units runs past the box instead of wrapping to a second line.
    out.title->horizontalOverflow = engine::HorizontalWrapMode::overflow;
    out.title->set_raycastTarget(false);

    engine::SliderLook look;
    look.size = kBarSize;
    look.background = kBarBack;
    look.fill = kBarFill;
    look.padding = kBarPadding;
    // Half the height, 14 of 28, rounds the ends of the bar into semicircles.
    look.cornerRadius = kBarSize.y * 0.5f;
    out.bar = engine::CreateSlider("Progress", t, look);
    RectTransform::Of(out.bar->gameObject())->set_anchoredPosition(kBarCentre);
    out.bar->set_value(0.0f);
    return out;
}

}  // namespace LoadingScreen
