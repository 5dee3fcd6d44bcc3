/*
 * Works out how each canvas meets the screen (root, render mode, camera, scale, sorting order) and
 * lays out its tree. Those answers climb from canvas to canvas through ParentCanvasOf, which keeps
 * its result for as long as the path stamp stands. ForceUpdateCanvases runs UpdateLayout on the
 * active roots; that fits a root to the screen, then either repeats the remembered grids or walks
 * the whole tree. Because kept results rest on the change stamps, a change they depend on has to
 * be noted, as the setters and enable hooks here do.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/HierarchyVersion.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scratch.h"

namespace engine {
namespace {

// A static inside a function is built on first use, so it exists whenever the first canvas is
// enabled. The pointers are not owned; OnDisable takes them out.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

}  // namespace

std::uint64_t Canvas::pathStamp() const { return m_Path.Of(gameObject()); }

// The answer depends only on the way up (which objects, which canvases on them, whether those are
// enabled), so it holds while the path stamp stands.
Canvas* ParentCanvasOf(const Canvas* c) {
    const std::uint64_t path = c->pathStamp();
    if (c->m_ParentCanvasKnown && c->m_ParentCanvasPath == path) return c->m_ParentCanvas;
    Canvas* found = nullptr;
    for (const Transform* p = c->transform()->parent(); p && !found; p = p->parent())
        if (auto* pc = p->gameObject()->GetComponent<Canvas>(); pc && pc->enabled()) found = pc;
    c->m_ParentCanvas = found;
    c->m_ParentCanvasPath = path;
    // Null is a valid answer (a root), so a separate flag tells it from not having looked yet.
    c->m_ParentCanvasKnown = true;
    return found;
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// The list of canvases is kept by the walks that go over every canvas: a change of it is noted.
void Canvas::OnEnable() {
    auto& r = Registry();
    // Being listed twice would lay the canvas out twice a frame.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    detail::NoteChangeAt(gameObject());
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    detail::NoteChangeAt(gameObject());
}

void Canvas::set_overrideSorting(bool v) {
    // Setting the same value notes no change, so the kept walks above stay valid.
    if (v == m_OverrideSorting) return;
    m_OverrideSorting = v;
    detail::NoteChangeAt(gameObject());
}

bool Canvas::isRootCanvas() const { return ParentCanvasOf(this) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvasOf(c)) c = p;
    return c;
}

RectTransform* Canvas::rectTransform() { return RectTransform::Of(gameObject()); }

float Canvas::ScaleFactorFor(const glm::vec2& screen, const glm::vec2& reference, float match) {
    // Zero or negative sizes have no usable ratio or logarithm; 1 leaves the contents unscaled.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal steps: 2560x720 against 1280x720 at
    // match 0.5 has logs 1 and 0, giving 2^0.5, about 1.41, where a plain average would give 1.5.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

RenderMode Canvas::effectiveRenderMode() const {
    const Canvas* root = this;
    while (const Canvas* p = ParentCanvasOf(root)) root = p;
    if (root->renderMode == RenderMode::screenSpaceCamera) {
        Camera* cam = root->worldCamera();
        // A missing or disabled camera turns the canvas into an overlay. Callers that get
        // screenSpaceCamera back may therefore use the root's camera without testing it for null.
        if (!cam || !cam->isActiveAndEnabled()) return RenderMode::screenSpaceOverlay;
    }
    return root->renderMode;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = this;
    while (const Canvas* p = ParentCanvasOf(root)) root = p;
    switch (effectiveRenderMode()) {
        case RenderMode::screenSpaceOverlay: return nullptr;
        case RenderMode::screenSpaceCamera: return root->worldCamera();
        case RenderMode::worldSpace: {
            Camera* cam = root->worldCamera();
            // The main camera steps in when the canvas's own is missing or disabled.
            return cam && cam->isActiveAndEnabled() ? cam : Camera::main();
        }
    }
    return nullptr;
}

int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    while (!(c->overrideSorting() || ParentCanvasOf(c) == nullptr)) c = ParentCanvasOf(c);
    return c->sortingOrder;
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* p = ParentCanvasOf(root)) root = p;
    if (root->effectiveRenderMode() == RenderMode::worldSpace) return 1.0f;
    if (root->uiScaleMode == ScaleMode::constantPixelSize) return root->constantScaleFactor;
    glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (root->effectiveRenderMode() == RenderMode::screenSpaceCamera) {
        // The camera may cover only part of the window, so its viewport is measured instead of the
        // screen.
        const Rect px = root->worldCamera()->pixelRect();
        screen = {px.width, px.height};
    }
    return ScaleFactorFor(screen, root->referenceResolution, root->matchWidthOrHeight);
}

void Canvas::FitToScreen() {
    const RenderMode mode = effectiveRenderMode();
    // A world-space canvas keeps the size and place given to it.
    if (mode == RenderMode::worldSpace) return;
    RectTransform* rt = rectTransform();
    Transform* t = transform();
    const float s = scaleFactor();
    glm::vec2 size(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    glm::vec3 position(size * 0.5f, 0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    float worldScale = s;
    if (mode == RenderMode::screenSpaceCamera) {
        // Reads this canvas's own camera, which is the root's only because UpdateLayout calls this
        // for roots alone.
        const Camera* cam = worldCamera();
        const Rect px = cam->pixelRect();
        size = {px.width, px.height};
        const Transform* ct = cam->transform();
        position = ct->position() + ct->forward() * planeDistance;
        rotation = ct->rotation();
        const float visibleHeight = cam->orthographic
                                        ? 2.0f * cam->orthographicSize
                                        : 2.0f * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        // World units per pixel, times the scale factor. With orthographicSize 5, 1080 pixels and
        // s = 1.5 this is 10 / 1080 * 1.5, about 0.0139; the canvas is then 1080 / 1.5 = 720 units
        // high, and 720 * 0.0139 fills the view's 10.
        worldScale = size.y > 0 ? visibleHeight / size.y * s : s;
    }
    // Anchors, pivot, position, rotation and scale are compared first, so a canvas that already
    // fits skips those setters.
    if (rt->anchorMin() != glm::vec2(0.0f) || rt->anchorMax() != glm::vec2(0.0f))
        rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    if (rt->pivot() != glm::vec2(0.5f)) rt->set_pivot(glm::vec2(0.5f));
    // The size is in canvas units, before scaling: 1920 pixels at factor 1.5 are 1280 units.
    rt->set_sizeDelta(s > 0 ? size / s : size);
    if (t->position() != position) t->set_position(position);
    if (t->rotation() != rotation) t->set_rotation(rotation);
    const glm::vec3 scale(worldScale);
    if (t->localScale() != scale) t->set_localScale(scale);
    rt->Refresh();
}

void Canvas::LayoutTree(Transform* t) {
    GameObject* go = t->gameObject();
    // An inactive object hides its whole subtree, so nothing below it is placed.
    if (!go->activeSelf()) return;
    // Parents come before children, because a rectangle is placed relative to the one above it.
    if (auto* rt = go->GetComponent<RectTransform>()) rt->Refresh();
    if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) {
        // Remembered in walk order, so that a later pass can repeat the grids alone, outer ones
        // before inner ones. The grid runs before the recursion, which then refreshes the children
        // it placed.
        m_Grids.push_back(grid);
        grid->SetLayout();
    }
    for (Transform* c : t->children()) LayoutTree(c);
}

void Canvas::UpdateLayout() {
    // Runs before the stamps are compared, so a change it makes to the root, after a resize for
    // example, is seen below.
    if (isRootCanvas()) FitToScreen();
    // A rectangle's placement depends only on the rectangles and the hierarchy above it, inside
    // this canvas or on the way up to it; when nothing changed there since the last full pass,
    // every refresh would be a no-op.
    auto unchanged = [this] { return m_LayoutSubtree == subtreeStamp() && m_LayoutPath == pathStamp(); };
    if (m_LaidOut && unchanged()) {
        for (GridLayoutGroup* grid : m_Grids) grid->SetLayout();
        // The grids may have moved something; if a stamp changed, the full pass follows.
        if (unchanged()) return;
    }
    m_LaidOut = true;
    // Taken before the walk: if the walk itself changes something that is stamped, the next call
    // finds a difference and looks again.
    m_LayoutSubtree = subtreeStamp();
    m_LayoutPath = pathStamp();
    ++m_LayoutWalks;
    m_Grids.clear();
    LayoutTree(transform());
}

void Canvas::ForceUpdateCanvases() {
    // Copy: a layout step must not see the registry change under it. The copy's storage is kept
    // for the next frame.
    static thread_local detail::Scratch<std::vector<Canvas*>> scratch;
    detail::ScratchUse use(scratch);
    std::vector<Canvas*>& roots = use.get();
    roots.assign(Registry().begin(), Registry().end());
    // Nested canvases are skipped because their root's walk already goes through them.
    for (Canvas* c : roots)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateLayout();
}

}  // namespace engine
