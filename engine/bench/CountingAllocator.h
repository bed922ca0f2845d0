#pragma once
// Counts every heap allocation of a benchmark executable, so that a benchmark
// can report allocations per frame, per datagram or per refresh beside its
// times. The header defines the replacement global operator new and delete:
// include it in exactly one source file of the executable.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::bench {
inline std::atomic<std::int64_t> allocationCount{0};
// The allocations so far.
inline std::int64_t Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}
}  // namespace engine::bench

void* operator new(std::size_t size) {
    engine::bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
