/*
 * Keeps one physics body per UI collider aligned with its rectangle, and answers point queries
 * against those bodies. SyncColliders lays out the canvas, then has every registered collider
 * recompute its centre, half extents and angle in canvas units; it runs before a step and at the
 * start of OverlapPoint. Colliders register on enable and leave on disable, and the list holds raw
 * pointers, so that pairing keeps it valid. On destruction the colliders drop their body ids
 * before the world is cleared.
 */
#include "platform/ui/CanvasPhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TriggerDispatcher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Canvas objects run from a few units to a few hundred: a hundred units make one metre of the
// solver, which keeps them inside the sizes it is built for.
constexpr float kCanvasUnitsPerMetre = 100.0f;
// Below this half size (canvas units) a shape counts as scaled away.
constexpr float kSmallest = 1e-3f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Sibling indices from `top` down to `go`, to order hits as the UI draws them.
std::vector<int> PathFrom(const Transform* top, const GameObject* go) {
    std::vector<int> path;
    // Collected from the object upwards, then reversed, because the comparison in OverlapPoint
    // needs the index nearest `top` first.
    for (const Transform* t = go->transform(); t && t != top; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

CanvasPhysics::CanvasPhysics()
    : m_World(std::make_unique<PhysicsWorld>(kCanvasUnitsPerMetre)),
      m_Triggers(std::make_unique<TriggerDispatcher>(*m_World, 0.02f, /*joinFixedStep=*/false)) {
    m_Triggers->set_reportStay(true);
    m_Triggers->set_beforeStep([this] { SyncColliders(); });
}

// The colliders hold this by reference, so nothing needs telling here (OnDestroy told them).
CanvasPhysics::~CanvasPhysics() = default;

RectTransform* CanvasPhysics::Rect() { return gameObject()->GetComponent<RectTransform>(); }

glm::vec2 CanvasPhysics::CanvasPointOfWorld(const glm::vec3& world) {
    const glm::vec3 local = transform()->InverseTransformPoint(world);
    RectTransform* rt = Rect();
    // Moves the origin from the transform's own to the rectangle's lower corner: with a minimum of
    // (-640, -360), local (0, 0) becomes (640, 360).
    return rt ? glm::vec2(local) - rt->rect().min() : glm::vec2(local);
}

bool CanvasPhysics::ScreenToCanvasPoint(const glm::vec2& screenPoint, glm::vec2& canvasPoint) {
    RectTransform* rt = Rect();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!rt || !Finite(screenPoint)) return false;
    // Layout may move or resize the rectangle, so it has to run before the point is projected onto
    // it.
    UpdateCanvasLayout();
    glm::vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(rt, screenPoint, canvas ? canvas->eventCamera() : nullptr,
                                                           local))
        return false;
    canvasPoint = local - rt->rect().min();
    return true;
}

std::vector<GameObject*> CanvasPhysics::OverlapPoint(const glm::vec2& canvasPoint) {
    SyncColliders();
    std::vector<GameObject*> hits;
    // The user value is the GameObject pointer that RectCollider2D::Sync gave to AddBody.
    for (std::uintptr_t user : m_World->OverlapPoint(canvasPoint)) hits.push_back(reinterpret_cast<GameObject*>(user));
    if (hits.size() > 1) {
        std::vector<std::pair<std::vector<int>, GameObject*>> keyed;
        for (GameObject* go : hits) keyed.emplace_back(PathFrom(transform(), go), go);
        // Paths compare index by index, largest first: {2} precedes {1, 4}, and a child at {1, 4}
        // precedes its parent at {1}, because the longer of two paths with an equal start is the
        // greater.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) hits[i] = keyed[i].second;
    }
    return hits;
}

std::vector<GameObject*> CanvasPhysics::OverlapScreenPoint(const glm::vec2& screenPoint) {
    glm::vec2 p;
    if (!ScreenToCanvasPoint(screenPoint, p)) return {};
    return OverlapPoint(p);
}

void CanvasPhysics::UpdateCanvasLayout() {
    // A screen canvas is fitted to the window by its layout pass; headless nothing else may run it.
    if (Canvas* canvas = gameObject()->GetComponentInParent<Canvas>(); canvas && canvas->isActiveAndEnabled())
        canvas->rootCanvas()->UpdateLayout();
}

void CanvasPhysics::SyncColliders() {
    UpdateCanvasLayout();
    for (std::size_t i = 0; i < m_Colliders.size(); ++i) m_Colliders[i]->Sync();
}

void CanvasPhysics::Step() {
    // The dispatcher is null once OnDestroy has run, which turns a later step into a no-op.
    if (m_Triggers) m_Triggers->Step();
}

void CanvasPhysics::FixedUpdate() { Step(); }

void CanvasPhysics::OnDestroy() {
    // Forget leaves m_Colliders alone; going through OnDisable here would call Detach and erase
    // from the list being walked.
    for (RectCollider2D* c : m_Colliders) c->Forget();
    m_Colliders.clear();
    // The dispatcher works on the world, so it goes before the world is emptied. Its absence also
    // tells RectCollider2D::OnEnable not to attach any more.
    m_Triggers.reset();
    m_World->Clear();
}

void CanvasPhysics::Attach(RectCollider2D* c) {
    // A collider is listed once at most, so a sync visits it once.
    if (std::find(m_Colliders.begin(), m_Colliders.end(), c) == m_Colliders.end()) m_Colliders.push_back(c);
}

