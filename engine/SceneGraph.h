#pragma once
// The scene graph: objects with a transform, children and components.
//
// Ownership: the engine owns every object (a scene owns its roots, an object its
// children and components). Code holds objects and components by raw pointer
// within a frame and through engine::Ref<T> across frames.
//
// Component life cycle (the callbacks are virtual members of Component):
// - Awake: once, when the component is added to an object that is active in the
//   hierarchy, else at the object's first activation in the hierarchy. Inside a
//   scene builder or a template instantiation, Awake/OnEnable of everything made
//   there run after the builder returns, in creation order.
// - OnEnable / OnDisable: each time the component becomes / stops being active
//   and enabled (object activation, SetEnabled, destroy).
// - Start: once, before the component's first Update, only while it is active
//   and enabled; components added during a frame start in the next frame.
// - Update / LateUpdate: each frame while active and enabled, in the order of
//   the class's execution order (lower first; declare
//   `static constexpr int ExecutionOrder = -1000;` in the class; 0 otherwise),
//   then creation order.
// - OnDestroy: when destroyed, if Awake ran.
// - OnApplicationFocus / OnApplicationPause / OnApplicationQuit: to active and
//   enabled components when the application reports them.
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/HideFlags.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class Component;
class Scene;

namespace detail {
struct EngineAccess;
// Raised by every change of any object's local pose or parent: caches of world
// poses (colliders, renderer bounds) compare it with the value they were built at.
inline std::uint64_t transformEpoch = 1;
// Dense ids of the component classes objects are made of (1, 2, ... in the
// order of first use; 0: a component not made by AddComponent).
std::uint32_t NextComponentClassId();
// One past the highest class id handed out so far.
inline std::atomic<std::uint32_t> componentClassIdEnd{1};
inline std::uint32_t ComponentClassIdEnd() {
    return componentClassIdEnd.load(std::memory_order_relaxed);
}
// The bit of a class id in the masks of classes an object carries (ids 64
// apart share one).
constexpr std::uint64_t ClassBit(std::uint32_t id) {
    return std::uint64_t{1} << (id & 63u);
}
template <typename T>
std::uint32_t ComponentClassId() {
    static const std::uint32_t id = NextComponentClassId();
    return id;
}
// Execution order of a component class: T::ExecutionOrder when declared, else 0.
template <typename T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { static_cast<int>(T::ExecutionOrder); }) {
        return static_cast<int>(T::ExecutionOrder);
    } else {
        return 0;
    }
}
// The frame callbacks a component class declares (Update, LateUpdate): the
// frame loop visits only the components whose class has them. A callback the
// engine cannot see from here (declared private) counts as declared.
enum FrameHooks : unsigned char { HasUpdate = 1, HasLateUpdate = 2 };
template <typename T>
constexpr unsigned FrameHooksOf() {
    unsigned hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= HasUpdate;
    } else {
        hooks |= HasUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= HasLateUpdate;
    } else {
        hooks |= HasLateUpdate;
    }
    return hooks;
}
}  // namespace detail

class Component : public detail::Tracked {
public:
    Component() = default;
    ~Component() override;

    // The memory of a freed component is kept for the next one of its size, per
    // thread: objects made and freed by the thousand (ships, a dozen or two
    // components each) do not go to the allocator for every component.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    // Over-aligned components (up to a cache line) are kept the same way, in
    // blocks of their own.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* memory, std::size_t size, std::align_val_t align) noexcept;

