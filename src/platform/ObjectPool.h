#pragma once
// Object pools: named groups of templates whose instances are handed out and taken back instead of
// being built and destroyed during play.
//
// Every pool keeps its returned instances under a holder object of its own. The holder is never
// active, so an instance built for the pool does not wake until it is first handed out (its Awake
// runs then, as if it had just been instantiated), and a returned instance sleeps there inactive.
// A pool lives as long as its holder: a pool kept across scene loads moves its holder to the
// persistent scene; any other pool goes when the scene that holds its holder unloads, and takes
// its handed-out instances with it (destroyed at the end of that frame or the next). Instances are
// tracked by handle, so an instance destroyed by someone else (its parent went) is simply forgotten.
//
// A handed-out instance keeps what its last user left on it (scale, children, component state):
// whoever spawns re-initialises what it needs. Only the parent, the pose and the active flag are set.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"

namespace engine {

struct PoolTemplateSettings {
    const Prefab* prefab = nullptr;
    int preloadAmount = 10;  // instances built ahead of the first requests
    // Lazy: the preload is built a few instances per frame from the frame after the template is
    // added, instead of all at once. Requests made before it is done build what they need.
    bool preloadLazy = true;
    int preloadPerFrame = 2;
};

class ObjectPool {
public:
    const std::string& name() const { return m_Name; }
    GameObject* holder() const { return m_Holder.get(); }
    bool alive() const { return static_cast<bool>(m_Holder) && !m_Dead; }

    // Kept across scene loads. Switching it off puts the holder into `home` (a loaded scene), or
    // back into the scene the pool was made for, or else into the active scene.
    bool dontDestroyOnLoad() const { return m_DontDestroyOnLoad; }
    void set_dontDestroyOnLoad(bool keep, Scene home = Scene());
    // A protected pool refuses ObjectPools::DestroyPool. Scene unloads still take a pool that is
    // not kept across loads.
    bool protectedPool() const { return m_Protected; }
    void set_protectedPool(bool value) { m_Protected = value; }

    // Adds a template; false (with a warning) for none or one the pool already holds. A pool grows
    // without bound: a request with no free instance builds a new one.
    bool AddTemplate(const PoolTemplateSettings& settings);
    bool HasTemplate(const Prefab* prefab) const;
    const Prefab* FindTemplate(std::string_view templateName) const;  // first of that name
    std::vector<const Prefab*> templates() const;

    // Hands out an active instance under `parent` (a root of the holder's scene when none): a
    // returned one when free, else a new one. With a pose, position and rotation are world values;
    // without, the instance sits at the parent's origin with no local rotation. None when the pool
    // does not hold the template (logged).
    GameObject* Spawn(const Prefab* prefab, Transform* parent = nullptr);
    GameObject* Spawn(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    GameObject* Spawn(std::string_view templateName, Transform* parent = nullptr);
    GameObject* Spawn(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);

    enum class DespawnResult { returned, alreadyFree, notHeld, destroyed };
    // Takes an instance back: deactivated, then moved under the holder.
    DespawnResult Despawn(GameObject* instance);
    void DespawnAll(const Prefab* prefab);  // every handed-out instance of that template
    void DespawnAll();                      // every handed-out instance of the pool

    bool Holds(const GameObject* instance) const;      // handed out or free
    bool IsSpawned(const GameObject* instance) const;  // handed out
    const Prefab* TemplateOf(const GameObject* instance) const;
    int CountSpawned(const Prefab* prefab) const;
    int CountFree(const Prefab* prefab) const;
    int CountSpawned() const;
    // Builds the rest of a template's preload now.
    void FinishPreload(const Prefab* prefab);

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool();

private:
    friend class ObjectPools;
    ObjectPool(std::string name, GameObject* holder, Scene home);

    struct Entry {
        PoolTemplateSettings settings;
        std::vector<std::uint64_t> free;     // instance ids, the last returned on top
        std::vector<std::uint64_t> spawned;  // instance ids
        int preloaded = 0;  // instances built towards the preload
    };
    struct Slot {
        ObjectRef<GameObject> ref;
        int entry = 0;
        int spawnedIndex = -1;  // position in the entry's spawned list, -1 when free
    };

    int EntryIndex(const Prefab* prefab) const;
    GameObject* Live(std::uint64_t id) const;  // the instance when it still exists
    GameObject* Build(int entry);
    GameObject* SpawnFrom(int entry, Transform* parent, const glm::vec3* position, const glm::quat* rotation);
    void RemoveSpawned(Slot& slot);
    void StepPreload();
    void Kill();

    std::string m_Name;
    ObjectRef<GameObject> m_Holder;
    int m_HomeScene = 0;
    bool m_DontDestroyOnLoad = false;
    bool m_Protected = false;
    bool m_Dead = false;
    std::vector<Entry> m_Entries;
    std::unordered_map<std::uint64_t, Slot> m_Slots;  // by instance id
};

// The registry of pools.
class ObjectPools {
public:
    // Makes an empty pool whose holder lives in `scene` (the active scene when none). None, with an
    // error, for an empty name or one already taken.
    static ObjectPool* Create(const std::string& name, Scene scene = Scene());
    static ObjectPool* Find(std::string_view name);
    // The first pool that holds a template of that name / that template.
    static ObjectPool* FindByTemplate(std::string_view templateName);
    static ObjectPool* FindByTemplate(const Prefab* prefab);
    // The pool an instance (handed out or free) belongs to.
    static ObjectPool* FindByInstance(const GameObject* instance);
    static std::vector<ObjectPool*> All();
    // Destroys the pool, its holder and every instance it has; false for a protected pool.
    static bool DestroyPool(ObjectPool* pool);
    // By pool name: the most instances (handed out and free) a pool of that name has held at once
    // in this run, also after the pool has gone. A pool grows whenever a request finds no free
    // instance, so this is what shows a pool that grows without bound.
    static const std::map<std::string, int>& HighWaterMarks();
    static void ResetHighWaterMarks();

    // Engine side, once per frame after the late updates: lazy preloads and the clean-up of pools
    // whose holder has gone.
    static void Step();

private:
    static void NoticeGonePools();
};

}  // namespace engine
