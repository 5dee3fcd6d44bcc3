#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// A drag past an end moves the content less and less: never more than half a view past it.
float Resist(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return over * viewSize / (viewSize + 2.0f * std::fabs(over));
}

// The content's span [lo, hi] on one axis must cover the view's [vlo, vhi]; content smaller than
// the view must lie inside it. The answer is the move that achieves it (0 when nothing is needed).
float AxisOffset(float lo, float hi, float vlo, float vhi) {
    if (hi - lo >= vhi - vlo) {
        if (lo > vlo) return vlo - lo;
        if (hi < vhi) return vhi - hi;
        return 0.0f;
    }
    if (lo < vlo) return vlo - lo;
    if (hi > vhi) return vhi - hi;
    return 0.0f;
}

}  // namespace

void ScrollView::set_content(RectTransform* c) {
    m_Content = c;
    m_HavePrev = false;
}

RectTransform* ScrollView::viewport() const {
    if (RectTransform* v = m_Viewport.get()) return v;
    return RectTransform::Of(gameObject());
}

void ScrollView::set_viewport(RectTransform* v) { m_Viewport = v; }

glm::vec2 ScrollView::ContentPosition() const { return m_Content->anchoredPosition(); }

void ScrollView::SetContentPosition(glm::vec2 p) {
    const glm::vec2 now = m_Content->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) m_Content->set_anchoredPosition(p);
}

glm::vec2 ScrollView::OutOfBounds(const glm::vec2& delta) {
    RectTransform* content = m_Content.get();
    if (!content) return glm::vec2(0.0f);
    RectTransform* view = viewport();
    view->RefreshChain();
    content->RefreshChain();
    const Transform* vt = view->transform();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& c : content->GetWorldCorners()) {
        const glm::vec2 p(vt->InverseTransformPoint(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // `delta` is in the content's parent units; the view's local units are those when the content
    // hangs straight under the view, as a scroll view's content does.
    lo += delta;
    hi += delta;
    const Rect r = view->rect();
    glm::vec2 out(AxisOffset(lo.x, hi.x, r.x, r.x + r.width), AxisOffset(lo.y, hi.y, r.y, r.y + r.height));
    if (!horizontal) out.x = 0.0f;
    if (!vertical) out.y = 0.0f;
    return out;
}

bool ScrollView::LocalPointer(const PointerEventData& data, glm::vec2& local) const {
    return RectTransform::ScreenPointToLocalPointInRectangle(viewport(), data.position, data.pressEventCamera(),
                                                             local);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a coasting list holds it.
    m_Velocity = glm::vec2(0.0f);
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (!m_Content || !isActiveAndEnabled()) return;
    // The drag starts where the press was, so the threshold's distance is not lost.
    PointerEventData atPress = data;
    atPress.position = data.pressPosition;
    if (!LocalPointer(atPress, m_PointerStart)) return;
    m_ContentStart = ContentPosition();
    m_Dragging = true;
    m_HavePrev = false;
    OnDrag(data);
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!m_Dragging || !m_Content) return;
    glm::vec2 local;
    if (!LocalPointer(data, local)) return;
    glm::vec2 pos = m_ContentStart + (local - m_PointerStart);
    if (!horizontal) pos.x = ContentPosition().x;
    if (!vertical) pos.y = ContentPosition().y;
    const glm::vec2 over = OutOfBounds(pos - ContentPosition());
    if (movementType == MovementType::elastic) {
        const Rect r = viewport()->rect();
        // `over` is the way back in; the content shows only a resisted part of its overshoot.
        if (over.x != 0.0f) pos.x = pos.x + over.x - Resist(over.x, r.width);
        if (over.y != 0.0f) pos.y = pos.y + over.y - Resist(over.y, r.height);
    } else if (movementType == MovementType::clamped) {
        pos += over;
    }
    SetContentPosition(pos);
}

void ScrollView::OnEndDrag(PointerEventData&) { m_Dragging = false; }

void ScrollView::OnDisable() {
    m_Dragging = false;
    m_Velocity = glm::vec2(0.0f);
    m_HavePrev = false;
}

void ScrollView::LateUpdate() { Step(Time::unscaledDeltaTime()); }

void ScrollView::Step(float dt) {
    if (!m_Content || dt <= 0.0f) return;
    glm::vec2 pos = ContentPosition();
    if (m_Dragging) {
        // The velocity a release would leave, smoothed over the last few frames of the drag.
        if (m_HavePrev && inertia) {
            const glm::vec2 now = (pos - m_PrevPosition) / dt;
            m_Velocity = glm::mix(m_Velocity, now, std::min(1.0f, dt * 10.0f));
        }
        m_PrevPosition = pos;
        m_HavePrev = true;
        return;
    }
    m_HavePrev = false;
    const glm::vec2 over = OutOfBounds();
    if (over == glm::vec2(0.0f) && m_Velocity == glm::vec2(0.0f)) return;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
            m_Velocity[axis] = 0.0f;
            continue;
        }
        float& v = m_Velocity[axis];
        if (movementType == MovementType::elastic && over[axis] != 0.0f) {
            // A critically damped spring towards the end, solved exactly over the step, so a long
            // frame cannot overshoot it: x is the distance past the end, w the spring's rate.
            const float w = 2.0f / std::max(elasticity, 1e-3f);
            const float x0 = -over[axis];
            const float k = v + w * x0;
            const float e = std::exp(-w * dt);
            const float x = (x0 + k * dt) * e;
            v = (v - w * k * dt) * e;
            if (std::fabs(x) < 0.5f && std::fabs(v) < 5.0f) {
                pos[axis] += over[axis];
                v = 0.0f;
            } else {
                pos[axis] += x - x0;
            }
        } else if (inertia) {
            v *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
            if (std::fabs(v) < 1.0f) v = 0.0f;
            pos[axis] += v * dt;
        } else {
            v = 0.0f;
        }
    }
    if (movementType == MovementType::clamped) {
        const glm::vec2 back = OutOfBounds(pos - ContentPosition());
        for (int axis = 0; axis < 2; ++axis)
            if (back[axis] != 0.0f) {
                pos[axis] += back[axis];
                m_Velocity[axis] = 0.0f;
            }
    }
    SetContentPosition(pos);
}

}  // namespace engine
