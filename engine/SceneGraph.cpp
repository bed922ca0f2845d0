#include "engine/SceneGraph.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <typeinfo>

#include "engine/EngineInternal.h"
#include "engine/KeptMemory.h"
#include "engine/KeptPlan.h"
#include "engine/Log.h"

namespace engine {

namespace {

using ObjectList = std::vector<std::unique_ptr<Object>>;

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Drop the namespaces of the outermost name ("a::b::C<d::E>" -> "C<d::E>").
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<' || ch == '(')
            ++depth;
        else if (ch == '>' || ch == ')')
            --depth;
        else if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

// Unscaled inverse of one object's local transform.
Vector3 InverseLocal(const Object& o, Vector3 p) {
    Vector3 v = Quaternion::Inverse(o.LocalRotation()) * (p - o.LocalPosition());
    Vector3 s = o.LocalScale();
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}

Vector3 InverseChain(const Object& o, Vector3 world) {
    Vector3 p = o.Parent() ? InverseChain(*o.Parent(), world) : world;
    return InverseLocal(o, p);
}

Vector3 SafeDivide(Vector3 a, Vector3 b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}

}  // namespace

// --- life blocks ----------------------------------------------------------------

namespace {

// Freed blocks kept for reuse, in a stack of their addresses: taking one reads
// the stack, not the block (whose memory has gone cold since it was freed), so
// that a run of takes does not wait on one block after another; the block
// taken next is fetched ahead. Kept never allocates through operator new and
// never throws: when the stack cannot grow, the caller frees the block itself.
template <typename Block>
class KeptBlocks {
public:
    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks() { std::free(_blocks); }

    std::uint32_t Size() const { return _size; }
    // The block `index` places above the bottom of the stack (below Size()).
    Block* At(std::uint32_t index) const { return _blocks[index]; }

    Block* Take() {
        if (_size == 0) return nullptr;
        Block* block = _blocks[--_size];
        if (_size > 0) __builtin_prefetch(_blocks[_size - 1], 1);
        return block;
    }

