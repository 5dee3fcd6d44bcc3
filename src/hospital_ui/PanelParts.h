#pragma once
// The pieces the hospital's offer panels are drawn from, with the UI kit only: rounded plates,
// bold labels, buttons with a caption, a dimming backdrop over the whole screen. Sizes are in the
// HUD's 1280x720 reference units (the canvas scales them with the screen).
#include <string>

#include <glm/glm.hpp>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UIButton;

namespace PanelParts {

// The panels' palette.
inline const glm::vec4 kCard{0.98f, 0.97f, 0.94f, 1.0f};
inline const glm::vec4 kHeader{0.2f, 0.45f, 0.78f, 1.0f};
inline const glm::vec4 kInk{0.16f, 0.19f, 0.25f, 1.0f};
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kGreen{0.26f, 0.69f, 0.35f, 1.0f};
inline const glm::vec4 kOrange{0.96f, 0.55f, 0.12f, 1.0f};
inline const glm::vec4 kRed{0.88f, 0.3f, 0.26f, 1.0f};
inline const glm::vec4 kGold{0.98f, 0.78f, 0.25f, 1.0f};

// A plate centred at `pos` from the parent's centre; it does not take the pointer.
engine::Image* Plate(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                     const glm::vec4& colour, float radius);
// A bold label filling a box centred at `pos`.
engine::Text* Label(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                    int fontSize, const glm::vec4& colour, const std::string& text);
// A button: a rounded plate that takes the pointer, with a white caption.
UIButton* Button(const char* name, engine::Transform* parent, const glm::vec2& pos, const glm::vec2& size,
                 const glm::vec4& colour, const std::string& caption, int fontSize = 30);
// A dark veil over the whole parent, which also keeps presses from the game behind.
engine::Image* Backdrop(engine::Transform* parent);

// An offer panel's frame: an object over the whole of `hud` with its group and the veil, and the
// inner panel (`layer`, with its group) of `size`: a card with a header band of `headerHeight`
// carrying the title.
struct Shell {
    engine::GameObject* root = nullptr;
    engine::Image* veil = nullptr;
    engine::RectTransform* layer = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* title = nullptr;
};
Shell PanelShell(const char* name, engine::Transform* hud, const glm::vec2& size, float headerHeight,
                 const std::string& title, float titleRise = 0.0f);

}  // namespace PanelParts
