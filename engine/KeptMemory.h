#pragma once
// Memory kept per thread for the next block of the same size: what the engine
// makes and frees by the thousand (components, objects, their slot blocks,
// events' subscriber lists) does not go to the allocator every time. Blocks of
// up to 1 KB in steps of 16 bytes, aligned as operator new aligns; larger ones
// go straight to the allocator. A block freed on another thread than the one
// that made it joins that thread's cache. (Kept in SceneGraph.cpp.)
#include <cstddef>

namespace engine::detail {

void* NewKept(std::size_t size);
// size: the size it was asked for.
void DeleteKept(void* memory, std::size_t size) noexcept;

// An allocator over the kept blocks (for shared blocks of a fixed size).
template <typename T>
struct KeptAllocator {
    using value_type = T;
    KeptAllocator() = default;
    template <typename U>
    KeptAllocator(const KeptAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(NewKept(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { DeleteKept(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const KeptAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
