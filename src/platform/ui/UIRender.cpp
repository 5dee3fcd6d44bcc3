/*
 * Flattens the live canvases into per-canvas lists of screen-space items. One recursive walk
 * gathers a canvas's graphics and is kept on the canvas itself, so drawing and hit testing read
 * the same order until the subtree stamp changes. The drawing path updates the canvases, picks and
 * sorts those with a list of their own, then projects each graphic's corners, text or mesh through
 * the canvas's camera. Output lists and scratch are refilled in place, so each reused slot has to
 * be reset before it is filled.
 */
#include "platform/ui/UIRender.h"

#include <algorithm>
#include <cmath>

#include "platform/HierarchyVersion.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// Walks depth first and pushes an object's graphics before its children's, which gives the drawing
// order. An inactive or destroyed object takes its whole subtree with it, while a disabled graphic
// drops just itself. `isStart` exempts the canvas being collected from the override check; without
// it an overriding canvas would stop at its own root and collect nothing.
void CollectIn(const Transform* t, bool isStart, std::vector<Graphic*>& out) {
    const GameObject* go = t->gameObject();
    if (go->destroyed() || !go->activeSelf()) return;
    if (!isStart)
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) {
            // The whole branch is left to that canvas's own list. A disabled nested canvas does
            // not get here, so its children stay in this one.
            if (c->overrideSorting()) return;
        }
    for (const auto& comp : go->components()) {
        if (comp->destroyed()) continue;
        if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled()) out.push_back(g);
    }
    for (const Transform* c : t->children()) CollectIn(c, false, out);
}

// Overlays have no camera and all get 0, so distance never decides between two of them.
float CanvasDistance(const Canvas* c, const Camera* cam) {
    return cam ? glm::length(c->transform()->position() - cam->transform()->position()) : 0.0f;
}

// Back to a fresh item for `g`, keeping the storage of its strings and lists. Its text pieces are
// left for the text layout to overwrite (or cleared when the item is not text).
void ResetItem(UIDrawItem& item, const Graphic* g) {
    // A reused item still holds what it drew last frame, so a field added to UIDrawItem needs a
    // line here too, or its old value shows up on another graphic.
    item.graphic = g;
    item.shape = UIShape::rect;
    item.corners = {};
    item.screenRect = Rect{};
    item.depth = 0.0f;
    item.pixelScale = 1.0f;
    item.color = glm::vec4(1.0f);
    item.sprite.clear();
    item.cornerRadius = 0.0f;
    item.fillMethod = 0;
    item.fillOrigin = 0;
    item.fillAmount = 1.0f;
    item.fillClockwise = true;
    item.font.clear();
    item.vertices.clear();
    item.indices.clear();
    item.clipped = false;
    item.clipRect = Rect{};
}

}  // namespace

// The walk only changes with the canvas's subtree (a nested canvas's override flag included), and
// it runs several times a frame: the raycast, the joystick's check and the drawing each want it.
const Canvas::GraphicsCache& CanvasGraphicsOf(const Canvas* canvas) {
    // The cache is changed through a const canvas, and callers get a reference into it. A later
    // rebuild refills the same vectors, so a held reference sees the new contents.
    Canvas::GraphicsCache& cache = canvas->m_GraphicsCache;
    if (!cache.valid || cache.subtree != canvas->subtreeStamp()) {
        cache.graphics.clear();
        CollectIn(canvas->transform(), true, cache.graphics);
        // Filtered from the finished walk, so the hit targets keep the drawing order.
        cache.targets.clear();
        for (Graphic* g : cache.graphics)
            if (g->raycastTarget()) cache.targets.push_back(g);
        cache.subtree = canvas->subtreeStamp();
        cache.valid = true;
        ++cache.walks;
    }
    return cache;
}

// Appends to `out` without clearing it. A null, inactive or disabled canvas adds nothing.
void CollectCanvasGraphics(const Canvas* canvas, std::vector<Graphic*>& out) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    const std::vector<Graphic*>& graphics = CanvasGraphicsOf(canvas).graphics;
    out.insert(out.end(), graphics.begin(), graphics.end());
}

const std::vector<Graphic*>& CanvasHitTargets(const Canvas* canvas) {
    // Shared empty list, so that a reference can be returned when there is no canvas to read from.
    static const std::vector<Graphic*> none;
    if (!canvas || !canvas->isActiveAndEnabled()) return none;
    return CanvasGraphicsOf(canvas).targets;
}

void CollectDrawnCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting())) out.push_back(c);
}

void CollectUIDrawLists(std::vector<UICanvasDrawList>& out) {
    // These working lists last for this one call; `out` still keeps its own storage.
    UIDrawScratch scratch;
    CollectUIDrawLists(out, scratch);
}

void CollectUIDrawLists(std::vector<UICanvasDrawList>& out, UIDrawScratch& scratch) {
    // Has to come first: the rectangles and meshes read below are the result of this layout.
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*>& canvases = scratch.canvases;
    CollectDrawnCanvases(canvases);
    using Entry = UIDrawScratch::Entry;
    std::vector<Entry>& entries = scratch.entries;
    entries.clear();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        Camera* cam = c->eventCamera();
        // The position in the collected list is stored as the last tie-breaker.
        entries.push_back({c, cam, c->effectiveSortingOrder(), CanvasDistance(c, cam), i});
    }
    // Drawing order: the 3D-placed canvases with the scene, farther first; overlays last, on top.
    auto before = [](const Entry& a, const Entry& b) {
        const bool ao = a.camera == nullptr, bo = b.camera == nullptr;
        // When just one of the two is an overlay, `a` goes first exactly if `b` is the overlay.
        if (ao != bo) return bo;
        if (a.order != b.order) return a.order < b.order;
        // Larger distance first: at equal order a canvas 20 units away is drawn before one 5 units
        // away, and the nearer one covers it.
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.index < b.index;
    };
    // A stable insertion sort: there are a handful of canvases, and it needs no buffer.
    for (size_t i = 1; i < entries.size(); ++i)
        for (size_t j = i; j > 0 && before(entries[j], entries[j - 1]); --j) std::swap(entries[j], entries[j - 1]);

    // Lists that stay keep their items and storage; surplus ones from a frame with more canvases
    // are destroyed.
    out.resize(entries.size());
    std::vector<Graphic*>& graphics = scratch.graphics;
    for (size_t li = 0; li < entries.size(); ++li) {
        const Entry& e = entries[li];
        UICanvasDrawList& list = out[li];
        list.canvas = e.canvas;
        list.renderMode = e.canvas->effectiveRenderMode();
        list.camera = e.camera;
        list.sortingOrder = e.order;
        size_t count = 0;  // items filled; list.items[count..] are last frame's, kept for their storage
        // Needed because CollectCanvasGraphics appends; otherwise the previous canvas's graphics
        // would be drawn again here.
        graphics.clear();
        CollectCanvasGraphics(e.canvas, graphics);
        const Camera* cam = e.camera;
        auto toScreen = [cam](const glm::vec3& world) { return RectTransform::WorldToScreenPoint(cam, world); };
        for (Graphic* g : graphics) {
            const CanvasGroup::State group = CanvasGroup::Effective(g->transform());
            const glm::vec4 tint = g->tint();
            glm::vec4 color = g->color() * tint;
            color.a *= group.alpha;
            // Tested before a slot is taken, so a fully faded graphic costs no projection and
            // leaves no gap in the list.
            if (color.a <= 0.0f) continue;
            RectTransform* rt = g->rectTransform();
            const glm::mat4 m = g->transform()->localToWorldMatrix();
            // The fourth component is 1 so that the matrix's translation applies to the point.
            auto toWorld = [&m](const glm::vec2& p) { return glm::vec3(m * glm::vec4(p, 0.0f, 1.0f)); };
            const Rect r = rt->rect();
            if (count == list.items.size()) list.items.emplace_back();
            UIDrawItem& item = list.items[count++];
            ResetItem(item, g);
            item.color = color;
            const auto local = rt->GetLocalCorners();
            // Start beyond any expected coordinate, so the first corner replaces both bounds.
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (size_t k = 0; k < 4; ++k) {
                item.corners[k] = toScreen(toWorld(glm::vec2(local[k])));
                lo = glm::min(lo, item.corners[k]);
                hi = glm::max(hi, item.corners[k]);
            }
            item.screenRect = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            if (ClipRect::ClipFor(g->transform(), cam, item.clipRect)) {
                // Scrolled out of its view: nothing of it shows, so it is not handed on at all.
                if (!Overlaps(item.screenRect, item.clipRect)) {
                    // Gives the slot back. The next graphic takes the same one, and ResetItem
                    // wipes what was written so far.
                    --count;
                    continue;
                }
                item.clipped = true;
            }
            const glm::vec3 origin = toWorld(glm::vec2(0.0f));
            // Measured at the element's local origin, so a large tilted element has one depth here
            // while its vertices carry their own.
            item.depth = cam ? glm::length(origin - cam->transform()->position()) : 0.0f;
            // Projects one local unit along Y and measures it on screen. If it comes out 2 pixels
            // long, a corner radius of 8 becomes 16 pixels. With a perspective camera this is the
            // scale at the origin, used for the whole element.
            const glm::vec2 unitY = toScreen(toWorld(glm::vec2(0.0f, 1.0f))) - toScreen(origin);
            item.pixelScale = glm::length(unitY);

            if (auto* img = ComponentCast<Image>(g)) {
                item.sprite = img->sprite();
                item.cornerRadius = img->cornerRadius() * item.pixelScale;
                item.fillMethod = static_cast<int>(img->fillMethod());
                item.fillOrigin = img->fillOrigin();
                // The fill amount counts for the filled type alone; an image of another type is
                // whole whatever amount it stores.
                item.fillAmount = img->type() == Image::Type::filled ? img->fillAmount() : 1.0f;
                item.fillClockwise = img->fillClockwise();
                // A partial fill wins over rounded corners: amount 0.5 with a radius of 8 gives
                // `filled`.
                if (item.fillAmount < 1.0f) item.shape = UIShape::filled;
                else if (item.cornerRadius > 0.0f) item.shape = UIShape::rounded;
                else item.shape = UIShape::rect;
            } else if (auto* txt = ComponentCast<Text>(g)) {
                item.shape = UIShape::text;
                item.font = txt->font();
                TextLayoutOptions o;
                o.fontSize = txt->fontSize();
                o.font = txt->font();
                o.alignment = static_cast<int>(txt->alignment());
                o.wrap = txt->horizontalOverflow == HorizontalWrapMode::wrap;
                o.lineSpacing = txt->lineSpacing;
                // Laid out in the element's own units and moved to the screen afterwards, so line
                // breaks do not depend on the canvas scale.
                LayoutText(txt->runs(), r, o, item.text);
                for (TextPiece& p : item.text) {
                    p.position = toScreen(toWorld(p.position));
                    p.size *= item.pixelScale;
                    // Rounded to whole pixels and kept at 1 or more: size 14 at scale 1.5 gives
                    // 21, and size 1 at scale 0.3 would round to 0.
                    p.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(p.fontSize) * item.pixelScale)));
                    // Each piece has a colour of its own, so tint and group alpha are applied
                    // piece by piece.
                    p.color *= tint;
                    p.color.a *= group.alpha;
                }
                // Text is done here; its vertices and indices stay empty from the reset.
                continue;
            } else {
                item.shape = UIShape::mesh;
            }
            // The slot may have held text last frame, and ResetItem leaves those pieces in place.
            item.text.clear();
            const VertexHelper& vh = g->mesh();
            item.vertices.reserve(vh.vertices().size());
            for (const UIVertex& v : vh.vertices()) {
                UIVertex sv = v;
                const glm::vec3 w = toWorld(glm::vec2(v.position));
                sv.position = glm::vec3(toScreen(w), cam ? glm::length(w - cam->transform()->position()) : 0.0f);
                // Bytes become 0 to 1 for the multiplication: an alpha of 128 is about 0.5, and a
                // group at half alpha brings it to about 0.25.
                glm::vec4 vc = glm::vec4(v.color) / 255.0f;
                vc.r *= tint.r;
                vc.g *= tint.g;
                vc.b *= tint.b;
                vc.a *= tint.a * group.alpha;
                sv.color = ToColor32(vc);
                item.vertices.push_back(sv);
            }
            // Copied unchanged, which holds because the vertices were pushed in the mesh's own
            // order.
            item.indices.assign(vh.indices().begin(), vh.indices().end());
        }
        // Cuts off last frame's leftovers: with 10 items then and 7 now, the last 3 go.
        list.items.resize(count);
    }
}

}  // namespace engine