    // The object this component is attached to.
    Object& GetObject() const { return *_object; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, awake and not destroyed.
    bool IsActiveAndEnabled() const { return _enableCalled; }
    // The class's execution order (its ExecutionOrder constant, or 0).
    int GetExecutionOrder() const { return _executionOrder; }

    // The class name without namespaces ("NetworkClient"), used as the log tag.
    virtual std::string_view TypeName() const;
    // "[TypeName] " - the prefix of this class's log lines.
    std::string LogTag() const;

    // Life cycle (see the top of this file). The engine calls them; the defaults do nothing.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // After the host object or one of its ancestors got a new parent (SetParent).
    virtual void OnTransformParentChanged() {}

    // Shortcuts to the host object.
    template <typename T>
    T* GetComponent() const;
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Starts a routine hosted by this component and runs it to its first suspension.
    // Refused (error log, empty handle) when the host object is not active in the
    // hierarchy or the component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine of this component; empty, ended or foreign handles are ignored.
    // The handle is cleared.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const { return _routineCount; }

    // Leaving the update passes while idle. A component whose Update and
    // LateUpdate have nothing to do until its state changes calls SleepUpdates;
    // both passes then skip it without touching it. Every change of that state
    // calls WakeUpdates, and the component is called again from its next turn
    // on: woken before its turn in a pass (by a component earlier in the pass,
    // or from outside the frame), it runs in that pass. Start, enabling,
    // disabling and destroying are not affected, and a component stays asleep
    // through them until it is woken.
    void SleepUpdates();
    void WakeUpdates();
    bool UpdatesAsleep() const { return _sleeping; }

private:
    friend class Object;
    friend struct detail::EngineAccess;
    Object* _object = nullptr;
    int _executionOrder = 0;
    // Where this component last sat in the update and the late-update list: where
    // a search for it starts (checked; stale after the lists moved).
    std::uint32_t _updatePlace = 0;
    std::uint64_t _sequence = 0;  // creation order
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    unsigned char _frameHooks = detail::HasUpdate | detail::HasLateUpdate;
    bool _wakeDeferred = false;  // made inside a builder; woken when it returns
    bool _sleeping = false;      // SleepUpdates: skipped by the update passes until woken
    int _routineCount = 0;
    std::uint32_t _lateUpdatePlace = 0;
    mutable std::string _typeName;
};

namespace detail {
// Per requested type T, per thread: where T sits inside each component class
// seen so far, indexed by the class's id. A class's layout is fixed, and
// AddComponent makes each component as exactly its class (one Component base),
// so the offset from the Component base to T is one number per (class, T),
// multiple and virtual bases included; only the first search per pair casts.
//
// Beside it, the bits (ClassBit) of the classes that may be a T: every class
// known to be one, every class not yet met here (id 0 always), and the ones
// handed out since the last search. An object whose classes share no bit with
// them carries no T, and a search skips a component whose bit is not among them.
struct CastOffsets {
    static constexpr std::int32_t Unknown = INT32_MIN;
    static constexpr std::int32_t NotT = INT32_MIN + 1;
    std::vector<std::int32_t> offsets;
    std::uint64_t maybe = 0;
    std::uint32_t covered = 0;  // ids below it are accounted for in maybe

    // Counts the ids handed out since in as not yet met.
    [[gnu::noinline]] void Cover(std::uint32_t end) {
        if (end - covered >= 64) {
            maybe = ~std::uint64_t{0};
        } else {
            for (std::uint32_t id = covered; id < end; ++id) maybe |= ClassBit(id);
        }
        covered = end;
    }
    // After classId turned out not to be a T: its bit goes when no other class
    // that has it may be one.
    void Ruled(std::uint32_t classId) {
        for (std::uint32_t id = classId & 63u; id < covered; id += 64) {
            if (id == 0 || id >= offsets.size() || offsets[id] != NotT) return;
        }
        maybe &= ~ClassBit(classId);
    }
};
template <typename T>
[[gnu::noinline]] T* ComponentAsFirst(Component* c, std::uint32_t classId, CastOffsets& table) {
    T* cast = dynamic_cast<T*>(c);
    if (classId != 0) {
        if (table.offsets.size() <= classId) table.offsets.resize(classId + 1, CastOffsets::Unknown);
        table.offsets[classId] =
            cast ? static_cast<std::int32_t>(reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c))
                 : CastOffsets::NotT;
        if (!cast) table.Ruled(classId);
    }
    return cast;
}

// An object's components in their order, owned, with the class id of each in
// an array of its own in the same block: a search reads the ids (and the cast
// table of the class it asks for) and touches only the component it returns.
class ComponentSlots {
public:
    ComponentSlots() = default;
    ComponentSlots(const ComponentSlots&) = delete;
    ComponentSlots& operator=(const ComponentSlots&) = delete;
    ~ComponentSlots() { Clear(); }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    Component* operator[](std::size_t i) const { return _components[i]; }
    Component* const* begin() const { return _components; }
    Component* const* end() const { return _components + _size; }
    const std::uint32_t* ClassIds() const { return reinterpret_cast<const std::uint32_t*>(_components + _capacity); }
    // The ClassBits of the components' classes, together.
    std::uint64_t ClassMask() const { return _classMask; }

    // Takes the component at the end.
    void Append(std::unique_ptr<Component> component, std::uint32_t classId);
    // Room for at least `capacity` components without another allocation.
    void Reserve(std::uint32_t capacity);
    // Takes c out (the others keep their order); empty when c is not here.
    std::unique_ptr<Component> Remove(const Component* c);
    // Destroys the components, first to last, and frees the block.
    void Clear();

