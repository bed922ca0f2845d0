#pragma once
// Private to the engine's own sources: the state behind the frame loop, scenes,
// components and routines. Game code includes the public headers only.
#include <algorithm>
#include <array>
#include <cstddef>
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

// A component with its key in the frame loop's lists (execution order, then
// creation order) and whether it is live, started and asleep.
struct FrameSlot {
    enum Flag : unsigned {
        Live = 1,     // active and enabled: OnEnable ran and OnDisable has not yet
        Started = 2,  // Start ran
        Asleep = 4,   // Component::SleepUpdates: the update passes skip it (kept in the update lists only)
    };
    Component* component = nullptr;
    std::uint64_t sequence = 0;  // creation order
    std::int32_t order = 0;      // the class's execution order
    std::uint16_t flags = 0;
    std::uint8_t hooks = 0;  // the class's frame hooks (detail::HasUpdate, detail::HasLateUpdate)
};

// The creation sequences of components leaving the frame lists, one bit each
// over the range they span.
struct SequenceBits {
    std::uint64_t first = 0;  // the sequence of bit 0
    std::vector<std::uint64_t> words;
    bool Has(std::uint64_t sequence) const {
        const std::uint64_t at = sequence - first;  // below first: wraps out of range
        return (at >> 6) < words.size() && ((words[at >> 6] >> (at & 63)) & 1) != 0;
    }
};

// Components in frame order. What a pass reads is one word per component: its
// pointer with the Live, Started and Asleep flags in the low bits, so that a
// pass touches only the components it calls. The keys lie apart, for the searches.
// A pass list also keeps one bit per component that runs (live, started and
// awake), so that a pass skips the others 64 at a time (NextRunning).
class FrameList {
public:
    FrameList() = default;
    // passList: it keeps the bits NextRunning reads.
    explicit FrameList(bool passList) : _passList(passList) {}

