/*
 * Works out the screen area left by the clipping rectangles on an object and its ancestors, and
 * tests points against a single one.
 */
#include "platform/ui/ClipRect.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Rect Intersect(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    // Raising hi to lo keeps sizes from going negative: spans 0..10 and 20..30 give lo 20, hi 20
    // and width 0.
    const glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool ClipRect::IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) {
    return RectTransform::Of(gameObject())->GetScreenRect(eventCamera).Contains(screenPoint);
}

bool ClipRect::ClipFor(const Transform* t, const Camera* camera, Rect& clip) {
    if (s_Live == 0) return false;
    bool any = false;
    for (; t; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<ClipRect>();
        if (!c || !c->isActiveAndEnabled()) continue;
        const Rect r = RectTransform::Of(t->gameObject())->GetScreenRect(camera);
        // The first clip found replaces whatever the caller passed in.
        clip = any ? Intersect(clip, r) : r;
        any = true;
    }
    return any;
}

}  // namespace engine
