/*
 * Loads, activates and unloads scenes, at once or spread over calls of Step. A load has two
 * halves: Build runs the registered builder into a new scene, and Activate marks it loaded,
 * removes the others in Single mode and wakes its objects. The async calls only queue an
 * operation; Step carries out the unloads, then moves the front load along, and Complete tells the
 * subscribers. Scene handles hold just an id, looked up on each call, so one whose scene has gone
 * yields empty results.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {
namespace {

struct Pending {
    AsyncOperationPtr op;
    bool built = false;
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::deque<Pending> loads;
    std::vector<AsyncOperationPtr> unloads;
    int loadFrames = 3;
    long long changes = 0;
};

SceneState& State() {
    static SceneState s;
    return s;
}

// Names the scene under construction in the World while the builder runs. The previous value is
// put back, so a load made from inside a builder returns to the outer scene, and buildDepth counts
// the nesting.
void Build(SceneData& scene, const SceneManager::Builder& builder) {
    ++State().changes;
    World& w = World::Get();
    const int previousBuild = w.buildScene;
    w.buildScene = scene.id;
    ++w.buildDepth;
    builder();
    --w.buildDepth;
    w.buildScene = previousBuild;
}

void UnloadNow(SceneData& scene) {
    ++State().changes;
    World& w = World::Get();
    // Copied first, so that nothing is read from `scene` once its roots are destroyed.
    const int id = scene.id;
    w.DestroyRoots(scene);
    w.RemoveScene(id);
}

void Activate(SceneData& scene, LoadSceneMode mode) {
    ++State().changes;
    World& w = World::Get();
    if (mode == LoadSceneMode::Single) {
        // The ids are collected before unloading, because UnloadNow removes scenes from the list
        // walked here. Each is looked up again, as unloading one may already have removed another.
        std::vector<int> others;
        for (auto& s : w.scenes())
            if (s->id != scene.id && !s->persistent) others.push_back(s->id);
        for (int id : others)
            if (SceneData* s = w.SceneById(id)) UnloadNow(*s);
    }
    scene.loaded = true;
    // An additive load leaves the active scene alone unless that scene no longer exists.
    if (mode == LoadSceneMode::Single || !w.SceneById(w.activeScene)) w.activeScene = scene.id;
    Time::Mutable().levelLoadTime = Time::Mutable().time;
    // Wake in scene order: roots in order, each tree depth first.
    std::vector<GameObject*> roots = scene.roots;
    // The loop below wakes these objects in tree order, so they must not stay queued as well.
    w.pendingWake.erase(std::remove_if(w.pendingWake.begin(), w.pendingWake.end(),
                                       [&](GameObject* g) { return g->sceneId() == scene.id; }),
                        w.pendingWake.end());
    for (GameObject* r : roots)
        if (World::Get().Alive(r->instanceId())) w.WakeTree(r);
}

}  // namespace

// ---------------------------------------------------------------- Scene handle

bool Scene::IsValid() const { return m_Id != 0 && World::Get().SceneById(m_Id) != nullptr; }
bool Scene::isLoaded() const {
    const SceneData* s = World::Get().SceneById(m_Id);
    return s && s->loaded;
}
std::string Scene::name() const {
    const SceneData* s = World::Get().SceneById(m_Id);
    return s ? s->name : std::string();
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const SceneData* s = World::Get().SceneById(m_Id);
    return s ? s->roots : std::vector<GameObject*>{};
}
int Scene::rootCount() const {
    const SceneData* s = World::Get().SceneById(m_Id);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

// ---------------------------------------------------------------- AsyncOperation

int AsyncOperation::AddCompleted(Callback cb) {
    const int token = m_NextToken++;
    // A late subscriber is called at once and not stored, so its token has nothing to remove.
    if (m_IsDone) {
        cb(*this);
        return token;
    }
    m_Completed.emplace_back(token, std::move(cb));
    return token;
}

void AsyncOperation::RemoveCompleted(int token) {
    m_Completed.erase(std::remove_if(m_Completed.begin(), m_Completed.end(),
                                     [&](auto& p) { return p.first == token; }),
                      m_Completed.end());
}

void AsyncOperation::Complete() {
    m_Progress = 1.0f;
    // Set before the callbacks run: a subscriber added by one of them is called at once, where an
    // entry added to the list would be lost in the clear below.
    m_IsDone = true;
    // Callbacks may unsubscribe themselves or others: walk a copy, skipping removed ones.
    auto callbacks = m_Completed;
    for (auto& [token, cb] : callbacks) {
        const bool still = std::any_of(m_Completed.begin(), m_Completed.end(), [&token = token](auto& p) { return p.first == token; });
        if (still && cb) cb(*this);
    }
    m_Completed.clear();
}

// ---------------------------------------------------------------- SceneManager

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    State().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) { return State().builders.count(name) != 0; }

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto it = State().builders.find(name);
    if (it == State().builders.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the game");
        return Scene();
    }
    // The new scene is built while the old ones still exist; in Single mode they go only in
    // Activate.
    SceneData& scene = World::Get().NewScene(name);
    Build(scene, it->second);
    Activate(scene, mode);
    return Scene(scene.id);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the game");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->m_SceneName = name;
    op->m_Mode = mode;
    State().loads.push_back({op, false});
    ++State().changes;
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    SceneData* s = World::Get().SceneById(scene.handle());
    if (!s || s->persistent) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->m_SceneName = s->name;
    op->m_Unload = true;
    // Step looks the scene up by this id, so the operation still completes if the scene has gone
    // by then.
    op->m_SceneId = s->id;
    State().unloads.push_back(op);
    ++State().changes;
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    SceneData* s = World::Get().SceneByName(name);
    if (!s) return nullptr;
    return UnloadSceneAsync(Scene(s->id));
}

Scene SceneManager::GetActiveScene() { return Scene(World::Get().activeScene); }

bool SceneManager::SetActiveScene(Scene scene) {
    SceneData* s = World::Get().SceneById(scene.handle());
    if (!s || !s->loaded || s->persistent) return false;
    World::Get().activeScene = s->id;
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    SceneData* s = World::Get().SceneByName(name);
    return s ? Scene(s->id) : Scene();
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : World::Get().scenes())
        if (!s->persistent) ++n;
    return n;
}

Scene SceneManager::GetSceneAt(int index) {
    int n = 0;
    // The persistent test comes first, so such scenes do not advance n and the indices run from 0
    // to sceneCount() - 1.
    for (auto& s : World::Get().scenes())
        if (!s->persistent && n++ == index) return Scene(s->id);
    return Scene();
}

// A caller can compare two readings to see whether anything happened. An additive async load adds
// 3: queued, built and activated.
long long SceneManager::changeCount() { return State().changes; }

// At least 1, because Step divides by it.
void SceneManager::SetLoadFrames(int frames) { State().loadFrames = std::max(1, frames); }

// With 3 load frames the progress goes 0.3, 0.6, 0.9; the scene is built on the third call and
// activated on the fourth at the earliest. Only the front load advances, so scenes activate in the
// order they were asked for.
void SceneManager::Step() {
    SceneState& st = State();
    World& w = World::Get();
    // Unloads first: what was asked to go in the last frame goes now.
    auto unloads = std::move(st.unloads);
    st.unloads.clear();
    for (auto& op : unloads) {
        if (SceneData* s = w.SceneById(op->m_SceneId)) UnloadNow(*s);
        op->Complete();
    }
    if (st.loads.empty()) return;
    Pending& front = st.loads.front();
    AsyncOperation& op = *front.op;
    if (op.m_Progress < 0.9f) {
        op.m_Progress = std::min(0.9f, op.m_Progress + 0.9f / static_cast<float>(st.loadFrames));
        // Repeated float additions can end just short of 0.9; the tolerance avoids spending
        // another frame on the remainder.
        if (op.m_Progress >= 0.9f - 1e-6f) {
            op.m_Progress = 0.9f;
            SceneData& scene = w.NewScene(op.m_SceneName);
            op.m_SceneId = scene.id;
            Build(scene, st.builders[op.m_SceneName]);
            front.built = true;
        }
        return;
    }
    // The built scene waits here at 0.9, and the loads queued behind it wait too.
    if (!op.m_AllowActivation) return;
    // Holds the operation once the queue's own reference is popped, since Complete still needs it.
    AsyncOperationPtr keep = front.op;
    st.loads.pop_front();
    if (SceneData* scene = w.SceneById(keep->m_SceneId)) Activate(*scene, keep->m_Mode);
    keep->Complete();
}

// Queued operations are dropped without Complete, so no subscriber hears of them. The builders,
// the load frames and the change count stay.
void SceneManager::Reset() {
    State().loads.clear();
    State().unloads.clear();
    World::Get().Reset();
}

void SceneManager::ForgetBuilders() { State().builders.clear(); }

}  // namespace engine