    // False when `limit` blocks are kept already (or the stack cannot grow).
    bool Keep(Block* block, std::uint32_t limit) noexcept {
        if (_size == _capacity) {
            if (_capacity >= limit) return false;
            const std::uint32_t capacity = _capacity == 0 ? 256 : std::min(_capacity * 2, limit);
            auto* blocks = static_cast<Block**>(std::realloc(_blocks, capacity * sizeof(Block*)));
            if (!blocks) return false;
            _blocks = blocks;
            _capacity = capacity;
        }
        _blocks[_size++] = block;
        return true;
    }

private:
    Block** _blocks = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _capacity = 0;
};

// The copy of a template under way (detail::KeptBuild), and how far each
// stack of kept blocks sank from the last copy of it to this one (set at the
// copy's first take of each kind).
struct KeptLookahead {
    detail::KeptPlan* plan = nullptr;  // nullptr: no copy under way
    std::uint32_t copy = 0;            // counts the copies begun on the thread
    std::uint32_t sank[detail::KeptPlan::Kinds] = {};
};
thread_local KeptLookahead lookahead;

constexpr std::size_t LifeKind = detail::KeptPlan::Plain + detail::KeptPlan::Aligned;

// Asks for every line of `bytes` bytes at `block`, to be written.
void PrefetchBlock(const void* block, std::size_t bytes) {
    const auto first = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{63};
    const auto end = reinterpret_cast<std::uintptr_t>(block) + bytes;
    for (std::uintptr_t line = first; line < end; line += 64) {
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    }
}

// A copy under way took a block of `kind` (of `bytes` bytes) from `blocks`:
// the next copy takes the block as many places below it as the stack sank
// from the last copy to this one.
template <typename Block>
void AskAheadForCopy(const KeptBlocks<Block>& blocks, std::size_t kind, std::size_t bytes) {
    detail::KeptPlan& plan = *lookahead.plan;
    if (plan.copies[kind] != lookahead.copy) {
        // This copy's first of the kind: where the stack stood before it.
        const std::uint32_t height = blocks.Size() + 1;
        const std::uint32_t last = plan.heights[kind];
        lookahead.sank[kind] = last > height ? last - height : 0;
        plan.heights[kind] = height;
        plan.copies[kind] = lookahead.copy;
    }
    const std::uint32_t sank = lookahead.sank[kind];
    if (sank == 0 || blocks.Size() < sank) return;
    PrefetchBlock(blocks.At(blocks.Size() - sank), bytes);
}

// Freed life blocks kept for reuse, per thread (a block freed on another
// thread than the one that made it simply joins that thread's cache).
constexpr std::uint32_t KeptLifeBlocks = 1u << 16;
struct LifeBlockCache {
    KeptBlocks<detail::LifeBlock> kept;
    ~LifeBlockCache();
};
thread_local bool lifeCacheGone = false;  // the thread is ending: blocks go straight back
thread_local LifeBlockCache lifeCache;

LifeBlockCache::~LifeBlockCache() {
    lifeCacheGone = true;
    while (detail::LifeBlock* block = kept.Take()) delete block;
}

}  // namespace

detail::LifeBlock* detail::NewLifeBlock() {
    if (!lifeCacheGone) {
        if (LifeBlock* block = lifeCache.kept.Take()) {
            if (lookahead.plan) AskAheadForCopy(lifeCache.kept, LifeKind, sizeof(LifeBlock));
            block->alive = true;
            block->shares.store(1, std::memory_order_relaxed);
            return block;
        }
    }
    return new LifeBlock();
}

void detail::FreeLifeBlock(LifeBlock* block) {
    if (!lifeCacheGone && lifeCache.kept.Keep(block, KeptLifeBlocks)) return;
    delete block;
}

// --- component memory ---------------------------------------------------------

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool KeepComponentMemory = false;  // the sanitizer sees every use after free
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool KeepComponentMemory = false;
#else
constexpr bool KeepComponentMemory = true;
#endif
#else
constexpr bool KeepComponentMemory = true;
#endif

// Blocks in sizes of 16 bytes up to 1 KB (larger components go straight to the
// allocator); up to 65,536 kept per size. Every block is its own allocation, so
// one kept by a thread other than the one that made it is freed like any other.
constexpr std::size_t BlockGrain = 16;
constexpr std::size_t KeptBlockLimit = 1024;
constexpr std::size_t BlockSizes = KeptBlockLimit / BlockGrain;
constexpr std::uint32_t KeptPerSize = 1u << 16;

// Over-aligned components: every block aligned to a cache line, in sizes of 64
// bytes up to 4 KB (the network ship's controller is one of these).
constexpr std::size_t AlignedGrain = 64;
constexpr std::size_t AlignedLimit = 4096;
constexpr std::size_t AlignedSizes = AlignedLimit / AlignedGrain;
constexpr std::align_val_t AlignedBlock{AlignedGrain};

struct ComponentMemoryCache {
    std::array<KeptBlocks<void>, BlockSizes> kept;
    std::array<KeptBlocks<void>, AlignedSizes> keptAligned;
    ~ComponentMemoryCache();
};
thread_local bool componentCacheGone = false;  // the thread is ending: blocks go straight back
thread_local ComponentMemoryCache componentCache;

ComponentMemoryCache::~ComponentMemoryCache() {
    componentCacheGone = true;
    for (KeptBlocks<void>& blocks : kept) {
        while (void* block = blocks.Take()) ::operator delete(block);
    }
    for (KeptBlocks<void>& blocks : keptAligned) {
        while (void* block = blocks.Take()) ::operator delete(block, AlignedBlock);
    }
}

bool KeptAligned(std::size_t size, std::align_val_t align) {
    return KeepComponentMemory && size != 0 && size <= AlignedLimit &&
           static_cast<std::size_t>(align) <= AlignedGrain;
}

}  // namespace

void* detail::NewKept(std::size_t size) {
    if (!KeepComponentMemory || size == 0 || size > KeptBlockLimit) return ::operator new(size);
    const std::size_t sizeClass = (size - 1) / BlockGrain;
    if (!componentCacheGone) {
        KeptBlocks<void>& blocks = componentCache.kept[sizeClass];
        if (void* block = blocks.Take()) {
            if (lookahead.plan) AskAheadForCopy(blocks, sizeClass, (sizeClass + 1) * BlockGrain);
            return block;
        }
    }
    return ::operator new((sizeClass + 1) * BlockGrain);
}

void detail::DeleteKept(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!KeepComponentMemory || size == 0 || size > KeptBlockLimit) return ::operator delete(memory);
    const std::size_t sizeClass = (size - 1) / BlockGrain;
    if (!componentCacheGone && componentCache.kept[sizeClass].Keep(memory, KeptPerSize)) return;
    ::operator delete(memory);
}

