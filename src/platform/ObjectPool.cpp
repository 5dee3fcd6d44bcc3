/*
 * Keeps instances of prefabs for reuse: they sleep under an inactive holder object, are handed out
 * by Spawn and come back through Despawn. Each template entry lists its free and handed-out
 * instances by id, and m_Slots maps an id to its object, entry and place in the handed-out list;
 * the three must change together. Activating or deactivating an instance runs hooks that may call
 * back into the pool, so the books are settled before each such call. ObjectPools owns the pools
 * in one registry, moves ended ones aside on lookups, and in Step, run after the late update,
 * destroys what was queued and preloads a little more.
 */
#include "platform/ObjectPool.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {
namespace {

// State shared by all pools. A pool goes from `pools` to `gone` to freed, while the scene objects
// it leaves behind travel separately through `doomed`.
struct PoolRegistry {
    std::vector<std::unique_ptr<ObjectPool>> pools;
    // Pools that are over, kept until the next Step so that a pointer taken this frame stays good.
    std::vector<std::unique_ptr<ObjectPool>> gone;
    // Handed-out instances of pools that have gone, and holders of destroyed pools: destroyed by
    // the next Step. Not at once, because a pool notices its end while its scene is unloading,
    // and an object queued for destruction must not be freed by the unload before the queue runs.
    std::vector<ObjectRef<GameObject>> doomed;
    // The most instances held at once, by pool name. It outlives the pool, so a later pool of the
    // same name carries on from the old mark.
    std::map<std::string, int> highWater;
    // Set by the first Create, so the frame hook is added once.
    bool hooked = false;
};

PoolRegistry& Reg() {
    static PoolRegistry r;
    return r;
}

// Makes a root object in the given scene, whatever scene is active.
GameObject* CreateRootIn(const std::string& name, Scene scene) {
    World& w = World::Get();
    // The build scene is shared by the whole world, so it is put back as soon as the object
    // exists. An invalid scene leaves the current one in use.
    const int saved = w.buildScene;
    if (scene.IsValid()) w.buildScene = scene.handle();
    GameObject* go = GameObject::Create(name);
    w.buildScene = saved;
    return go;
}

// Moves a root (and its tree) into another scene: a child takes its parent's scene and keeps it
// when it becomes a root again.
void MoveRootTo(GameObject* root, Scene scene) {
    GameObject* anchor = CreateRootIn("pool anchor", scene);
    // The root must be free of the anchor again before the anchor is destroyed, or it would go
    // with its parent.
    root->transform()->SetParent(anchor->transform(), false);
    root->transform()->SetParent(nullptr, false);
    GameObject::DestroyImmediate(anchor);
}

}  // namespace

// ---------------------------------------------------------------- ObjectPool

ObjectPool::ObjectPool(std::string name, GameObject* holder, Scene home)
    : m_Name(std::move(name)), m_Holder(holder), m_HomeScene(home.handle()) {}

// Queues nothing for destruction: Kill and DestroyPool have to deal with the scene objects before
// the pool is freed.
ObjectPool::~ObjectPool() = default;

// With no change, or with the holder gone, only the flag is stored. Otherwise the holder moves,
// and the free instances under it move along.
void ObjectPool::set_dontDestroyOnLoad(bool keep, Scene home) {
    GameObject* holder = m_Holder.get();
    if (keep == m_DontDestroyOnLoad || !holder) {
        m_DontDestroyOnLoad = keep;
        return;
    }
    m_DontDestroyOnLoad = keep;
    if (keep) {
        GameObject::DontDestroyOnLoad(holder);
        return;
    }
    // The first loaded scene wins: the one asked for, then the one the pool remembers, then the
    // active scene.
    Scene target = home;
    if (!target.isLoaded()) target = Scene(m_HomeScene);
    if (!target.isLoaded()) target = SceneManager::GetActiveScene();
    MoveRootTo(holder, target);
    // Remembered as the fallback for the next time the pool is tied to a scene.
    m_HomeScene = holder->sceneId();
}

// Returns -1 for null or an unknown template. Slots store this index, so entries must not be
// removed or reordered while slots exist.
int ObjectPool::EntryIndex(const Prefab* prefab) const {
    if (!prefab) return -1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].settings.prefab == prefab) return static_cast<int>(i);
    return -1;
}

