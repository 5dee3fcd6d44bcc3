#pragma once
// Clips everything below its object to its rectangle: what lies outside is neither drawn nor hit.
//
// The draw lists carry the clip as a screen rectangle on each item (the SDL backend turns it into a
// scissor); an item wholly outside is left out of the list. The pointer test is a raycast filter on
// the clipping object, so a child scrolled out of view takes no touch even where its own rectangle
// is under the pointer. Nested clips intersect. The rectangle is taken as its screen-space bounds,
// so a rotated clipping object clips to the box around it.
#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Transform;

class ClipRect : public Behaviour, public IRaycastFilter {
public:
    ClipRect() { ++s_Live; }
    ClipRect(const ClipRect&) = delete;
    ClipRect& operator=(const ClipRect&) = delete;
    ~ClipRect() override { --s_Live; }

    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) override;
    // Its answer only moves with its own rectangle, and every change to that (placement, size,
    // activation) also moves the children the pointer's kept hit watches: that hit stays usable.
    bool mayBeAsked() const override { return false; }

    // The screen rectangle everything at `t` is clipped to (the intersection of the enabled clips
    // on it and above it); false when nothing clips it. `camera` is the canvas's event camera.
    static bool ClipFor(const Transform* t, const Camera* camera, Rect& clip);
    // Clips alive now: while there are none, the draw walk asks nothing.
    static int live() { return s_Live; }

private:
    static inline int s_Live = 0;
};

// The overlap of two rectangles (zero-sized where they do not meet).
Rect Intersect(const Rect& a, const Rect& b);
bool Overlaps(const Rect& a, const Rect& b);

}  // namespace engine
