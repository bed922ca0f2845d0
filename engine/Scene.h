#pragma once
// Scenes: named builder functions, the active scene and the persistent objects.
//
//   SceneManager::RegisterScene("LoginScene", [](Scene&) {
//       Object* root = Object::Create("Bootstrap");
//       root->AddComponent<NetworkClient>();
//       DontDestroyOnLoad(root);
//   });
//   SceneManager::LoadScene("LoginScene");        // takes effect at the end of this frame
//
// A load, plain or asynchronous, is carried out at the end of the frame in which
// it was asked (after LateUpdate and the deferred destroys), never inside the
// caller: the objects of the active scene are destroyed, the builder runs, and
// the Awake/OnEnable of the new objects run after it returns. Objects marked
// DontDestroyOnLoad live in the persistent scene and survive every load.
// Before any load there is an untitled active scene ("").
// SceneLoaded is raised at the end of every load, after the new objects woke.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Object;

class Scene {
public:
    const std::string& Name() const { return _name; }
    // Increases with every load (and differs between the active and the persistent scene).
    int Handle() const { return _handle; }
    bool IsPersistent() const { return _persistent; }
    size_t RootCount() const { return _roots.size(); }
    Object* GetRoot(size_t index) const;
    std::vector<Object*> RootObjects() const;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

private:
    friend class Object;
    friend struct SceneAccess;
    Scene(std::string name, int handle, bool persistent);
    std::string _name;
    int _handle = 0;
    bool _persistent = false;
    std::vector<std::unique_ptr<Object>> _roots;
};

// The progress of LoadSceneAsync: Progress() is 0 until the end of the frame in
// which the load was asked, then 0.9 with the new scene in place, and IsDone()
// turns true (Progress() 1) at the end of the following frame.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    const std::string& SceneName() const { return _sceneName; }

    explicit AsyncOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}

private:
    friend struct SceneAccess;
    std::string _sceneName;
    float _progress = 0.0f;
    bool _done = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers (or replaces) the builder of a scene name.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);

    // Asks for the scene to replace the active scene at the end of this frame.
    // An unknown name is refused with an error log (false / nullptr).
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);
    // True while a load asked for is waiting for the end of the frame.
    static bool IsLoadPending();

    static Scene& ActiveScene();
    static const std::string& ActiveSceneName();
    static Scene& PersistentScene();
    // The active scene, then the persistent scene.
    static const std::vector<Scene*>& LoadedScenes();

    // Raised with the active scene once a load is carried out and its objects are
    // awake. What a subscriber throws is logged and ends that raise.
    static Event<Scene&>& SceneLoaded();
};

}  // namespace engine
