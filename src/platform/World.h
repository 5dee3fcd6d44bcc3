#pragma once
// The engine's bookkeeping of objects, behaviours and scenes. Internal to src/platform.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

struct SceneData {
    int id = 0;
    std::string name;
    bool loaded = false;
    bool persistent = false;
    std::vector<GameObject*> roots;
};

class World {
public:
    static World& Get();

    // Objects. An instance id is a slot of the alive table and that slot's generation: the slot
    // is used again once its object is gone, under the next generation, so an old id never reads
    // as alive and the check is one array read.
    std::uint64_t NewId();
    void Unregister(std::uint64_t id);
    bool Alive(std::uint64_t id) const { return IsAlive(id); }
    GameObject* Adopt(std::unique_ptr<GameObject> go);

    // Scenes
    SceneData* SceneById(int id);
    SceneData* SceneByName(const std::string& name);  // the first loaded one, else any
    SceneData& NewScene(const std::string& name);
    void RemoveScene(int id);
    std::vector<std::unique_ptr<SceneData>>& scenes() { return m_Scenes; }
    int activeScene = 0;
    int persistentScene = 0;
    int buildScene = 0;  // while a scene builder runs, new objects go here

    // Waking
    int buildDepth = 0;  // > 0 while a template or scene builder runs
    std::vector<GameObject*> pendingWake;
    bool CanWake(const GameObject* go) const;
    void WakeTree(GameObject* go);
    void Wake(Behaviour* b);
    void Sleep(GameObject* go);

    // Behaviours: one list per frame hook (the behaviours whose type has it) and one of all, each
    // in the order the behaviours were added. A destroyed behaviour leaves a hole at once, so a
    // pass in progress skips it; the holes are closed at the end of the frame.
    enum List { kFixedUpdateList, kUpdateList, kLateUpdateList, kOnGUIList, kAllList };
    std::vector<Behaviour*>& list(List l) { return m_Lists[l]; }
    // Beside each hook list, whether the behaviour at that place runs (Behaviour::runs) now. A pass
    // reads these bytes and touches only the behaviours it calls: most of a pooled crowd sits
    // inactive, each behaviour of it on a cache line of its own. NoteRuns keeps them exact: it is
    // called wherever a part of the test changes (enabled, awake, active in the hierarchy,
    // destroyed), so a change made during a pass counts from the next behaviour on, as before.
    const std::vector<std::uint8_t>& runFlags(List l) const { return m_Runs[l]; }
    void NoteRuns(Behaviour* b) {
        const std::uint8_t r = b->runs() ? 1 : 0;
        for (int i = 0; i < kAllList; ++i)
            if (b->m_Slots[i] >= 0) m_Runs[i][static_cast<std::size_t>(b->m_Slots[i])] = r;
    }
    std::vector<Behaviour*>& behaviours() { return m_Lists[kAllList]; }
    std::vector<Behaviour*> pendingStart;
    void RunPendingStarts();

    // Destruction
    void MarkDestroyed(GameObject* go);
    void DestroyNow(GameObject* go);
    // Destroys every root of the scene (and so everything in it), in root order.
    void DestroyRoots(SceneData& scene);
    void DestroyComponentNow(Component* c);
    // With their ids: an entry may be freed already (a child goes with its parent queued before it),
    // so it is looked up by id before it is touched.
    std::vector<std::pair<GameObject*, std::uint64_t>> pendingDestroy;
    std::vector<std::pair<Component*, std::uint64_t>> pendingComponentDestroy;
    void FlushDestroyed();

    // Application events
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    void Reset();

    void AddBehaviour(Behaviour* b);

    ~World();

private:
    World();
    void PublishAliveTable() { detail::g_AliveTable = {m_Generations.data(), m_Generations.size()}; }
    void Compact();
    void RemoveBehaviour(Behaviour* b);
    // `byOwner`: the parent `owner` (or, when null, the scene's root list) is going through its
    // objects and lets go of this one itself.
    void DestroyNow(GameObject* go, bool byOwner, const Transform* owner);
    std::vector<std::uint32_t> m_Generations;  // per slot; the live generation, or a dead one
    std::vector<std::uint32_t> m_FreeSlots;
    std::vector<Behaviour*> m_Lists[Behaviour::kListCount];
    std::vector<std::uint8_t> m_Runs[kAllList];  // beside the four hook lists
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> m_Owned;
    std::vector<std::unique_ptr<SceneData>> m_Scenes;
    int m_NextSceneId = 1;
    bool m_NeedsCompact = false;
    // What FlushDestroyed works through while the queues above take what its hooks destroy.
    std::vector<std::pair<GameObject*, std::uint64_t>> m_ObjectsGoing;
    std::vector<std::pair<Component*, std::uint64_t>> m_ComponentsGoing;
};

}  // namespace engine
