#pragma once
// The root of a tree of UI elements, and how that tree meets the screen.
//
//   screenSpaceOverlay: drawn over everything in screen pixels; the canvas fills the screen and its
//                       "world" space is the screen (pixels, origin bottom left, z = 0).
//   screenSpaceCamera:  placed `planeDistance` in front of `worldCamera`, filling its view; drawn and
//                       hit through that camera (as an overlay when it has none).
//   worldSpace:         a rectangle in the 3D world, sized by its own RectTransform; drawn by the 3D
//                       camera and hit through `worldCamera`, else the main camera.
//
// Screen-space canvases scale their contents by scaleFactor(): with scaleWithScreenSize the canvas
// keeps the reference resolution's proportions, blending between matching the width and matching the
// height (0.5 = half way, on a log scale), so a HUD authored at 1280x720 reads the same at 1920x1080
// (factor 1.5). A canvas below another one is nested: it draws as part of its parent unless
// overrideSorting gives it a sorting order of its own.
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/HierarchyVersion.h"

namespace engine {

class Camera;
class Graphic;
class GridLayoutGroup;
class RectTransform;

enum class RenderMode { screenSpaceOverlay, screenSpaceCamera, worldSpace };
enum class ScaleMode { constantPixelSize, scaleWithScreenSize };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::screenSpaceOverlay;
    float planeDistance = 100.0f;
    // Higher orders draw later (on top) and are hit first. Nested canvases use theirs only with
    // overrideSorting.
    int sortingOrder = 0;
    // Whether a nested canvas draws in a list of its own. A change is noted like a change of the
    // scene: the canvas above keeps the list of what it draws.
    bool overrideSorting() const { return m_OverrideSorting; }
    void set_overrideSorting(bool v);

    ScaleMode uiScaleMode = ScaleMode::scaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;  // for constantPixelSize

    Camera* worldCamera() const { return m_WorldCamera.get(); }
    void set_worldCamera(Camera* c) { m_WorldCamera = c; }

    // The root canvas's factor for the present screen (1 for world-space canvases).
    float scaleFactor() const;
    static float ScaleFactorFor(const glm::vec2& screenSize, const glm::vec2& reference, float match);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform();
    // The camera used to hit and draw this canvas: none for overlays (and camera canvases without a
    // camera), the world camera or the main camera for world-space canvases.
    Camera* eventCamera() const;
    // The render mode in effect: nested canvases follow their root; a camera canvas without a
    // camera acts as an overlay.
    RenderMode effectiveRenderMode() const;
    // The sorting order that applies to this canvas's graphics.
    int effectiveSortingOrder() const;

    // Screen-space roots fit the screen; nested rectangles follow their parents; layout groups place
    // their children. The UI walk does this every frame; call it after changing a layout by hand
    // when you need the results before the next frame.
    void UpdateLayout();
    static void ForceUpdateCanvases();

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& All();

    // What this canvas's kept walks stand on (see platform/HierarchyVersion.h): the latest change
    // inside its subtree, and the newest change on its own object or any ancestor. While both stand,
    // its graphics, its layout and its place among the canvases are what they were.
    std::uint64_t subtreeStamp() const { return gameObject()->subtreeStamp(); }
    std::uint64_t pathStamp() const;

    // How many times this canvas walked its tree afresh for the graphics it draws, and for its
    // layout (a change elsewhere in the scene must not make it walk).
    long graphicsWalks() const { return m_GraphicsCache.walks; }
    long layoutWalks() const { return m_LayoutWalks; }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct GraphicsCache;
    friend const GraphicsCache& CanvasGraphicsOf(const Canvas* canvas);
    void FitToScreen();
    void LayoutTree(Transform* t);
    ObjectRef<Camera> m_WorldCamera;

    // The last full layout: the stamps it started from, and the grids it ran (in that order).
    // While neither stamp moved, only the grids run again (their settings are plain fields, and
    // they re-place children that were moved by hand).
    bool m_LaidOut = false;
    std::uint64_t m_LayoutSubtree = 0;
    std::uint64_t m_LayoutPath = 0;
    long m_LayoutWalks = 0;
    std::vector<GridLayoutGroup*> m_Grids;

    bool m_OverrideSorting = false;

    // The graphics this canvas draws, and those of them the pointer can hit, as of a subtree stamp.
    struct GraphicsCache {
        bool valid = false;
        std::uint64_t subtree = 0;
        long walks = 0;
        std::vector<Graphic*> graphics;
        std::vector<Graphic*> targets;
    };
    mutable GraphicsCache m_GraphicsCache;

    mutable detail::PathStamp m_Path;

    // The nearest enabled canvas above this one, as of a path stamp: it is asked several times a
    // frame for every canvas (root, render mode, event camera), and the walk up through each
    // ancestor's components is dear for the bars deep in the hospital.
    friend Canvas* ParentCanvasOf(const Canvas* c);
    mutable Canvas* m_ParentCanvas = nullptr;
    mutable std::uint64_t m_ParentCanvasPath = 0;
    mutable bool m_ParentCanvasKnown = false;
};

// Switching it off makes its canvas ignore the pointer (a canvas without one takes part).
class GraphicRaycaster : public Behaviour {};

}  // namespace engine