    // The first component that is a T, or nullptr; with each, every one in order.
    // Each gives what dynamic_cast<T*> of the components gives, without its
    // walk of the class tree (which compares type names as strings) after the
    // first time per class.
    template <typename T>
    T* Find() const {
        T* found = nullptr;
        Scan<T>([&found](T* t) {
            found = t;
            return true;
        });
        return found;
    }
    template <typename T, typename Fn>
    void ForEach(Fn&& fn) const {
        Scan<T>([&fn](T* t) {
            fn(t);
            return false;
        });
    }

private:
    // Calls take(t) for each component that is a T, in order, until it returns true.
    template <typename T, typename Take>
    void Scan(Take&& take) const;

    void Grow(std::uint32_t capacity);

    Component** _components = nullptr;  // _capacity pointers, then _capacity class ids
    std::uint32_t _size = 0;
    std::uint32_t _capacity = 0;
    std::uint64_t _classMask = 0;
};

template <typename T, typename Take>
void ComponentSlots::Scan(Take&& take) const {
    constexpr bool exact = requires(Component * p) {
        static_cast<T*>(p);
    };
    std::uint32_t own = 0;  // no slot has id 0
    if constexpr (exact) own = ComponentClassId<T>();
    thread_local CastOffsets table;
    const std::uint32_t end = ComponentClassIdEnd();
    if (end != table.covered) table.Cover(end);
    std::uint64_t maybe = _classMask & table.maybe;
    if (maybe == 0) return;
    const std::int32_t* offsets = table.offsets.data();
    std::size_t known = table.offsets.size();
    // take() only collects what it is given: the slots stay as they are.
    Component* const* components = _components;
    const std::uint32_t* ids = ClassIds();
    const std::uint32_t size = _size;
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint32_t id = ids[i];
        if (((maybe >> (id & 63u)) & 1u) == 0) continue;
        Component* c = components[i];
        T* t = nullptr;
        if (exact && id == own) {
            if constexpr (exact) t = static_cast<T*>(c);
        } else if (id < known && offsets[id] != CastOffsets::Unknown) {
            if (offsets[id] == CastOffsets::NotT) continue;
            t = reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offsets[id]);
        } else {
            t = ComponentAsFirst<T>(c, id, table);
            offsets = table.offsets.data();
            known = table.offsets.size();
            maybe &= table.maybe;
            if (!t) continue;
        }
        if (take(t)) return;
    }
}
}  // namespace detail

namespace detail {
// Room for `count` components on the object before they are added (a template
// that knows how many its builder makes).
void ReserveComponents(Object& object, std::size_t count);
}  // namespace detail

class Object : public detail::Tracked {
public:
    // Makes a new active object: a root of the active scene (or of the scene being
    // built), or a child of parent (local pose identity).
    static Object* Create(std::string name = "Object", Object* parent = nullptr);
    ~Object() override;

    // Freed objects' memory is kept for the next ones, per thread, as a component's is.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    const std::string& Name() const { return _name; }
    // Copied into the name's own buffer, which keeps its capacity (a pooled
    // object renamed for its next use allocates nothing).
    void SetName(std::string_view name) {
        _name.assign(name.data(), name.size());
        if (_parent) ++_parent->_childrenVersion;
    }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Hidden from the editor's lists and left out of saved scenes (objects made at run time).
    engine::HideFlags HideFlags() const { return _hideFlags; }
    void SetHideFlags(engine::HideFlags flags) { _hideFlags = flags; }

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and every ancestor active; false once destroyed.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // The scene this object belongs to (its root's scene); nullptr once destroyed.
    Scene* GetScene() const;

    // --- hierarchy ---
    Object* Parent() const { return _parent; }
    Object* Root();
    size_t ChildCount() const { return _children.size(); }
    // Rises whenever a child is added, removed, moved among its siblings or
    // renamed: a look-up of a child by name made at one value holds while the
    // value stays.
    std::uint32_t ChildrenVersion() const { return _childrenVersion; }
    // nullptr when out of range.
    Object* GetChild(size_t index) const;
    // Index among the parent's children (or among the scene's roots).
    size_t SiblingIndex() const;
    // Moves this object to index among its siblings (clamped to the last place).
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Re-parents (nullptr: becomes a root of its scene). With worldPositionStays the
    // world pose is kept, else the local pose. Refused (error log, false) for a
    // parent that is this object, one of its descendants, or destroyed.
    bool SetParent(Object* parent, bool worldPositionStays = true);
    bool IsChildOf(const Object& ancestor) const;
    // A direct child by name; "a/b/c" walks down a path. Inactive children count.
    Object* FindChild(std::string_view nameOrPath) const;
    // The first descendant (depth first, children in order) with the name, inactive included.
    Object* FindInDescendants(std::string_view name) const;

