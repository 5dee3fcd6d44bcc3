#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/HierarchyVersion.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scratch.h"
#include "platform/ui/UIRender.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> all;
    return all;
}

bool RaycasterEnabled(const Canvas* c) {
    const Canvas* root = const_cast<Canvas*>(c)->rootCanvas();
    if (auto* r = root->gameObject()->GetComponent<GraphicRaycaster>()) return r->enabled();
    return true;
}

struct CanvasHit {
    Canvas* canvas;
    Camera* camera;
    bool overlay;
    int order;
    float distance;
    int registration;
};

// The raycast's working lists, kept from frame to frame.
struct RaycastLists {
    std::vector<Canvas*> canvases;
    std::vector<CanvasHit> order;
    std::vector<Graphic*> graphics;
    void clear() {
        canvases.clear();
        order.clear();
        graphics.clear();
    }
};

}  // namespace

EventSystem* EventSystem::current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.back();
}

void EventSystem::OnEnable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
    m_WasHeld = Input::GetMouseButton(0);
    m_HaveLastRaycast = false;
}

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    LetGo();
}

void EventSystem::LetGo() {
    // A press in progress ends without a click; hovered objects hear that the pointer left.
    if (GameObject* press = m_Pointer.pointerPress.get())
        ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_Pointer); });
    if (GameObject* drag = m_Pointer.pointerDrag.get(); drag && m_Pointer.dragging)
        ExecuteEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(m_Pointer); });
    HandleEnterExit(nullptr);
    m_Pointer = PointerEventData{};
    m_HaveLastRaycast = false;
}

void EventSystem::Update() {
    // Only the current system sends: a scene loaded over another brings its own, and two systems
    // would deliver every press twice. One that is no longer current lets go of what it held.
    if (current() != this) {
        if (m_Pointer.pointerEnter.get() || m_Pointer.pointerPress.get() || m_Pointer.pointerDrag.get()) LetGo();
        m_WasHeld = Input::GetMouseButton(0);
        return;
    }
    Process();
}

void EventSystem::RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    Canvas::ForceUpdateCanvases();
    static thread_local detail::Scratch<RaycastLists> scratch;
    detail::ScratchUse use(scratch);
    RaycastLists& lists = use.get();
    std::vector<Canvas*>& canvases = lists.canvases;
    CollectDrawnCanvases(canvases);
    // Canvases in hit order first; within one canvas, what is drawn later is on top.
    std::vector<CanvasHit>& order = lists.order;
    std::vector<Graphic*>& graphics = lists.graphics;
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!RaycasterEnabled(c)) continue;
        // Most canvases in the world (bars, pad labels) hold nothing the pointer can hit: they are
        // left out before their camera and distance are worked out.
        if (CanvasHitTargets(c).empty()) continue;
        Camera* cam = c->eventCamera();
        float dist = 0.0f;
        if (cam) dist = glm::length(c->transform()->position() - cam->transform()->position());
        order.push_back({c, cam, cam == nullptr, c->effectiveSortingOrder(), dist, static_cast<int>(i)});
    }
    std::sort(order.begin(), order.end(), [](const CanvasHit& a, const CanvasHit& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.order != b.order) return a.order > b.order;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.registration > b.registration;
    });
    for (const CanvasHit& ch : order) {
        if (ch.camera) {
            // Outside the camera's viewport nothing of its canvases is under the pointer.
            if (!ch.camera->pixelRect().Contains(screenPoint)) continue;
        }
        graphics.clear();
        CollectCanvasGraphics(ch.canvas, graphics);
        for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
            Graphic* g = graphics[static_cast<size_t>(i)];
            if (!g->raycastTarget()) continue;
            RectTransform* rt = g->rectTransform();
            glm::vec3 world;
            if (!RectTransform::ScreenPointToWorldPointInRectangle(rt, screenPoint, ch.camera, world)) continue;
            const glm::vec2 local(g->transform()->InverseTransformPoint(world));
            if (!rt->rect().Contains(local)) continue;
            if (!g->Raycast(screenPoint, ch.camera)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.graphic = g;
            r.canvas = ch.canvas;
            r.eventCamera = ch.camera;
            r.screenPosition = screenPoint;
            r.worldPosition = world;
            r.distance = ch.camera ? glm::length(world - ch.camera->transform()->position()) : 0.0f;
            r.sortingOrder = ch.order;
            r.depth = i;
            out.push_back(std::move(r));
        }
    }
}

