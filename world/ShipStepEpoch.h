#pragma once
// A process-wide count for the ship's frame step. The step skips the call of
// a ship part that it found with nothing to do (the status effects driver
// settled, the bobbing neither posed nor sinking, the wake idle and not
// emitting) for as long as the count stays where it was then. A part raises
// the count whenever a call that does not come through the step may give it
// something to do again (a new effect, a sinking begun or ended, a new wake
// instance); such calls are rare, and after one every ship looks at its parts
// again in its next step.
#include <cstdint>

namespace QELT::World {

class ShipStepEpoch {
public:
    static std::uint64_t Current() { return _count; }
    static void Raise() { ++_count; }

private:
    static inline std::uint64_t _count = 0;
};

}  // namespace QELT::World
