/*
 * Works out a UI element's rectangle from its parent's and keeps the Transform's local position in
 * step with it. The position itself is stored only in the Transform; m_Reference is the anchor
 * reference point it was last measured against, and the difference between the two is the anchored
 * position. The anchor and pivot setters read that difference, change their field, then place the
 * element again. World and screen queries first refresh the chain from the root down, because a
 * child's reference point depends on its parent's rectangle. Sizes and parent lookups are cached
 * against global counters, so code that changes a rectangle field has to report it.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/HierarchyVersion.h"
#include "platform/Transform.h"

namespace engine {

// The parent's rectangle changes only when this object moves or the parent's components change,
// and both give the object concerned a new change stamp; a size changes only with the hierarchy or
// some rectangle's anchors or size. Both are asked for all the way up the chain by every hit test
// and layout, so they are kept while those stand.
RectTransform* RectTransform::parentRect() const {
    // The quick exit: no stamp has been given out since the last check, so neither this object nor
    // its parent can have changed.
    if (m_ParentRectKnown && m_ParentRectCheckedAt == detail::g_ChangeStamp) return m_ParentRect;
    const Transform* p = transform()->parent();
    const GameObject* parent = p ? p->gameObject() : nullptr;
    // Something in the scene changed, but the component lookup is repeated only if this object or
    // its present parent was stamped after the last check. A null answer is cached too, hence the
    // separate known flag.
    if (!m_ParentRectKnown || gameObject()->changeStamp() > m_ParentRectCheckedAt ||
        (parent && parent->changeStamp() > m_ParentRectCheckedAt)) {
        m_ParentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
        m_ParentRectKnown = true;
    }
    // Moved forward even when the old answer was kept, so the next call can take the quick exit.
    m_ParentRectCheckedAt = detail::g_ChangeStamp;
    return m_ParentRect;
}

glm::vec2 RectTransform::size() const {
    // Both counters must be equal, since a change in any ancestor can alter this size.
    if (m_SizeKnown && m_SizeHierarchy == detail::g_HierarchyVersion && m_SizeRects == detail::g_RectVersion)
        return m_Size;
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->size() : glm::vec2(0.0f);
    // A parent 800 wide with anchors 0.25 and 0.75 and a delta of -20 gives 800 * 0.5 - 20 = 380.
    // When the anchors coincide the parent's share is zero and the delta is the size.
    m_Size = parentSize * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    m_SizeHierarchy = detail::g_HierarchyVersion;
    m_SizeRects = detail::g_RectVersion;
    m_SizeKnown = true;
    return m_Size;
}

Rect RectTransform::rect() const {
    const glm::vec2 s = size();
    return Rect{-m_Pivot.x * s.x, -m_Pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    Rect p{};
    // With no parent rectangle p stays all zero, so the reference point is the origin.
    if (const RectTransform* pr = parentRect()) p = pr->rect();
    const glm::vec2 psize(p.width, p.height);
    const glm::vec2 lo = p.min() + psize * m_AnchorMin;
    const glm::vec2 hi = p.min() + psize * m_AnchorMax;
    // The element's own pivot picks the point between the two anchors. For a parent spanning
    // -100..100 with anchors 0 and 1, a pivot of 0.25 gives -100 + 200 * 0.25 = -50.
    return lo + (hi - lo) * m_Pivot;
}

void RectTransform::Refresh() {
    const Transform* p = transform()->parent();
    const glm::vec2 ref = AnchorReference();
    if (!m_Synced || p != m_SyncParent) {
        // A new parent: the element stays where it is and its anchored position is re-read.
        m_Synced = true;
        m_SyncParent = p;
        m_Reference = ref;
        return;
    }
    if (ref == m_Reference) return;
    glm::vec3 lp = transform()->localPosition();
    // The offset must be taken before m_Reference is overwritten. A local x of 30 against a
    // reference of 10 is an offset of 20; if the reference moves to 25, the local x becomes 45.
    const glm::vec2 anchored = glm::vec2(lp) - m_Reference;
    m_Reference = ref;
    lp.x = ref.x + anchored.x;
    lp.y = ref.y + anchored.y;
    transform()->set_localPosition(lp);
}

namespace {
// Ancestors first: a parent's placement does not depend on its children, only on its own parent.
// Recursion rather than a list of the chain: this runs for every graphic under the pointer each frame.
void RefreshFromRoot(Transform* t) {
    // Ends the walk above the root. Objects without a rectangle are passed over, but the walk
    // still goes through them.
    if (!t) return;
    RefreshFromRoot(t->parent());
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->Refresh();
}
}  // namespace

void RectTransform::RefreshChain() { RefreshFromRoot(transform()); }

glm::vec2 RectTransform::anchoredPosition() {
    // Without this the offset could be measured against a reference point the parent has since
    // moved.
    Refresh();
    return glm::vec2(transform()->localPosition()) - m_Reference;
}

glm::vec3 RectTransform::anchoredPosition3D() {
    const glm::vec2 a = anchoredPosition();
    return {a, transform()->localPosition().z};
}

// Relies on m_Reference being current, so callers refresh or recompute it first. The local z is
// kept.
void RectTransform::Place(const glm::vec2& anchored) {
    glm::vec3 lp = transform()->localPosition();
    lp.x = m_Reference.x + anchored.x;
    lp.y = m_Reference.y + anchored.y;
    if (lp != transform()->localPosition()) transform()->set_localPosition(lp);
}

void RectTransform::set_anchoredPosition(const glm::vec2& v) {
    Refresh();
    Place(v);
}

void RectTransform::set_anchoredPosition3D(const glm::vec3& v) {
    set_anchoredPosition(glm::vec2(v));
    // Read again after x and y were placed, so that writing z does not undo them.
    glm::vec3 lp = transform()->localPosition();
    lp.z = v.z;
    transform()->set_localPosition(lp);
}

// Anchors and pivot keep the anchored position, as an editor would: the element moves with its
// new reference point.
#define WARDWALK_KEEP_ANCHORED(stmt)             \
    const glm::vec2 anchored = anchoredPosition(); \
    stmt;                                          \
    detail::NoteRectChangeAt(gameObject());        \
    m_Reference = AnchorReference();               \
    Place(anchored)

void RectTransform::set_anchorMin(const glm::vec2& v) { WARDWALK_KEEP_ANCHORED(m_AnchorMin = v); }
void RectTransform::set_anchorMax(const glm::vec2& v) { WARDWALK_KEEP_ANCHORED(m_AnchorMax = v); }
// With coinciding anchors the reference point stays put and the rectangle shifts around it: at
// width 100, going from pivot 0.5 to 0 turns the local span -50..50 into 0..100.
void RectTransform::set_pivot(const glm::vec2& v) { WARDWALK_KEEP_ANCHORED(m_Pivot = v); }
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    // Both anchors change within one read and one placement, so no position is worked out from a
    // half-changed pair.
    WARDWALK_KEEP_ANCHORED(m_AnchorMin = min; m_AnchorMax = max);
}
#undef WARDWALK_KEEP_ANCHORED

void RectTransform::set_sizeDelta(const glm::vec2& v) {
    // The element's own reference point does not depend on its size, so nothing is placed here;
    // children follow at their next refresh.
    if (v == m_SizeDelta) return;
    m_SizeDelta = v;
    detail::NoteRectChangeAt(gameObject());
}

void RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    set_pivot({0.5f, 0.5f});
    set_sizeDelta(glm::vec2(0.0f));
    // The calls above carried the old anchored position along; clearing it puts the pivot on the
    // parent's centre.
    set_anchoredPosition(glm::vec2(0.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const int i = static_cast<int>(axis);
    const glm::vec2 parentSize = parentRect() ? parentRect()->size() : glm::vec2(0.0f);
    // The size formula solved for the delta: for a wanted 300 in a parent of 800 with anchors 0
    // and 1, the delta is 300 - 800 = -500.
    const float value = s - parentSize[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    if (m_SizeDelta[i] == value) return;
    m_SizeDelta[i] = value;
    detail::NoteRectChangeAt(gameObject());
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.x, r.y, 0.0f), glm::vec3(r.x, r.y + r.height, 0.0f),
            glm::vec3(r.x + r.width, r.y + r.height, 0.0f), glm::vec3(r.x + r.width, r.y, 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() {
    // Has to come before the matrix is read, or the corners would use positions from before a
    // parent's resize.
    RefreshChain();
    const glm::mat4 m = transform()->localToWorldMatrix();
    std::array<glm::vec3, 4> c = GetLocalCorners();
    for (auto& p : c) p = glm::vec3(m * glm::vec4(p, 1.0f));
    return c;
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    auto* rt = go->AddComponent<RectTransform>();
    rt->Refresh();  // take the present local position as the anchored position
    return rt;
}

RectTransform* RectTransform::Of(GameObject* go, const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& pos,
                                 const glm::vec2& size) {
    RectTransform* rt = Of(go);
    // Both anchors on one point, so the size passed below is the full width and height.
    rt->SetAnchors(anchor, anchor);
    rt->set_pivot(pivot);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
}

glm::vec2 RectTransform::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->WorldToScreenPoint(world));
}

bool RectTransform::ScreenPointToWorldPointInRectangle(RectTransform* rt, const glm::vec2& screenPoint,
                                                       const Camera* camera, glm::vec3& world) {
    if (!rt) return false;
    rt->RefreshChain();
    const Transform* t = rt->transform();
    // With no camera the ray runs straight along z through the pixel.
    glm::vec3 origin(screenPoint, -1.0f);
    glm::vec3 dir(0.0f, 0.0f, 1.0f);
    if (camera) camera->ScreenPointToRay(screenPoint, origin, dir);
    const glm::vec3 normal = t->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float denom = glm::dot(normal, dir);
    if (std::abs(denom) < 1e-6f) return false;
    // Solves for the point of the ray that lies in the element's plane, in multiples of dir. A
    // negative value is refused only with a camera; an overlay element may lie on either side of
    // the start.
    const float dist = glm::dot(t->position() - origin, normal) / denom;
    if (camera && dist < 0.0f) return false;
    world = origin + dir * dist;
    return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(RectTransform* rt, const glm::vec2& screenPoint,
                                                       const Camera* camera, glm::vec2& local) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rt, screenPoint, camera, world)) return false;
    // The hit lies in the element's plane, so its local z carries nothing and is dropped.
    local = glm::vec2(rt->transform()->InverseTransformPoint(world));
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(RectTransform* rt, const glm::vec2& screenPoint,
                                                 const Camera* camera) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, camera, local)) return false;
    // A null rt has already returned false above.
    return rt->rect().Contains(local);
}

Rect RectTransform::GetScreenRect(const Camera* camera) {
    const auto corners = GetWorldCorners();
    // Inverted limits, so the first corner sets both. All four are needed because rotation can
    // make any of them the outermost.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& c : corners) {
        const glm::vec2 s = WorldToScreenPoint(camera, c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    RectTransform::Of(go);
    return go;
}

}  // namespace engine