RaycastResult EventSystem::RaycastTop(const glm::vec2& screenPoint) {
    static thread_local detail::Scratch<std::vector<RaycastResult>> scratch;
    detail::ScratchUse use(scratch);
    std::vector<RaycastResult>& hits = use.get();
    RaycastAll(screenPoint, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::HandleEnterExit(GameObject* newEnter) {
    PointerEventData& p = m_Pointer;
    GameObject* old = p.pointerEnter.get();
    if (!newEnter || !old) {
        // Everything still hovered hears the exit, deepest first (the old object may be gone).
        // The lists' storage is kept: a tap enters and leaves every time.
        detail::ScratchUse hoveredUse(m_ExitHovered);
        std::vector<ObjectRef<GameObject>>& hovered = hoveredUse.get();
        hovered.swap(p.hovered);
        detail::ScratchUse orderUse(m_ExitOrder);
        std::vector<GameObject*>& order = orderUse.get();
        if (old)
            for (Transform* t = old->transform(); t; t = t->parent()) order.push_back(t->gameObject());
        for (auto& h : hovered)
            if (GameObject* go = h.get(); go && std::find(order.begin(), order.end(), go) == order.end())
                order.push_back(go);
        for (GameObject* go : order) {
            const bool wasHovered =
                std::any_of(hovered.begin(), hovered.end(), [go](const ObjectRef<GameObject>& h) { return h.get() == go; });
            if (wasHovered && IsAlive(go->instanceId()))
                ExecuteEvent<IPointerExitHandler>(go, [&](IPointerExitHandler& e) { e.OnPointerExit(p); });
        }
        p.pointerEnter = nullptr;
        if (!newEnter) return;
        old = nullptr;
    }
    if (old == newEnter) return;
    // The deepest object that both chains share keeps its hover.
    const Transform* common = nullptr;
    if (old)
        for (const Transform* t = newEnter->transform(); t && !common; t = t->parent())
            if (old->transform() == t || old->transform()->IsChildOf(t)) common = t;
    if (old) {
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) {
            GameObject* go = t->gameObject();
            ExecuteEvent<IPointerExitHandler>(go, [&](IPointerExitHandler& e) { e.OnPointerExit(p); });
            std::erase_if(p.hovered, [go](const ObjectRef<GameObject>& h) { return h.get() == go || !h; });
        }
    }
    p.pointerEnter = newEnter;
    detail::ScratchUse chainUse(m_EnterChain);
    std::vector<Transform*>& chain = chainUse.get();
    for (Transform* t = newEnter->transform(); t && t != common; t = t->parent()) chain.push_back(t);
    for (Transform* t : chain) {
        GameObject* go = t->gameObject();
        ExecuteEvent<IPointerEnterHandler>(go, [&](IPointerEnterHandler& e) { e.OnPointerEnter(p); });
        p.hovered.emplace_back(go);
    }
}

void EventSystem::ReleasePress(GameObject* over) {
    PointerEventData& p = m_Pointer;
    if (GameObject* press = p.pointerPress.get())
        ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    GameObject* press = p.pointerPress.get();
    if (press && press == clickHandler && p.eligibleForClick) {
        ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    } else if (p.pointerDrag && p.dragging) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(p); });
    }
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    if (GameObject* drag = p.pointerDrag.get(); drag && p.dragging)
        ExecuteEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag = nullptr;
}

namespace {
inline void Mix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
inline std::uint64_t Bits(float f) {
    std::uint32_t u;
    static_assert(sizeof(u) == sizeof(f));
    __builtin_memcpy(&u, &f, sizeof(u));
    return u;
}
}  // namespace

bool EventSystem::MakeRaycastKey(const glm::vec2& position, bool held, RaycastKey& key) {
    // A filter decides by its own state; with one alive that could be asked, nothing can be reused.
    if (detail::g_RaycastFilters > 0)
        for (const IRaycastFilter* f : IRaycastFilter::All())
            if (f->mayBeAsked()) return false;
    key.position = position;
    key.held = held;
    key.raycast = detail::g_RaycastVersion;
    key.screenWidth = Screen::width();
    key.screenHeight = Screen::height();
    // What the hit-testable canvases hold and stand on: their stamps (a change inside, or on the way
    // up: a canvas group, a move, a rectangle above); where their graphics are: every transform
    // change of one of them or of a parent raises its version; canvases add their order and camera.
    // A canvas with nothing hit-testable is passed over as the raycast passes it over: the world's
    // bars and labels move on screen whenever the camera follows the player, and change inside
    // when their rooms work; neither must make a still pointer look again.
    // Which canvases those are changes only with a noted change (a canvas switched, moved or
    // re-sorted, a graphic added or made hittable): while the scene's change stamp stands, the
    // last list holds, and the scene's other canvases are not looked at.
    if (!m_HitCanvasesKnown || m_HitCanvasesAt != detail::g_ChangeStamp) {
        detail::ScratchUse canvasUse(m_KeyCanvases);
        std::vector<Canvas*>& canvases = canvasUse.get();
        CollectDrawnCanvases(canvases);
        m_HitCanvases.clear();
        for (Canvas* c : canvases)
            if (!CanvasHitTargets(c).empty()) m_HitCanvases.push_back(c);
        m_HitCanvasesAt = detail::g_ChangeStamp;
        m_HitCanvasesKnown = true;
    }
    std::uint64_t h = 0;
    for (Canvas* c : m_HitCanvases) {
        const std::vector<Graphic*>& targets = CanvasHitTargets(c);
        Mix(h, reinterpret_cast<std::uintptr_t>(c));
        Mix(h, c->subtreeStamp());
        Mix(h, c->pathStamp());
        Mix(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(c->effectiveSortingOrder())));
        Mix(h, c->transform()->version());
        if (const Camera* cam = c->eventCamera()) {
            Mix(h, reinterpret_cast<std::uintptr_t>(cam));
            Mix(h, cam->transform()->version());
            const Rect r = cam->pixelRect();
            for (float f : {r.x, r.y, r.width, r.height, cam->fieldOfView, cam->nearClipPlane, cam->farClipPlane,
                            cam->orthographicSize})
                Mix(h, Bits(f));
            Mix(h, cam->orthographic ? 1 : 0);
        }
        for (const Graphic* g : targets) {
            Mix(h, reinterpret_cast<std::uintptr_t>(g));
            Mix(h, g->transform()->version());
        }
    }
    key.placement = h;
    return true;
}

