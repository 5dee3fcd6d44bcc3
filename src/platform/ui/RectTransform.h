#pragma once
// The rectangle of a UI element, kept beside the object's Transform.
//
// The rectangle is placed in its parent's rectangle by anchors (fractions of the parent's size),
// a pivot (the fraction of its own size that sits on the reference point) and an anchored position
// (the pivot's offset from the anchor reference point). Its size is the anchors' span of the parent
// plus sizeDelta. The Transform stays the truth for where the pivot is: the anchored position is read
// back from the local position, so tweens and code that move the Transform move the element, and a
// parent that changes size carries its children along at the next layout refresh (or at once when
// the child is read). Scale and rotation are the Transform's.
//
// A parent without a RectTransform counts as a zero-size rectangle at its origin: the anchored
// position is then the local position (a world-space canvas under a plain object).
#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/Component.h"

namespace engine {

class GameObject;
class Transform;

class RectTransform : public Component {
public:
    enum class Axis { horizontal = 0, vertical = 1 };

    const glm::vec2& anchorMin() const { return m_AnchorMin; }
    void set_anchorMin(const glm::vec2& v);
    const glm::vec2& anchorMax() const { return m_AnchorMax; }
    void set_anchorMax(const glm::vec2& v);
    const glm::vec2& pivot() const { return m_Pivot; }
    void set_pivot(const glm::vec2& v);
    const glm::vec2& sizeDelta() const { return m_SizeDelta; }
    void set_sizeDelta(const glm::vec2& v);
    glm::vec2 anchoredPosition();
    void set_anchoredPosition(const glm::vec2& v);
    // The anchored position with the local z.
    glm::vec3 anchoredPosition3D();
    void set_anchoredPosition3D(const glm::vec3& v);

    // Shortcuts for layouts written in one go.
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    // Stretch over the whole parent (anchors 0..1, no size delta, centred).
    void Stretch();
    // Sets the size along one axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own local space: (−pivot × size, size).
    Rect rect() const;
    glm::vec2 size() const;
    // The parent's rectangle component, or none.
    RectTransform* parentRect() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners();
    std::array<glm::vec3, 4> GetLocalCorners() const;

    // Carries the local position along when the parent's rectangle has moved the anchor reference
    // point since the last refresh; re-bases without moving after a change of parent.
    void Refresh();
    // Refreshes this element and its ancestors, top first, so that the world matrix is current.
    void RefreshChain();

    // The rectangle component of an object: the one it has, or a new one.
    static RectTransform* Of(GameObject* go);
    // The same, placed from one anchor point: `anchor` and `pivot` in 0..1, `pos` the pivot's
    // offset from the anchor, `size` its width and height.
    static RectTransform* Of(GameObject* go, const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& pos,
                             const glm::vec2& size);

    // Screen points are pixels, origin bottom left. `camera` is the one the element's canvas is
    // seen through; none for an overlay canvas, whose world units are screen pixels.
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
    // Where the ray through `screenPoint` meets the element's plane, in world space; false when it
    // runs parallel to the plane or meets it behind the camera.
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rt, const glm::vec2& screenPoint,
                                                   const Camera* camera, glm::vec3& world);
    // The same point in the element's local space (the rectangle's plane, pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rt, const glm::vec2& screenPoint,
                                                   const Camera* camera, glm::vec2& local);
    static bool RectangleContainsScreenPoint(RectTransform* rt, const glm::vec2& screenPoint, const Camera* camera);
    // The screen-space bounds of the four corners.
    Rect GetScreenRect(const Camera* camera);

private:
    glm::vec2 AnchorReference() const;
    void Place(const glm::vec2& anchored);

    glm::vec2 m_AnchorMin{0.5f, 0.5f};
    glm::vec2 m_AnchorMax{0.5f, 0.5f};
    glm::vec2 m_Pivot{0.5f, 0.5f};
    glm::vec2 m_SizeDelta{100.0f, 100.0f};
    // Where the anchor reference point was when the local position was last placed or read.
    glm::vec2 m_Reference{0.0f};
    const Transform* m_SyncParent = nullptr;
    bool m_Synced = false;
    // Kept answers of parentRect() and size(), with the versions they were worked out at.
    mutable RectTransform* m_ParentRect = nullptr;
    mutable std::uint64_t m_ParentRectCheckedAt = 0;  // the scene's change stamp when last checked
    mutable bool m_ParentRectKnown = false;
    mutable bool m_SizeKnown = false;
    mutable unsigned m_SizeHierarchy = 0;
    mutable unsigned m_SizeRects = 0;
    mutable glm::vec2 m_Size{0.0f};
};

// A scene object with a rectangle, under `parent` (UI builders start here).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
