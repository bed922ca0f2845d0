#pragma once
// Private to the engine's own sources: the state behind the frame loop, scenes,
// components and routines. Game code includes the public headers only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"

namespace engine {

struct SceneAccess {
    static Scene* MakeScene(std::string name, int handle, bool persistent);
    static std::vector<std::unique_ptr<Object>>& Roots(Scene& s) { return s._roots; }
    static void Rename(Scene& s, std::string name, int handle) {
        s._name = std::move(name);
        s._handle = handle;
    }
    // Raises SceneManager::SceneLoaded, logging what a subscriber throws.
    static void RaiseLoaded(Scene& s);
    static void SetProgress(AsyncOperation& op, float progress, bool done) {
        op._progress = progress;
        op._done = done;
    }
};

struct EngineState {
    // time
    std::shared_ptr<IClock> clock;
    double startSeconds = 0.0;
    double lastSeconds = 0.0;
    std::int64_t frameCount = 0;
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.0f;
    bool inFrame = false;

    // components in the frame loop, sorted by (execution order, creation order)
    std::vector<Component*> updateList;
    // the frame's passes, each in the same order: components not yet started,
    // and those whose class has an Update or a LateUpdate
    std::vector<Component*> unstarted, updaters, lateUpdaters;
    std::vector<Component*> pendingAdd;  // added since the last merge, in creation order
    // buffers the merge of pendingAdd into updateList keeps from frame to frame
    std::vector<Component*> mergeScratch, mergeOutput;
    std::uint64_t nextSequence = 1;
    bool anyDestroyed = false;
    std::vector<std::unique_ptr<Component>> freeComponents;
    std::vector<std::unique_ptr<Object>> freeObjects;
    // bumped by every change of a children or component list (walks restart on it)
    std::uint64_t structureVersion = 0;

    // builders: wake/enable of what they make waits until the outermost returns
    int wakeDeferral = 0;
    std::vector<Component*> deferred;

    // scenes
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::vector<Scene*> loadedScenes;
    Scene* buildingScene = nullptr;
    int nextSceneHandle = 2;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
    bool loadPending = false;
    std::string pendingSceneName;
    std::vector<std::shared_ptr<AsyncOperation>> pendingOps;    // waiting for the load
    std::vector<std::shared_ptr<AsyncOperation>> activatedOps;  // loaded; done at the next frame end

    // routines, in start order
    std::vector<std::shared_ptr<detail::RoutineState>> routines;
};

EngineState& State();

namespace detail {

struct EngineAccess {
    // Brings a component's callbacks in line with its object's activity and its flag.
    static void Reconcile(Component* c);
    // Recomputes activeInHierarchy below o (no callbacks), then reconciles the subtree
    // when o's own activity changed.
    static void RefreshActivity(Object* o);
    static void WakeDeferred();
    static void StopRoutinesOf(Component* c);
    static void DestroyObject(Object* o);
    static void NotifyDestroyedTree(Object* o);
    static void MarkTree(Object* o);
    static void DestroyComponent(Component* c);
    static void FreeDestroyed();
    static void MergePending();
    static bool Started(const Component* c) { return c->_started; }
    static std::uint64_t Sequence(const Component* c) { return c->_sequence; }
    static unsigned FrameHooks(const Component* c) { return c->_frameHooks; }
    static void MarkStarted(Component* c) { c->_started = true; }
    static void AddRoutineCount(Component* c, int delta) { c->_routineCount += delta; }
    static void MarkPersistent(Object* o);
    // The list that owns o: its parent's children or its scene's roots (nullptr once detached).
    static std::vector<std::unique_ptr<Object>>* OwnerList(Object* o);
    static std::unique_ptr<Object> Detach(Object* o);
    static void SetActiveFlags(Object* o, bool parentActive);
    static bool ReconcileWalk(Object* o, std::uint64_t version);
    // OnTransformParentChanged on the components of o and its descendants.
    static void NotifyParentChanged(Object* o);
    // Runs a callback, logging (with the class tag) an exception that escapes it.
    template <typename Fn>
    static void Invoke(Component* c, const char* what, Fn&& fn);
    static void LogCallbackFailure(Component* c, const char* what, const char* detail);
    // Every awake component (frame loop order, then ones added this frame) that is active and enabled.
    template <typename Fn>
    static void ForEachLiveComponent(Fn&& fn);
};

template <typename Fn>
void EngineAccess::Invoke(Component* c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogCallbackFailure(c, what, e.what());
    } catch (...) {
        LogCallbackFailure(c, what, "unknown exception");
    }
}

template <typename Fn>
void EngineAccess::ForEachLiveComponent(Fn&& fn) {
    EngineState& st = State();
    for (size_t i = 0; i < st.updateList.size(); ++i) {
        Component* c = st.updateList[i];
        if (c->_enableCalled && !c->IsDestroyed()) fn(c);
    }
    for (size_t i = 0; i < st.pendingAdd.size(); ++i) {
        Component* c = st.pendingAdd[i];
        if (c->_enableCalled && !c->IsDestroyed()) fn(c);
    }
}

// Routine scheduler (Routine.cpp).
void StartRoutineState(const std::shared_ptr<RoutineState>& s);
void StopRoutineState(RoutineState* s);
void ResumeRoutines();
void CompactRoutines();
void StopAllRoutinesEverywhere();

}  // namespace detail
}  // namespace engine
