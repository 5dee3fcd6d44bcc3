#pragma once
// Turns the pointer (engine::Input's mouse, or the first finger) into UI events on the top-most
// graphic under it. Only the current system (the last one enabled) sends events: a scene loaded
// additively over another with a system of its own takes the pointer until it is unloaded.
//
// Every frame (in its Update) the event system lays out the canvases, finds what the pointer is
// over (or keeps last frame's answer while the pointer, its button, the screen, and every
// hit-testable canvas's contents, the way up to it and its graphics' placement are as they were),
// and sends, in this order: exit/enter as the hovered object changes (also while pressed),
// down on a new press, drag begin/drag once the held pointer has moved `pixelDragThreshold` pixels,
// and on release up, click (only when released over the object that took the press) and end drag.
// An event goes to the object hit or its nearest parent with a handler of that kind.
//
// What counts as hit: a graphic with raycastTarget on, inside its rectangle, whose canvas groups
// block raycasts and whose raycast filters (on it and its parents) accept the point. Overlay canvases
// are above camera and world canvases; then higher sorting orders; then what is drawn later; then
// what is nearer to the camera. A canvas whose GraphicRaycaster is disabled is not hit.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Scratch.h"

namespace engine {

class Canvas;
class Graphic;

class EventSystem : public Behaviour {
public:
    // The enabled event system (the last one enabled), or none.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    // Everything the UI would hit at `screenPoint`, top-most first (works without an event system).
    static void RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& out);
    // The top-most hit, or an invalid result.
    static RaycastResult RaycastTop(const glm::vec2& screenPoint);

    // Whether the pointer was over a UI element at the last Process.
    bool IsPointerOverGameObject() const { return m_Pointer.pointerCurrentRaycast.isValid(); }
    const PointerEventData& pointer() const { return m_Pointer; }

    // Reads the input and sends this frame's events; Update calls it.
    void Process();
    // Full raycasts made so far (tests: frames that could reuse the last one do not count).
    long raycasts() const { return m_Raycasts; }

    // Processes when this is the current system (the last enabled); see Update in the source.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleEnterExit(GameObject* newEnter);
    void LetGo();
    void ReleasePress(GameObject* currentOver);
    // What the last raycast's answer depends on; equal keys give equal answers.
    struct RaycastKey {
        glm::vec2 position{0.0f};
        bool held = false;
        unsigned raycast = 0;
        int screenWidth = 0, screenHeight = 0;
        std::uint64_t placement = 0;
        bool operator==(const RaycastKey&) const = default;
    };
    bool MakeRaycastKey(const glm::vec2& position, bool held, RaycastKey& key);
    PointerEventData m_Pointer;
    bool m_WasHeld = false;
    RaycastKey m_LastRaycast;
    bool m_HaveLastRaycast = false;
    long m_Raycasts = 0;
    detail::Scratch<std::vector<Canvas*>> m_KeyCanvases;
    // The drawn canvases with anything hit-testable, as of the scene's change stamp.
    std::vector<Canvas*> m_HitCanvases;
    std::uint64_t m_HitCanvasesAt = 0;
    bool m_HitCanvasesKnown = false;
    // Enter/exit working lists, kept between presses.
    detail::Scratch<std::vector<ObjectRef<GameObject>>> m_ExitHovered;
    detail::Scratch<std::vector<GameObject*>> m_ExitOrder;
    detail::Scratch<std::vector<Transform*>> m_EnterChain;
};

// Finds, on `go` or its nearest parent, a component enabled and active that implements `H`.
template <typename H> GameObject* GetEventHandler(GameObject* go);
// Calls `fn(handler)` on every enabled component implementing `H` on `go`; true when there was one.
template <typename H, typename F> bool ExecuteEvent(GameObject* go, F&& fn);
// ExecuteEvent on the nearest object from `go` upwards that has such a handler; returns that object.
template <typename H, typename F> GameObject* ExecuteHierarchy(GameObject* go, F&& fn);

// ---------------------------------------------------------------------------------------------

namespace detail {
template <typename H> H* HandlerOf(Component* c) {
    if (!c || c->destroyed()) return nullptr;
    H* h = ComponentCast<H>(c);
    if (!h) return nullptr;
    if (auto* b = ComponentCast<Behaviour>(c); b && !b->isActiveAndEnabled()) return nullptr;
    return h;
}
template <typename H> bool HasHandler(GameObject* go) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (HandlerOf<H>(c.get())) return true;
    return false;
}
}  // namespace detail

template <typename H> GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (detail::HasHandler<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <typename H, typename F> bool ExecuteEvent(GameObject* go, F&& fn) {
    if (!detail::HasHandler<H>(go)) return false;
    // Handlers may add components; walk a snapshot of the present ones, by id. An object rarely
    // has more than a handful, so the snapshot lives on the stack unless it is unusually long.
    constexpr size_t kInline = 16;
    Component* inlineSnapshot[kInline];
    std::vector<Component*> longSnapshot;
    const auto& comps = go->components();
    Component** snapshot = inlineSnapshot;
    if (comps.size() > kInline) {
        longSnapshot.resize(comps.size());
        snapshot = longSnapshot.data();
    }
    const size_t count = comps.size();
    for (size_t i = 0; i < count; ++i) snapshot[i] = comps[i].get();
    ObjectRef<GameObject> ref(go);
    for (size_t i = 0; i < count; ++i) {
        if (!ref) break;
        if (H* h = detail::HandlerOf<H>(snapshot[i])) fn(*h);
    }
    return true;
}

template <typename H, typename F> GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) ExecuteEvent<H>(target, std::forward<F>(fn));
    return target;
}

}  // namespace engine
