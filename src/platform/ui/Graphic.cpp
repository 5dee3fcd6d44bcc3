#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

Color32 ToColor32(const glm::vec4& c) {
    auto channel = [](float v) {
        // nearbyint rounds halves to even in the default rounding mode.
        return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void VertexHelper::AddQuad(const glm::vec2& bl, const glm::vec2& tr, const Color32& color, const glm::vec2& uvMin,
                           const glm::vec2& uvMax) {
    const int start = currentVertCount();
    AddVert({bl.x, bl.y, 0.0f}, color, {uvMin.x, uvMin.y});
    AddVert({bl.x, tr.y, 0.0f}, color, {uvMin.x, uvMax.y});
    AddVert({tr.x, tr.y, 0.0f}, color, {uvMax.x, uvMax.y});
    AddVert({tr.x, bl.y, 0.0f}, color, {uvMax.x, uvMin.y});
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void Graphic::set_color(const glm::vec4& c) {
    if (c == m_Color) return;
    m_Color = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

// The answer depends only on the way up (which objects, which canvases on them, whether those are
// enabled), so it holds while the newest change stamp on the way up stands. A bar asks every frame.
Canvas* Graphic::canvas() const {
    const std::uint64_t path = m_Path.Of(gameObject());
    if (m_CanvasKnown && m_CanvasPath == path) return m_Canvas;
    m_Canvas = nullptr;
    for (const Transform* t = transform(); t && !m_Canvas; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) m_Canvas = c;
    m_CanvasPath = path;
    m_CanvasKnown = true;
    return m_Canvas;
}

const VertexHelper& Graphic::mesh() {
    const Rect r = rectTransform()->rect();
    if (m_VerticesDirty || !(r == m_BuiltRect)) {
        m_Mesh.Clear();
        OnPopulateMesh(m_Mesh);
        m_BuiltRect = r;
        m_VerticesDirty = false;
        ++m_BuildCount;
    }
    return m_Mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    vh.AddQuad(r.min(), r.max(), ToColor32(m_Color));
}

bool Graphic::Raycast(const glm::vec2& screenPoint, const Camera* eventCamera) {
    if (!isActiveAndEnabled()) return false;
    if (!CanvasGroup::Effective(transform()).blocksRaycasts) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        // Index loop over a copy of the pointers: a filter must not change the list, but be safe.
        const auto& comps = t->gameObject()->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->destroyed()) continue;
            auto* filter = ComponentCast<IRaycastFilter>(c);
            if (!filter) continue;
            if (auto* b = ComponentCast<Behaviour>(c); b && !b->isActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
    }
    return true;
}

void Graphic::set_tintSource(Selectable* s) { m_TintSource = s; }

glm::vec4 Graphic::tint() const {
    const Selectable* s = m_TintSource.get();
    return s && s->isActiveAndEnabled() ? s->currentTint() : glm::vec4(1.0f);
}

}  // namespace engine
