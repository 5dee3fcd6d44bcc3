#pragma once
// The 2D interface over the 3D world: the UI kit's draw lists (rectangles, rounded rectangles,
// filled and radially filled images, custom meshes, rich text) and the on-screen stick while it
// is dragged, in pixels with the origin at the bottom left. Canvases placed in the world or in
// front of a camera come first, overlays last.
//
// Sprites come from SpriteTextures (pictures rasterized at the size they are drawn, else plain colour). Text goes
// through SDL2_ttf with the DejaVu fonts; the renderer also gives the UI kit its measure, so that
// layout matches what is drawn.
#include <cstdint>
#include <memory>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/backends/sdl/SpriteTextures.h"
#include "platform/backends/sdl/TextCache.h"
#include "platform/ui/UIRender.h"

namespace engine {

class Joystick;

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // Needs a current GL 3.3 context. Missing fonts are a warning, not a failure.
    bool Init(SpriteTextures* sprites, std::string* error);
    void Render(int width, int height);
    // Items drawn in the last Render.
    int drawnElements() const { return m_Drawn; }

    // The small drawing kit the lists are drawn with; usable on its own between BeginBatch and
    // EndBatch (debug overlays). Corners bottom-left, top-left, top-right, bottom-right.
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    void BeginBatch(int width, int height);
    void Quad(const glm::vec2 corners[4], const glm::vec4& color, unsigned texture = 0, bool flipV = false);
    void RoundedQuad(const glm::vec2 corners[4], float radius, const glm::vec4& color, unsigned texture = 0);
    void Triangles(const std::vector<Vertex>& vertices, unsigned texture = 0);
    void Label(const std::string& text, glm::vec2 lowerLeft, int pixelSize, const glm::vec4& color,
               bool bold = false, bool italic = false, const std::string& font = {});
    void EndBatch();

    TextCache& text() { return m_Text; }
    unsigned SpriteTexture(const std::string& name, const std::array<glm::vec2, 4>& corners);
    unsigned SpriteTexture(const std::string& name) { return m_SpriteTextures->Get(name); }

private:
    void DrawItem(const UIDrawItem& item);
    void DrawJoystick();
    void Push(const Vertex& v, unsigned texture);

    struct Command {
        unsigned texture;
        int first, count;
        bool clipped;
        Rect clip;  // screen pixels, origin bottom left (what a scissor box takes)
    };
    // The clip the next pushed vertices draw under (DrawItem sets it from the item).
    bool m_Clipped = false;
    Rect m_Clip{};
    unsigned m_Program = 0, m_Vao = 0, m_Vbo = 0, m_White = 0;
    int m_uScreen = -1, m_uTex = -1;
    std::size_t m_Capacity = 0;
    std::vector<Vertex> m_Vertices;
    std::vector<Vertex> m_Ring;  // a rounded rectangle's outline, reused
    std::vector<Command> m_Commands;
    SpriteTextures* m_SpriteTextures = nullptr;
    std::vector<SpriteTextures::Want> m_Wants;
    std::vector<UICanvasDrawList> m_Lists;
    UIDrawScratch m_ListScratch;
    TextCache m_Text;
    int m_Width = 1, m_Height = 1;
    int m_Drawn = 0;
    ObjectRef<Joystick> m_Joystick;
    int m_JoystickSearch = 0;
};

}  // namespace engine
