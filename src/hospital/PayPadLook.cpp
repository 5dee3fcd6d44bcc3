#include "hospital/PayPadLook.h"

#include <algorithm>
#include <string>

#include "hospital/ModelChangeTrigger.h"
#include "hospital/ModelSensor.h"
#include "platform/MeshRenderer.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Canvas units per metre (the canvas is scaled by 0.01).
constexpr float kUnits = 100.0f;

engine::Image* Panel(const char* name, engine::Transform* parent, const glm::vec2& size, const glm::vec2& at,
                     const glm::vec4& colour, float corner = 0.0f, std::string sprite = {}) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = engine::RectTransform::Of(go);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    auto* image = go->AddComponent<engine::Image>();
    image->set_color(colour);
    image->set_cornerRadius(corner);
    if (!sprite.empty()) image->set_sprite(std::move(sprite));
    image->set_raycastTarget(false);
    return image;
}

engine::Text* Label(const char* name, engine::Transform* parent, const glm::vec2& size, const glm::vec2& at,
                    int fontSize, const glm::vec4& colour) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = engine::RectTransform::Of(go);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    auto* text = go->AddComponent<engine::Text>();
    text->set_alignment(engine::TextAnchor::middleCenter);
    text->set_fontSize(fontSize);
    text->set_fontStyle(engine::FontStyle::bold);
    text->set_color(colour);
    text->set_raycastTarget(false);
    return text;
}

}  // namespace

void BuildPayPad(ModelChangeTrigger* pad, const PayPadLook& look) {
    engine::Transform* root = pad->transform();

    // The plate: a low slab the player walks onto. A mesh, so the sight check shows and hides it.
    engine::GameObject* plate = engine::GameObject::Create("Plate", root);
    plate->transform()->set_localPosition({0.0f, 0.02f, 0.0f});
    plate->transform()->set_localScale({look.size.x, 0.04f, look.size.y});
    plate->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, look.plateColour);

    // The canvas lies on the plate, its top towards +z (up the screen under the hospital camera).
    engine::GameObject* canvasGo = engine::CreateUIObject("Canvas", root);
    canvasGo->transform()->set_localPosition({0.0f, 0.045f, 0.0f});
    canvasGo->transform()->set_localEulerAngles({90.0f, 0.0f, 0.0f});
    canvasGo->transform()->set_localScale(glm::vec3(ModelChangeTrigger::kCanvasScale));
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::worldSpace;
    const glm::vec2 size = look.size * kUnits;
    engine::RectTransform::Of(canvasGo)->set_sizeDelta(size);
    pad->m_UI = canvas;
    engine::Transform* c = canvasGo->transform();

    // One frame per level look, under everything else.
    const int looks = static_cast<int>(look.levelColours.size());
    pad->m_LevelLayer.clear();
    for (int i = 0; i < looks; ++i) {
        const glm::vec4 colour = look.levelColours[static_cast<size_t>(i)];
        const std::string name = "Level" + std::to_string(i);
        engine::Image* frame = Panel(name.c_str(), c, size * 0.94f, {0.0f, 0.0f}, colour, size.x * 0.12f);
        // A darker inset leaves only the frame's edge in the level's colour.
        Panel("Inset", frame->transform(), size * 0.84f, {0.0f, 0.0f}, look.plateColour, size.x * 0.1f);
        pad->m_LevelLayer.emplace_back(frame->gameObject());
        frame->gameObject()->SetActive(false);
    }

    // The fill sweeps round from the top, clockwise, over the middle of the plate.
    engine::Image* fill = Panel("Fill", c, size * 0.8f, {0.0f, 0.0f}, look.fillColour, 0.0f, "circle");
    fill->set_type(engine::Image::Type::filled);
    fill->set_fillMethod(engine::Image::FillMethod::radial360);
    fill->set_fillOrigin(2);
    fill->set_fillAmount(0.0f);
    fill->transform()->set_localScale(glm::vec3(0.0f));
    pad->m_Progress = fill;

    // The padlock: a body and its shackle (a ring), above the price.
    engine::Image* lock = Panel("Lock", c, {size.x * 0.3f, size.y * 0.22f}, {0.0f, size.y * 0.12f}, look.lockColour,
                                size.x * 0.03f);
    Panel("Shackle", lock->transform(), {size.x * 0.22f, size.x * 0.22f}, {0.0f, size.y * 0.16f}, look.lockColour, 0.0f,
          "ring");
    lock->gameObject()->SetActive(false);
    pad->m_LockLayer = lock->gameObject();

    const int big = static_cast<int>(size.y * 0.26f);
    pad->m_LevelText = Label("Level", c, {size.x, size.y * 0.3f}, {0.0f, size.y * 0.16f}, big, look.textColour);
    pad->m_LevelText->gameObject()->SetActive(false);
    pad->m_CashText = Label("Cash", c, {size.x, size.y * 0.3f}, {0.0f, -size.y * 0.2f}, big, look.textColour);

    // The trigger volume: the plate's footprint.
    if (!pad->GetComponent<ModelSensor>()) {
        auto* sensor = pad->gameObject()->AddComponent<ModelSensor>();
        sensor->halfExtents = look.size * 0.5f;
    }
}
