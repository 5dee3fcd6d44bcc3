/*
 * Translates SDL events into InputState, in game pixels with the origin at the bottom left. Handle
 * takes one event at a time and, for mouse and finger alike, converts the position and passes it
 * on to Input's pointer calls; UpdateStick instead polls the open controller. Mouse and touch
 * share a single pointer, and m_FingerIsPointer records that a finger holds it. SetSizes has to
 * follow the window's size, since both conversions depend on it.
 */
#include "platform/backends/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine {
namespace {

// Scancodes name a key's place on the keyboard, so W, A, S and D keep their positions on other
// layouts. Return and the keypad's Enter share one index; -1 marks a key the game does not read.
int KeyIndex(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_W: return static_cast<int>(Key::W);
        case SDL_SCANCODE_A: return static_cast<int>(Key::A);
        case SDL_SCANCODE_S: return static_cast<int>(Key::S);
        case SDL_SCANCODE_D: return static_cast<int>(Key::D);
        case SDL_SCANCODE_UP: return static_cast<int>(Key::Up);
        case SDL_SCANCODE_DOWN: return static_cast<int>(Key::Down);
        case SDL_SCANCODE_LEFT: return static_cast<int>(Key::Left);
        case SDL_SCANCODE_RIGHT: return static_cast<int>(Key::Right);
        case SDL_SCANCODE_SPACE: return static_cast<int>(Key::Space);
        case SDL_SCANCODE_ESCAPE: return static_cast<int>(Key::Escape);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return static_cast<int>(Key::Enter);
        case SDL_SCANCODE_F3: return static_cast<int>(Key::F3);
        case SDL_SCANCODE_F11: return static_cast<int>(Key::F11);
        case SDL_SCANCODE_TAB: return static_cast<int>(Key::Tab);
        default: return -1;
    }
}

// SDL numbers buttons left 1, middle 2, right 3; the game reads left 0, right 1, middle 2.
int ButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// Has to run while SDL is still up, because the controller belongs to it.
SdlInput::~SdlInput() {
    if (m_Controller) SDL_GameControllerClose(m_Controller);
}

// At least 1 each, so that ToPixels never divides by zero, even for a window reported as 0 by 0.
void SdlInput::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    m_WindowW = std::max(1, windowW);
    m_WindowH = std::max(1, windowH);
    m_DrawableW = std::max(1, drawableW);
    m_DrawableH = std::max(1, drawableH);
}

// Scales points to pixels and flips y. With an 800x600 window and a 1600x1200 drawable, the point
// (100, 50) becomes (200, 1100).
glm::vec2 SdlInput::ToPixels(float x, float y) const {
    const float sx = static_cast<float>(m_DrawableW) / static_cast<float>(m_WindowW);
    const float sy = static_cast<float>(m_DrawableH) / static_cast<float>(m_WindowH);
    return {x * sx, (static_cast<float>(m_WindowH) - y) * sy};
}

// Works on the length, so the direction is kept. With a dead zone of 0.2, (0.6, 0) gives (0.6 -
// 0.2) / 0.8 = 0.5; a corner push of (1, 1) is capped at length 1. The second test keeps a zero
// vector from being divided by its length when the dead zone is 0.
glm::vec2 SdlInput::ApplyDeadZone(glm::vec2 raw, float deadZone) {
    const float len = glm::length(raw);
    if (len <= deadZone || len <= 0.0f) return glm::vec2(0.0f);
    const float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
    return raw / len * scaled;
}

void SdlInput::PointerMove(InputState& s, glm::vec2 p) { Input::MovePointer(s, p); }

void SdlInput::PointerDown(InputState& s, glm::vec2 p, int button) { Input::PressPointer(s, p, button); }

void SdlInput::PointerUp(InputState& s, glm::vec2 p, int button) { Input::ReleasePointer(s, p, button); }