    static constexpr std::uintptr_t FlagMask = FrameSlot::Live | FrameSlot::Started | FrameSlot::Asleep;
    static constexpr std::uintptr_t RunsMask = FrameSlot::Live | FrameSlot::Started;
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    std::size_t Size() const { return _entries.size(); }
    void Clear() {
        _entries.clear();
        _keys.clear();
        _runs.clear();
        _orderHints = {};
    }
    Component* At(std::size_t i) const { return reinterpret_cast<Component*>(_entries[i] & ~FlagMask); }
    unsigned Flags(std::size_t i) const { return static_cast<unsigned>(_entries[i] & FlagMask); }
    // Live, started and awake.
    bool Runs(std::size_t i) const { return (_entries[i] & FlagMask) == RunsMask; }
    // Of a pass list: the first component at or after i that runs, or NotFound.
    std::size_t NextRunning(std::size_t i) const {
        std::size_t word = i >> 6;
        if (word >= _runs.size()) return NotFound;
        std::uint64_t bits = _runs[word] & (~std::uint64_t{0} << (i & 63));
        while (bits == 0) {
            if (++word == _runs.size()) return NotFound;
            bits = _runs[word];
        }
        return (word << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
    }
    // Asks for the first two cache lines of the i-th component (the class's
    // header and the first of its own members), to be called soon.
    void Prefetch(std::size_t i) const {
        if (i >= _entries.size()) return;  // the list shrank under a pass (everything destroyed)
        const char* c = reinterpret_cast<const char*>(_entries[i] & ~FlagMask);
        __builtin_prefetch(c);
        __builtin_prefetch(c + 64);
    }
    void SetFlag(std::size_t i, FrameSlot::Flag flag, bool on) {
        if (on)
            _entries[i] |= flag;
        else
            _entries[i] &= ~static_cast<std::uintptr_t>(flag);
        if (_passList) SetRunBit(i);
    }

    // The index of the component with that key, or NotFound. Searches outward
    // from where the last search of the same execution order ended: the
    // components of a class are mostly enabled, disabled and started in
    // creation order (a tree after another), each close to the one before.
    std::size_t Find(std::int32_t order, std::uint64_t sequence);
    // The same, searching outward from place, where the component was last
    // seen (a guess: entries move when others join or leave before it); place
    // follows the answer.
    std::size_t Find(std::int32_t order, std::uint64_t sequence, std::uint32_t& place);
    // Merges sorted additions (those that pass keep) into the list in one pass;
    // placed(slot, index) is told where each one went.
    template <typename Keep, typename Placed>
    void Merge(const std::vector<FrameSlot>& added, Keep keep, Placed placed);
    template <typename Keep>
    void Merge(const std::vector<FrameSlot>& added, Keep keep) {
        Merge(added, keep, [](const FrameSlot&, std::size_t) {});
    }
    // Removes the components whose keys are in sorted (in frame order).
    void Erase(const std::vector<FrameSlot>& sorted);
    // Removes the components whose sequences are in gone, none of them before first in frame order.
    void Erase(const FrameSlot& first, const SequenceBits& gone);
    // Removes the started components.
    void EraseStarted();

private:
    struct Key {
        std::uint64_t sequence;
        std::int32_t order;
    };
    static bool KeyBefore(const Key& a, const Key& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    }
    static bool SameKey(const Key& a, const Key& b) { return a.sequence == b.sequence && a.order == b.order; }
    static Key KeyOf(const FrameSlot& s) { return {s.sequence, s.order}; }
    // The index of key, searched outward from from (below n), or NotFound.
    std::size_t FindNear(std::size_t from, const Key& key) const;
    // The first index whose key is not before key, given one below it (lo):
    // steps of doubling length from lo, then a binary search in the last one.
    std::size_t LowerBoundAfter(std::size_t lo, const Key& key) const {
        const std::size_t n = _keys.size();
        std::size_t step = 1;
        std::size_t hi = lo + 1;
        while (hi < n && KeyBefore(_keys[hi], key)) {
            lo = hi;
            step <<= 1;
            hi = lo + step;
        }
        if (hi > n) hi = n;
        return static_cast<std::size_t>(std::lower_bound(_keys.begin() + static_cast<std::ptrdiff_t>(lo + 1),
                                                         _keys.begin() + static_cast<std::ptrdiff_t>(hi), key,
                                                         KeyBefore) -
                                        _keys.begin());
    }
    // The same, given an index at or above the answer (hi).
    std::size_t LowerBoundBefore(std::size_t hi, const Key& key) const {
        std::size_t step = 1;
        while (hi > 0) {
            const std::size_t lo = hi > step ? hi - step : 0;
            if (KeyBefore(_keys[lo], key)) {
                return static_cast<std::size_t>(std::lower_bound(_keys.begin() + static_cast<std::ptrdiff_t>(lo + 1),
                                                                 _keys.begin() + static_cast<std::ptrdiff_t>(hi), key,
                                                                 KeyBefore) -
                                                _keys.begin());
            }
            hi = lo;
            step <<= 1;
        }
        return 0;
    }
    // Where the last search of an execution order ended, a few orders to a
    // table (a guess: it is checked, and may be stale after a merge or an erase).
    struct OrderHint {
        std::int32_t order;
        std::uint32_t index;
    };
    static constexpr std::size_t OrderHintCount = 32;
    static std::size_t OrderHintSlot(std::int32_t order) {
        return (static_cast<std::uint32_t>(order) * 0x9E3779B1u) >> 27;
    }
    void SetRunBit(std::size_t i) {
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if (Runs(i))
            _runs[i >> 6] |= bit;
        else
            _runs[i >> 6] &= ~bit;
    }
    // The run bits of the entries from first on, after the entries changed there.
    void RebuildRunsFrom(std::size_t first);
    static std::uintptr_t EntryOf(const FrameSlot& s) {
        return reinterpret_cast<std::uintptr_t>(s.component) | (s.flags & FlagMask);
    }

    std::vector<std::uintptr_t> _entries;
    std::vector<Key> _keys;
    std::vector<std::uint64_t> _runs;  // of a pass list: bit i set while entry i runs
    std::array<OrderHint, OrderHintCount> _orderHints{};
    bool _passList = false;
};

template <typename Keep, typename Placed>
void FrameList::Merge(const std::vector<FrameSlot>& added, Keep keep, Placed placed) {
    auto first = std::find_if(added.begin(), added.end(), keep);
    if (first == added.end()) return;
    if (_keys.empty() || KeyBefore(_keys.back(), KeyOf(*first))) {  // all after the list
        const std::size_t from = _entries.size();
        for (auto it = first; it != added.end(); ++it) {
            if (!keep(*it)) continue;
            placed(*it, _entries.size());
            _entries.push_back(EntryOf(*it));
            _keys.push_back(KeyOf(*it));
        }
        RebuildRunsFrom(from);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(std::count_if(first, added.end(), keep));
    // In place from the back: the list grows by the additions, and only the
    // entries after the first addition's place move (new components mostly
    // go to the end of their execution order's run, or of the list).
    std::size_t in = _keys.size();
    std::size_t out = in + count;
    _entries.resize(out);
    _keys.resize(out);
    for (auto it = added.end(); it != first;) {
        --it;
        if (!keep(*it)) continue;
        const Key key = KeyOf(*it);
        if (in > 0 && KeyBefore(key, _keys[in - 1])) {
            // the entries after key's place move up as one block
            const std::size_t place = LowerBoundBefore(in - 1, key);
            const auto from = static_cast<std::ptrdiff_t>(place), to = static_cast<std::ptrdiff_t>(in),
                       end = static_cast<std::ptrdiff_t>(out);
            std::move_backward(_entries.begin() + from, _entries.begin() + to, _entries.begin() + end);
            std::move_backward(_keys.begin() + from, _keys.begin() + to, _keys.begin() + end);
            out -= in - place;
            in = place;
        }
        --out;
        _entries[out] = EntryOf(*it);
        _keys[out] = key;
        placed(*it, out);
    }
    RebuildRunsFrom(out);
}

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
    FrameList components;
    // the frame's passes, each in the same order: components not yet started,
    // and those whose class has an Update or a LateUpdate
    FrameList unstarted;
    FrameList updaters{true}, lateUpdaters{true};
    std::vector<Component*> pendingAdd;  // added since the last merge, in creation order
    // buffers the merge of pendingAdd and the removal of destroyed components keep from frame to frame
    std::vector<FrameSlot> mergeScratch, eraseScratch, sortScratch;
    SequenceBits goneBits;
    std::uint64_t nextSequence = 1;
    // every component with a lower sequence has been merged into the lists (or destroyed before)
    std::uint64_t mergedBelow = 1;
    bool anyDestroyed = false;
    std::uint64_t destroyCount = 0;  // Destroy calls that took effect (Engine::DestroyCount)
    // those of them that took a watched target (Engine::WatchedDestroyCount)
    std::uint64_t watchedDestroyCount = 0;
    std::vector<std::unique_ptr<Component>> freeComponents;
    std::vector<std::unique_ptr<Object>> freeObjects;
    // bumped by every change of a children or component list (walks restart on it)
    std::uint64_t structureVersion = 0;

    // builders: wake/enable of what they make waits until the outermost returns
    int wakeDeferral = 0;
    std::vector<Component*> deferred;

    // An activity change of a tree (SetActive) in progress, nested ones
    // counted: the frame lists' Live flags of the components it enables or
    // disables are set in one pass when the outermost one ends (liveChanges,
    // in the order of the changes), each to what the component is then.
    int activityChanges = 0;
    std::vector<Component*> liveChanges;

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
    bool anyRoutineFinished = false;  // since the last compaction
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
    // Marks o's tree destroyed; watched: set when a target of it is watched.
    static void MarkTree(Object* o, bool& watched);
    static void DestroyComponent(Component* c);
    static void FreeDestroyed();
    static void MergePending();
    // After _enableCalled of c changed: the frame lists follow (a component not
    // merged yet is read when it is).
    static void EnableChanged(Component* c) { EnableChanged(State(), c); }
    static void EnableChanged(EngineState& st, Component* c) {
        // A started component without an Update or a LateUpdate is in no list that keeps the flag.
        if (c->_started && (c->_frameHooks & (HasUpdate | HasLateUpdate)) == 0) return;
        if (c->_sequence >= st.mergedBelow) return;  // still waiting in pendingAdd
        if (st.activityChanges > 0) {
            st.liveChanges.push_back(c);  // set when the activity change ends
            return;
        }
        SetListFlag(c, FrameSlot::Live, c->_enableCalled, true);
    }
    // Sets the Live flags of liveChanges in the frame lists (see EngineState::activityChanges).
    static void ApplyLiveChanges(EngineState& st);
    // After _sleeping of c changed: its update lists follow (likewise).
    static void AsleepChanged(Component* c);
    // Sets one flag of c's entries in the update lists (and in the unstarted
    // list when unstartedToo), once c has been merged into them.
    static void SetListFlag(Component* c, FrameSlot::Flag flag, bool value, bool unstartedToo);
    // Takes the components that are destroyed and not yet freed (those of
    // freeComponents and of the trees of freeObjects) out of the frame lists.
    static void DropDestroyedFromFrameLists();
    static bool Started(const Component* c) { return c->_started; }
    static std::uint64_t Sequence(const Component* c) { return c->_sequence; }
    static unsigned FrameHooks(const Component* c) { return c->_frameHooks; }
    static void MarkStarted(Component* c) { c->_started = true; }
    static std::uint32_t& UpdatePlace(Component* c) { return c->_updatePlace; }
    static std::uint32_t& LateUpdatePlace(Component* c) { return c->_lateUpdatePlace; }
    static void AddRoutineCount(Component* c, int delta) { c->_routineCount += delta; }
    static void MarkPersistent(Object* o);
    // The list that owns o: its parent's children or its scene's roots (nullptr once detached).
    static std::vector<std::unique_ptr<Object>>* OwnerList(Object* o);
    static std::unique_ptr<Object> Detach(Object* o);
    static void SetActiveFlags(Object* o, bool parentActive);
    // Reconciles the components of o's tree; true when a callback changed the
    // tree (the walk starts again). prefetch: ask for each object's components first.
    static bool ReconcileWalk(EngineState& st, Object* o, std::uint64_t version, bool prefetch);
    // The enabled state of c (not waiting to wake, not destroyed) follows its
    // object o's activity: OnEnable or OnDisable when it changes.
    static void FollowActivity(EngineState& st, Component* c, Object* o);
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
    for (size_t i = 0; i < st.components.Size(); ++i) {
        Component* c = st.components.At(i);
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
