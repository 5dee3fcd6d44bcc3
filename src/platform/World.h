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

    // Objects
    std::uint64_t NewId() { return m_NextId++; }
    void Register(std::uint64_t id) { m_Alive.emplace(id, true); }
    void Unregister(std::uint64_t id) { m_Alive.erase(id); }
    bool Alive(std::uint64_t id) const { return m_Alive.count(id) != 0; }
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

    // Behaviours
    std::vector<Behaviour*> behaviours;
    std::vector<Behaviour*> pendingStart;
    void RunPendingStarts();

    // Destruction
    void MarkDestroyed(GameObject* go);
    void DestroyNow(GameObject* go);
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

private:
    World();
    void Compact();
    std::unordered_map<std::uint64_t, bool> m_Alive;
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> m_Owned;
    std::vector<std::unique_ptr<SceneData>> m_Scenes;
    std::uint64_t m_NextId = 1;
    int m_NextSceneId = 1;
    bool m_NeedsCompact = false;
};

}  // namespace engine