void* Component::operator new(std::size_t size) {
    return detail::NewKept(size);
}

void Component::operator delete(void* memory, std::size_t size) noexcept {
    detail::DeleteKept(memory, size);
}

// Objects are made and freed by the thousand as well (a ship and its model's
// container): their memory is kept the same way, in the same sizes.
void* Object::operator new(std::size_t size) {
    return detail::NewKept(size);
}

void Object::operator delete(void* memory, std::size_t size) noexcept {
    detail::DeleteKept(memory, size);
}

void* Component::operator new(std::size_t size, std::align_val_t align) {
    if (!KeptAligned(size, align)) return ::operator new(size, align);
    const std::size_t sizeClass = (size - 1) / AlignedGrain;
    if (!componentCacheGone) {
        KeptBlocks<void>& blocks = componentCache.keptAligned[sizeClass];
        const std::size_t kind = detail::KeptPlan::Plain + sizeClass;
        if (void* block = blocks.Take()) {
            if (lookahead.plan) AskAheadForCopy(blocks, kind, (sizeClass + 1) * AlignedGrain);
            return block;
        }
    }
    return ::operator new((sizeClass + 1) * AlignedGrain, AlignedBlock);
}

void Component::operator delete(void* memory, std::size_t size, std::align_val_t align) noexcept {
    if (!memory) return;
    if (!KeptAligned(size, align)) return ::operator delete(memory, align);
    const std::size_t sizeClass = (size - 1) / AlignedGrain;
    if (!componentCacheGone && componentCache.keptAligned[sizeClass].Keep(memory, KeptPerSize)) return;
    ::operator delete(memory, AlignedBlock);
}

static_assert(detail::KeptPlan::Plain == BlockSizes && detail::KeptPlan::Aligned == AlignedSizes);

detail::KeptBuild::KeptBuild(KeptPlan& plan) noexcept {
    if (lookahead.plan) return;  // inside another copy: that one asks
    _outermost = true;
    lookahead.plan = &plan;
    // 0 never marks a copy, so that a new plan's kinds all count as not yet taken.
    if (++lookahead.copy == 0) lookahead.copy = 1;
}

detail::KeptBuild::~KeptBuild() {
    if (_outermost) lookahead.plan = nullptr;
}

// --- Component ------------------------------------------------------------------

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object) detail::EngineAccess::Reconcile(this);
}

std::string_view Component::TypeName() const {
    if (_typeName.empty()) _typeName = ShortTypeName(typeid(*this));
    return _typeName;
}