void CanvasPhysics::Detach(RectCollider2D* c) {
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), c), m_Colliders.end());
}

// --- RectCollider2D ------------------------------------------------------------------------------

void RectCollider2D::OnEnable() {
    CanvasPhysics* physics = gameObject()->GetComponentInParent<CanvasPhysics>();
    if (!physics || physics->destroyed() || !physics->m_Triggers) {
        Log::Warning("[Physics] " + gameObject()->name() + ": no CanvasPhysics above it, its collider does nothing");
        return;
    }
    m_Physics = physics;
    // No body is made here; the first Sync after this creates it.
    physics->Attach(this);
}

void RectCollider2D::OnDisable() {
    // Null when the collider never attached or was told to Forget; there is then no body to
    // remove.
    if (CanvasPhysics* physics = m_Physics.get()) {
        if (m_Body) physics->world().Remove(m_Body);
        physics->Detach(this);
    }
    m_Physics = nullptr;
    m_Body = 0;
    m_HasShape = false;
}

void RectCollider2D::Forget() {
    m_Physics = nullptr;
    m_Body = 0;
    m_HasShape = false;
}

void RectCollider2D::Rebuild() {
    // The collider stays attached and only its body goes. A changed kind or filter needs this,
    // since Sync passes them to the world only when it adds a body.
    if (CanvasPhysics* physics = m_Physics.get(); physics && m_Body) physics->world().Remove(m_Body);
    m_Body = 0;
    m_HasShape = false;
}

void RectCollider2D::Sync() {
    CanvasPhysics* physics = m_Physics.get();
    if (!physics) return;
    PhysicsWorld& world = physics->world();
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    glm::vec2 centre(0.0f), half(0.0f);
    float angle = 0.0f;
    if (rt) {
        rt->RefreshChain();
        const engine::Rect r = rt->rect();
        const glm::vec2 c = r.min() + glm::vec2(r.width, r.height) * 0.5f + offset;
        const glm::vec2 h(r.width * 0.5f * sizeScale.x, r.height * 0.5f * sizeScale.y);
        const glm::mat4 m = transform()->localToWorldMatrix();
        // Goes from the rectangle's local space through world space to canvas units.
        auto toCanvas = [&](glm::vec2 p) { return physics->CanvasPointOfWorld(glm::vec3(m * glm::vec4(p, 0.0f, 1.0f))); };
        centre = toCanvas(c);
        // Mapping the middles of two edges picks up all scaling between the rectangle and the
        // canvas: a width of 100 with sizeScale.x 0.5 gives h.x 25, and at twice the canvas's
        // scale ax is 50 long.
        const glm::vec2 ax = toCanvas(c + glm::vec2(h.x, 0.0f)) - centre;
        const glm::vec2 ay = toCanvas(c + glm::vec2(0.0f, h.y)) - centre;
        half = {glm::length(ax), glm::length(ay)};
        angle = std::atan2(ax.y, ax.x);
        if (shape == Shape::circle) {
            // The smaller half becomes the radius: halves of 40 and 25 give a circle of 25.
            half = glm::vec2(std::min(half.x, half.y));
            angle = 0.0f;
        }
    }
    // Stored before the usability test, so the getters describe this sync even when the body ends
    // up disabled.
    m_Centre = centre;
    m_Half = half;
    m_Angle = angle;
    // No rectangle, a rectangle scaled to nothing, or one placed at infinity: it overlaps nothing.
    const bool usable = Finite(centre) && Finite(half) && std::isfinite(angle) && half.x > kSmallest && half.y > kSmallest;
    if (!usable) {
        // Disabled rather than removed, so the same body and shape serve again when the rectangle
        // comes back.
        if (m_Body && world.Enabled(m_Body)) world.SetEnabled(m_Body, false);
        return;
    }
    const auto user = reinterpret_cast<std::uintptr_t>(gameObject());
    if (!m_Body) {
        m_Body = world.AddBody(kind == BodyKind::triggerBody ? BodyKind::triggerBody : BodyKind::sensor, centre, angle,
                               user, filter);
        m_HasShape = false;
        // Without a body nothing more can be set; the next Sync tries again.
        if (!m_Body) return;
    }
    // Re-made only when the size changes noticeably: a tween that scales a tool by a hair each
    // frame must not churn the solver.
    const glm::vec2 shapeHalf = m_HasShape ? m_ShapeHalf : glm::vec2(0.0f);
    // The tolerance is half a percent, at least 0.01: a built half of 100 stays at 100.4 and is
    // remade at 100.6. The comparison is with the size last built, so slow growth still adds up to
    // a rebuild.
    if (!m_HasShape || glm::any(glm::greaterThan(glm::abs(half - shapeHalf), glm::max(shapeHalf * 0.005f, glm::vec2(0.01f))))) {
        world.ClearShapes(m_Body);
        // If adding the shape fails, m_HasShape stays false and the next Sync tries again.
        m_HasShape = shape == Shape::circle ? world.AddCircle(m_Body, {0.0f, 0.0f}, half.x)
                                            : world.AddBox(m_Body, {0.0f, 0.0f}, half);
        m_ShapeHalf = half;
    }
    if (world.Position(m_Body) != centre || world.Angle(m_Body) != angle) world.SetTransform(m_Body, centre, angle);
    // Enabled last, once its shape and placement are current, so it does not come back at its old
    // place.
    if (!world.Enabled(m_Body)) world.SetEnabled(m_Body, true);
}

}  // namespace engine
