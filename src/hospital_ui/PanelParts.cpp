/*
 * Builds the shared pieces of the panels as UI objects under a given parent. Plate and Label are
 * the base: each makes an object, sizes and places it, and adds one graphic that ignores the
 * pointer. Button puts a UIButton on a plate and a label inside it, while PanelShell stacks a
 * backdrop, a card, a header and a title and returns the parts its caller needs later.
 */
#include "hospital_ui/PanelParts.h"

#include "framework/UIButton.h"
#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace PanelParts {

engine::Image* Plate(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                     const glm::vec4& colour, float radius) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rt = engine::RectTransform::Of(go);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    auto* image = go->AddComponent<engine::Image>();
    image->set_color(colour);
    image->set_cornerRadius(radius);
    image->set_raycastTarget(false);
    return image;
}

engine::Text* Label(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                    int fontSize, const glm::vec4& colour, const std::string& text) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rt = engine::RectTransform::Of(go);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    auto* label = go->AddComponent<engine::Text>();
    label->set_fontSize(fontSize);
    label->set_fontStyle(engine::FontStyle::bold);
    label->set_alignment(engine::TextAnchor::middleCenter);
    label->set_color(colour);
    // A text wider than its box runs past the sides instead of wrapping.
    label->horizontalOverflow = engine::HorizontalWrapMode::overflow;
    label->set_raycastTarget(false);
    label->set_text(text);
    return label;
}

UIButton* Button(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                 const glm::vec4& colour, const std::string& caption, int fontSize) {
    // A radius of half the height gives fully round ends: a button 84 high gets 42.
    engine::Image* plate = Plate(name, parent, pos, size, colour, size.y * 0.5f);
    // Plate switches this off, so it must be switched on again for the button to get presses. The
    // caption stays out of the pointer's way.
    plate->set_raycastTarget(true);
    auto* button = plate->gameObject()->AddComponent<UIButton>();
    Label("Caption", plate->transform(), {0.0f, 0.0f}, size, fontSize, kWhite, caption);
    return button;
}

engine::Image* Backdrop(engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject("Backdrop", parent);
    engine::RectTransform::Of(go)->Stretch();
    auto* veil = go->AddComponent<engine::Image>();
    veil->set_color({0.02f, 0.03f, 0.06f, 0.55f});
    veil->set_raycastTarget(true);
    return veil;
}

// Pieces are created from back to front, veil first and title last, so each is drawn over the ones
// before it. Root and layer have separate canvas groups, and only the layer's is returned, so the
// card can be faded apart from the veil.
Shell PanelShell(const char* name, engine::Transform* hud, const glm::vec2& size, float headerHeight,
                 const std::string& title, float titleRise) {
    Shell s;
    s.root = engine::CreateUIObject(name, hud);
    engine::RectTransform::Of(s.root)->Stretch();
    s.root->AddComponent<engine::CanvasGroup>();
    s.veil = Backdrop(s.root->transform());
    engine::GameObject* layer = engine::CreateUIObject("Layer", s.root->transform());
    s.layer = engine::RectTransform::Of(layer);
    s.layer->set_sizeDelta(size);
    s.group = layer->AddComponent<engine::CanvasGroup>();
    engine::Transform* t = layer->transform();
    const float radius = 30.0f;
    // Puts the header flush with the card's top edge: a card 430 high with a header of 90 gives
    // (430 - 90) / 2 = 170 above the centre.
    const float headerY = (size.y - headerHeight) * 0.5f;
    Plate("Card", t, {0, 0}, size, kCard, radius);
    Plate("Header", t, {0, headerY}, {size.x, headerHeight}, kHeader, radius);
    // The title's box leaves 70 units free at each end of the header.
    s.title = Label("Title", t, {0, headerY + 2.0f + titleRise}, {size.x - 140.0f, 60}, 40, kWhite, title);
    return s;
}

}  // namespace PanelParts
