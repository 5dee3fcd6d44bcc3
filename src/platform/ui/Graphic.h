#pragma once
// Something a canvas draws: a rectangle with a colour, and the mesh that fills it.
//
// A graphic builds its mesh in its rectangle's local space (the pivot at the origin, units of the
// canvas) when it is dirty or its rectangle changed; the renderer transforms those vertices by the
// element's matrix. Vertex colours carry the graphic's colour as 8-bit RGBA; canvas-group alpha and
// a button's tint are not baked in (the UI walk hands them over as a multiplier).
//
// The pointer hits a graphic inside its rectangle when raycastTarget is on, its canvas groups block
// raycasts, and every raycast filter on it and its parents (up to its canvas) accepts the point.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/HierarchyVersion.h"
#include "platform/GameObject.h"

namespace engine {

class Canvas;
class RectTransform;
class Selectable;

using Color32 = glm::u8vec4;
// Each channel clamped to 0..1, times 255, to the nearest integer (halves to the even neighbour).
Color32 ToColor32(const glm::vec4& c);

struct UIVertex {
    glm::vec3 position{0.0f};
    Color32 color{255, 255, 255, 255};
    glm::vec2 uv0{0.0f};
};

// The mesh a graphic hands to the renderer: vertices and triangles (three indices each).
class VertexHelper {
public:
    void Clear() {
        m_Vertices.clear();
        m_Indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(m_Vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_Indices.size()); }
    void AddVert(const glm::vec3& position, const Color32& color, const glm::vec2& uv0 = glm::vec2(0.0f)) {
        m_Vertices.push_back({position, color, uv0});
    }
    void AddTriangle(int a, int b, int c) {
        m_Indices.push_back(a);
        m_Indices.push_back(b);
        m_Indices.push_back(c);
    }
    // Four corners given bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const glm::vec2& bl, const glm::vec2& tr, const Color32& color, const glm::vec2& uvMin = {0, 0},
                 const glm::vec2& uvMax = {1, 1});
    const std::vector<UIVertex>& vertices() const { return m_Vertices; }
    const std::vector<int>& indices() const { return m_Indices; }

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<int> m_Indices;
};

// Lets a component decide which points over its rectangle count as hits (a mask with a hole).
class IRaycastFilter {
public:
    IRaycastFilter() { Register(); }
    IRaycastFilter(const IRaycastFilter&) { Register(); }
    IRaycastFilter& operator=(const IRaycastFilter&) = default;
    virtual ~IRaycastFilter() {
        --detail::g_RaycastFilters;
        auto& all = Live();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == this) {
                all[i] = all.back();
                all.pop_back();
                break;
            }
    }
    // `eventCamera` is none for screen-space overlays.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) = 0;
    // Whether a pointer hit could ask this filter now. While any live filter could, the pointer's
    // hit is found afresh every frame. A filter that knows it cannot be asked (nothing hit-testable
    // on or under it) says false; what it says may only change with a change the pointer's cached
    // hit already watches (activation, children, a graphic's raycastTarget).
    virtual bool mayBeAsked() const { return true; }

    static const std::vector<IRaycastFilter*>& All() { return Live(); }

private:
    void Register() {
        ++detail::g_RaycastFilters;
        Live().push_back(this);
    }
    static std::vector<IRaycastFilter*>& Live() {
        static std::vector<IRaycastFilter*> all;
        return all;
    }
};

class Graphic : public Behaviour {
public:
    const glm::vec4& color() const { return m_Color; }
    virtual void set_color(const glm::vec4& c);
    // Whether the pointer can hit it. A change is noted like any other change of the scene: each
    // canvas keeps the list of what in it can be hit.
    bool raycastTarget() const { return m_RaycastTarget; }
    void set_raycastTarget(bool v) {
        if (v == m_RaycastTarget) return;
        m_RaycastTarget = v;
        detail::NoteChangeAt(gameObject());
    }

    RectTransform* rectTransform();
    // The nearest enabled canvas above (or on) this object.
    Canvas* canvas() const;

    void SetVerticesDirty() { m_VerticesDirty = true; }
    bool verticesDirty() const { return m_VerticesDirty; }
    // The mesh for the present rectangle, rebuilt first when needed.
    const VertexHelper& mesh();
    // How many times the mesh was built (the renderer re-uploads when it changes).
    int meshBuildCount() const { return m_BuildCount; }

    // The filters and canvas groups on the way up; the rectangle test is the caller's.
    virtual bool Raycast(const glm::vec2& screenPoint, const Camera* eventCamera);

    // The button tinting this graphic (set by the button), or none.
    Selectable* tintSource() const { return m_TintSource.get(); }
    void set_tintSource(Selectable* s);
    // The tint in effect: the button's state colour, or white.
    glm::vec4 tint() const;

    void OnEnable() override { SetVerticesDirty(); }

protected:
    // Fills `vh` in local rectangle space. The default is the rectangle as one quad.
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    glm::vec4 m_Color{1.0f};
    bool m_RaycastTarget = true;
    // canvas(), with the path stamp it was found at.
    mutable detail::PathStamp m_Path;
    mutable Canvas* m_Canvas = nullptr;
    mutable std::uint64_t m_CanvasPath = 0;
    mutable bool m_CanvasKnown = false;
    bool m_VerticesDirty = true;
    int m_BuildCount = 0;
    Rect m_BuiltRect{};
    VertexHelper m_Mesh;
    ObjectRef<Selectable> m_TintSource;
};

}  // namespace engine