bool SdlInput::Handle(const SDL_Event& e, InputState& s) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // fingers are handled below
            PointerMove(s, ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse clicks; taking both would press the pointer twice
            // for one tap.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const glm::vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int button = ButtonIndex(e.button.button);
            // One pointer: while a finger holds it, the mouse's left button does not take it over
            // (the game would see a second press of a pointer that never let go).
            if (button == 0 && m_FingerIsPointer) {
                if (e.type == SDL_MOUSEBUTTONDOWN) Log::Info("[Input] the mouse was pressed while a finger holds the pointer; ignored");
                return true;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                PointerDown(s, p, button);
            } else {
                // A release outside the window is only logged here. It is still passed on below,
                // or the button would stay held.
                if (button == 0 && (p.x < 0 || p.y < 0 || p.x >= m_DrawableW || p.y >= m_DrawableH))
                    Log::Debug("[Input] the pointer was released outside the window");
                PointerUp(s, p, button);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives fingers as fractions of the window from the top left, so they scale by the
            // drawable size directly: (0.25, 0.25) on 1600x1200 is (400, 900).
            const glm::vec2 p(e.tfinger.x * static_cast<float>(m_DrawableW),
                              (1.0f - e.tfinger.y) * static_cast<float>(m_DrawableH));
            const int id = static_cast<int>(e.tfinger.fingerId);
            auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
            if (e.type == SDL_FINGERDOWN) {
                s.touchSupported = true;  // a touch screen plugged in after start
                if (it == s.touches.end()) {
                    s.touches.push_back(Touch{id, p, glm::vec2(0.0f), TouchPhase::Began});
                } else {
                    // An id still in the list starts over in its old entry, so one finger never
                    // has two.
                    it->position = p;
                    it->phase = TouchPhase::Began;
                }
                // No finger holds the pointer here, so a held button 0 is the mouse's. The finger
                // is still listed as a touch.
                if (!m_FingerIsPointer && s.held[0]) {
                    Log::Info("[Input] a finger touched while the mouse holds the pointer; it moves nothing");
                } else if (!m_FingerIsPointer) {
                    m_FingerIsPointer = true;
                    m_PointerFinger = e.tfinger.fingerId;
                    PointerDown(s, p, 0);
                }
            } else if (it != s.touches.end()) {
                // Adds up over several events: moves from 10 to 14 to 19 leave a delta of 9. A
                // touch that began and then moved stays Began, so its start is not lost.
                it->deltaPosition += p - it->position;
                it->position = p;
                if (e.type == SDL_FINGERUP) it->phase = TouchPhase::Ended;
                else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            // Other fingers change only their touch entries. The press itself was already sent
            // above, hence the exclusion of SDL_FINGERDOWN.
            if (m_FingerIsPointer && e.tfinger.fingerId == m_PointerFinger && e.type != SDL_FINGERDOWN) {
                if (e.type == SDL_FINGERUP) {
                    PointerUp(s, p, 0);
                    // Fingers already resting on the screen do not inherit the pointer; the next
                    // new touch takes it.
                    m_FingerIsPointer = false;
                } else {
                    PointerMove(s, p);
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int k = KeyIndex(e.key.keysym.scancode);
            if (k < 0) return true;
            const bool down = e.type == SDL_KEYDOWN;
            // Must come before keys[k] is updated: the old value tells a fresh press from a key
            // already held.
            if (down && !e.key.repeat && !s.keys[k]) s.keysDown[k] = true;
            s.keys[k] = down;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!m_Controller) {
                // For this event `which` is a device index, while for a removal it is an instance
                // id. That is why the id is looked up and stored after opening.
                m_Controller = SDL_GameControllerOpen(e.cdevice.which);
                if (m_Controller) m_ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (m_Controller && e.cdevice.which == m_ControllerId) {
                SDL_GameControllerClose(m_Controller);
                m_Controller = nullptr;
                m_ControllerId = -1;
                s.stick = glm::vec2(0.0f);
                // Works only because m_Controller was cleared above; OpenControllers returns at
                // once when one is open.
                OpenControllers();  // another one may still be plugged in
            }
            return true;
        default: return false;
    }
}

// Takes the first controller that opens and skips joysticks SDL has no controller mapping for. One
// that fails to open does not end the search.
void SdlInput::OpenControllers() {
    if (m_Controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        m_Controller = SDL_GameControllerOpen(i);
        if (m_Controller) {
            m_ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller));
            return;
        }
    }
}

// Call it after the events of a frame: Handle does not process axis events, so the stick changes
// only here.
void SdlInput::UpdateStick(InputState& s) const {
    if (!m_Controller) {
        s.stick = glm::vec2(0.0f);
        return;
    }
    auto axis = [&](SDL_GameControllerAxis a) {
        // The axis runs from -32768 to 32767, so a full push to the negative side comes out
        // slightly below -1 before the clamp.
        return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(m_Controller, a)) / 32767.0f, -1.0f, 1.0f);
    };
    // SDL's stick y grows downwards; the game's Vertical axis grows forwards.
    s.stick = ApplyDeadZone({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)}, kStickDeadZone);
}

// Held buttons get an `up` mark so the game sees them end, while keys are just cleared. Touches
// stay in the list as Canceled, and the finger that held the pointer no longer moves or releases
// it.
void SdlInput::ReleaseAll(InputState& s) {
    m_FingerIsPointer = false;
    for (size_t b = 0; b < s.held.size(); ++b)
        if (s.held[b]) {
            s.held[b] = false;
            s.up[b] = true;
        }
    s.keys = {};
    for (auto& t : s.touches) t.phase = TouchPhase::Canceled;
}

}  // namespace engine
