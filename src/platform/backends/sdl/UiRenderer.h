#pragma once
// The 2D interface over the 3D world, in pixels with the origin at the bottom left.
#include <string>

namespace engine {

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    bool Init(std::string* error);
    void Render(int width, int height);
    int drawnElements() const { return m_Drawn; }

private:
    int m_Drawn = 0;
};

}  // namespace engine
