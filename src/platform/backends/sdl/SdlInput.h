#pragma once
// Turns SDL's events into the engine's input state: the mouse or the first finger as the
// pointer, the keys the game reads, and a game controller's left stick.
#include <SDL.h>

#include "platform/Input.h"

namespace engine {

class SdlInput {
public:
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    // Window size in points and the drawable size in pixels: SDL reports the pointer in points,
    // the game reads it in pixels with the origin at the bottom left.
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    // Feeds one event into `state`; true when it was an input event.
    bool Handle(const SDL_Event& e, InputState& state);
    // Opens the controllers present at start (later ones arrive as events).
    void OpenControllers();
    // Reads the stick of the controller in use (after its dead zone).
    void UpdateStick(InputState& state) const;
    // Lets go of every key and button: after focus loss no key stays held.
    void ReleaseAll(InputState& state);

    glm::vec2 ToPixels(float windowX, float windowY) const;

    // Radial dead zone, the rest rescaled to 0..1 so a small push still moves slowly.
    static glm::vec2 ApplyDeadZone(glm::vec2 raw, float deadZone);
    static constexpr float kStickDeadZone = 0.2f;

private:
    void PointerDown(InputState& s, glm::vec2 p, int button);
    void PointerUp(InputState& s, glm::vec2 p, int button);
    void PointerMove(InputState& s, glm::vec2 p);

    int m_WindowW = 1, m_WindowH = 1, m_DrawableW = 1, m_DrawableH = 1;
    SDL_GameController* m_Controller = nullptr;
    SDL_JoystickID m_ControllerId = -1;
    SDL_FingerID m_PointerFinger = 0;
    bool m_FingerIsPointer = false;
};

}  // namespace engine
