#include "platform/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include <box2d/box2d.h>

#include "platform/Log.h"

namespace engine {

namespace {

// Moving bodies are dynamic because the solver pairs nothing that is not: a sensor on a kinematic
// or static body never meets a static one. Every shape but a solid's is a sensor, so nothing ever
// pushes anything. Solids live in a world of their own that is never stepped (and carry an empty
// filter besides): they make no contact at all, and characters find them with queries.
bool IsMoving(BodyKind kind) { return kind == BodyKind::triggerBody || kind == BodyKind::character; }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void Warn(const std::string& text) { Log::Warning("[Physics] " + text); }

// --- Character sweep geometry, in simulation metres. ---

// A solid shape in world space: a convex polygon (corners counter-clockwise, outward face normals)
// or a circle.
struct Convex {
    bool circle = false;
    b2Vec2 centre{0.0f, 0.0f};
    float radius = 0.0f;
    int count = 0;
    b2Vec2 v[b2_maxPolygonVertices];
    b2Vec2 n[b2_maxPolygonVertices];
};

Convex ToConvex(const b2Fixture& fixture) {
    Convex c;
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    const b2Shape* shape = fixture.GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        c.circle = true;
        c.centre = b2Mul(xf, circle->m_p);
        c.radius = circle->m_radius;
        return c;
    }
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    c.count = poly->m_count;
    for (int i = 0; i < c.count; ++i) {
        c.v[i] = b2Mul(xf, poly->m_vertices[i]);
        c.n[i] = b2Mul(xf.q, poly->m_normals[i]);
    }
    return c;
}

// Signed distance from p to the shape (negative inside) and the direction that leads out of it.
float SignedDistance(const Convex& c, b2Vec2 p, b2Vec2& normal) {
    if (c.circle) {
        b2Vec2 d = p - c.centre;
        float len = d.Length();
        normal = len > 0.0f ? (1.0f / len) * d : b2Vec2(1.0f, 0.0f);
        return len - c.radius;
    }
    float maxSep = -b2_maxFloat;
    int face = 0;
    for (int i = 0; i < c.count; ++i) {
        float sep = b2Dot(c.n[i], p - c.v[i]);
        if (sep > maxSep) {
            maxSep = sep;
            face = i;
        }
    }
    if (maxSep <= 0.0f) {  // inside: the nearest face is the way out
        normal = c.n[face];
        return maxSep;
    }
    float best = b2_maxFloat;
    for (int i = 0; i < c.count; ++i) {
        b2Vec2 a = c.v[i];
        b2Vec2 e = c.v[(i + 1) % c.count] - a;
        float u = b2Clamp(b2Dot(p - a, e) / b2Dot(e, e), 0.0f, 1.0f);
        b2Vec2 d = p - (a + u * e);
        float len = d.Length();
        if (len < best) {
            best = len;
            normal = len > 0.0f ? (1.0f / len) * d : c.n[i];
        }
    }
    return best;
}

// Earliest fraction t in [0, 1] of the move p0 -> p0 + d at which a circle of radius r centred on
// the path touches a disc (centre, R). Only approach counts: a circle already touching that moves
// along or away from the disc is not stopped.
bool SweepDisc(b2Vec2 centre, float R, b2Vec2 p0, b2Vec2 d, float& t, b2Vec2& normal) {
    b2Vec2 m = p0 - centre;
    float a = b2Dot(d, d);
    float b = b2Dot(m, d);
    float c = b2Dot(m, m) - R * R;
    if (b >= -1e-6f * std::sqrt(a * b2Dot(m, m))) return false;
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    float hit = c <= 0.0f ? 0.0f : (-b - std::sqrt(disc)) / a;
    if (hit > 1.0f) return false;
    t = hit;
    b2Vec2 q = p0 + hit * d - centre;
    float len = q.Length();
    normal = len > 0.0f ? (1.0f / len) * q : -(1.0f / std::sqrt(a)) * d;
    return true;
}

// The same against a convex polygon grown by r: its faces pushed out by r and discs on its corners.
bool SweepConvex(const Convex& c, float r, b2Vec2 p0, b2Vec2 d, float& t, b2Vec2& normal) {
    if (c.circle) return SweepDisc(c.centre, c.radius + r, p0, d, t, normal);
    float dLen = d.Length();
    bool found = false;
    float best = 2.0f;
    for (int i = 0; i < c.count; ++i) {
        float dn = b2Dot(c.n[i], d);
        if (dn >= -1e-6f * dLen) continue;
        float s0 = b2Dot(c.n[i], p0 - c.v[i]);
        if (s0 < 0.0f) continue;  // behind this face: the far side of the shape, moving away
        float hit = std::max(0.0f, (r - s0) / dn);
        if (hit > 1.0f || hit >= best) continue;
        b2Vec2 a = c.v[i];
        b2Vec2 e = c.v[(i + 1) % c.count] - a;
        float u = b2Dot(p0 + hit * d - a, e) / b2Dot(e, e);
        if (u < 0.0f || u > 1.0f) continue;  // beside this face: a corner disc decides
        best = hit;
        normal = c.n[i];
        found = true;
    }
    for (int i = 0; i < c.count; ++i) {
        float hit;
        b2Vec2 n(0.0f, 0.0f);
        if (SweepDisc(c.v[i], r, p0, d, hit, n) && hit < best) {
            best = hit;
            normal = n;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

class FixtureCollector final : public b2QueryCallback {
public:
    explicit FixtureCollector(std::vector<b2Fixture*>& out) : m_Out(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        m_Out.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& m_Out;
};

}  // namespace

struct PhysicsWorld::Impl final : public b2ContactListener {
    struct Body {
        BodyId id = 0;
        BodyKind kind = BodyKind::solid;
        std::uintptr_t user = 0;
        TriggerFilter filter;
        float radius = 0.0f;  // characters, in metres
        b2Body* body = nullptr;
        bool woken = false;  // a mover in `woken`, awake for the next Step
    };

    struct Pair {
        int touching = 0;  // fixture pairs now touching
        bool reshaped = false;  // touching fell to 0 by ClearShapes: decided at the next Step
        std::uintptr_t userA = 0;
        std::uintptr_t userB = 0;
    };

    float scale = 1.0f;  // caller units per metre
    std::unique_ptr<b2World> world;   // everything that can overlap: sensors and movers
    std::unique_ptr<b2World> solids;  // walls and furniture, apart so that character queries walk only them
    // By id, in pages of kPage ids: body `id` is pages[(id - 1) / kPage]->at[(id - 1) % kPage] (null
    // once removed), so every call that names a body finds it without hashing. Ids only grow and a
    // long game makes bodies without end (every customer, every bill), so a page whose ids have all
    // been handed out and whose bodies are all gone is freed for good: what stays is one pointer
    // for every kPage bodies ever made.
    static constexpr std::size_t kPage = 256;
    struct Page {
        std::array<std::unique_ptr<Body>, kPage> at;
        std::size_t live = 0;
    };
    std::vector<std::unique_ptr<Page>> pages;
    std::size_t bodyCount = 0;
    // By key, kept sorted: a pair begins or ends whenever a character crosses a trigger, and a
    // list that keeps its storage takes no allocation for it once it has held as many pairs.
    std::vector<std::pair<std::uint64_t, Pair>> pairs;
    std::vector<TriggerEvent> events;
    std::vector<TriggerEvent> pending;  // exits caused between two steps
    bool clearingShapes = false;
    std::vector<std::uint64_t> reshapedPairs;
    bool inStep = false;
    bool addingCharacter = false;
    BodyId nextId = 1;
    std::vector<b2Fixture*> scratch;
    std::vector<Convex> nearSolids;
    // Movers that were placed, reshaped or switched on since the last Step. Every other mover
    // sleeps, and the solver looks again only at pairs with an awake side: a pair of which nothing
    // moved keeps the overlap it had, so testing it again could only give the same answer. The
    // list is put back to sleep after each Step.
    std::vector<BodyId> woken;

    void NewWorld() {
        if (world) world->SetContactListener(nullptr);
        world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        solids = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        // Bodies sleep only when this world puts them to sleep (see `woken`), never on the
        // solver's own judgement. No force is ever applied, so there is none to clear.
        world->SetAllowSleeping(false);
        world->SetAutoClearForces(false);
        world->SetContactListener(this);
    }

    b2Vec2 ToSim(glm::vec2 v) const { return b2Vec2(v.x / scale, v.y / scale); }
    glm::vec2 ToUser(b2Vec2 v) const { return glm::vec2(v.x * scale, v.y * scale); }

    Body* Find(BodyId id) const {
        if (id == 0) return nullptr;
        const std::size_t i = static_cast<std::size_t>(id) - 1, page = i / kPage;
        return page < pages.size() && pages[page] ? pages[page]->at[i % kPage].get() : nullptr;
    }
    void Keep(std::unique_ptr<Body> rec) {
        const std::size_t i = static_cast<std::size_t>(rec->id) - 1, page = i / kPage;
        if (page >= pages.size()) pages.resize(page + 1);
        if (!pages[page]) pages[page] = std::make_unique<Page>();
        ++pages[page]->live;
        pages[page]->at[i % kPage] = std::move(rec);
    }
    void Drop(BodyId id) {
        const std::size_t i = static_cast<std::size_t>(id) - 1, page = i / kPage;
        Page& p = *pages[page];
        p.at[i % kPage].reset();
        const bool allHandedOut = static_cast<std::size_t>(nextId) - 1 >= (page + 1) * kPage;
        if (--p.live == 0 && allHandedOut) pages[page].reset();
    }

    void WakeMover(Body& rec) {
        if (rec.woken) return;
        rec.woken = true;
        rec.body->SetAwake(true);
        woken.push_back(rec.id);
    }
    void WakeMoversNear(b2Fixture* f) {
        scratch.clear();
        FixtureCollector collect(scratch);
        world->QueryAABB(&collect, f->GetAABB(0));
        for (b2Fixture* g : scratch)
            if (Body* other = Of(g); IsMoving(other->kind)) WakeMover(*other);
    }
    // The body was placed, given a shape or switched on: the next Step must look at its pairs. A
    // mover wakes. A sensor wakes every mover it has a pair with (those pairs may end now) and every
    // mover that reaches its shapes where they are now (a pair the Step may begin): a mover that
    // touches a shape reaches into that shape's box, so none is missed.
    void Wake(Body& rec) {
        if (IsMoving(rec.kind)) {
            WakeMover(rec);
            return;
        }
        if (rec.kind == BodyKind::solid || !rec.body->IsEnabled()) return;
        for (b2ContactEdge* ce = rec.body->GetContactList(); ce; ce = ce->next)
            if (Body* other = reinterpret_cast<Body*>(ce->other->GetUserData().pointer); IsMoving(other->kind))
                WakeMover(*other);
        for (b2Fixture* f = rec.body->GetFixtureList(); f; f = f->GetNext()) WakeMoversNear(f);
    }
    void SleepWoken() {
        for (BodyId id : woken) {
            if (Body* rec = Find(id)) {
                rec->woken = false;
                rec->body->SetAwake(false);
            }
        }
        woken.clear();
    }

    // Teleports a body; a pose it has already, to the bit, is no change and wakes nothing.
    void Place(Body& rec, b2Vec2 p, float angle) {
        const b2Vec2 at = rec.body->GetPosition();
        const float was = rec.body->GetAngle();
        if (std::memcmp(&at, &p, sizeof p) == 0 && std::memcmp(&was, &angle, sizeof angle) == 0) return;
        rec.body->SetTransform(p, angle);
        Wake(rec);
    }

    static Body* Of(b2Fixture* f) { return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer); }

    // Orders a pair so that the moving side comes first (the lower id when both move).
    static void Order(Body*& a, Body*& b) {
        bool aMoves = IsMoving(a->kind), bMoves = IsMoving(b->kind);
        if ((bMoves && !aMoves) || (aMoves == bMoves && b->id < a->id)) std::swap(a, b);
    }
    static std::uint64_t Key(const Body* a, const Body* b) { return (std::uint64_t(a->id) << 32) | b->id; }

    std::vector<std::pair<std::uint64_t, Pair>>::iterator PairAt(std::uint64_t key) {
        return std::lower_bound(pairs.begin(), pairs.end(), key,
                                [](const std::pair<std::uint64_t, Pair>& p, std::uint64_t k) { return p.first < k; });
    }
    // The pair of `key`, or pairs.end().
    std::vector<std::pair<std::uint64_t, Pair>>::iterator FindPair(std::uint64_t key) {
        auto it = PairAt(key);
        return it != pairs.end() && it->first == key ? it : pairs.end();
    }
    // The pair of `key`, added untouched when it is not there.
    Pair& PairOf(std::uint64_t key) {
        auto it = PairAt(key);
        if (it == pairs.end() || it->first != key) it = pairs.insert(it, {key, Pair{}});
        return it->second;
    }

    void BeginContact(b2Contact* contact) override {
        Body* a = Of(contact->GetFixtureA());
        Body* b = Of(contact->GetFixtureB());
        if (a == b || a->kind == BodyKind::solid || b->kind == BodyKind::solid) return;
        Order(a, b);
        Pair& pair = PairOf(Key(a, b));
        if (pair.reshaped) {  // the same overlap, seen through the body's new shapes
            pair.reshaped = false;
            ++pair.touching;
            return;
        }
        if (pair.touching++ == 0) {
            pair.userA = a->user;
            pair.userB = b->user;
            Push({TriggerEventType::enter, a->id, b->id, a->user, b->user});
        }
    }

    void EndContact(b2Contact* contact) override {
        Body* a = Of(contact->GetFixtureA());
        Body* b = Of(contact->GetFixtureB());
        if (a == b || a->kind == BodyKind::solid || b->kind == BodyKind::solid) return;
        Order(a, b);
        auto it = FindPair(Key(a, b));
        if (it == pairs.end()) return;
        if (--it->second.touching == 0) {
            if (clearingShapes) {
                it->second.reshaped = true;
                reshapedPairs.push_back(it->first);
                return;
            }
            Push({TriggerEventType::exit, a->id, b->id, it->second.userA, it->second.userB});
            pairs.erase(it);
        }
    }

    void Push(const TriggerEvent& e) { (inStep ? events : pending).push_back(e); }

    // Solid shapes that may lie within reach of a circle of radius r moving up to `reach` from p.
    void GatherSolids(b2Vec2 p, float reach) {
        scratch.clear();
        nearSolids.clear();
        b2AABB box;
        box.lowerBound = p - b2Vec2(reach, reach);
        box.upperBound = p + b2Vec2(reach, reach);
        FixtureCollector collect(scratch);
        solids->QueryAABB(&collect, box);
        for (b2Fixture* f : scratch) nearSolids.push_back(ToConvex(*f));
    }

    b2Vec2 PushOut(b2Vec2 p, float r) const {
        constexpr float kSlop = 1e-5f;  // metres of overlap tolerated before pushing
        for (int pass = 0; pass < 4; ++pass) {
            bool moved = false;
            for (const Convex& c : nearSolids) {
                b2Vec2 n(0.0f, 0.0f);
                float s = SignedDistance(c, p, n);
                if (s < r - kSlop) {
                    p += (r - s) * n;
                    moved = true;
                }
            }
            if (!moved) break;
        }
        return p;
    }

    b2Vec2 Slide(b2Vec2 p, b2Vec2 rem, float r) const {
        constexpr int kMaxHits = 4;
        b2Vec2 planes[kMaxHits];
        int planeCount = 0;
        for (int iter = 0; iter < kMaxHits; ++iter) {
            if (rem.LengthSquared() < 1e-14f) break;
            float t = 2.0f;
            b2Vec2 n(0.0f, 0.0f);
            for (const Convex& c : nearSolids) {
                float hit;
                b2Vec2 hn(0.0f, 0.0f);
                if (SweepConvex(c, r, p, rem, hit, hn) && hit < t) {
                    t = hit;
                    n = hn;
                }
            }
            if (t > 1.0f) return p + rem;
            p += t * rem;
            rem *= 1.0f - t;
            rem -= b2Dot(rem, n) * n;  // keep the part along the surface
            for (int i = 0; i < planeCount; ++i) {
                if (b2Dot(rem, planes[i]) < -1e-6f * rem.Length()) return p;  // wedged in a corner
            }
            planes[planeCount++] = n;
        }
        return p;
    }
};

PhysicsWorld::PhysicsWorld(float unitsPerMetre) : m_Impl(std::make_unique<Impl>()) {
    if (!(Finite(unitsPerMetre) && unitsPerMetre > 0.0f)) {
        Warn("units per metre must be a positive number, using 1");
        unitsPerMetre = 1.0f;
    }
    m_Impl->scale = unitsPerMetre;
    m_Impl->NewWorld();
}

PhysicsWorld::~PhysicsWorld() {
    m_Impl->world->SetContactListener(nullptr);
}

float PhysicsWorld::unitsPerMetre() const { return m_Impl->scale; }

BodyId PhysicsWorld::AddBody(BodyKind kind, glm::vec2 position, float angle, std::uintptr_t user,
                             TriggerFilter filter) {
    if (!Finite(position) || !Finite(angle)) {
        Warn("body position and angle must be finite numbers");
        return 0;
    }
    if (kind == BodyKind::character && !m_Impl->addingCharacter) {
        Warn("AddBody: characters are made with AddCharacter");
        return 0;
    }
    Impl& m = *m_Impl;
    auto rec = std::make_unique<Impl::Body>();
    rec->id = m.nextId++;
    rec->kind = kind;
    rec->user = user;
    rec->filter = filter;
    b2BodyDef def;
    def.type = IsMoving(kind) ? b2_dynamicBody : b2_staticBody;
    def.position = m.ToSim(position);
    def.angle = angle;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    def.allowSleep = false;
    def.awake = false;  // woken below: a new mover's pairs are looked at by the next Step
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(rec.get());
    rec->body = (kind == BodyKind::solid ? m.solids : m.world)->CreateBody(&def);
    BodyId id = rec->id;
    if (IsMoving(kind)) m.WakeMover(*rec);
    m.Keep(std::move(rec));
    ++m.bodyCount;
    return id;
}

namespace {

void AddFixture(b2Body* body, BodyKind kind, TriggerFilter filter, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 0.0f;
    def.isSensor = kind != BodyKind::solid;
    if (kind == BodyKind::solid) {
        def.filter.categoryBits = 0;
        def.filter.maskBits = 0;
    } else {
        def.filter.categoryBits = filter.layer;
        def.filter.maskBits = filter.mask;
    }
    body->CreateFixture(&def);
}

}  // namespace

BodyId PhysicsWorld::AddCharacter(glm::vec2 position, float radius, std::uintptr_t user, TriggerFilter filter) {
    if (!(Finite(radius) && radius > 0.0f)) {
        Warn("character radius must be a positive number");
        return 0;
    }
    m_Impl->addingCharacter = true;
    BodyId id = AddBody(BodyKind::character, position, 0.0f, user, filter);
    m_Impl->addingCharacter = false;
    if (id == 0) return 0;
    Impl::Body* rec = m_Impl->Find(id);
    rec->radius = radius / m_Impl->scale;
    b2CircleShape circle;
    circle.m_radius = rec->radius;
    AddFixture(rec->body, rec->kind, rec->filter, circle);
    m_Impl->Wake(*rec);
    return id;
}

bool PhysicsWorld::AddBox(BodyId id, glm::vec2 centre, glm::vec2 halfExtents, float angle) {
    Impl::Body* rec = m_Impl->Find(id);
    if (!rec) {
        Warn("AddBox: no body " + std::to_string(id));
        return false;
    }
    if (rec->kind == BodyKind::character) {
        Warn("AddBox: a character's only shape is its circle");
        return false;
    }
    if (!Finite(centre) || !Finite(halfExtents) || !Finite(angle) || !(halfExtents.x > 0.0f) ||
        !(halfExtents.y > 0.0f)) {
        Warn("AddBox: centre, angle and positive half extents must be finite numbers");
        return false;
    }
    const float s = m_Impl->scale;
    b2PolygonShape box;
    box.SetAsBox(halfExtents.x / s, halfExtents.y / s, m_Impl->ToSim(centre), angle);
    box.m_radius = 0.0f;  // no skin: overlaps are the box itself, not a slightly larger one
    AddFixture(rec->body, rec->kind, rec->filter, box);
    m_Impl->Wake(*rec);
    return true;
}

bool PhysicsWorld::AddCircle(BodyId id, glm::vec2 centre, float radius) {
    Impl::Body* rec = m_Impl->Find(id);
    if (!rec) {
        Warn("AddCircle: no body " + std::to_string(id));
        return false;
    }
    if (rec->kind == BodyKind::character) {
        Warn("AddCircle: a character's only shape is its circle");
        return false;
    }
    if (!Finite(centre) || !(Finite(radius) && radius > 0.0f)) {
        Warn("AddCircle: centre and positive radius must be finite numbers");
        return false;
    }
    b2CircleShape circle;
    circle.m_p = m_Impl->ToSim(centre);
    circle.m_radius = radius / m_Impl->scale;
    AddFixture(rec->body, rec->kind, rec->filter, circle);
    m_Impl->Wake(*rec);
    return true;
}

bool PhysicsWorld::ClearShapes(BodyId id) {
    Impl& m = *m_Impl;
    Impl::Body* rec = m.Find(id);
    if (!rec || rec->kind == BodyKind::character) return false;
    m.clearingShapes = true;
    while (b2Fixture* f = rec->body->GetFixtureList()) rec->body->DestroyFixture(f);
    m.clearingShapes = false;
    if (IsMoving(rec->kind)) m.WakeMover(*rec);
    return true;
}

bool PhysicsWorld::Remove(BodyId id) {
    Impl& m = *m_Impl;
    Impl::Body* rec = m.Find(id);
    if (!rec) return false;
    rec->body->GetWorld()->DestroyBody(rec->body);  // ends its contacts first: the exits land in `pending`
    m.Drop(id);
    --m.bodyCount;
    return true;
}

void PhysicsWorld::Clear() {
    Impl& m = *m_Impl;
    m.NewWorld();
    m.pages.clear();
    m.bodyCount = 0;
    m.woken.clear();
    m.pairs.clear();
    m.events.clear();
    m.pending.clear();
    m.reshapedPairs.clear();
}

bool PhysicsWorld::Exists(BodyId id) const { return m_Impl->Find(id) != nullptr; }

std::size_t PhysicsWorld::bodyPagesKept() const {
    return static_cast<std::size_t>(std::count_if(m_Impl->pages.begin(), m_Impl->pages.end(), [](const auto& p) { return p != nullptr; }));
}

BodyKind PhysicsWorld::Kind(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec ? rec->kind : BodyKind::solid;
}

std::uintptr_t PhysicsWorld::User(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec ? rec->user : 0;
}

bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl::Body* rec = m_Impl->Find(id);
    if (!rec) return false;
    if (rec->body->IsEnabled() == enabled) return true;
    rec->body->SetEnabled(enabled);
    if (enabled) m_Impl->Wake(*rec);
    return true;
}

bool PhysicsWorld::Enabled(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec && rec->body->IsEnabled();
}

glm::vec2 PhysicsWorld::Position(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec ? m_Impl->ToUser(rec->body->GetPosition()) : glm::vec2(0.0f);
}

float PhysicsWorld::Angle(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec ? rec->body->GetAngle() : 0.0f;
}

bool PhysicsWorld::SetPosition(BodyId id, glm::vec2 position) {
    Impl::Body* rec = m_Impl->Find(id);
    if (!rec) return false;
    if (!Finite(position)) {
        Warn("SetTransform: position and angle must be finite numbers");
        return false;
    }
    m_Impl->Place(*rec, m_Impl->ToSim(position), rec->body->GetAngle());
    return true;
}

bool PhysicsWorld::SetTransform(BodyId id, glm::vec2 position, float angle) {
    Impl::Body* rec = m_Impl->Find(id);
    if (!rec) return false;
    if (!Finite(position) || !Finite(angle)) {
        Warn("SetTransform: position and angle must be finite numbers");
        return false;
    }
    m_Impl->Place(*rec, m_Impl->ToSim(position), angle);
    return true;
}

glm::vec2 PhysicsWorld::MoveCharacter(BodyId id, glm::vec2 desiredDelta) {
    Impl& m = *m_Impl;
    Impl::Body* rec = m.Find(id);
    if (!rec) return glm::vec2(0.0f);
    b2Body* body = rec->body;
    if (rec->kind != BodyKind::character || !body->IsEnabled()) return m.ToUser(body->GetPosition());
    if (!Finite(desiredDelta)) {
        Warn("MoveCharacter: the move must be finite numbers");
        return m.ToUser(body->GetPosition());
    }
    const float r = rec->radius;
    const b2Vec2 start = body->GetPosition();
    const b2Vec2 delta = m.ToSim(desiredDelta);
    // Pushing out moves at most r and sliding never lengthens the move, so this box holds every
    // solid the circle can touch on the way.
    m.GatherSolids(start, delta.Length() + 2.0f * r + 0.01f);
    b2Vec2 p = m.PushOut(start, r);
    p = m.Slide(p, delta, r);
    if (p.x != start.x || p.y != start.y) m.Place(*rec, p, body->GetAngle());
    return m.ToUser(p);
}

float PhysicsWorld::CharacterRadius(BodyId id) const {
    const Impl::Body* rec = m_Impl->Find(id);
    return rec && rec->kind == BodyKind::character ? rec->radius * m_Impl->scale : 0.0f;
}

void PhysicsWorld::Step(float /*dt*/) {
    Impl& m = *m_Impl;
    m.events.clear();
    std::swap(m.events, m.pending);
    m.inStep = true;
    // Nothing moves under the solver's own power, so a zero step is enough: it finds the pairs of
    // the bodies' current positions and updates every overlap, without integrating anything.
    m.world->Step(0.0f, 1, 1);
    m.SleepWoken();
    // Overlaps whose shapes were replaced and that the new shapes no longer make end now.
    for (std::uint64_t key : m.reshapedPairs) {
        auto it = m.FindPair(key);
        if (it == m.pairs.end() || !it->second.reshaped) continue;
        m.Push({TriggerEventType::exit, BodyId(key >> 32), BodyId(key & 0xFFFFFFFFu), it->second.userA,
                it->second.userB});
        m.pairs.erase(it);
    }
    m.reshapedPairs.clear();
    m.inStep = false;
}

const std::vector<TriggerEvent>& PhysicsWorld::Events() const { return m_Impl->events; }

std::vector<std::uintptr_t> PhysicsWorld::OverlapPoint(glm::vec2 point) const {
    std::vector<std::uintptr_t> users;
    if (!Finite(point)) return users;
    Impl& m = *m_Impl;
    const b2Vec2 p = m.ToSim(point);
    std::vector<b2Fixture*> found;
    FixtureCollector collect(found);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-6f, 1e-6f);
    box.upperBound = p + b2Vec2(1e-6f, 1e-6f);
    m.world->QueryAABB(&collect, box);
    m.solids->QueryAABB(&collect, box);
    std::vector<const Impl::Body*> hits;
    for (b2Fixture* f : found) {
        if (f->TestPoint(p)) hits.push_back(Impl::Of(f));
    }
    std::sort(hits.begin(), hits.end(), [](const Impl::Body* a, const Impl::Body* b) { return a->id < b->id; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    users.reserve(hits.size());
    for (const Impl::Body* h : hits) users.push_back(h->user);
    return users;
}

bool PhysicsWorld::Overlaps(BodyId a, BodyId b) const {
    const Impl::Body* ra = m_Impl->Find(a);
    const Impl::Body* rb = m_Impl->Find(b);
    if (!ra || !rb || ra == rb || !ra->body->IsEnabled() || !rb->body->IsEnabled()) return false;
    const b2Transform& xa = ra->body->GetTransform();
    const b2Transform& xb = rb->body->GetTransform();
    for (const b2Fixture* fa = ra->body->GetFixtureList(); fa; fa = fa->GetNext()) {
        for (const b2Fixture* fb = rb->body->GetFixtureList(); fb; fb = fb->GetNext()) {
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xa, xb)) return true;
        }
    }
    return false;
}

std::vector<BodyId> PhysicsWorld::Touching(BodyId id) const {
    std::vector<BodyId> out;
    const Impl::Body* rec = m_Impl->Find(id);
    if (!rec) return out;
    for (const b2ContactEdge* ce = rec->body->GetContactList(); ce; ce = ce->next) {
        if (!ce->contact->IsTouching()) continue;
        const auto* other = reinterpret_cast<const Impl::Body*>(ce->other->GetUserData().pointer);
        out.push_back(other->id);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::size_t PhysicsWorld::BodyCount() const { return m_Impl->bodyCount; }

}  // namespace engine