void EventSystem::Process() {
    PointerEventData& p = m_Pointer;
    const glm::vec2 pos = Input::mousePosition();
    const bool held = Input::GetMouseButton(0);
    // A press is a down edge, or a held button the system has not seen pressed (a lost edge).
    const bool pressed = Input::GetMouseButtonDown(0) || (held && !m_WasHeld);
    const bool released = Input::GetMouseButtonUp(0) || (!held && m_WasHeld);
    m_WasHeld = held;
    p.delta = pos - p.position;
    p.position = pos;
    p.used = false;
    p.button = InputButton::left;

    // The answer only changes when something it depends on does; a press or release always asks.
    RaycastKey key;
    const bool keyed = MakeRaycastKey(pos, held, key);
    if (!(keyed && m_HaveLastRaycast && !pressed && !released && key == m_LastRaycast)) {
        p.pointerCurrentRaycast = RaycastTop(pos);
        ++m_Raycasts;
        m_HaveLastRaycast = keyed;
        if (keyed) m_LastRaycast = key;
    }
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    const bool touch = Input::touchSupported();

    if (pressed) {
        // A press that was never released (two devices pressing one after the other, a release
        // lost on the way) ends here, so that what it held hears its release and its drag's end.
        if (p.pointerPress.get() || p.pointerDrag.get()) {
            Log::Info("[UI] a new press came before the last one was released; the last one ends here");
            p.eligibleForClick = false;  // ended, not clicked
            ReleasePress(over);
        }
        p.eligibleForClick = true;
        p.delta = glm::vec2(0.0f);
        p.dragging = false;
        p.useDragThreshold = true;
        p.pressPosition = pos;
        p.pointerPressRaycast = p.pointerCurrentRaycast;
        if (p.pointerEnter.get() != over) HandleEnterExit(over);
        GameObject* newPress =
            ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
        if (!newPress) newPress = GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::unscaledTime();
        if (newPress && newPress == p.lastPress.get() && now - p.clickTime < 0.3f) ++p.clickCount;
        else p.clickCount = 1;
        p.clickTime = now;
        p.pointerPress = newPress;
        p.lastPress = newPress;
        p.rawPointerPress = over;
        p.pointerDrag = GetEventHandler<IDragHandler>(over);
        if (GameObject* drag = p.pointerDrag.get())
            ExecuteEvent<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
    }

    if (released) {
        ReleasePress(over);
        if (touch) {
            // A finger that lifts leaves whatever it was over.
            HandleEnterExit(nullptr);
        } else if (over != p.pointerEnter.get()) {
            HandleEnterExit(nullptr);
            HandleEnterExit(over);
        }
    } else if (!touch || held) {
        if (over != p.pointerEnter.get()) HandleEnterExit(over);
    }

    if (held && !released) {
        if (GameObject* drag = p.pointerDrag.get()) {
            if (!p.dragging) {
                const float moved = glm::length(pos - p.pressPosition);
                if (!p.useDragThreshold || moved >= static_cast<float>(pixelDragThreshold)) {
                    ExecuteEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
                    p.dragging = true;
                }
            }
            if (p.dragging && p.pointerDrag.get()) {
                // Dragging something else than what took the press (a list under a button) cancels
                // the press: the button hears the release and will not click.
                if (GameObject* press = p.pointerPress.get(); press && press != p.pointerDrag.get()) {
                    ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
                    p.eligibleForClick = false;
                    p.pointerPress = nullptr;
                    p.rawPointerPress = nullptr;
                }
                if (p.IsPointerMoving())
                    if (GameObject* d = p.pointerDrag.get())
                        ExecuteEvent<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
            }
        }
    }
}

}  // namespace engine
