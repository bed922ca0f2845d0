#pragma once
// engine::Ref<T>: a weak handle to a scene object or component.
//
// Every object and component owns a small shared life block; a Ref keeps the
// raw pointer plus that block and resolves in constant time. The block reads
// "gone" from the moment the target is destroyed (not only when its memory is
// freed at the end of the frame), so a Ref held across frames never dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {

struct LifeBlock {
    bool alive = true;
};

// Base of Object and Component: carries the life block that Refs share.
class Tracked {
public:
    Tracked() : _life(std::make_shared<LifeBlock>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { _life->alive = false; }

    // True once Destroy has been called on this target (or on an owner of it).
    bool IsDestroyed() const { return !_life->alive; }
    const std::shared_ptr<LifeBlock>& LifeHandle() const { return _life; }

protected:
    void MarkDestroyed() { _life->alive = false; }

private:
    std::shared_ptr<LifeBlock> _life;
};

}  // namespace detail

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target), _life(target ? target->LifeHandle() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.ptr_), _life(other.life_) {}

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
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
    std::shared_ptr<detail::LifeBlock> _life;
};

}  // namespace engine
