#pragma once
// A view onto a larger content rectangle that the pointer drags along one or both axes.
//
// The behaviour sits on the view object (the viewport, usually with a ClipRect) and moves its
// `content` child by the content's anchored position. Dragging moves the content with the pointer;
// let go, it coasts with the velocity it had (`inertia`), losing all but `decelerationRate` of its
// speed every second. Past the ends the content either follows freely (unrestricted), springs back
// (elastic: the drag meets growing resistance, and a spring with a time scale of `elasticity`
// seconds brings it back, settling in about three time scales), or stops at the end (clamped).
//
// The ends: the content may not leave a part of the view uncovered; content smaller than the view
// stays inside it. Positions and velocities are in the view's local units (canvas units).
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"

namespace engine {

class RectTransform;

class ScrollView : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { unrestricted, elastic, clamped };

    RectTransform* content() const { return m_Content.get(); }
    void set_content(RectTransform* c);
    // The rectangle the content is measured against; none: the view's own.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* v);

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    const glm::vec2& velocity() const { return m_Velocity; }
    void set_velocity(const glm::vec2& v) { m_Velocity = v; }
    bool dragging() const { return m_Dragging; }
    // Stops a coast or a spring where the content is.
    void StopMovement() { m_Velocity = glm::vec2(0.0f); }

    // How far the content would have to move to lie within its ends, if it were moved by `delta`
    // first (0 on an axis where it already does).
    glm::vec2 OutOfBounds(const glm::vec2& delta = glm::vec2(0.0f));

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

    // One step of the motion after a release, `dt` seconds (LateUpdate runs it with the frame's
    // unscaled time, so the list coasts while the game is paused, as a person expects).
    void Step(float dt);

private:
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 p);
    bool LocalPointer(const PointerEventData& data, glm::vec2& local) const;

    ObjectRef<RectTransform> m_Content;
    ObjectRef<RectTransform> m_Viewport;
    glm::vec2 m_Velocity{0.0f};
    bool m_Dragging = false;
    glm::vec2 m_PointerStart{0.0f};
    glm::vec2 m_ContentStart{0.0f};
    glm::vec2 m_PrevPosition{0.0f};
    bool m_HavePrev = false;
};

}  // namespace engine