std::string Component::LogTag() const {
    std::string tag = "[";
    tag += TypeName();
    tag += "] ";
    return tag;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (IsDestroyed() || !_object || !_object->ActiveInHierarchy()) {
        Log::Error(LogTag() + "Cannot start a routine: the host object is inactive or destroyed");
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    Routine::Handle h = routine.Release();
    h.promise().state = state.get();
    state->root = h;
    state->leaf = h;
    state->host = this;
    ++_routineCount;
    detail::StartRoutineState(state);
    return RoutineHandle(state);
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (auto s = handle._state.lock()) {
        if (s->host == this) detail::StopRoutineState(s.get());
    }
    handle.Reset();
}

void Component::StopAllRoutines() {
    detail::EngineAccess::StopRoutinesOf(this);
}

// --- Object ---------------------------------------------------------------------

Object::Object(PassKey, std::string name) : _name(std::move(name)) {}
Object::~Object() {
    // Components first, then children, while the rest of the object still stands.
    _components.Clear();
    _children.clear();
}

Object* Object::Create(std::string name, Object* parent) {
    EngineState& st = State();
    auto owned = std::make_unique<Object>(PassKey{}, std::move(name));
    Object* o = owned.get();
    if (parent) {
        o->_parent = parent;
        o->_activeInHierarchy = parent->_activeInHierarchy;
        if (parent->IsDestroyed()) {
            // Part of a tree that is already gone: goes with it at the end of the frame.
            o->MarkDestroyed();
            o->_activeInHierarchy = false;
        }
        parent->_children.push_back(std::move(owned));
        ++parent->_childrenVersion;
    } else {
        Scene* scene = st.buildingScene ? st.buildingScene : st.activeScene.get();
        o->_scene = scene;
        SceneAccess::Roots(*scene).push_back(std::move(owned));
    }
    ++st.structureVersion;
    return o;
}

Scene* Object::GetScene() const {
    if (IsDestroyed()) return nullptr;
    const Object* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

Object* Object::GetChild(size_t index) const {
    return index < _children.size() ? _children[index].get() : nullptr;
}

Component* Object::GetComponentAt(size_t index) const {
    return index < _components.size() ? _components[index] : nullptr;
}

size_t Object::SiblingIndex() const {
    auto* list = detail::EngineAccess::OwnerList(const_cast<Object*>(this));
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) return i;
    }
    return 0;
}

void Object::SetSiblingIndex(size_t index) {
    auto* list = detail::EngineAccess::OwnerList(this);
    if (!list || list->empty()) return;
    size_t from = SiblingIndex();
    size_t to = std::min(index, list->size() - 1);
    if (from == to) return;
    if (from < to) {
        std::rotate(list->begin() + static_cast<std::ptrdiff_t>(from),
                    list->begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    list->begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else {
        std::rotate(list->begin() + static_cast<std::ptrdiff_t>(to), list->begin() + static_cast<std::ptrdiff_t>(from),
                    list->begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
    if (_parent) ++_parent->_childrenVersion;
    ++State().structureVersion;
}

void Object::SetAsLastSibling() {
    auto* list = detail::EngineAccess::OwnerList(this);
    if (list && !list->empty()) SetSiblingIndex(list->size() - 1);
}

bool Object::IsChildOf(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->_parent) {
        if (o == &ancestor) return true;
    }
    return false;
}

bool Object::SetParent(Object* parent, bool worldPositionStays) {
    if (IsDestroyed()) {
        Log::Error("[Object] SetParent on destroyed object '" + _name + "'");
        return false;
    }
    if (parent == _parent) return true;
    if (parent && (parent->IsDestroyed() || parent->IsChildOf(*this))) {
        Log::Error("[Object] SetParent refused: '" + parent->Name() + "' cannot become the parent of '" + _name + "'");
        return false;
    }
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* oldScene = GetScene();

    std::unique_ptr<Object> owned = detail::EngineAccess::Detach(this);
    if (parent) {
        _parent = parent;
        _scene = nullptr;
        parent->_children.push_back(std::move(owned));
        ++parent->_childrenVersion;
    } else {
        _parent = nullptr;
        _scene = oldScene ? oldScene : State().activeScene.get();
        SceneAccess::Roots(*_scene).push_back(std::move(owned));
    }
    ++State().structureVersion;
    ++detail::transformEpoch;

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        _localScale = parent ? SafeDivide(worldScale, parent->LossyScale()) : worldScale;
    }
    detail::EngineAccess::RefreshActivity(this);
    detail::EngineAccess::NotifyParentChanged(this);
    return true;
}

Object* Object::FindChild(std::string_view nameOrPath) const {
    const Object* current = this;
    while (true) {
        size_t slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Object*>(next);
        current = next;
        nameOrPath.remove_prefix(slash + 1);
    }
}

Object* Object::FindInDescendants(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
        if (Object* found = child->FindInDescendants(name)) return found;
    }
    return nullptr;
}

void Object::SetActive(bool active) {
    if (IsDestroyed() || _activeSelf == active) return;
    _activeSelf = active;
    detail::EngineAccess::RefreshActivity(this);
}

// --- transform ----------------------------------------------------------------------

Vector3 Object::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Object* o = this; o; o = o->_parent) {
        p = o->_localRotation * Vector3::Scale(o->_localScale, p) + o->_localPosition;
    }
    return p;
}

