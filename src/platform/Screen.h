#pragma once
// The drawable surface's size in pixels. The backend sets it; headless runs use 1280x720.

namespace engine {

class Screen {
public:
    static int width() { return s_Width; }
    static int height() { return s_Height; }
    static float dpi() { return s_Dpi; }
    static bool fullScreen() { return s_FullScreen; }
    // Backend side.
    static void SetSize(int w, int h) {
        s_Width = w > 0 ? w : 1;
        s_Height = h > 0 ? h : 1;
    }
    static void SetDpi(float dpi) { s_Dpi = dpi; }
    static void SetFullScreen(bool on) { s_FullScreen = on; }

    // Game side: asks the window to go full screen (or back); the window takes it up at the start
    // of its next frame, and a run without a window drops it.
    static void RequestFullScreen(bool on) { s_FullScreenRequest = on ? 1 : 0; }
    // Backend side: the pending request, handed out once: 1 full screen, 0 windowed, -1 none.
    static int TakeFullScreenRequest() {
        const int r = s_FullScreenRequest;
        s_FullScreenRequest = -1;
        return r;
    }

private:
    static inline int s_Width = 1280;
    static inline int s_Height = 720;
    static inline float s_Dpi = 96.0f;
    static inline bool s_FullScreen = false;
    static inline int s_FullScreenRequest = -1;
};

}  // namespace engine