// A prefab can be held once per pool: a second entry would never be found, because EntryIndex
// stops at the first match.
bool ObjectPool::AddTemplate(const PoolTemplateSettings& settings) {
    if (!settings.prefab) {
        Log::Warning("pool " + m_Name + ": a template entry without a template is ignored");
        return false;
    }
    if (EntryIndex(settings.prefab) >= 0) {
        Log::Warning("pool " + m_Name + " already holds template " + settings.prefab->name());
        return false;
    }
    Entry e;
    e.settings = settings;
    // A negative amount becomes 0, and the rate is at least 1 because a rate of 0 would keep a
    // lazy preload from ever advancing.
    e.settings.preloadAmount = std::max(0, settings.preloadAmount);
    e.settings.preloadPerFrame = std::max(1, settings.preloadPerFrame);
    m_Entries.push_back(std::move(e));
    // Lazy templates are left to StepPreload, which fills them over the coming frames.
    if (!settings.preloadLazy) FinishPreload(settings.prefab);
    return true;
}

bool ObjectPool::HasTemplate(const Prefab* prefab) const { return EntryIndex(prefab) >= 0; }

// Names need not be unique: the template added first wins.
const Prefab* ObjectPool::FindTemplate(std::string_view templateName) const {
    for (const Entry& e : m_Entries)
        if (e.settings.prefab->name() == templateName) return e.settings.prefab;
    return nullptr;
}

std::vector<const Prefab*> ObjectPool::templates() const {
    std::vector<const Prefab*> out;
    out.reserve(m_Entries.size());
    for (const Entry& e : m_Entries) out.push_back(e.settings.prefab);
    return out;
}

// Null when the id is unknown, its object is gone, or the object is already marked destroyed. The
// slot is left in place, so callers that find a dead id do the forgetting.
GameObject* ObjectPool::Live(std::uint64_t id) const {
    auto it = m_Slots.find(id);
    if (it == m_Slots.end()) return nullptr;
    GameObject* g = it->second.ref.get();
    return g && !g->destroyed() ? g : nullptr;
}

// Makes one sleeping instance and its slot but puts it in neither list: preloading adds it to the
// free list, SpawnFrom hands it straight out. Null when the holder has gone or the prefab builds
// nothing.
GameObject* ObjectPool::Build(int entry) {
    GameObject* holder = m_Holder.get();
    if (!holder) return nullptr;
    const Prefab* prefab = m_Entries[static_cast<size_t>(entry)].settings.prefab;
    // Built under the inactive holder, so nothing on it wakes yet.
    GameObject* go = Instantiate(*prefab, holder->transform());
    if (!go) {
        Log::Error("pool " + m_Name + ": template " + prefab->name() + " built nothing");
        return nullptr;
    }
    // Switched off itself as well, so it stays asleep when SpawnFrom takes it out from under the
    // inactive holder and places it.
    go->SetActive(false);
    // A spawnedIndex of -1 means not handed out.
    m_Slots.emplace(go->instanceId(), Slot{ObjectRef<GameObject>(go), entry, -1});
    // Counts each instance built, on demand as well: with an amount of 10 and 4 already built by
    // Spawn, preloading adds only 6.
    ++m_Entries[static_cast<size_t>(entry)].preloaded;
    int& mark = Reg().highWater[m_Name];
    // Counts free and handed-out instances together.
    mark = std::max(mark, static_cast<int>(m_Slots.size()));
    return go;
}

void ObjectPool::FinishPreload(const Prefab* prefab) {
    const int e = EntryIndex(prefab);
    if (e < 0) return;
    Entry& entry = m_Entries[static_cast<size_t>(e)];
    while (entry.preloaded < entry.settings.preloadAmount) {
        GameObject* go = Build(e);
        // A failed build does not raise `preloaded`, so carrying on would loop forever.
        if (!go) return;
        entry.free.push_back(go->instanceId());
    }
}

// Builds up to preloadPerFrame instances per template on each call: an amount of 10 at 4 per frame
// takes three calls, 4, 4 and 2.
void ObjectPool::StepPreload() {
    for (size_t e = 0; e < m_Entries.size(); ++e) {
        Entry& entry = m_Entries[e];
        for (int n = 0; n < entry.settings.preloadPerFrame && entry.preloaded < entry.settings.preloadAmount; ++n) {
            GameObject* go = Build(static_cast<int>(e));
            // Gives up on this template for now; the others still get their turn, and the next
            // Step tries again.
            if (!go) break;
            entry.free.push_back(go->instanceId());
        }
    }
}

