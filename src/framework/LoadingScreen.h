#pragma once
// The look of the screens a player waits on: the start screen and the loading screen between
// scenes. Both show the game's title over a calm backdrop and a bar that fills as the wait goes on,
// so the first frames of the game are never an empty window.
#include <glm/glm.hpp>

namespace engine {
class Canvas;
class Slider;
class Text;
}  // namespace engine

namespace LoadingScreen {

// The palette (the window tests look for these colours).
inline constexpr glm::vec4 kBackdrop{0.09f, 0.33f, 0.42f, 1.0f};
inline constexpr glm::vec4 kEmblem{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kEmblemCross{0.16f, 0.64f, 0.55f, 1.0f};
inline constexpr glm::vec4 kTitle{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kBarBack{0.03f, 0.13f, 0.18f, 1.0f};
inline constexpr glm::vec4 kBarFill{0.98f, 0.74f, 0.25f, 1.0f};

inline constexpr const char* kTitleText = "Wardwalk";

// Where things sit on the reference screen of 1280x720, relative to its centre (the canvas scales
// with the screen, so at 1920x1080 every figure is 1.5 times as large).
inline constexpr glm::vec2 kEmblemCentre{0.0f, 150.0f};
inline constexpr float kEmblemSize = 120.0f;
inline constexpr glm::vec2 kTitleCentre{0.0f, 25.0f};
inline constexpr int kTitleSize = 84;
inline constexpr glm::vec2 kBarCentre{0.0f, -110.0f};
inline constexpr glm::vec2 kBarSize{480.0f, 28.0f};
inline constexpr float kBarPadding = 5.0f;

struct Objects {
    engine::Canvas* canvas = nullptr;
    engine::Text* title = nullptr;
    engine::Slider* bar = nullptr;  // 0..1, empty at first
};

// Builds the screen in the scene being built, on an overlay canvas of `sortingOrder` (a loading
// screen that comes up over a running scene needs a high one).
Objects Build(int sortingOrder);

}  // namespace LoadingScreen
