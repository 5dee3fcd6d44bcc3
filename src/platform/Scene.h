#pragma once
// Scenes: named, built by registered builder functions, loaded additively over several frames.
//
// A load runs through progress 0 -> 0.9 over a few frames (the scene's objects are built, not yet
// awake). With activation held the operation stays at 0.9; once allowed, the scene activates at
// the next frame's loading step: its objects wake in scene order, progress becomes 1, isDone turns
// true and the completion event fires. Only the first queued load advances, so a held load holds
// back those behind it. Unloads run at the next loading step and call every destruction hook.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene() = default;
    explicit Scene(int id) : m_Id(id) {}
    int handle() const { return m_Id; }
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;
    bool operator==(const Scene& o) const { return m_Id == o.m_Id; }
    bool operator!=(const Scene& o) const { return m_Id != o.m_Id; }

private:
    int m_Id = 0;
};

class AsyncOperation {
public:
    float progress() const { return m_Progress; }
    bool isDone() const { return m_IsDone; }
    bool allowSceneActivation() const { return m_AllowActivation; }
    void set_allowSceneActivation(bool v) { m_AllowActivation = v; }
    const std::string& sceneName() const { return m_SceneName; }

    // The completion event. Subscribing to a finished operation calls back at once, as the
    // engine does.
    using Callback = std::function<void(AsyncOperation&)>;
    int AddCompleted(Callback cb);
    void RemoveCompleted(int token);

private:
    friend class SceneManager;
    void Complete();

    std::string m_SceneName;
    float m_Progress = 0;
    bool m_IsDone = false;
    bool m_AllowActivation = true;
    bool m_Unload = false;
    LoadSceneMode m_Mode = LoadSceneMode::Additive;
    int m_SceneId = 0;
    int m_NextToken = 1;
    std::vector<std::pair<int, Callback>> m_Completed;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Builds and activates at once (the first scene at start-up).
    static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static int sceneCount();  // loaded or loading, the persistent scene excluded
    static Scene GetSceneAt(int index);

    // Frames a load needs to reach 0.9 (3 by default; tests set 1 to load within one frame).
    static void SetLoadFrames(int frames);

    // Counts every request to load or unload and every build, activation and unload done: a
    // frame that moves it is a scene change, not a steady frame (benchmarks tell them apart).
    static long long changeCount();

    // Engine side: advances loads and unloads; called once per frame by the loop.
    static void Step();
    // Destroys every scene and forgets builders (tests).
    static void Reset();
    static void ForgetBuilders();
};

}  // namespace engine
