#pragma once
// One floating tip in the world: a small world-space canvas with a background and a label that
// pops in, rises and fades out. Built from the template "TipCellWorld" and reused by TipManager.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace Wren {

class TipCellWorld : public engine::Behaviour {
public:
    engine::Canvas* canvas = nullptr;
    engine::Image* container = nullptr;
    engine::Text* contextText = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    void Show(glm::vec3 position, const glm::vec2& size, const std::string& context, std::function<void()> onComplete);

    // The tips' look from the framework settings: `tipImage` for the background and `tipFont` for
    // the text when they are set, `tipColor` for the text. Every tip of the game wears it (the
    // world tips, the tutorial's tip box); either part may be none.
    static void ApplyLook(engine::Image* background, engine::Text* text);

    // Registers the default look under "TipCellWorld": a rounded panel with a centred label, on a
    // canvas of 100 units to the world unit.
    static void RegisterTemplate();
};

}  // namespace Wren