// Takes an instance off the handed-out list in constant time by moving the last id into its place,
// so the order is not kept. Removing index 1 from [a, b, c, d] leaves [a, d, c], and the slot of d
// is changed to 1. The caller must then free the id or erase its slot.
void ObjectPool::RemoveSpawned(Slot& slot) {
    if (slot.spawnedIndex < 0) return;
    auto& list = m_Entries[static_cast<size_t>(slot.entry)].spawned;
    const size_t i = static_cast<size_t>(slot.spawnedIndex);
    slot.spawnedIndex = -1;
    if (i + 1 != list.size()) {
        list[i] = list.back();
        auto moved = m_Slots.find(list[i]);
        if (moved != m_Slots.end()) moved->second.spawnedIndex = static_cast<int>(i);
    }
    list.pop_back();
}

// Shared end of the Spawn overloads. Position and rotation come as a pair: both null, or both set.
GameObject* ObjectPool::SpawnFrom(int entry, Transform* parent, const glm::vec3* position, const glm::quat* rotation) {
    if (!alive()) {
        Log::Error("pool " + m_Name + " has gone; nothing spawned");
        return nullptr;
    }
    GameObject* go = nullptr;
    auto& free = m_Entries[static_cast<size_t>(entry)].free;
    // The instance returned last goes out first. Dead ids are dropped on the way until a live one
    // turns up or the list is empty.
    while (!go && !free.empty()) {
        const std::uint64_t id = free.back();
        free.pop_back();
        go = Live(id);
        if (!go) m_Slots.erase(id);  // destroyed under the holder by someone else
    }
    // There is no upper limit: an empty free list means a new instance.
    if (!go) go = Build(entry);
    if (!go) return nullptr;

    const std::uint64_t id = go->instanceId();
    Transform* t = go->transform();
    // Parented before it is placed, so that the position given is applied under the new parent.
    t->SetParent(parent, false);
    if (position) {
        t->set_position(*position);
        t->set_rotation(*rotation);
    } else {
        // Without a position it goes to the parent's origin, clearing what its last user left.
        t->set_localPosition(glm::vec3(0.0f));
        t->set_localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    auto& spawned = m_Entries[static_cast<size_t>(entry)].spawned;
    // The index is taken before the push, so it is the place the id is about to get.
    m_Slots[id].spawnedIndex = static_cast<int>(spawned.size());
    spawned.push_back(id);
    // Booked as handed out before it wakes: its hooks may ask the pool about it or return it.
    go->SetActive(true);
    // Asked by id because the hooks may have destroyed the object while it woke.
    return IsAlive(id) ? go : nullptr;
}

namespace {
// Lets the error messages cope with a null prefab.
std::string TemplateName(const Prefab* prefab) { return prefab ? prefab->name() : std::string("(none)"); }
}  // namespace

GameObject* ObjectPool::Spawn(const Prefab* prefab, Transform* parent) {
    const int e = EntryIndex(prefab);
    if (e < 0) {
        Log::Error("pool " + m_Name + " does not hold template " + TemplateName(prefab));
        return nullptr;
    }
    return SpawnFrom(e, parent, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                              Transform* parent) {
    const int e = EntryIndex(prefab);
    if (e < 0) {
        Log::Error("pool " + m_Name + " does not hold template " + TemplateName(prefab));
        return nullptr;
    }
    return SpawnFrom(e, parent, &position, &rotation);
}

GameObject* ObjectPool::Spawn(std::string_view templateName, Transform* parent) {
    const Prefab* p = FindTemplate(templateName);
    if (!p) {
        Log::Error("pool " + m_Name + " holds no template named " + std::string(templateName));
        return nullptr;
    }
    // The prefab was just found in m_Entries, so the index cannot be -1.
    return SpawnFrom(EntryIndex(p), parent, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                              Transform* parent) {
    const Prefab* p = FindTemplate(templateName);
    if (!p) {
        Log::Error("pool " + m_Name + " holds no template named " + std::string(templateName));
        return nullptr;
    }
    return SpawnFrom(EntryIndex(p), parent, &position, &rotation);
}

// Sorts the instance into one of four results; only a live one that is handed out is put back.
// Null and objects of other pools are notHeld.
ObjectPool::DespawnResult ObjectPool::Despawn(GameObject* instance) {
    if (!instance) return DespawnResult::notHeld;
    const std::uint64_t id = instance->instanceId();
    auto it = m_Slots.find(id);
    if (it == m_Slots.end()) return DespawnResult::notHeld;
    // Died while handed out: its place in the list and its slot are both dropped so the id is not
    // offered again.
    if (!Live(id)) {
        RemoveSpawned(it->second);
        m_Slots.erase(it);
        return DespawnResult::destroyed;
    }
    // A second push would put the same id in the free list twice, and two callers would then share
    // one object.
    if (it->second.spawnedIndex < 0) return DespawnResult::alreadyFree;
    RemoveSpawned(it->second);
    // Booked as free before it goes to sleep, so a hook that returns it again gets alreadyFree.
    m_Entries[static_cast<size_t>(it->second.entry)].free.push_back(id);
    // Its hooks run here and may use the pool; look the slot up again afterwards.
    instance->SetActive(false);
    auto again = m_Slots.find(id);
    GameObject* holder = m_Holder.get();
    // A hook may have spawned it again, destroyed it or ended the pool; in those cases it must not
    // be pulled back under the holder.
    if (holder && again != m_Slots.end() && again->second.spawnedIndex < 0 && Live(id))
        instance->transform()->SetParent(holder->transform(), false);
    return DespawnResult::returned;
}

void ObjectPool::DespawnAll(const Prefab* prefab) {
    const int e = EntryIndex(prefab);
    if (e < 0) return;
    // Works on a copy, because Despawn reorders the list and hooks may spawn more. Instances
    // handed out during the loop are not in the copy and stay out.
    const std::vector<std::uint64_t> out = m_Entries[static_cast<size_t>(e)].spawned;
    for (std::uint64_t id : out) {
        if (GameObject* g = Live(id)) {
            Despawn(g);
        } else {
            // Died while handed out (its parent went): forget it.
            auto it = m_Slots.find(id);
            if (it != m_Slots.end()) {
                RemoveSpawned(it->second);
                m_Slots.erase(it);
            }
        }
    }
}

void ObjectPool::DespawnAll() {
    // Goes by index and reads the size each time, because hooks may add templates or end the pool
    // during the loop.
    for (size_t e = 0; e < m_Entries.size(); ++e) DespawnAll(m_Entries[e].settings.prefab);
}

// True for free instances too; IsSpawned tells the two apart.
bool ObjectPool::Holds(const GameObject* instance) const {
    return instance && m_Slots.count(instance->instanceId()) != 0;
}

bool ObjectPool::IsSpawned(const GameObject* instance) const {
    if (!instance) return false;
    auto it = m_Slots.find(instance->instanceId());
    return it != m_Slots.end() && it->second.spawnedIndex >= 0;
}

const Prefab* ObjectPool::TemplateOf(const GameObject* instance) const {
    if (!instance) return nullptr;
    auto it = m_Slots.find(instance->instanceId());
    return it == m_Slots.end() ? nullptr : m_Entries[static_cast<size_t>(it->second.entry)].settings.prefab;
}

int ObjectPool::CountSpawned(const Prefab* prefab) const {
    const int e = EntryIndex(prefab);
    if (e < 0) return 0;
    const auto& ids = m_Entries[static_cast<size_t>(e)].spawned;
    // Instances destroyed by others stay listed until a Despawn or DespawnAll meets them, so the
    // list size alone could be too high.
    return static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](std::uint64_t id) { return Live(id) != nullptr; }));
}