Vector3 Object::InverseTransformPoint(Vector3 world) const {
    return InverseChain(*this, world);
}

Vector3 Object::TransformDirection(Vector3 local) const {
    return Rotation() * local;
}

Vector3 Object::InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(Rotation()) * world;
}

Vector3 Object::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Object::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
    ++detail::transformEpoch;
}

Quaternion Object::Rotation() const {
    Quaternion q = _localRotation;
    for (const Object* o = _parent; o; o = o->_parent) q = o->_localRotation * q;
    return q;
}

void Object::SetRotation(Quaternion world) {
    _localRotation = _parent ? Quaternion::Inverse(_parent->Rotation()) * world : world;
    ++detail::transformEpoch;
}

Vector3 Object::LossyScale() const {
    Vector3 s = _localScale;
    for (const Object* o = _parent; o; o = o->_parent) s = Vector3::Scale(o->_localScale, s);
    return s;
}

void Object::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// --- components ---------------------------------------------------------------------

namespace {

// Out of the way of the adds that succeed.
[[gnu::noinline, gnu::cold]] void LogAddOnDestroyed(const Component& component, const std::string& objectName) {
    Log::Error("[Object] AddComponent<" + std::string(component.TypeName()) + "> on destroyed object '" + objectName +
               "'");
}

}  // namespace

bool Object::AttachComponent(std::unique_ptr<Component> component, int executionOrder, unsigned frameHooks,
                             std::uint32_t classId) {
    if (IsDestroyed()) {
        LogAddOnDestroyed(*component, _name);
        return false;
    }
    EngineState& st = State();
    Component* c = component.get();
    c->_object = this;
    c->_executionOrder = executionOrder;
    c->_frameHooks = static_cast<unsigned char>(frameHooks);
    c->_sequence = st.nextSequence++;
    _components.Append(std::move(component), classId);
    ++st.structureVersion;
    st.pendingAdd.push_back(c);
    if (st.wakeDeferral > 0) {
        c->_wakeDeferred = true;
        st.deferred.push_back(c);
    } else {
        detail::EngineAccess::Reconcile(c);
    }
    return true;
}

// --- component slots ------------------------------------------------------------------

namespace detail {

namespace {
constexpr std::size_t SlotBytes = sizeof(Component*) + sizeof(std::uint32_t);
}  // namespace

void ComponentSlots::Grow(std::uint32_t capacity) {
    auto** block = static_cast<Component**>(NewKept(capacity * SlotBytes));
    auto* ids = reinterpret_cast<std::uint32_t*>(block + capacity);
    if (_size > 0) {
        std::copy_n(_components, _size, block);
        std::copy_n(ClassIds(), _size, ids);
    }
    if (_components) DeleteKept(_components, _capacity * SlotBytes);
    _components = block;
    _capacity = capacity;
}

void ComponentSlots::Reserve(std::uint32_t capacity) {
    if (capacity > _capacity) Grow(capacity);
}

void ComponentSlots::Append(std::unique_ptr<Component> component, std::uint32_t classId) {
    if (_size == _capacity) {
        // Most objects with components have a few; the ones with many (ships) have
        // a dozen or two: two steps reach them.
        Grow(_capacity == 0 ? 4 : _capacity < 16 ? 16 : _capacity * 2);
    }
    auto* ids = reinterpret_cast<std::uint32_t*>(_components + _capacity);
    _components[_size] = component.release();
    ids[_size] = classId;
    ++_size;
    _classMask |= ClassBit(classId);
}

std::unique_ptr<Component> ComponentSlots::Remove(const Component* c) {
    Component** found = std::find(_components, _components + _size, c);
    if (found == _components + _size) return nullptr;
    const std::size_t i = static_cast<std::size_t>(found - _components);
    std::unique_ptr<Component> owned(*found);
    auto* ids = reinterpret_cast<std::uint32_t*>(_components + _capacity);
    std::copy(_components + i + 1, _components + _size, _components + i);
    std::copy(ids + i + 1, ids + _size, ids + i);
    --_size;
    // Another class may share the bit of the one that left.
    _classMask = 0;
    for (std::uint32_t k = 0; k < _size; ++k) _classMask |= ClassBit(ids[k]);
    return owned;
}

void ComponentSlots::Clear() {
    // A destructor may still look at the list: each slot stays until the end.
    for (std::uint32_t i = 0; i < _size; ++i) delete _components[i];
    if (_components) DeleteKept(_components, _capacity * SlotBytes);
    _components = nullptr;
    _size = 0;
    _capacity = 0;
    _classMask = 0;
}

}  // namespace detail

