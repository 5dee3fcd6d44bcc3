/*
 * Runs the life of game objects, their components and their scenes, from creation through waking
 * and starting to destruction. The GameObject and Behaviour functions set flags and links, then
 * turn to the one World, which owns the objects, gives out their ids and calls the hooks. Destroy
 * only marks and queues; FlushDestroyed later runs the hooks, frees the memory and closes the
 * holes left in the behaviour lists. Since hooks can come back into this code, flags are set
 * before a hook is called, and queued pointers are checked by id before use. Tree changes are
 * stamped through NoteChangeAt, so a reader can tell when what it kept is stale.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/HierarchyVersion.h"
#include "platform/Log.h"
#include "platform/RoutineScheduler.h"
#include "platform/Scene.h"

namespace engine {

World& World::Get() {
    static World w;
    return w;
}

// Reset also builds the first state, the persistent scene included. The static in Get is still
// being constructed at this point, so nothing reached from here may call Get.
World::World() { Reset(); }

World::~World() {
    // At exit what is left is freed without its hooks, in no particular order. Every handle must
    // see it gone first: a destructor that checks a handle to an object freed before it (a
    // character's hold on the stick) must not touch it.
    m_Generations.clear();
    // What is published is a raw pointer and a length, so the emptied table has to be published
    // again before m_Owned begins to free.
    PublishAliveTable();
    m_FreeSlots.clear();
    m_Owned.clear();
}

// Hooks run only in the loop over the scenes; what is left after it is freed without them.
// m_NextSceneId is not set back, so a scene id from before matches none of the new scenes.
void World::Reset() {
    detail::TouchHierarchy();
    // Destroy everything without hooks running on half-torn state: disable, destroy, free.
    for (size_t i = 0; i < m_Scenes.size(); ++i) DestroyRoots(*m_Scenes[i]);
    RoutineScheduler::Get().Clear();
    m_Owned.clear();
    // Whatever is left (components of objects freed above) is gone too: every slot moves on a
    // generation, so no id from before reads as alive.
    m_FreeSlots.clear();
    // With slots 0 to 3 at generations 1, 0, 4 and 2, slot 1 stays retired and the others move to
    // 2, 5 and 3. The list is then turned round to 3, 2, 0, and NewId, which takes from the back,
    // gives out slot 0 first.
    for (std::uint32_t slot = 0; slot < m_Generations.size(); ++slot) {
        std::uint32_t& g = m_Generations[slot];
        if (g == 0) continue;  // retired
        ++g;
        if (g != 0) m_FreeSlots.push_back(slot);
    }
    std::reverse(m_FreeSlots.begin(), m_FreeSlots.end());  // lowest slots first, as a fresh table
    PublishAliveTable();
    m_Scenes.clear();
    for (auto& l : m_Lists) l.clear();
    for (auto& r : m_Runs) r.clear();
    m_NeedsCompact = false;
    pendingStart.clear();
    pendingWake.clear();
    pendingDestroy.clear();
    pendingComponentDestroy.clear();
    buildDepth = 0;
    buildScene = 0;
    SceneData& persistent = NewScene("DontDestroyOnLoad");
    persistent.loaded = true;
    persistent.persistent = true;
    persistentScene = persistent.id;
    // Scene ids start at 1, so 0 means there is no active scene.
    activeScene = 0;
}

// Takes a freed slot if there is one, else grows the table. Generations start at 1 and a slot at 0
// is not on the free list, so no id is ever 0.
std::uint64_t World::NewId() {
    std::uint32_t slot;
    if (!m_FreeSlots.empty()) {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_Generations.size());
        m_Generations.push_back(1);
        // The table may have moved and is longer now, so the published pointer and length are both
        // out of date.
        PublishAliveTable();
    }
    // Slot 5 at generation 2 gives 0x0000000200000005: the generation in the high half, the slot
    // in the low half.
    return (static_cast<std::uint64_t>(m_Generations[slot]) << 32) | slot;
}

// Stepping the generation is what kills the id. The table does not move, so it need not be
// published again.
void World::Unregister(std::uint64_t id) {
    if (!Alive(id)) return;  // twice would hand the slot out twice
    const std::uint32_t slot = static_cast<std::uint32_t>(id);
    // A slot whose generation would wrap is retired rather than risk an old id matching again.
    if (++m_Generations[slot] != 0) m_FreeSlots.push_back(slot);
}

// Bit i of m_Hooks stands for list i: a value of 6 (bits 1 and 2) joins the update and late update
// lists, and the list of all as well. m_Runs grows in step with its list, so one slot number
// serves both.
void World::AddBehaviour(Behaviour* b) {
    auto add = [b](std::vector<Behaviour*>& l, std::int32_t& slot) {
        slot = static_cast<std::int32_t>(l.size());
        l.push_back(b);
    };
    const std::uint8_t runs = b->runs() ? 1 : 0;
    for (int i = 0; i < kAllList; ++i)
        if (b->m_Hooks & (1u << i)) {
            add(m_Lists[i], b->m_Slots[i]);
            m_Runs[i].push_back(runs);
        }
    add(m_Lists[kAllList], b->m_Slots[kAllList]);
}

// Leaves a null in place of the behaviour instead of erasing it, because erasing would shift the
// later ones under a pass in progress and make their slots wrong. The run flag drops to 0 with it,
// and slot -1 keeps NoteRuns from writing to a place that is no longer this behaviour's.
void World::RemoveBehaviour(Behaviour* b) {
    for (int i = 0; i < Behaviour::kListCount; ++i) {
        std::int32_t& slot = b->m_Slots[i];
        if (slot < 0) continue;
        auto& l = m_Lists[i];
        if (static_cast<size_t>(slot) < l.size() && l[static_cast<size_t>(slot)] == b) {
            l[static_cast<size_t>(slot)] = nullptr;
            if (i < kAllList) m_Runs[i][static_cast<size_t>(slot)] = 0;
        }
        slot = -1;
        m_NeedsCompact = true;
    }
}

// The map is keyed by address, so DestroyNow can ask whether an object is still owned without
// reading the object.
GameObject* World::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    m_Owned.emplace(raw, std::move(go));
    return raw;
}

SceneData* World::SceneById(int id) {
    for (auto& s : m_Scenes)
        if (s->id == id) return s.get();
    return nullptr;
}

SceneData* World::SceneByName(const std::string& name) {
    SceneData* any = nullptr;
    for (auto& s : m_Scenes)
        if (s->name == name) {
            if (s->loaded) return s.get();
            if (!any) any = s.get();
        }
    return any;
}

// Each scene sits in its own allocation, so the returned reference stays good when m_Scenes grows.
// The scene starts unloaded; the caller sets that flag.
SceneData& World::NewScene(const std::string& name) {
    auto s = std::make_unique<SceneData>();
    s->id = m_NextSceneId++;
    s->name = name;
    m_Scenes.push_back(std::move(s));
    return *m_Scenes.back();
}

// Drops only the record of the scene; destroying its objects is the work of DestroyRoots. If it
// was the active one, the first other loaded scene that is not persistent takes over, or none (0).
void World::RemoveScene(int id) {
    m_Scenes.erase(std::remove_if(m_Scenes.begin(), m_Scenes.end(), [&](auto& s) { return s->id == id; }),
                   m_Scenes.end());
    if (activeScene == id) {
        activeScene = 0;
        for (auto& s : m_Scenes)
            if (s->loaded && !s->persistent) {
                activeScene = s->id;
                break;
            }
    }
}

bool World::CanWake(const GameObject* go) const {
    // While a builder runs, objects are half made, so their hooks wait; Create puts them in
    // pendingWake for later.
    if (buildDepth > 0) return false;
    const SceneData* s = const_cast<World*>(this)->SceneById(go->sceneId());
    return s && s->loaded && go->activeInHierarchy();
}

// Brings a behaviour as far as its state allows: Awake once in its life, even when it is disabled,
// then OnEnable if it is enabled and active, then a place in the queue for Start. Calling it again
// repeats none of these.
void World::Wake(Behaviour* b) {
    if (b->m_Destroyed) return;
    detail::NoteChangeAt(b->m_GameObject);
    if (!b->m_Awoken) {
        b->m_Awoken = true;
        // Being awake is part of the run test, so the flag is refreshed as soon as m_Awoken
        // changes.
        NoteRuns(b);
        b->Awake();
    }
    // Awake may have destroyed the behaviour or switched its object off; OnEnable must not follow
    // then.
    if (b->m_Destroyed || !b->m_GameObject->activeInHierarchy()) return;
    if (b->m_Enabled && !b->m_EnableCalled) {
        b->m_EnableCalled = true;
        b->OnEnable();
        if (!b->m_Started && !b->m_StartQueued) {
            b->m_StartQueued = true;
            pendingStart.push_back(b);
        }
    }
}

void World::WakeTree(GameObject* go) {
    // A child switched off by itself stays asleep with all below it, even when its parent wakes.
    if (go->m_Destroyed || !go->m_ActiveSelf) return;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < go->m_Components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(go->m_Components[i].get())) Wake(b);
    for (size_t i = 0; i < go->m_Transform.children().size(); ++i)
        WakeTree(go->m_Transform.children()[i]->gameObject());
}

// Must run while m_ActiveSelf is still true, since it returns at once for an object that is off.
// m_EnableCalled pairs the hooks: OnDisable goes only to a behaviour whose OnEnable ran, and only
// once for it.
void World::Sleep(GameObject* go) {
    if (go->m_Destroyed || !go->m_ActiveSelf) return;
    detail::NoteChangeAt(go);
    for (size_t i = 0; i < go->m_Components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(go->m_Components[i].get())) {
            if (b->m_EnableCalled) {
                b->m_EnableCalled = false;
                b->OnDisable();
            }
            // Routines stop for disabled behaviours too, so this is outside the test above.
            RoutineScheduler::Get().StopAll(b);
        }
    for (size_t i = 0; i < go->m_Transform.children().size(); ++i)
        Sleep(go->m_Transform.children()[i]->gameObject());
}

void World::RunPendingStarts() {
    // Starts may create objects whose starts join the queue; they run in the same pass.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Behaviour* b = pendingStart[i];
        // DestroyComponentNow puts null in the place of a behaviour destroyed while it was queued.
        if (!b) continue;
        if (b->m_Destroyed || b->m_Started) continue;
        if (!b->isActiveAndEnabled()) {
            b->m_StartQueued = false;  // queued again when it is enabled
            continue;
        }
        // Set before the call, so that a Start which disables and enables its own behaviour does
        // not queue it a second time.
        b->m_Started = true;
        b->m_StartQueued = false;
        b->Start();
    }
    pendingStart.clear();
}

// Only flags change here: no hook runs and nothing is freed. It marks the whole subtree, so an
// object already marked needs no second walk.
void World::MarkDestroyed(GameObject* go) {
    if (go->m_Destroyed) return;
    detail::NoteChangeAt(go);
    go->m_Destroyed = true;
    for (Transform* c : go->m_Transform.children()) MarkDestroyed(c->gameObject());
}

// Runs the last hooks of a component and cuts its ties to the lists, the scheduler and the start
// queue. It does not free the component; the caller does that. The id dies last, so handles still
// find the component while its hooks run.
void World::DestroyComponentNow(Component* c) {
    if (!c) return;
    auto* b = dynamic_cast<Behaviour*>(c);
    c->m_Destroyed = true;
    detail::NoteChangeAt(c->m_GameObject);
    if (b) {
        NoteRuns(b);
        if (b->m_EnableCalled) {
            b->m_EnableCalled = false;
            b->OnDisable();
        }
        // A behaviour that never had Awake gets no OnDestroy either.
        if (b->m_Awoken) b->OnDestroy();
        RoutineScheduler::Get().StopAll(b);
        RemoveBehaviour(b);
        // The entry is blanked, not erased: this may be called from a Start, while
        // RunPendingStarts goes through the queue by index.
        if (b->m_StartQueued)
            std::replace(pendingStart.begin(), pendingStart.end(), b, static_cast<Behaviour*>(nullptr));
    }
    Unregister(c->m_InstanceId);
}

void World::DestroyNow(GameObject* go) { DestroyNow(go, false, nullptr); }

void World::DestroyNow(GameObject* go, bool byOwner, const Transform* owner) {
    // Only the address is looked up, so null or an object no longer owned is turned away before
    // anything is read from it.
    if (!go || !m_Owned.count(go)) return;
    detail::NoteChangeAt(go);
    MarkDestroyed(go);
    // Hooks run parent first, in component order; then the children go, last first. The parent
    // lets go of each child itself, from the back, so a parent of thousands is not searched once
    // per child.
    for (size_t i = 0; i < go->m_Components.size(); ++i) {
        Component* c = go->m_Components[i].get();
        // A hook of an earlier component may have destroyed this one already, and its hooks must
        // not run twice.
        if (Alive(c->m_InstanceId)) DestroyComponentNow(c);
    }
    auto& children = go->m_Transform.m_Children;
    while (!children.empty()) {
        Transform* child = children.back();
        DestroyNow(child->gameObject(), true, &go->m_Transform);
        // Its hooks may have changed the list; the child is then looked for (it is freed: its
        // address is only compared).
        if (!children.empty() && children.back() == child) {
            children.pop_back();
        } else if (auto it = std::find(children.rbegin(), children.rend(), child); it != children.rend()) {
            // With children A, B, C, destroying C may add D at the back. C is then found from the
            // rear, and std::next(it).base() turns the reverse iterator into a forward one at C
            // itself. A, B, D remain, and D goes next.
            children.erase(std::next(it).base());
        }
    }
    // A hook may have moved the object to another parent meanwhile. The owner's list then no
    // longer covers it, and it must detach from the new parent itself.
    const bool ownerLetsGo = byOwner && go->m_Transform.parent() == owner;
    if (ownerLetsGo) {
        go->m_Transform.m_Parent = nullptr;
        go->m_Transform.Touch();
    } else if (go->m_Transform.parent()) {
        go->m_Transform.Detach();
    } else {
        if (SceneData* s = SceneById(go->m_SceneId)) {
            // Search from the back: what goes is usually what came last.
            auto it = std::find(s->roots.rbegin(), s->roots.rend(), go);
            if (it != s->roots.rend()) s->roots.erase(std::next(it).base());
        }
    }
    // An object destroyed while a builder runs may still be waiting to be woken; its pointer must
    // not stay behind.
    if (!pendingWake.empty())
        pendingWake.erase(std::remove(pendingWake.begin(), pendingWake.end(), go), pendingWake.end());
    Unregister(go->m_InstanceId);
    // Frees the object and the components it holds; go must not be used after this.
    m_Owned.erase(go);
}

void World::DestroyRoots(SceneData& scene) {
    // Destroy hooks may make new objects in the scene; those go as well.
    while (!scene.roots.empty()) {
        std::vector<GameObject*> roots;
        // Taking the list out leaves it empty, so roots made by hooks gather there for another
        // round. A root that an earlier root's hook destroyed is no longer in m_Owned, and
        // DestroyNow passes over it.
        roots.swap(scene.roots);
        for (GameObject* r : roots) DestroyNow(r, true, nullptr);
    }
}

// Each round takes single components first, then whole objects.
void World::FlushDestroyed() {
    // Destroy hooks may destroy more; loop until quiet.
    // The queues are swapped with kept lists rather than moved out, so both keep their memory
    // from frame to frame.
    while (!pendingDestroy.empty() || !pendingComponentDestroy.empty()) {
        auto& comps = m_ComponentsGoing;
        comps.clear();
        comps.swap(pendingComponentDestroy);
        for (auto [c, id] : comps) {
            if (!Alive(id)) continue;
            GameObject* owner = c->m_GameObject;
            DestroyComponentNow(c);
            auto& v = owner->m_Components;
            // This erase frees the component. The capture is written c = c because a structured
            // binding cannot be captured by name before C++20.
            v.erase(std::remove_if(v.begin(), v.end(), [c = c](auto& p) { return p.get() == c; }), v.end());
        }
        auto& gos = m_ObjectsGoing;
        gos.clear();
        gos.swap(pendingDestroy);
        for (auto [g, id] : gos)
            if (Alive(id)) DestroyNow(g);
    }
    m_ComponentsGoing.clear();
    m_ObjectsGoing.clear();
    // Closing the holes gives behaviours new slots, so it waits until both queues are empty.
    if (m_NeedsCompact) Compact();
}

// Closes the holes in place and keeps the order. A list A, null, C with flags 1, 0, 1 becomes A, C
// with flags 1, 1, and C's slot goes from 2 to 1. The write place never passes the read place, so
// nothing unread is overwritten.
void World::Compact() {
    detail::TouchHierarchy();
    for (int i = 0; i < Behaviour::kListCount; ++i) {
        auto& l = m_Lists[i];
        size_t out = 0;
        for (size_t k = 0; k < l.size(); ++k) {
            Behaviour* b = l[k];
            if (!b) continue;
            b->m_Slots[i] = static_cast<std::int32_t>(out);
            if (i < kAllList) m_Runs[i][out] = m_Runs[i][k];
            l[out++] = b;
        }
        l.resize(out);
        if (i < kAllList) m_Runs[i].resize(out);
    }
    m_NeedsCompact = false;
}

namespace {
// Calls f for behaviours that are not destroyed and sit on an active object. Whether the behaviour
// itself is enabled is not asked.
template <typename F>
void ForAwakeBehaviours(World& w, F&& f) {
    auto& all = w.behaviours();
    // The count is taken once, so behaviours added by the hooks are not called in this pass.
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = all[i];
        if (!b || b->destroyed() || !b->gameObject()->activeInHierarchy()) continue;
        f(b);
    }
}
}  // namespace

void World::SendApplicationPause(bool paused) {
    ForAwakeBehaviours(*this, [&](Behaviour* b) { b->OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    ForAwakeBehaviours(*this, [&](Behaviour* b) { b->OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    ForAwakeBehaviours(*this, [&](Behaviour* b) { b->OnApplicationQuit(); });
}

namespace detail {
// Gives one new stamp to the object and, as subtree stamp, to it and every ancestor. With root,
// panel and label, a change at label stamped 42 sets the subtree stamp of all three to 42 but the
// change stamp of label alone. One read at the root then tells whether anything below changed.
void NoteChangeAt(GameObject* go) {
    ++g_HierarchyVersion;
    const std::uint64_t stamp = ++g_ChangeStamp;
    if (!go) return;
    go->m_ChangeStamp = stamp;
    for (GameObject* g = go;;) {
        g->m_SubtreeStamp = stamp;
        const Transform* p = g->m_Transform.parent();
        if (!p) break;
        g = p->gameObject();
    }
}

// The counterpart for changes above an object, which are not stamped downwards. Stamps of 5 on the
// object, 9 on its parent and 3 on the root give 9; null gives 0.
std::uint64_t NewestChangeOnTheWayUp(const GameObject* go) {
    std::uint64_t newest = 0;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        newest = std::max(newest, t->gameObject()->changeStamp());
    return newest;
}
}  // namespace detail

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& w = World::Get();
    GameObject* go = w.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    go->m_InstanceId = w.NewId();
    if (parent) {
        go->m_SceneId = parent->gameObject()->m_SceneId;
        // A new object has nothing below it yet, so the parent's state is copied without a
        // refresh.
        go->m_ActiveInHierarchy = parent->gameObject()->m_ActiveInHierarchy;
        go->m_Transform.m_Parent = parent;
        parent->m_Children.push_back(&go->m_Transform);
    } else {
        // A running scene builder comes before the active scene.
        int sceneId = w.buildScene ? w.buildScene : w.activeScene;
        if (!w.SceneById(sceneId)) {
            // No scene yet (tests, early start-up): make one to hold the object.
            SceneData& s = w.NewScene("Untitled");
            s.loaded = true;
            w.activeScene = s.id;
            sceneId = s.id;
        }
        go->m_SceneId = sceneId;
        w.SceneById(sceneId)->roots.push_back(go);
    }
    detail::NoteChangeAt(go);
    if (w.buildDepth > 0) w.pendingWake.push_back(go);
    return go;
}

Scene GameObject::scene() const { return Scene(m_SceneId); }

// Reads the parent's flag, so the parent must be up to date first; the recursion goes from the top
// down for that reason.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = m_Transform.parent();
    const bool now = m_ActiveSelf && (!p || p->gameObject()->m_ActiveInHierarchy);
    if (now == m_ActiveInHierarchy) return;  // then nothing below changes either
    m_ActiveInHierarchy = now;
    for (const auto& c : m_Components)
        if (c->m_IsBehaviour) {
            auto* b = static_cast<Behaviour*>(c.get());
            // The behaviour keeps its own copy of the flag, and it has to be set before NoteRuns
            // works out the run flag.
            b->m_HierarchyActive = now;
            World::Get().NoteRuns(b);
        }
    for (Transform* c : m_Transform.children()) c->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (m_ActiveSelf == value || m_Destroyed) return;
    detail::NoteChangeAt(this);
    World& w = World::Get();
    const bool parentActive = !m_Transform.parent() || m_Transform.parent()->gameObject()->activeInHierarchy();
    if (!value) {
        // Sleep and CanWake both need the object to be active still, so they come before the flags
        // change. Waking below is the other way round: flags first, then hooks.
        if (parentActive && w.CanWake(this)) w.Sleep(this);
        m_ActiveSelf = false;
        RefreshActiveInHierarchy();
    } else {
        m_ActiveSelf = true;
        RefreshActiveInHierarchy();
        if (parentActive && w.CanWake(this)) w.WakeTree(this);
    }
    // Again once the switch is done: a hook on the way may have walked the UI while the flags were
    // half way, and what it kept must not stand.
    detail::NoteChangeAt(this);
    m_Transform.Touch();
}

// Takes ownership of the component and links it fully before any hook can run. On an active object
// in a loaded scene, with no builder running, Awake and OnEnable run before this returns.
void GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t frameHooks) {
    World& w = World::Get();
    Component* raw = c.get();
    raw->m_GameObject = this;
    raw->m_InstanceId = w.NewId();
    m_Components.push_back(std::move(c));
    detail::NoteChangeAt(this);
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        b->m_IsBehaviour = true;
        b->m_HierarchyActive = m_ActiveInHierarchy;
        b->m_Hooks = frameHooks;
        w.AddBehaviour(b);
        if (w.CanWake(this)) w.Wake(b);
    }
}

// Expects the new parent to be in place already. A former root leaves the list of its old scene
// before SetSceneOfTree changes the id that finds that list.
void GameObject::OnParentChanged(bool wasRoot) {
    World& w = World::Get();
    RefreshActiveInHierarchy();
    SceneData* s = w.SceneById(m_SceneId);
    if (wasRoot && s) s->roots.erase(std::remove(s->roots.begin(), s->roots.end(), this), s->roots.end());
    if (!m_Transform.parent()) {
        if (s) s->roots.push_back(this);
    } else {
        // A child belongs to its parent's scene. Children always share their parent's scene, so a
        // move within one scene (pools do it all the time) has nothing to update.
        const int sceneId = m_Transform.parent()->gameObject()->m_SceneId;
        if (m_SceneId != sceneId) SetSceneOfTree(sceneId);
    }
}

void GameObject::SetSceneOfTree(int sceneId) {
    m_SceneId = sceneId;
    for (Transform* c : m_Transform.children()) c->gameObject()->SetSceneOfTree(sceneId);
}

// An object that is not in the root list gets the list's length, so with three roots a child gives
// 3.
int GameObject::RootIndex() const {
    SceneData* s = World::Get().SceneById(m_SceneId);
    if (!s) return 0;
    auto it = std::find(s->roots.begin(), s->roots.end(), this);
    return static_cast<int>(it - s->roots.begin());
}

// A visit that returns false ends the whole walk, not just the current scene. Scenes must not be
// added or removed by visit, as the outer loop holds iterators into their list; new roots are
// picked up by the index loop.
void GameObject::ForEachLoadedRoot(bool (*visit)(GameObject*, void*), void* ctx) {
    for (auto& s : World::Get().scenes()) {
        if (!s->loaded) continue;
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (!visit(s->roots[i], ctx)) return;
    }
}

namespace {
// Depth first, an object before its children; a subtree that is switched off or destroyed is
// passed over whole.
GameObject* FindByName(GameObject* go, std::string_view name) {
    if (go->destroyed() || !go->activeSelf()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* c : go->transform()->children())
        if (GameObject* f = FindByName(c->gameObject(), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    // A path with slashes names a root and its descendants.
    if (name.find('/') != std::string_view::npos) {
        // For "Hud/Panel/Title" the root must be named "Hud", and "Panel/Title" is looked up from
        // its transform. If that result is inactive, the search goes on with the next root of the
        // same name.
        const std::string_view rootName = name.substr(0, name.find('/'));
        for (auto& s : World::Get().scenes()) {
            if (!s->loaded) continue;
            for (GameObject* r : s->roots)
                if (!r->destroyed() && r->activeSelf() && r->name() == rootName)
                    if (Transform* t = r->transform()->Find(name.substr(name.find('/') + 1)))
                        if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (auto& s : World::Get().scenes()) {
        if (!s->loaded) continue;
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (GameObject* f = FindByName(s->roots[i], name)) return f;
    }
    return nullptr;
}

// The object counts as destroyed from here on, but its hooks and the freeing wait for
// FlushDestroyed.
void GameObject::Destroy(GameObject* go) {
    if (!go || go->m_Destroyed) return;
    World& w = World::Get();
    w.MarkDestroyed(go);
    w.pendingDestroy.emplace_back(go, go->m_InstanceId);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->m_Destroyed) return;
    c->m_Destroyed = true;  // lookups skip it from now on; its hooks run at the end of the frame
    detail::NoteChangeAt(c->m_GameObject);
    if (c->m_IsBehaviour) World::Get().NoteRuns(static_cast<Behaviour*>(c));
    World::Get().pendingComponentDestroy.emplace_back(c, c->m_InstanceId);
}

// Runs the hooks and frees before it returns. An entry still in pendingDestroy does no harm: its
// id is dead by then.
void GameObject::DestroyImmediate(GameObject* go) { World::Get().DestroyNow(go); }

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    World& w = World::Get();
    // The whole tree moves, even when a child was passed, because a child shares its parent's
    // scene.
    GameObject* root = go->m_Transform.root()->gameObject();
    SceneData* from = w.SceneById(root->m_SceneId);
    if (!from || from->persistent) return;
    from->roots.erase(std::remove(from->roots.begin(), from->roots.end(), root), from->roots.end());
    SceneData* to = w.SceneById(w.persistentScene);
    to->roots.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->m_SceneId = to->id;
        for (Transform* c : g->m_Transform.children()) stack.push_back(c->gameObject());
    }
}

// ---------------------------------------------------------------- Component / Behaviour

Transform* Component::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }
const std::string& Component::name() const { return m_GameObject->name(); }

// When the object cannot wake now, only the flags change, and WakeTree makes up for the hooks
// later. Routines are left running here; Sleep is what stops them.
void Behaviour::set_enabled(bool value) {
    if (m_Enabled == value) return;
    m_Enabled = value;
    detail::NoteChangeAt(gameObject());
    World& w = World::Get();
    w.NoteRuns(this);
    if (!w.CanWake(gameObject())) return;
    if (value) {
        w.Wake(this);
    } else if (m_EnableCalled) {
        m_EnableCalled = false;
        OnDisable();
    }
}

Coroutine Behaviour::StartCoroutine(Routine routine, std::string name) {
    // The object has to be active, but the behaviour need not be enabled. A refused start gives
    // back an empty Coroutine.
    if (destroyed() || !gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive object: " + gameObject()->name());
        return {};
    }
    return RoutineScheduler::Get().Start(this, std::move(routine), std::move(name));
}
void Behaviour::StopCoroutine(const std::string& name) { RoutineScheduler::Get().Stop(this, name); }
void Behaviour::StopCoroutine(Coroutine routine) { RoutineScheduler::Get().Stop(this, routine); }
void Behaviour::StopAllCoroutines() { RoutineScheduler::Get().StopAll(this); }

}  // namespace engine
