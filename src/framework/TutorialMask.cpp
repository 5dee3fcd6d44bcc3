/*
 * Cuts a rectangular hole into a full-rectangle overlay and decides which touches the overlay
 * keeps. Setting a target converts its bounds to local corners once and marks the vertices dirty,
 * so the mesh is rebuilt around the new hole. The hit test ignores those stored corners and asks
 * the rectangle target itself.
 */
#include "framework/TutorialMask.h"

#include <glm/gtx/norm.hpp>

#include "platform/Camera.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"

namespace {
// Being squared, this stands for a distance of 0.00001 units.
constexpr float kSame = 1e-10f;  // squared distance under which two corners count as one

bool IsZero(const glm::vec3& v) { return glm::length2(v) < kSame; }
}  // namespace

void TutorialMask::Awake() { _cacheTrans = rectTransform(); }

void TutorialMask::SetTarget(engine::RectTransform* target) {
    _canRefresh = true;
    _target = target;
    _RefreshView();
}

void TutorialMask::SetTarget(engine::SpriteRenderer* target) {
    _canRefresh = true;
    // The rectangle is cleared because _RefreshView prefers it to a sprite when both are set.
    _target = nullptr;
    m_SpriteTarget = target;
    _RefreshView();
}

void TutorialMask::_RefreshView() {
    // Each SetTarget arms the flag and the first refresh uses it up, so the hole is computed once
    // per target.
    if (!_canRefresh) return;
    _canRefresh = false;
    if (!_cacheTrans) _cacheTrans = rectTransform();
    engine::RectTransform* target = _target.get();
    engine::SpriteRenderer* sprite = m_SpriteTarget.get();
    if (!target && !sprite) {
        _SetTarget(glm::vec3(0.0f), glm::vec3(0.0f));
        // _SetTarget returns early when the corners were already zero, so the redraw is requested
        // here as well.
        SetVerticesDirty();
        return;
    }
    if (!target) {
        const engine::Bounds b = sprite->bounds();
        engine::Canvas* c = canvas();
        const engine::Camera* cam = engine::Camera::main();
        if (c && c->rootCanvas()->renderMode == engine::RenderMode::screenSpaceCamera && c->rootCanvas()->worldCamera())
            cam = c->rootCanvas()->worldCamera();
        if (!cam) return;  // nothing sees the sprite: keep the hole as it was
        const glm::vec2 sMin(cam->WorldToScreenPoint(b.min()));
        const glm::vec2 sMax(cam->WorldToScreenPoint(b.max()));
        // The screen points land in the mask's parent rectangle through the canvas's own camera.
        const engine::Camera* uiCam = c ? c->eventCamera() : nullptr;
        engine::RectTransform* parent = _cacheTrans->parentRect();
        // Without a parent rectangle the raw screen points serve as the hole's corners.
        glm::vec2 lMin = sMin, lMax = sMax;
        if (parent) {
            engine::RectTransform::ScreenPointToLocalPointInRectangle(parent, sMin, uiCam, lMin);
            engine::RectTransform::ScreenPointToLocalPointInRectangle(parent, sMax, uiCam, lMax);
        }
        _SetTarget(glm::vec3(lMin, 0.0f), glm::vec3(lMax, 0.0f));
        return;
    }
    // The target's corners in the mask's own space.
    const auto corners = target->GetWorldCorners();
    _cacheTrans->RefreshChain();
    // The inverted start values let the first corner replace both. The result is an upright box
    // around the target: a 100 by 100 square turned by 45 degrees gives a hole about 141 wide.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& w : corners) {
        const glm::vec3 l = transform()->InverseTransformPoint(w);
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    _SetTarget(lo, hi);
}

void TutorialMask::_SetTarget(const glm::vec3& targetMin, const glm::vec3& targetMax) {
    if (glm::length2(targetMin - _targetMin) < kSame && glm::length2(targetMax - _targetMax) < kSame) return;
    _targetMin = targetMin;
    _targetMax = targetMax;
    SetVerticesDirty();
}

void TutorialMask::OnPopulateMesh(engine::VertexHelper& vh) {
    // Two zero corners mean no hole, so the plain rectangle is drawn.
    if (IsZero(_targetMin) && IsZero(_targetMax)) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    const engine::Color32 c = engine::ToColor32(color());
    const engine::Rect r = rectTransform()->rect();
    const float w = r.width, h = r.height;
    const glm::vec2 p = rectTransform()->pivot();
    // Vertices 0 to 3 are the outer corners, clockwise from the top left, and 4 to 7 the hole's in
    // the same order. With a centred pivot, a 200 by 100 mask starts at (-100, 50).
    vh.AddVert({-p.x * w, (1 - p.y) * h, 0}, c);
    vh.AddVert({(1 - p.x) * w, (1 - p.y) * h, 0}, c);
    vh.AddVert({(1 - p.x) * w, -p.y * h, 0}, c);
    vh.AddVert({-p.x * w, -p.y * h, 0}, c);
    vh.AddVert({_targetMin.x, _targetMax.y, 0}, c);
    vh.AddVert({_targetMax.x, _targetMax.y, 0}, c);
    vh.AddVert({_targetMax.x, _targetMin.y, 0}, c);
    vh.AddVert({_targetMin.x, _targetMin.y, 0}, c);
    // Two triangles fill each side in turn: top, right, bottom, left. None covers 4-5-6-7, which
    // leaves the hole open.
    vh.AddTriangle(4, 0, 1);
    vh.AddTriangle(4, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(6, 2, 3);
    vh.AddTriangle(6, 3, 7);
    vh.AddTriangle(7, 3, 0);
    vh.AddTriangle(7, 0, 4);
}

bool TutorialMask::mayBeAsked() const {
    return gameObject()->activeInHierarchy() && (raycastTarget() || transform()->childCount() > 0);
}

bool TutorialMask::IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::Camera* eventCamera) {
    engine::RectTransform* target = _target.get();
    // True keeps the touch on the mask, so with only a sprite target the visible hole does not let
    // touches through.
    if (!target) return true;
    return !engine::RectTransform::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}
