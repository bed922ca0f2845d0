#pragma once
// engine::Ref<T>: a weak handle to a scene object or component.
//
// Every object and component owns a small life block; a Ref keeps the raw
// pointer plus a share of that block and resolves in constant time. The block
// reads "gone" from the moment the target is destroyed (not only when its
// memory is freed at the end of the frame), so a Ref held across frames never
// dangles. The block itself lives until its target and the last Ref to it are
// gone; freed blocks are kept for reuse by the thread that freed them, so that
// making objects does not go to the allocator once per object.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

struct LifeBlock {
    std::atomic<std::uint32_t> shares{1};  // the target's and one per Ref
    bool alive = true;
    LifeBlock* nextFree = nullptr;  // in a thread's cache of freed blocks
};

// A block that is alive with the caller's one share.
LifeBlock* NewLifeBlock();
// The last share is gone.
void FreeLifeBlock(LifeBlock* block);

inline void ShareLife(LifeBlock* block) {
    if (block) block->shares.fetch_add(1, std::memory_order_relaxed);
}
inline void DropLife(LifeBlock* block) {
    if (block && block->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeLifeBlock(block);
}

// Base of Object and Component: carries the life block that Refs share.
class Tracked {
public:
    Tracked() : _life(NewLifeBlock()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        _life->alive = false;
        DropLife(_life);
    }

    // True once Destroy has been called on this target (or on an owner of it).
    // Read from the target itself: the life block is for the Refs.
    bool IsDestroyed() const { return _destroyed; }
    LifeBlock* LifeHandle() const { return _life; }
    // For a holder that keeps this target's raw pointer across frames: from
    // now on a Destroy that takes this target (itself or an owner of it) also
    // counts in Engine::WatchedDestroyCount. Never cleared; written only the
    // first time, so that watching again leaves the target's line clean.
    void WatchDestroy() {
        if (!_destroyWatched) _destroyWatched = true;
    }
    bool DestroyWatched() const { return _destroyWatched; }

protected:
    void MarkDestroyed() {
        _destroyed = true;
        _life->alive = false;
    }

private:
    LifeBlock* _life;
    bool _destroyed = false;  // the same as !_life->alive, on the target's own cache line
    bool _destroyWatched = false;
};

}  // namespace detail

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target), _life(target ? target->LifeHandle() : nullptr) { detail::ShareLife(_life); }
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& other) : _ptr(other._ptr), _life(other._life) { detail::ShareLife(_life); }
    Ref(Ref&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)), _life(std::exchange(other._life, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other._ptr), _life(other._life) {
        detail::ShareLife(_life);
    }
    ~Ref() { detail::DropLife(_life); }
    Ref& operator=(const Ref& other) {
        detail::ShareLife(other._life);
        detail::DropLife(_life);
        _ptr = other._ptr;
        _life = other._life;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::DropLife(_life);
            _ptr = std::exchange(other._ptr, nullptr);
            _life = std::exchange(other._life, nullptr);
        }
        return *this;
    }

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    // Asks for what Get reads (the life block) and the target's first line,
    // reading neither: for a Ref that is resolved a little later.
    void Prefetch() const {
        __builtin_prefetch(_life);
        __builtin_prefetch(_ptr);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        detail::DropLife(_life);
        _ptr = nullptr;
        _life = nullptr;
    }

    // Two refs are equal when they resolve to the same live target (or both to none).
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <typename U>
    friend class Ref;
    T* _ptr = nullptr;
    detail::LifeBlock* _life = nullptr;
};

}  // namespace engine
