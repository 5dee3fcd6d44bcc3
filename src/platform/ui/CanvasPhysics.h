#pragma once
// 2D trigger colliders on UI objects, in a physics world of their own measured in canvas units.
//
// How a UI object gets one:
//   1. The canvas's root object (or any object above the colliders that has a RectTransform) carries
//      a CanvasPhysics. It owns the PhysicsWorld of every collider below it and steps it on the
//      engine's fixed step, telling the behaviours of both objects OnTriggerEnter, OnTriggerStay
//      (every step while they overlap) and OnTriggerExit.
//   2. The object adds a RectCollider2D: a box (or a circle) on its RectTransform's rectangle,
//      optionally a fraction of it (`sizeScale`) and shifted (`offset`). Just before every step the
//      body is put where the rectangle is now, turned and scaled with it, so a tool that follows the
//      pointer or a tween carries its collider along. A rectangle scaled to nothing overlaps nothing.
//   3. Things that move and must meet others (a dragged tool) use kind triggerBody; still targets
//      use the default, sensor. Two sensors never report each other.
//   4. Behaviours on the object override OnTriggerEnter / OnTriggerStay / OnTriggerExit(other).
//
// Canvas units are the CanvasPhysics object's own rectangle, its bottom-left corner at (0, 0): on a
// screen canvas with a 1280x720 reference resolution and a 16:9 window they run 0..1280 by 0..720,
// whatever the window's pixel size. OverlapPoint answers in those units; OverlapScreenPoint takes
// screen pixels (origin bottom left, as engine::Input gives them) through the canvas's camera.
//
// A collider finds its CanvasPhysics when it is enabled (it must already be under it; a collider
// with none logs a warning and does nothing). Disabling or destroying a collider takes its body out
// (its overlaps' exits come at the next step); destroying the CanvasPhysics detaches its colliders.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace engine {

class RectCollider2D;
class RectTransform;
class TriggerDispatcher;

class CanvasPhysics : public Behaviour {
public:
    CanvasPhysics();
    ~CanvasPhysics() override;

    PhysicsWorld& world() { return *m_World; }

    // Canvas point of a world-space point, and of a screen point (false when the ray through the
    // screen point misses the canvas's plane).
    glm::vec2 CanvasPointOfWorld(const glm::vec3& world);
    bool ScreenToCanvasPoint(const glm::vec2& screenPoint, glm::vec2& canvasPoint);

    // Objects whose enabled collider contains the point (edges included), top-most first: the one
    // drawn last (later in the hierarchy) comes first. Every body is brought to its rectangle first.
    std::vector<GameObject*> OverlapPoint(const glm::vec2& canvasPoint);
    std::vector<GameObject*> OverlapScreenPoint(const glm::vec2& screenPoint);

    // Puts every collider's body where its rectangle is now (the fixed step does it before stepping).
    void SyncColliders();
    // Steps the world once and delivers its events now (the fixed step calls it; tests may too).
    void Step();
    std::size_t colliderCount() const { return m_Colliders.size(); }

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class RectCollider2D;
    void Attach(RectCollider2D* c);
    void Detach(RectCollider2D* c);
    RectTransform* Rect();
    void UpdateCanvasLayout();

    std::unique_ptr<PhysicsWorld> m_World;
    std::unique_ptr<TriggerDispatcher> m_Triggers;
    std::vector<RectCollider2D*> m_Colliders;
};

class RectCollider2D : public Behaviour {
public:
    enum class Shape { box, circle };

    // Set these before the collider is enabled, or call Rebuild() after changing them.
    Shape shape = Shape::box;
    BodyKind kind = BodyKind::sensor;  // sensor or triggerBody
    TriggerFilter filter;
    // Fraction of the rectangle's width and height the shape covers (a circle's diameter is the
    // smaller of the two), and the shape's centre offset from the rectangle's centre, both in the
    // rectangle's own units.
    glm::vec2 sizeScale{1.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};

    CanvasPhysics* physics() const { return m_Physics.get(); }
    BodyId body() const { return m_Body; }
    // Where the shape is, in canvas units, as of the last sync: its centre, half extents (a circle:
    // its radius twice) and angle in radians.
    glm::vec2 canvasCentre() const { return m_Centre; }
    glm::vec2 canvasHalfExtents() const { return m_Half; }
    float canvasAngle() const { return m_Angle; }
    // Takes the body out and makes it again with the present settings at the next sync.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasPhysics;
    void Sync();
    void Forget();  // the world went away

    ObjectRef<CanvasPhysics> m_Physics;
    BodyId m_Body = 0;
    bool m_HasShape = false;
    glm::vec2 m_ShapeHalf{0.0f};
    glm::vec2 m_Centre{0.0f}, m_Half{0.0f};
    float m_Angle = 0.0f;
};

}  // namespace engine
