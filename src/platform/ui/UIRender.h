#pragma once
// What the UI looks like this frame, as plain data for a renderer.
//
// CollectUIDrawLists lays the canvases out and returns one list per drawn canvas, in drawing order:
// camera and world canvases first (by sorting order, the farther first), then the overlays (by
// sorting order). A nested canvas draws inside its parent's list unless it overrides sorting. Each
// list holds its visible graphics in drawing order (hierarchy order, parents before children).
//
// Positions are screen pixels with the origin at the bottom left, like Input. Colours already carry
// the canvas groups' alpha and a button's tint. Every item carries the graphic's mesh projected to
// the screen (a filled image's partial quad or radial fan, the tutorial mask's frame); a renderer
// may draw that mesh for everything but text, and use the shape fields to round corners.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextMetrics.h"

namespace engine {

enum class UIShape {
    rect,     // the rectangle, one colour (mesh: one quad)
    rounded,  // the rectangle with rounded corners (cornerRadius pixels)
    filled,   // a bar or radial fill (see fill*); the mesh is the filled part
    text,     // text pieces, no mesh
    mesh,     // a custom mesh (a graphic that builds its own)
};

struct UIDrawItem {
    const Graphic* graphic = nullptr;
    UIShape shape = UIShape::rect;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right (rotated or scaled
    // elements give a non-axis-aligned quad); screenRect bounds them.
    std::array<glm::vec2, 4> corners{};
    Rect screenRect{};
    float depth = 0.0f;       // distance from the camera (0 for overlays)
    float pixelScale = 1.0f;  // screen pixels per unit of the element's own rectangle
    glm::vec4 color{1.0f};    // colour x tint, alpha x canvas groups
    std::string sprite;       // images: the sprite's name, empty for a plain colour
    float cornerRadius = 0.0f;  // pixels
    int fillMethod = 0;         // Image::FillMethod as an int
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Text: pieces positioned in screen pixels (lower-left of each), font sizes in pixels.
    std::vector<TextPiece> text;
    std::string font;
    // The mesh in screen pixels (z = depth), vertex colours with the item's alpha applied.
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    // Under a ClipRect: draw only inside clipRect (screen pixels). Items wholly outside are left out.
    bool clipped = false;
    Rect clipRect{};
};

struct UICanvasDrawList {
    const Canvas* canvas = nullptr;
    RenderMode renderMode = RenderMode::screenSpaceOverlay;
    const Camera* camera = nullptr;  // the camera the canvas is seen through; none for overlays
    int sortingOrder = 0;
    std::vector<UIDrawItem> items;
};

// The working lists of CollectUIDrawLists. A renderer that collects every frame keeps one (and its
// output) from frame to frame: once the UI has settled, a collection then allocates nothing.
struct UIDrawScratch {
    struct Entry {
        Canvas* canvas = nullptr;
        Camera* camera = nullptr;
        int order = 0;
        float distance = 0.0f;
        size_t index = 0;
    };
    std::vector<Canvas*> canvases;
    std::vector<Entry> entries;
    std::vector<Graphic*> graphics;
};

// Fills `out`, reusing the lists, items and strings it already holds.
void CollectUIDrawLists(std::vector<UICanvasDrawList>& out, UIDrawScratch& scratch);
// The same with working lists of its own for this call.
void CollectUIDrawLists(std::vector<UICanvasDrawList>& out);

// The graphics of a canvas that draw in its own list, in drawing order (nested canvases that
// override sorting are left to their own list). Inactive and disabled graphics are skipped.
void CollectCanvasGraphics(const Canvas* canvas, std::vector<Graphic*>& out);
// Of those, the ones the pointer can hit (raycastTarget on), in drawing order. The list is the
// canvas's own kept one: it holds until the next change in the canvas.
const std::vector<Graphic*>& CanvasHitTargets(const Canvas* canvas);

// The canvases that get a list of their own: root canvases and nested ones that override sorting,
// active and enabled.
void CollectDrawnCanvases(std::vector<Canvas*>& out);

}  // namespace engine
