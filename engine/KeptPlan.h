#pragma once
// Asking ahead for the kept memory of the next copy of a template (the kept
// blocks themselves: engine/KeptMemory.h; both kept in SceneGraph.cpp).
#include <cstddef>
#include <cstdint>

namespace engine::detail {

// Where the stacks of kept blocks of each kind (the sizes, the over-aligned
// sizes, the life blocks) stood when a copy of a template first took a block
// of that kind. The stacks hand out their latest blocks first, so the next
// copy, making the same things in the same order, takes the blocks that lie
// as far below the ones this copy takes as the stacks sank from one copy to
// the next: while a copy is built, each block it takes asks for the whole
// block the next copy will take at the same point. A block freed long ago has
// gone cold; the next copy then finds its memory on the way instead of
// waiting for it line by line.
struct KeptPlan {
    static constexpr std::size_t Plain = 64;    // 16-byte steps up to 1 KB
    static constexpr std::size_t Aligned = 64;  // cache-line steps up to 4 KB
    static constexpr std::size_t Kinds = Plain + Aligned + 1;  // and the life blocks
    std::uint32_t heights[Kinds] = {};  // 0: no copy took one yet
    std::uint32_t copies[Kinds] = {};   // the copy that set the height
};

// A copy of the plan's template under way, for the length of its life: the
// blocks the thread takes ask ahead for the next copy. Inside another one it
// does nothing; the outermost copy asks for what the builds inside it take.
class KeptBuild {
public:
    explicit KeptBuild(KeptPlan& plan) noexcept;
    ~KeptBuild();
    KeptBuild(const KeptBuild&) = delete;
    KeptBuild& operator=(const KeptBuild&) = delete;

private:
    bool _outermost = false;
};

}  // namespace engine::detail