// --- free functions -------------------------------------------------------------------

void detail::ReserveComponents(Object& object, std::size_t count) {
    object._components.Reserve(static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX / 2)));
}

std::uint32_t detail::NextComponentClassId() {
    return componentClassIdEnd.fetch_add(1, std::memory_order_relaxed);
}

void Destroy(Object* object) {
    if (object && !object->IsDestroyed()) detail::EngineAccess::DestroyObject(object);
}

void Destroy(Component* component) {
    if (component && !component->IsDestroyed()) detail::EngineAccess::DestroyComponent(component);
}

void DontDestroyOnLoad(Object* object) {
    if (object && !object->IsDestroyed()) detail::EngineAccess::MarkPersistent(object);
}

std::uint64_t StructureVersion() {
    return State().structureVersion;
}

Object* FindObject(std::string_view name) {
    Object* found = nullptr;
    ForEachLoadedObject([&](Object& o) {
        if (o.Name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

Object* FindObjectWithTag(std::string_view tag) {
    Object* found = nullptr;
    ForEachLoadedObject([&](Object& o) {
        if (o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

// --- layers ----------------------------------------------------------------------------

namespace {
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names;
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        Layers::ResetForTests();
    }
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

bool Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return false;
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void Layers::ResetForTests() {
    auto& names = LayerNames();
    for (auto& n : names) n.clear();
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Ground";  // the sea's movement plane, left out of picking
}

// --- life-cycle machinery ---------------------------------------------------------------

namespace detail {

std::vector<std::unique_ptr<Object>>* EngineAccess::OwnerList(Object* o) {
    if (o->_parent) return &o->_parent->_children;
    if (o->_scene) return &SceneAccess::Roots(*o->_scene);
    return nullptr;
}

std::unique_ptr<Object> EngineAccess::Detach(Object* o) {
    std::unique_ptr<Object> owned;
    if (auto* list = OwnerList(o)) {
        auto it = std::find_if(list->begin(), list->end(), [o](const auto& p) { return p.get() == o; });
        if (it != list->end()) {
            owned = std::move(*it);
            list->erase(it);
            if (o->_parent) ++o->_parent->_childrenVersion;
        }
    }
    o->_parent = nullptr;
    o->_scene = nullptr;
    ++State().structureVersion;
    return owned;
}

void EngineAccess::NotifyParentChanged(Object* o) {
    // Indexed walks: a callback may add components or children.
    for (size_t i = 0; i < o->_components.size() && !o->IsDestroyed(); ++i) {
        Component* c = o->_components[i];
        if (!c->IsDestroyed()) Invoke(c, "OnTransformParentChanged", [c] { c->OnTransformParentChanged(); });
    }
    for (size_t i = 0; i < o->_children.size() && !o->IsDestroyed(); ++i) NotifyParentChanged(o->_children[i].get());
}

namespace {

// Asks for the memory of an object's components at once. A walk over a tree
// that has not run for a while (a ship back from the pool, a tree being
// destroyed) misses on every component it reads, and the misses then overlap
// instead of following one another. Two lines: the header and the flags may
// straddle one.
void PrefetchComponents(const ComponentSlots& components) {
    for (const Component* c : components) {
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 56);
    }
}

}  // namespace

void EngineAccess::SetActiveFlags(Object* o, bool parentActive) {
    bool now = parentActive && o->_activeSelf && !o->IsDestroyed();
    if (now == o->_activeInHierarchy) return;
    o->_activeInHierarchy = now;
    // The walk that reconciles the tree reads them next: their misses overlap
    // the rest of this walk instead of stalling that one at every object.
    PrefetchComponents(o->_components);
    for (auto& child : o->_children) SetActiveFlags(child.get(), now);
}

inline void EngineAccess::FollowActivity(EngineState& st, Component* c, Object* o) {
    // The object's activity is read for each component: a callback may change it.
    if (!o->_activeInHierarchy && c->_routineCount > 0) StopRoutinesOf(c);
    const bool want = o->_activeInHierarchy && c->_enabled && c->_awoken;
    if (want == c->_enableCalled) return;
    c->_enableCalled = want;
    EnableChanged(st, c);
    if (want) {
        Invoke(c, "OnEnable", [c] { c->OnEnable(); });
    } else {
        Invoke(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

bool EngineAccess::ReconcileWalk(EngineState& st, Object* o, std::uint64_t version, bool prefetch) {
    if (prefetch) PrefetchComponents(o->_components);
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i];
        // Reconcile, its common case here inline: an awake component is
        // enabled or disabled with its object.
        if (c->_wakeDeferred || c->IsDestroyed()) continue;
        if (!c->_awoken) {
            Reconcile(c);
        } else {
            FollowActivity(st, c, o);
        }
        if (st.structureVersion != version) return true;
    }
    for (size_t i = 0; i < o->_children.size(); ++i) {
        if (ReconcileWalk(st, o->_children[i].get(), version, prefetch)) return true;
    }
    return false;
}

void EngineAccess::RefreshActivity(Object* o) {
    bool before = o->_activeInHierarchy;
    bool parentActive = o->_parent ? o->_parent->_activeInHierarchy : true;
    SetActiveFlags(o, parentActive);
    if (before == o->_activeInHierarchy) return;
    // Callbacks may change the tree; the walk starts again whenever they do, and
    // reconciling an already consistent component does nothing. The frame
    // lists follow the components' changes once the walk is done (nested
    // changes of activity included): one pass over the changed ones instead of
    // a search for each as it changes; nothing reads those flags meanwhile.
    // The first walk finds the components of the objects whose activity
    // changed asked for already (SetActiveFlags); a walk again after a change
    // of the tree asks for them itself.
    EngineState& st = State();
    ++st.activityChanges;
    for (bool again = false; !o->IsDestroyed(); again = true) {
        std::uint64_t version = st.structureVersion;
        if (!ReconcileWalk(st, o, version, again)) break;
    }
    if (--st.activityChanges == 0 && !st.liveChanges.empty()) ApplyLiveChanges(st);
}

void EngineAccess::Reconcile(Component* c) {
    if (c->_wakeDeferred || c->IsDestroyed()) return;
    Object* o = c->_object;
    if (o->_activeInHierarchy && !c->_awoken) {
        c->_awoken = true;
        Invoke(c, "Awake", [c] { c->Awake(); });
        if (c->IsDestroyed()) return;
    }
    FollowActivity(State(), c, o);
}

void EngineAccess::WakeDeferred() {
    EngineState& st = State();
    if (st.wakeDeferral > 0) return;
    // The lists of the batches keep their room, so that building the next
    // object does not grow the deferred list from nothing again. A callback may
    // build objects itself (a nested wake): each level takes a list of its own.
    thread_local std::vector<std::vector<Component*>> spare;
    while (!st.deferred.empty()) {
        std::vector<Component*> batch;
        if (!spare.empty()) {
            batch = std::move(spare.back());
            spare.pop_back();
        }
        batch.swap(st.deferred);
        for (Component* c : batch) {
            c->_wakeDeferred = false;
            if (!c->IsDestroyed()) Reconcile(c);
        }
        batch.clear();
        spare.push_back(std::move(batch));
    }
}

void EngineAccess::StopRoutinesOf(Component* c) {
    if (c->_routineCount <= 0) return;
    EngineState& st = State();
    for (size_t i = 0; i < st.routines.size(); ++i) {
        RoutineState* s = st.routines[i].get();
        if (s->host == c && !s->finished) StopRoutineState(s);
    }
}

void EngineAccess::LogCallbackFailure(Component* c, const char* what, const char* detail) {
    Log::Error(c->LogTag() + what + " failed: " + detail);
}

void EngineAccess::MarkTree(Object* o, bool& watched) {
    PrefetchComponents(o->_components);
    o->_activeInHierarchy = false;
    watched |= o->DestroyWatched();
    o->MarkDestroyed();
    for (Component* c : o->_components) {
        watched |= c->DestroyWatched();
        c->MarkDestroyed();
    }
    for (auto& child : o->_children) MarkTree(child.get(), watched);
}

void EngineAccess::DestroyObject(Object* o) {
    EngineState& st = State();
    // Detach and mark the whole tree first, so that nothing the callbacks do can
    // find it again; the callbacks follow.
    std::unique_ptr<Object> owned = Detach(o);
    if (owned) st.freeObjects.push_back(std::move(owned));
    st.anyDestroyed = true;
    ++st.destroyCount;
    bool watched = false;
    MarkTree(o, watched);
    if (watched) ++st.watchedDestroyCount;
    NotifyDestroyedTree(o);
}

void EngineAccess::NotifyDestroyedTree(Object* o) {
    // The tree is marked: nothing can be removed from it any more, only appended.
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i];
        if (c->_routineCount > 0) StopRoutinesOf(c);
        if (c->_enableCalled) {
            c->_enableCalled = false;
            EnableChanged(c);
            Invoke(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i];
        if (c->_awoken) {
            c->_awoken = false;
            Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (size_t i = 0; i < o->_children.size(); ++i) NotifyDestroyedTree(o->_children[i].get());
}

void EngineAccess::DestroyComponent(Component* c) {
    EngineState& st = State();
    Object* o = c->_object;
    c->MarkDestroyed();
    st.anyDestroyed = true;
    ++st.destroyCount;
    if (c->DestroyWatched()) ++st.watchedDestroyCount;
    if (std::unique_ptr<Component> owned = o->_components.Remove(c)) {
        st.freeComponents.push_back(std::move(owned));
        ++st.structureVersion;
    }
    if (c->_routineCount > 0) StopRoutinesOf(c);
    if (c->_enableCalled) {
        c->_enableCalled = false;
        EnableChanged(c);
        Invoke(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->_awoken) {
        c->_awoken = false;
        Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
}

void EngineAccess::MarkPersistent(Object* o) {
    EngineState& st = State();
    Object* root = o->Root();
    if (root->_scene == st.persistentScene.get()) return;
    std::unique_ptr<Object> owned = Detach(root);
    if (!owned) return;
    root->_scene = st.persistentScene.get();
    SceneAccess::Roots(*st.persistentScene).push_back(std::move(owned));
}

void EngineAccess::FreeDestroyed() {
    EngineState& st = State();
    // Inside a change of activity (a callback that frees): its list changes
    // are set while their components are still there.
    if (!st.liveChanges.empty()) ApplyLiveChanges(st);
    auto gone = [](const Component* c) { return c->IsDestroyed(); };
    for (;;) {
        if (st.anyDestroyed) {
            st.anyDestroyed = false;
            DropDestroyedFromFrameLists();
            std::erase_if(st.pendingAdd, gone);
            std::erase_if(st.deferred, gone);
        }
        if (st.freeComponents.empty() && st.freeObjects.empty()) break;
        // A destructor that destroys something else sends us back to compact first.
        while (!st.freeComponents.empty() && !st.anyDestroyed) {
            std::unique_ptr<Component> c = std::move(st.freeComponents.back());
            st.freeComponents.pop_back();
            c.reset();
        }
        while (!st.freeObjects.empty() && !st.anyDestroyed) {
            std::unique_ptr<Object> o = std::move(st.freeObjects.back());
            st.freeObjects.pop_back();
            o.reset();
        }
    }
}

}  // namespace detail
}  // namespace engine
