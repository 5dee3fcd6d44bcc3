/*
 * Draws the stick as two round images on a canvas of their own. Attach builds them once, hidden,
 * and puts the view on the stick's object; Refresh then copies the stick's centre, knob and radius
 * into them while the stick is visible. Hiding is done through the group's alpha, so nothing is
 * rebuilt between drags.
 */
#include "platform/JoystickView.h"

#include "platform/Joystick.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Anchored to the bottom left corner with the pivot in the middle, so an anchored position is the
// disc's centre in the stick's own pixel coordinates. A corner radius of half the diameter makes
// the square a circle.
Image* Disc(const char* name, Transform* parent, float diameter, const glm::vec4& colour) {
    GameObject* go = CreateUIObject(name, parent);
    RectTransform* r = RectTransform::Of(go);
    r->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r->set_pivot({0.5f, 0.5f});
    r->set_sizeDelta({diameter, diameter});
    auto* image = go->AddComponent<Image>();
    image->set_color(colour);
    image->set_cornerRadius(diameter * 0.5f);
    image->raycastTarget = false;
    return image;
}

}  // namespace

JoystickView* JoystickView::Attach(Joystick* stick) {
    if (!stick) return nullptr;
    // Pixels one to one: the stick's centre and radius are screen pixels.
    GameObject* canvasObject = CreateUIObject("JoystickCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::screenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    canvas->uiScaleMode = ScaleMode::constantPixelSize;
    canvas->constantScaleFactor = 1.0f;
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->set_blocksRaycasts(false);
    group->set_alpha(0.0f);

    auto* view = stick->gameObject()->AddComponent<JoystickView>();
    view->m_Stick = stick;
    view->m_Canvas = canvas;
    view->m_Group = group;
    const float d = stick->radius * 2.0f;
    view->m_Ring = Disc("Ring", canvasObject->transform(), d, {1.0f, 1.0f, 1.0f, 0.22f});
    view->m_Knob = Disc("Knob", canvasObject->transform(), d * 0.45f, {1.0f, 1.0f, 1.0f, 0.6f});
    return view;
}

bool JoystickView::shown() const { return m_Group && m_Group->alpha() > 0.0f; }

void JoystickView::Refresh() {
    if (!m_Stick || !m_Group) return;
    const bool visible = m_Stick->visible();
    m_Group->set_alpha(visible ? 1.0f : 0.0f);
    if (!visible) return;
    // Read again each time because radius is a public field that may change after Attach; 90 gives
    // a ring 180 pixels wide.
    const float d = m_Stick->radius * 2.0f;
    RectTransform::Of(m_Ring->gameObject())->set_sizeDelta({d, d});
    m_Ring->set_cornerRadius(d * 0.5f);
    RectTransform::Of(m_Ring->gameObject())->set_anchoredPosition(m_Stick->centre());
    RectTransform::Of(m_Knob->gameObject())->set_anchoredPosition(m_Stick->knob());
}

}  // namespace engine
