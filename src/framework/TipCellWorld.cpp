/*
 * Shows a short text tip in the world that pops up, rises while it fades, and then reports back.
 * Show resets the cell, applies the look from the game settings, and chains the tweens, the later
 * ones starting from the pop-up's completion. RegisterTemplate supplies the prefab and wires the
 * canvas, group, image and text fields that Show uses. Show and ApplyLook check these references,
 * so a cell lacking one of them still works.
 */
#include "framework/TipCellWorld.h"

#include "framework/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Wren {

void TipCellWorld::Show(glm::vec3 position, const glm::vec2& size, const std::string& context,
                        std::function<void()> onComplete) {
    position.z = 0.0f;
    engine::Transform* t = transform();
    engine::CanvasGroup* group = canvasGroup;
    if (group) {
        // A cell may be shown again while its last tip is still moving; old tweens would go on
        // writing alpha, scale and position.
        engine::Tweens::Kill(group);
        group->set_alpha(0.0f);
    }
    engine::Tweens::Kill(t);
    t->set_localScale(glm::vec3(0.0f));
    // Applied on every Show, so changed settings reach a reused cell with its next tip.
    ApplyLook(container, contextText);
    if (container) engine::RectTransform::Of(container->gameObject())->set_sizeDelta(size);
    if (contextText) contextText->set_text(context);
    // Raises the canvas by half the tip's height, with 0.01 converting canvas units to world
    // units: a height of 100 gives 0.5.
    if (canvas) engine::RectTransform::Of(canvas->gameObject())->set_anchoredPosition({0.0f, size.y * 0.5f * 0.01f});
    t->set_position(position);

    // Uses group without a check, so callers must test it first.
    auto fade = [group](float to, float time) {
        return engine::Tweens::To<float>([group] { return group->alpha(); },
                                         [group](float v) { group->set_alpha(v); }, to, time)
            .SetTarget(group)
            .SetLink(group);
    };
    if (group) fade(1.0f, 0.35f);
    engine::Tweens::Scale(t, 1.0f, 0.35f)
        .SetEase(engine::Ease::outBack)
        .OnComplete([t, group, fade, y = position.y, onComplete = std::move(onComplete)]() mutable {
            // Both tweens end 1.5 s after the pop-up: the fade at 0.6 + 0.9, the rise at 0.5 +
            // 1.0. With the 0.35 s pop-up a tip lasts about 1.85 s.
            engine::Tween out;
            if (group) out = fade(0.0f, 0.9f).SetEase(engine::Ease::inCubic).SetDelay(0.6f);
            engine::Tweens::MoveY(t, y + 1.5f, 1.0f)
                .SetEase(engine::Ease::inCubic)
                .SetDelay(0.5f)
                .OnComplete([out, onComplete = std::move(onComplete)]() mutable {
                    // Ended with the tip fully faded, whichever of the two finished first.
                    out.Kill(true);
                    if (onComplete) onComplete();
                });
        });
}

void TipCellWorld::ApplyLook(engine::Image* background, engine::Text* text) {
    const GameManagerData& settings = GameManager::settings();
    // An empty image or font setting keeps what the component already has, while the colour is set
    // regardless.
    if (background && !settings.tipImage.empty()) background->set_sprite(settings.tipImage);
    if (text) {
        if (!settings.tipFont.empty()) text->set_font(settings.tipFont);
        text->set_color(settings.tipColor);
    }
}

void TipCellWorld::RegisterTemplate() {
    engine::Prefabs::Register("TipCellWorld", [](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create("TipCellWorld", parent);
        auto* cell = root->AddComponent<TipCellWorld>();
        engine::GameObject* canvasGo = engine::CreateUIObject("Canvas", root->transform());
        // The same 0.01 is written into Show's height offset; the two must change together.
        canvasGo->transform()->set_localScale(glm::vec3(0.01f));
        auto* canvas = canvasGo->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::RenderMode::worldSpace;
        // The canvas has no size of its own; Show sizes the container for each tip.
        engine::RectTransform::Of(canvasGo)->set_sizeDelta({0.0f, 0.0f});
        cell->canvas = canvas;
        cell->canvasGroup = canvasGo->AddComponent<engine::CanvasGroup>();
        engine::GameObject* bg = engine::CreateUIObject("Container", canvasGo->transform());
        cell->container = bg->AddComponent<engine::Image>();
        cell->container->set_color({1.0f, 1.0f, 1.0f, 0.9f});
        cell->container->set_cornerRadius(16.0f);
        // Tips are display only, so neither the background nor the text takes part in pointer
        // hits.
        cell->container->set_raycastTarget(false);
        engine::GameObject* label = engine::CreateUIObject("Text", bg->transform());
        // The label fills the container and so follows the size Show gives it.
        engine::RectTransform::Of(label)->Stretch();
        cell->contextText = label->AddComponent<engine::Text>();
        cell->contextText->set_alignment(engine::TextAnchor::middleCenter);
        cell->contextText->set_fontSize(36);
        cell->contextText->set_raycastTarget(false);
        return root;
    });
}

}  // namespace Wren
