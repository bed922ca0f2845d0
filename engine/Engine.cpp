#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/EngineInternal.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/device/Device.h"
#include "engine/device/Display.h"
#include "engine/device/InputMethodInsets.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/RenderPipeline.h"
#include "engine/Cursor.h"
#include "engine/render/Shader.h"

namespace engine {

EngineState& State() {
    // Never destroyed: objects freed at process exit could reach statics that are
    // already gone. Tests empty it through ResetForTests.
    static EngineState* state = [] {
        auto* s = new EngineState();
        s->clock = std::make_shared<SystemClock>();
        s->startSeconds = s->lastSeconds = s->clock->Seconds();
        s->activeScene.reset(SceneAccess::MakeScene("", 1, false));
        s->persistentScene.reset(SceneAccess::MakeScene("DontDestroyOnLoad", 0, true));
        s->loadedScenes = {s->activeScene.get(), s->persistentScene.get()};
        return s;
    }();
    return *state;
}

namespace {

using detail::EngineAccess;

std::atomic<std::uint64_t> g_frameSerial{0};

void BeginFrameTime(EngineState& st) {
    g_frameSerial.fetch_add(1, std::memory_order_relaxed);
    double now = st.clock->Seconds();
    double dt = now - st.lastSeconds;
    if (dt < 0.0) dt = 0.0;
    if (st.maximumDeltaTime > 0.0f && dt > st.maximumDeltaTime) dt = st.maximumDeltaTime;
    st.lastSeconds = now;
    ++st.frameCount;
    st.unscaledDeltaTime = dt;
    st.deltaTime = dt * st.timeScale;
    st.unscaledTime += dt;
    st.time += st.deltaTime;
}

void CarryOutSceneLoad(EngineState& st);

void EndOfFrame(EngineState& st) {
    if (Application::TakeQuitNotification()) {
        EngineAccess::ForEachLiveComponent(
            [](Component* c) { EngineAccess::Invoke(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
    }
    // Loads activated at the end of the previous frame are done now.
    for (auto& op : st.activatedOps) SceneAccess::SetProgress(*op, 1.0f, true);
    st.activatedOps.clear();
    if (st.loadPending) CarryOutSceneLoad(st);
    EngineAccess::FreeDestroyed();
}

void CarryOutSceneLoad(EngineState& st) {
    st.loadPending = false;
    std::string name = std::move(st.pendingSceneName);
    st.pendingSceneName.clear();
    auto ops = std::move(st.pendingOps);
    st.pendingOps.clear();

    auto it = st.sceneBuilders.find(name);
    if (it == st.sceneBuilders.end()) {
        Log::Error("[SceneManager] Scene '" + name + "' is no longer registered; load dropped");
        for (auto& op : ops) SceneAccess::SetProgress(*op, 1.0f, true);
        return;
    }
    SceneBuilder builder = it->second;  // a copy: the builder may register scenes

    Scene& scene = *st.activeScene;
    auto& roots = SceneAccess::Roots(scene);
    // Only the roots there now: whatever OnDestroy creates stays for the new scene
    // (an unload that keeps creating objects must not loop for ever).
    for (size_t n = roots.size(); n > 0 && !roots.empty(); --n) Destroy(roots.front().get());
    SceneAccess::Rename(scene, name, st.nextSceneHandle++);

    Scene* previousBuilding = st.buildingScene;
    st.buildingScene = &scene;
    ++st.wakeDeferral;
    try {
        builder(scene);
    } catch (const std::exception& e) {
        Log::Error("[SceneManager] Building scene '" + name + "' failed: " + e.what());
    } catch (...) {
        Log::Error("[SceneManager] Building scene '" + name + "' failed");
    }
    --st.wakeDeferral;
    st.buildingScene = previousBuilding;
    EngineAccess::WakeDeferred();
    SceneAccess::RaiseLoaded(scene);

    for (auto& op : ops) {
        SceneAccess::SetProgress(*op, 0.9f, false);
        st.activatedOps.push_back(op);
    }
}

}  // namespace

// --- the frame lists -------------------------------------------------------------------

namespace {

FrameSlot SlotOf(const Component* c) {
    FrameSlot slot;
    slot.component = const_cast<Component*>(c);
    slot.sequence = EngineAccess::Sequence(c);
    slot.order = c->GetExecutionOrder();
    slot.flags = static_cast<std::uint16_t>((c->IsActiveAndEnabled() ? FrameSlot::Live : 0u) |
                                            (EngineAccess::Started(c) ? FrameSlot::Started : 0u) |
                                            (c->UpdatesAsleep() ? FrameSlot::Asleep : 0u));
    slot.hooks = static_cast<std::uint8_t>(EngineAccess::FrameHooks(c));
    return slot;
}

// Puts slots (of distinct components) in frame order. A batch holds a handful
// of execution orders, and within each mostly creation order already (the
// components a frame adds come in creation order; a destroyed tree's mostly
// do): the slots are dealt out by execution order, keeping their order, and
// the run of an order is sorted by sequence only when it is out of order.
void SortFrameOrder(std::vector<FrameSlot>& slots, std::vector<FrameSlot>& scratch) {
    const auto sequenceBefore = [](const FrameSlot& a, const FrameSlot& b) { return a.sequence < b.sequence; };
    const auto frameBefore = [](const FrameSlot& a, const FrameSlot& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    if (std::is_sorted(slots.begin(), slots.end(), frameBefore)) return;
    constexpr std::size_t MaxRuns = 32;
    std::array<std::int32_t, MaxRuns> orders;
    std::array<std::size_t, MaxRuns> counts{};  // then each run's next place in scratch
    std::size_t runCount = 0;
    // The run of an order, through a small table by the order's hash (checked).
    std::array<std::uint8_t, 64> table{};  // run + 1, 0 = none yet
    const auto runOf = [&](std::int32_t order) -> std::size_t {
        std::uint8_t& cached = table[(static_cast<std::uint32_t>(order) * 0x9E3779B1u) >> 26];
        if (cached != 0 && orders[cached - 1u] == order) return cached - 1u;
        std::size_t r = 0;
        while (r < runCount && orders[r] != order) ++r;
        if (r == runCount) {
            if (runCount == MaxRuns) return MaxRuns;
            orders[runCount++] = order;
        }
        cached = static_cast<std::uint8_t>(r + 1);
        return r;
    };
    for (const FrameSlot& s : slots) {
        const std::size_t r = runOf(s.order);
        if (r == MaxRuns) {  // many orders: one comparison sort
            std::sort(slots.begin(), slots.end(), frameBefore);
            return;
        }
        ++counts[r];
    }
    std::array<std::size_t, MaxRuns> byOrder;
    for (std::size_t r = 0; r < runCount; ++r) byOrder[r] = r;
    std::sort(byOrder.begin(), byOrder.begin() + static_cast<std::ptrdiff_t>(runCount),
              [&](std::size_t a, std::size_t b) { return orders[a] < orders[b]; });
    std::array<std::size_t, MaxRuns> ends;
    std::size_t at = 0;
    for (std::size_t k = 0; k < runCount; ++k) {
        const std::size_t r = byOrder[k];
        const std::size_t count = counts[r];
        counts[r] = at;
        at += count;
        ends[k] = at;
    }
    scratch.resize(slots.size());
    for (const FrameSlot& s : slots) scratch[counts[runOf(s.order)]++] = s;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < runCount; ++k) {
        const auto first = scratch.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto end = scratch.begin() + static_cast<std::ptrdiff_t>(ends[k]);
        if (!std::is_sorted(first, end, sequenceBefore)) std::sort(first, end, sequenceBefore);
        begin = ends[k];
    }
    slots.swap(scratch);
}

// The flags sit in the low bits of a component's address.
static_assert(alignof(Component) > FrameList::FlagMask);

template <typename Note>
void NoteComponentsOfTree(const Object* o, Note& note) {
    for (size_t i = 0; i < o->ComponentCount(); ++i) note(o->GetComponentAt(i));
    for (size_t i = 0; i < o->ChildCount(); ++i) NoteComponentsOfTree(o->GetChild(i), note);
}

}  // namespace

std::size_t FrameList::FindNear(std::size_t from, const Key& key) const {
    const std::size_t n = _keys.size();
    // Mostly a step or two away: those one by one, then in doubling steps.
    constexpr std::size_t Near = 4;
    std::size_t i;
    if (KeyBefore(_keys[from], key)) {
        const std::size_t end = std::min(from + Near, n - 1);
        while (from < end && KeyBefore(_keys[from + 1], key)) ++from;
        i = from == end ? LowerBoundAfter(from, key) : from + 1;
    } else {
        const std::size_t end = from > Near ? from - Near : 0;
        while (from > end && !KeyBefore(_keys[from - 1], key)) --from;
        i = from == end ? LowerBoundBefore(from, key) : from;
    }
    if (i == n || !SameKey(_keys[i], key)) return NotFound;
    return i;
}

std::size_t FrameList::Find(std::int32_t order, std::uint64_t sequence) {
    const std::size_t n = _keys.size();
    if (n == 0) return NotFound;
    const Key key{sequence, order};
    OrderHint& hint = _orderHints[OrderHintSlot(order)];
    std::size_t i;
    if (hint.order == order) {
        i = FindNear(std::min<std::size_t>(hint.index, n - 1), key);
    } else {
        i = static_cast<std::size_t>(std::lower_bound(_keys.begin(), _keys.end(), key, KeyBefore) - _keys.begin());
        if (i == n || !SameKey(_keys[i], key)) i = NotFound;
    }
    if (i == NotFound) return NotFound;
    hint = {order, static_cast<std::uint32_t>(i)};
    return i;
}

std::size_t FrameList::Find(std::int32_t order, std::uint64_t sequence, std::uint32_t& place) {
    const std::size_t n = _keys.size();
    if (n == 0) return NotFound;
    const Key key{sequence, order};
    std::size_t i = std::min<std::size_t>(place, n - 1);
    if (!SameKey(_keys[i], key)) {
        i = FindNear(i, key);
        if (i == NotFound) return NotFound;
        place = static_cast<std::uint32_t>(i);
    }
    return i;
}

void FrameList::Erase(const std::vector<FrameSlot>& sorted) {
    if (sorted.empty() || _keys.empty()) return;
    const std::size_t n = _keys.size();
    std::size_t in = static_cast<std::size_t>(
        std::lower_bound(_keys.begin(), _keys.end(), KeyOf(sorted.front()), KeyBefore) - _keys.begin());
    const std::size_t changedFrom = in;
    std::size_t out = in;
    std::size_t gone = 0;
    for (; in < n; ++in) {
        while (gone < sorted.size() && KeyBefore(KeyOf(sorted[gone]), _keys[in])) ++gone;
        if (gone == sorted.size()) break;
        if (_keys[in].sequence == sorted[gone].sequence && _keys[in].order == sorted[gone].order) {
            ++gone;
            continue;
        }
        _entries[out] = _entries[in];
        _keys[out] = _keys[in];
        ++out;
    }
    for (; in < n; ++in, ++out) {
        _entries[out] = _entries[in];
        _keys[out] = _keys[in];
    }
    _entries.resize(out);
    _keys.resize(out);
    RebuildRunsFrom(changedFrom);
}

void FrameList::Erase(const FrameSlot& first, const SequenceBits& gone) {
    const std::size_t n = _keys.size();
    std::size_t in = static_cast<std::size_t>(
        std::lower_bound(_keys.begin(), _keys.end(), KeyOf(first), KeyBefore) - _keys.begin());
    const std::size_t changedFrom = in;
    std::size_t out = in;
    for (; in < n; ++in) {
        if (gone.Has(_keys[in].sequence)) continue;
        _entries[out] = _entries[in];
        _keys[out] = _keys[in];
        ++out;
    }
    if (out == n) return;
    _entries.resize(out);
    _keys.resize(out);
    RebuildRunsFrom(changedFrom);
}

void FrameList::RebuildRunsFrom(std::size_t first) {
    if (!_passList) return;
    _runs.resize((_entries.size() + 63) / 64);
    // the bits below first stay; the word that holds first is redone whole
    std::size_t i = first & ~std::size_t{63};
    for (std::size_t word = i >> 6; word < _runs.size(); ++word) {
        std::uint64_t bits = 0;
        for (std::size_t end = std::min(i + 64, _entries.size()); i < end; ++i) {
            if (Runs(i)) bits |= std::uint64_t{1} << (i & 63);
        }
        _runs[word] = bits;
    }
}

void FrameList::EraseStarted() {
    std::size_t out = 0;
    for (std::size_t in = 0; in < _entries.size(); ++in) {
        if (_entries[in] & FrameSlot::Started) continue;
        _entries[out] = _entries[in];
        _keys[out] = _keys[in];
        ++out;
    }
    _entries.resize(out);
    _keys.resize(out);
    RebuildRunsFrom(0);
}

namespace detail {

void EngineAccess::MergePending() {
    EngineState& st = State();
    st.mergedBelow = st.nextSequence;
    if (st.pendingAdd.empty()) return;
    // One merge of the sorted additions into each sorted list (a frame may add
    // thousands of components: one insertion each would move the list each time).
    auto& added = st.mergeScratch;
    added.clear();
    for (Component* c : st.pendingAdd) {
        if (!c->IsDestroyed()) added.push_back(SlotOf(c));
    }
    st.pendingAdd.clear();
    if (added.empty()) return;
    SortFrameOrder(added, st.sortScratch);
    const auto all = [](const FrameSlot&) { return true; };
    st.components.Merge(added, all);
    st.unstarted.Merge(added, all);
    st.updaters.Merge(
        added, [](const FrameSlot& s) { return (s.hooks & HasUpdate) != 0; },
        [](const FrameSlot& s, std::size_t i) { s.component->_updatePlace = static_cast<std::uint32_t>(i); });
    st.lateUpdaters.Merge(
        added, [](const FrameSlot& s) { return (s.hooks & HasLateUpdate) != 0; },
        [](const FrameSlot& s, std::size_t i) { s.component->_lateUpdatePlace = static_cast<std::uint32_t>(i); });
}

void EngineAccess::SetListFlag(Component* c, FrameSlot::Flag flag, bool value, bool unstartedToo) {
    EngineState& st = State();
    if (c->_sequence >= st.mergedBelow) return;  // still waiting in pendingAdd
    const std::int32_t order = c->_executionOrder;
    const std::uint64_t sequence = c->_sequence;
    if (unstartedToo && !c->_started) {
        const std::size_t i = st.unstarted.Find(order, sequence);
        if (i != FrameList::NotFound) st.unstarted.SetFlag(i, flag, value);
    }
    auto follow = [&](FrameList& list, std::uint32_t& place) {
        const std::size_t i = list.Find(order, sequence, place);
        if (i != FrameList::NotFound) list.SetFlag(i, flag, value);
    };
    if (c->_frameHooks & HasUpdate) follow(st.updaters, c->_updatePlace);
    if (c->_frameHooks & HasLateUpdate) follow(st.lateUpdaters, c->_lateUpdatePlace);
}

void EngineAccess::ApplyLiveChanges(EngineState& st) {
    // A component listed twice (enabled, then disabled again by a callback)
    // takes what it is now both times: the lists end as one change at a time
    // would have left them.
    std::vector<Component*>& changed = st.liveChanges;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        Component* c = changed[i];
        SetListFlag(c, FrameSlot::Live, c->_enableCalled, true);
    }
    changed.clear();
}

void EngineAccess::AsleepChanged(Component* c) { SetListFlag(c, FrameSlot::Asleep, c->_sleeping, false); }

void EngineAccess::DropDestroyedFromFrameLists() {
    EngineState& st = State();
    auto& gone = st.eraseScratch;
    gone.clear();
    auto note = [&](const Component* c) {
        if (c->_sequence < st.mergedBelow) {
            FrameSlot slot;
            slot.component = const_cast<Component*>(c);
            slot.sequence = c->_sequence;
            slot.order = c->_executionOrder;
            gone.push_back(slot);
        }
    };
    for (const auto& c : st.freeComponents) note(c.get());
    for (const auto& o : st.freeObjects) NoteComponentsOfTree(o.get(), note);
    if (gone.empty()) return;
    FrameSlot first = gone.front();
    std::uint64_t lowest = first.sequence, highest = first.sequence;
    for (const FrameSlot& s : gone) {
        if (s.order < first.order || (s.order == first.order && s.sequence < first.sequence)) first = s;
        lowest = std::min(lowest, s.sequence);
        highest = std::max(highest, s.sequence);
    }
    // Mostly the components of trees made not long apart: their sequences lie
    // close together, and one bit each over their range tells the lists which
    // go. Spread wide (an old component and a new one), they are sorted instead.
    const std::uint64_t range = highest - lowest + 1;
    if (range / 64 <= gone.size() + 64) {
        SequenceBits& bits = st.goneBits;
        bits.first = lowest;
        bits.words.assign(static_cast<std::size_t>((range + 63) / 64), 0);
        for (const FrameSlot& s : gone) {
            const std::uint64_t at = s.sequence - lowest;
            bits.words[static_cast<std::size_t>(at >> 6)] |= std::uint64_t{1} << (at & 63);
        }
        st.components.Erase(first, bits);
        st.unstarted.Erase(first, bits);
        st.updaters.Erase(first, bits);
        st.lateUpdaters.Erase(first, bits);
        return;
    }
    SortFrameOrder(gone, st.sortScratch);
    st.components.Erase(gone);
    st.unstarted.Erase(gone);
    st.updaters.Erase(gone);
    st.lateUpdaters.Erase(gone);
}

}  // namespace detail

void Component::SleepUpdates() {
    if (_sleeping) return;
    _sleeping = true;
    EngineAccess::AsleepChanged(this);
}

void Component::WakeUpdates() {
    if (!_sleeping) return;
    _sleeping = false;
    EngineAccess::AsleepChanged(this);
}

namespace {

// How many components ahead a pass asks for the memory of the one it will call:
// after a sleep every component is a cache miss, and the misses of the next
// ones then overlap the current call instead of following it.
constexpr std::size_t PrefetchAhead = 4;

// Calls every component of a pass list that runs when its turn comes (a
// callback may change which ones run after it), asking for the memory of the
// one PrefetchAhead runners further on.
template <typename Call>
void RunPass(const FrameList& list, const char* what, Call call) {
    constexpr std::size_t NotFound = FrameList::NotFound;
    std::size_t ahead = list.NextRunning(0);
    for (std::size_t k = 0; k < PrefetchAhead && ahead != NotFound; ++k) {
        list.Prefetch(ahead);
        ahead = list.NextRunning(ahead + 1);
    }
    for (std::size_t i = list.NextRunning(0); i != NotFound; i = list.NextRunning(i + 1)) {
        if (ahead != NotFound && ahead <= i) ahead = list.NextRunning(i + 1);
        if (ahead != NotFound) {
            list.Prefetch(ahead);
            ahead = list.NextRunning(ahead + 1);
        }
        Component* c = list.At(i);
        EngineAccess::Invoke(c, what, [&call, c] { call(c); });
    }
}

// Marks a component started in an update list (place: where it was last seen there).
void MarkStartedIn(FrameList& list, const Component* c, std::uint32_t& place) {
    const std::size_t i = list.Find(c->GetExecutionOrder(), EngineAccess::Sequence(c), place);
    if (i != FrameList::NotFound) list.SetFlag(i, FrameSlot::Started, true);
}

}  // namespace

void Engine::Step() {
    EngineState& st = State();
    if (st.inFrame) {
        Log::Error("[Engine] Step called inside a frame; ignored");
        return;
    }
    st.inFrame = true;
    BeginFrameTime(st);
    InputSystem::BeginFrame();
    AudioSource::AdvanceAll(static_cast<float>(st.unscaledDeltaTime));
    EngineAccess::MergePending();

    // The lists are fixed during the frame: additions wait in pendingAdd. A
    // slot says whether its component is live and started, so the passes call
    // on the components that run and read no other.
    FrameList& unstarted = st.unstarted;
    bool anyStarted = false;
    for (size_t i = 0; i < unstarted.Size(); ++i) {
        // asleep or not: sleeping leaves only the update passes
        if ((unstarted.Flags(i) & ~unsigned{FrameSlot::Asleep}) != FrameSlot::Live) continue;
        unstarted.SetFlag(i, FrameSlot::Started, true);
        Component* c = unstarted.At(i);
        EngineAccess::MarkStarted(c);
        const unsigned hooks = EngineAccess::FrameHooks(c);
        if (hooks & detail::HasUpdate) MarkStartedIn(st.updaters, c, EngineAccess::UpdatePlace(c));
        if (hooks & detail::HasLateUpdate) MarkStartedIn(st.lateUpdaters, c, EngineAccess::LateUpdatePlace(c));
        anyStarted = true;
        EngineAccess::Invoke(c, "Start", [c] { c->Start(); });
    }
    if (anyStarted) unstarted.EraseStarted();
    RunPass(st.updaters, "Update", [](Component* c) { c->Update(); });
    detail::ResumeRoutines();
    RunPass(st.lateUpdaters, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    EndOfFrame(st);
    detail::CompactRoutines();
    st.inFrame = false;
}

void Engine::SetClock(std::shared_ptr<IClock> clock) {
    EngineState& st = State();
    st.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    st.startSeconds = st.lastSeconds = st.clock->Seconds();
}

IClock& Engine::Clock() {
    return *State().clock;
}

void Engine::DestroyAllObjects() {
    EngineState& st = State();
    // OnDestroy may create objects; a few rounds clear those too.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (Scene* scene : {st.activeScene.get(), st.persistentScene.get()}) {
            auto& roots = SceneAccess::Roots(*scene);
            for (size_t n = roots.size(); n > 0 && !roots.empty(); --n) {
                Destroy(roots.front().get());
                any = true;
            }
        }
        if (!any) break;
    }
    detail::StopAllRoutinesEverywhere();
    EngineAccess::FreeDestroyed();
    detail::CompactRoutines();
}

void Engine::ResetForTests(std::shared_ptr<IClock> clock) {
    DestroyAllObjects();
    EngineState& st = State();
    st.components.Clear();
    st.unstarted.Clear();
    st.updaters.Clear();
    st.lateUpdaters.Clear();
    st.pendingAdd.clear();
    st.deferred.clear();
    st.wakeDeferral = 0;
    st.activityChanges = 0;
    st.liveChanges.clear();
    st.buildingScene = nullptr;
    st.sceneBuilders.clear();
    SceneManager::SceneLoaded().Clear();
    st.loadPending = false;
    st.pendingSceneName.clear();
    st.pendingOps.clear();
    st.activatedOps.clear();
    SceneAccess::Rename(*st.activeScene, "", 1);
    st.nextSceneHandle = 2;
    st.frameCount = 0;
    st.deltaTime = st.unscaledDeltaTime = st.time = st.unscaledTime = 0.0;
    st.timeScale = 1.0f;
    st.maximumDeltaTime = 0.0f;
    st.inFrame = false;
    Resources::ResetForTests();
    Application::ResetForTests();
    Layers::ResetForTests();
    InputSystem::ResetForTests();
    Device::ResetForTests();
    Display::ResetForTests();
    OnScreenKeyboard::ResetForTests();
    InputMethodInsets::ResetForTests();
    Preferences::ResetForTests();
    GlobalRandom::ResetForTests();
    Shader::ResetForTests();
    Camera::ResetForTests();
    RenderSettings::ResetForTests();
    Graphics::ResetForTests();
    RenderPipeline::ResetForTests();
    Cursor::ResetForTests();
    Physics::ResetForTests();
    SetClock(clock ? std::move(clock) : std::make_shared<FakeClock>());
}

std::int64_t Engine::RunMainLoop(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    double next = Clock().Seconds();
    while ((maxFrames < 0 || frames < maxFrames) && !Application::IsQuitRequested()) {
        Step();
        ++frames;
        if (Application::IsQuitRequested()) break;
        int fps = Application::TargetFrameRate();
        if (fps <= 0) continue;
        next += 1.0 / fps;
        double now = Clock().Seconds();
        if (next > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else {
            next = now;  // behind: do not try to catch up with a burst of frames
        }
    }
    return frames;
}

size_t Engine::ComponentCount() {
    EngineState& st = State();
    size_t n = 0;
    for (size_t i = 0; i < st.components.Size(); ++i) n += st.components.At(i)->IsDestroyed() ? 0 : 1;
    for (Component* c : st.pendingAdd) n += c->IsDestroyed() ? 0 : 1;
    return n;
}

size_t Engine::RoutineCount() {
    size_t n = 0;
    for (const auto& s : State().routines) n += s->finished ? 0 : 1;
    return n;
}

size_t Engine::PendingFreeCount() {
    EngineState& st = State();
    return st.freeComponents.size() + st.freeObjects.size();
}

std::uint64_t Engine::FrameSerial() {
    return g_frameSerial.load(std::memory_order_relaxed);
}

std::uint64_t Engine::DestroyCount() {
    return State().destroyCount;
}

std::uint64_t Engine::WatchedDestroyCount() {
    return State().watchedDestroyCount;
}

bool Engine::InFrame() {
    return State().inFrame;
}

TestEngine::TestEngine() : _clock(std::make_shared<FakeClock>()) {
    Engine::ResetForTests(_clock);
}

TestEngine::~TestEngine() {
    Engine::ResetForTests();
}

void TestEngine::Step(double dt) {
    _clock->Advance(dt);
    Engine::Step();
}

void TestEngine::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

}  // namespace engine