int ObjectPool::CountFree(const Prefab* prefab) const {
    const int e = EntryIndex(prefab);
    if (e < 0) return 0;
    const auto& ids = m_Entries[static_cast<size_t>(e)].free;
    // Dead ids stay here until SpawnFrom pops them, so only live ones are counted.
    return static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](std::uint64_t id) { return Live(id) != nullptr; }));
}

int ObjectPool::CountSpawned() const {
    int n = 0;
    for (const Entry& e : m_Entries) n += CountSpawned(e.settings.prefab);
    return n;
}

// Ends the pool once; later calls do nothing. Handed-out instances are queued for Step, while free
// ones sit under the holder and share its fate.
void ObjectPool::Kill() {
    if (m_Dead) return;
    m_Dead = true;
    auto& doomed = Reg().doomed;
    for (const Entry& e : m_Entries)
        for (std::uint64_t id : e.spawned)
            if (GameObject* g = Live(id)) doomed.push_back(ObjectRef<GameObject>(g));
    // With both empty, lookups through a pointer still held this frame simply find nothing.
    m_Entries.clear();
    m_Slots.clear();
}

// ---------------------------------------------------------------- ObjectPools

// A pool whose holder went (its scene unloaded, or someone destroyed it) is over.
void ObjectPools::NoticeGonePools() {
    PoolRegistry& reg = Reg();
    for (size_t i = 0; i < reg.pools.size();) {
        ObjectPool* p = reg.pools[i].get();
        if (!p->m_Dead && p->m_Holder) {
            ++i;
            continue;
        }
        // Killed before it is moved, which queues its handed-out instances while the lists still
        // exist.
        p->Kill();
        reg.gone.push_back(std::move(reg.pools[i]));
        // No step forward here: the next pool has slid into index i.
        reg.pools.erase(reg.pools.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

ObjectPool* ObjectPools::Create(const std::string& name, Scene scene) {
    PoolRegistry& reg = Reg();
    if (!reg.hooked) {
        reg.hooked = true;
        Engine::AddHook(FramePhase::afterLateUpdate, [] { ObjectPools::Step(); });
    }
    if (name.empty()) {
        Log::Error("a pool needs a name");
        return nullptr;
    }
    // Find first sets ended pools aside, so the name of a pool whose scene was unloaded can be
    // used again.
    if (Find(name)) {
        Log::Error("a pool named " + name + " exists already");
        return nullptr;
    }
    if (!scene.IsValid()) scene = SceneManager::GetActiveScene();
    GameObject* holder = CreateRootIn("Pool " + name, scene);
    // Build relies on this: whatever is made under an inactive holder does not wake.
    holder->SetActive(false);
    reg.pools.push_back(std::unique_ptr<ObjectPool>(new ObjectPool(name, holder, holder->scene())));
    // The pointer outlasts growth of the vector, which moves only the owning unique_ptr.
    return reg.pools.back().get();
}

ObjectPool* ObjectPools::Find(std::string_view name) {
    NoticeGonePools();
    for (auto& p : Reg().pools)
        if (p->name() == name) return p.get();
    return nullptr;
}

// Pools keep their order of creation, so the oldest one holding such a template is returned.
ObjectPool* ObjectPools::FindByTemplate(std::string_view templateName) {
    NoticeGonePools();
    for (auto& p : Reg().pools)
        if (p->FindTemplate(templateName)) return p.get();
    return nullptr;
}

ObjectPool* ObjectPools::FindByTemplate(const Prefab* prefab) {
    if (!prefab) return nullptr;
    NoticeGonePools();
    for (auto& p : Reg().pools)
        if (p->HasTemplate(prefab)) return p.get();
    return nullptr;
}

// Finds the owner of free instances as well as handed-out ones.
ObjectPool* ObjectPools::FindByInstance(const GameObject* instance) {
    if (!instance) return nullptr;
    NoticeGonePools();
    for (auto& p : Reg().pools)
        if (p->Holds(instance)) return p.get();
    return nullptr;
}

// A snapshot: the pointers last until the Step that clears a pool after its end.
std::vector<ObjectPool*> ObjectPools::All() {
    NoticeGonePools();
    std::vector<ObjectPool*> out;
    for (auto& p : Reg().pools)
        out.push_back(p.get());
    return out;
}

// False for null, for a pool already over and for a protected one. Nothing is destroyed here: the
// holder and the handed-out instances are queued, and the pool object itself lives until Step.
bool ObjectPools::DestroyPool(ObjectPool* pool) {
    if (!pool || !pool->alive()) return false;
    if (pool->protectedPool()) {
        Log::Warning("pool " + pool->name() + " is protected and stays");
        return false;
    }
    if (GameObject* holder = pool->holder()) Reg().doomed.push_back(ObjectRef<GameObject>(holder));
    pool->Kill();
    // Moves the killed pool to `gone` at once, so its name is free before the next Step.
    NoticeGonePools();
    return true;
}

const std::map<std::string, int>& ObjectPools::HighWaterMarks() { return Reg().highWater; }
void ObjectPools::ResetHighWaterMarks() { Reg().highWater.clear(); }

void ObjectPools::Step() {
    PoolRegistry& reg = Reg();
    NoticeGonePools();
    // Taken out of the registry first, so that objects queued while these are destroyed wait for
    // the next Step instead of changing the list being walked.
    auto doomed = std::move(reg.doomed);
    reg.doomed.clear();
    for (const auto& r : doomed)
        if (GameObject* g = r.get()) GameObject::Destroy(g);
    // Pointers to ended pools stop being valid here.
    reg.gone.clear();
    for (auto& p : reg.pools) p->StepPreload();
}

}  // namespace engine