    // --- transform ---
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) {
        _localPosition = p;
        ++detail::transformEpoch;
    }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) {
        _localRotation = q;
        ++detail::transformEpoch;
    }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        _localScale = s;
        ++detail::transformEpoch;
    }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // The world scale as the product of the scales up the chain (no skew).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // Local point / direction to world and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the object so that its forward axis points at the world point.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up()) {
        SetRotation(Quaternion::LookRotation(worldTarget - Position(), worldUp));
    }

    // --- components ---
    size_t ComponentCount() const { return _components.size(); }
    Component* GetComponentAt(size_t index) const;
    template <typename T>
    T* GetComponent() const {
        return _components.Find<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        _components.ForEach<T>([&out](T* t) { out.push_back(t); });
        return out;
    }
    // Constructs T(args...) on this object. Returns nullptr (error log) on a destroyed object.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        return AttachComponent(std::move(component), detail::ExecutionOrderOf<T>(), detail::FrameHooksOf<T>(),
                               detail::ComponentClassId<T>())
                   ? raw
                   : nullptr;
    }
    // This object, then its ancestors; only active objects unless includeInactive.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Object* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

private:
    friend class Component;
    friend class Scene;
    friend struct detail::EngineAccess;
    friend void detail::ReserveComponents(Object& object, std::size_t count);
    struct PassKey {};

public:
    Object(PassKey, std::string name);  // use Object::Create

private:
    bool AttachComponent(std::unique_ptr<Component> component, int executionOrder, unsigned frameHooks,
                         std::uint32_t classId);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        _components.ForEach<T>([&out](T* t) { out.push_back(t); });
        for (const auto& child : _children) child->CollectInChildren<T>(out, includeInactive);
    }

    // What a frame reads most (activity, parent, pose, components) comes first,
    // next to the header; the flags fill the header's tail. The parent and the
    // pose lie together: a step that reads or writes an object's place and
    // heading mostly finds them in one cache line.
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    int _layer = 0;
    Object* _parent = nullptr;
    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    detail::ComponentSlots _components;  // destroyed first, by ~Object
    engine::HideFlags _hideFlags = engine::HideFlags::None;
    std::uint32_t _childrenVersion = 0;
    Scene* _scene = nullptr;  // set on roots
    std::vector<std::unique_ptr<Object>> _children;
    std::string _name;
    std::string _tag = "Untagged";
};

template <typename T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <typename T, typename... Args>
T* Component::AddComponent(Args&&... args) {
    return _object->AddComponent<T>(std::forward<Args>(args)...);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _object->GetComponentInParent<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _object->GetComponentsInChildren<T>(includeInactive);
}

// Marks the object (with its children and components) or the component gone at
// once: OnDisable/OnDestroy run now, searches and Refs stop seeing it, and its
// memory is freed at the end of the frame. Null and already destroyed targets are ignored.
void Destroy(Object* object);
void Destroy(Component* component);
inline void Destroy(Object& object) {
    Destroy(&object);
}
inline void Destroy(Component& component) {
    Destroy(&component);
}

// Keeps the object's root (and so the object) alive across scene loads.
void DontDestroyOnLoad(Object* object);

// Calls fn(Object&) for every object of the loaded scenes (active scene first,
// then persistent objects), depth first; inactive ones only when asked. Stops
// early when fn returns true; returns whether it did.
template <typename Fn>
bool ForEachLoadedObject(Fn&& fn, bool includeInactive = false);

// The first component of type T on an active object in the loaded scenes
// (disabled components count, as they are still there), or nullptr.
template <typename T>
T* FindFirstObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachLoadedObject(
        [&](Object& o) {
            found = o.GetComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    return found;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachLoadedObject(
        [&](Object& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return false;
        },
        includeInactive);
    return out;
}

// Rises whenever an object is created, destroyed, re-parented or moved among its
// siblings, or a component is added or destroyed; caches of the tree compare it.
std::uint64_t StructureVersion();

// The first active object with that name / tag in the loaded scenes.
Object* FindObject(std::string_view name);
Object* FindObjectWithTag(std::string_view tag);

// Named layers 0..31 ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5 built in).
class Layers {
public:
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a layer (index 0..31); false when out of range.
    static bool Define(int layer, std::string name);
    static void ResetForTests();
};

}  // namespace engine

#include "engine/Scene.h"

namespace engine {

namespace detail {
template <typename Fn>
bool WalkObject(Object& o, Fn& fn, bool includeInactive) {
    if (!includeInactive && !o.ActiveInHierarchy()) return false;
    if (fn(o)) return true;
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        if (WalkObject(*o.GetChild(i), fn, includeInactive)) return true;
    }
    return false;
}
}  // namespace detail

template <typename Fn>
bool ForEachLoadedObject(Fn&& fn, bool includeInactive) {
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            if (detail::WalkObject(*scene->GetRoot(i), fn, includeInactive)) return true;
        }
    }
    return false;
}

}  // namespace engine
