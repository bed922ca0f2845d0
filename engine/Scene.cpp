/*
 * Gives access to a scene's root objects and takes requests to load a scene by name. A request
 * only records the name in the engine state, and the asynchronous form also queues an operation
 * that shows its progress. Builders, the pending request and the current scenes live in that
 * state, while the loaded event is a static of its own.
 */
#include "engine/Scene.h"

#include "engine/EngineInternal.h"
#include "engine/Log.h"

namespace engine {

Scene::Scene(std::string name, int handle, bool persistent)
    : _name(std::move(name)), _handle(handle), _persistent(persistent) {}

// Defined here because the header only declares Object, and freeing the roots needs the whole
// type.
Scene::~Scene() = default;

Object* Scene::GetRoot(size_t index) const {
    return index < _roots.size() ? _roots[index].get() : nullptr;
}

// A snapshot: later changes to the roots do not touch it, and its pointers own nothing.
std::vector<Object*> Scene::RootObjects() const {
    std::vector<Object*> out;
    out.reserve(_roots.size());
    for (const auto& r : _roots) out.push_back(r.get());
    return out;
}

// Hands a raw owning pointer to the caller.
Scene* SceneAccess::MakeScene(std::string name, int handle, bool persistent) {
    return new Scene(std::move(name), handle, persistent);
}

namespace {
Event<Scene&>& LoadedEvent() {
    static Event<Scene&> event;
    return event;
}
}  // namespace

// An exception stops here, so a failing subscriber does not unwind into the code that raises the
// event.
void SceneAccess::RaiseLoaded(Scene& s) {
    try {
        LoadedEvent().Raise(s);
    } catch (const std::exception& e) {
        Log::Error("[SceneManager] A scene-loaded subscriber failed: " + std::string(e.what()));
    } catch (...) {
        Log::Error("[SceneManager] A scene-loaded subscriber failed");
    }
}

Event<Scene&>& SceneManager::SceneLoaded() {
    return LoadedEvent();
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    State().sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    auto& builders = State().sceneBuilders;
    return builders.find(name) != builders.end();
}

namespace {
bool Request(std::string_view name) {
    EngineState& st = State();
    if (!SceneManager::HasScene(name)) {
        Log::Error("[SceneManager] Scene '" + std::string(name) + "' is not registered");
        return false;
    }
    // One name is pending at a time: asking for A and then B leaves B. A refused name leaves an
    // earlier request as it was.
    st.loadPending = true;
    st.pendingSceneName = std::string(name);
    return true;
}
}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
    return Request(name);
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!Request(name)) return nullptr;
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    State().pendingOps.push_back(op);
    return op;
}

bool SceneManager::IsLoadPending() {
    return State().loadPending;
}

Scene& SceneManager::ActiveScene() {
    return *State().activeScene;
}
const std::string& SceneManager::ActiveSceneName() {
    return State().activeScene->Name();
}
Scene& SceneManager::PersistentScene() {
    return *State().persistentScene;
}
const std::vector<Scene*>& SceneManager::LoadedScenes() {
    return State().loadedScenes;
}

}  // namespace engine
