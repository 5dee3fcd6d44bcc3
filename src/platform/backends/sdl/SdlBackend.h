#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the 3D world and the
// interface drawn into it, mouse, touch, keyboard and controller input, and sound through
// SDL2_mixer. No SDL or OpenGL type appears in this header.
//
// The window is resizable and high-DPI aware (the game sees the drawable size in pixels); F11
// toggles full screen. Frames are paced to the target frame rate (Application::targetFrameRate,
// else the --fps value): by vsync when the driver offers it, by sleeping otherwise. Minimising
// the window pauses the application and stops running frames until it is restored; losing and
// regaining focus send the focus events. Closing the window ends the loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Input.h"

namespace engine {

std::unique_ptr<Backend> MakeSdlBackend();

class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    // Fails without a display (or without OpenGL 3.3) and says why in `error`; a missing sound
    // device only costs the sound.
    bool Init(const BackendOptions& options, std::string* error) override;
    bool RunFrame() override;
    // Writes the screenshot when one was asked for, then closes the window and the device.
    bool Shutdown() override;
    bool headless() const override { return false; }

    // Frame pacing on or off (tests and benchmarks run flat out). On by default.
    void set_pacing(bool on);
    bool vsync() const;

    // Draws the current world and interface again and reads the pixels back: RGBA, rows from
    // the top. Empty before Init.
    std::vector<std::uint8_t> Capture(int* width, int* height);
    // Capture into a PNG file; false (and a logged error) when the file cannot be written.
    bool WriteScreenshot(const std::string& path);

    int drawableWidth() const;
    int drawableHeight() const;
    int windowWidth() const;
    int windowHeight() const;
    // What the last frame drew (tests, benchmarks).
    int drawnMeshes() const;
    int drawnUiElements() const;

    // Synthetic events through SDL's own queue, as a user would cause them; they take effect
    // in the next RunFrame. Pointer positions are window points with the origin at the top left.
    enum class WindowEvent { close, minimize, restore, focusLost, focusGained };
    void PushMouseMotion(int x, int y);
    // The window point (origin top left) of a screen pixel as the game measures it (origin bottom
    // left), for the events above.
    glm::ivec2 WindowPointOf(glm::vec2 screen) const;
    void PushMouseButton(int x, int y, int button, bool down);  // button: 0 left, 1 right, 2 middle
    void PushKey(Key key, bool down);
    // A finger on a touch screen at a fraction of the window (0..1 from the top left).
    enum class FingerAction { down, move, up };
    void PushFinger(int finger, float x, float y, FingerAction action);
    void PushWindowEvent(WindowEvent event);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
