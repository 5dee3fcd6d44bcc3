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

private:
    static inline int s_Width = 1280;
    static inline int s_Height = 720;
    static inline float s_Dpi = 96.0f;
    static inline bool s_FullScreen = false;
};

}  // namespace engine
