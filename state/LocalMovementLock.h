#pragma once
// LocalMovementLock: the owners that forbid local ship movement while a
// scripted sequence runs (cinematics, gate teleports, the island-battle
// finale, the map-transition button). Click-to-move, the joystick and the own
// ship's destination setter ignore movement orders while it is held.
//
// Owners are compared by identity and release the lock themselves (also when
// destroyed); no session reset touches it.
#include <cstddef>

namespace QELT::State {

class LocalMovementLock {
public:
    LocalMovementLock() = delete;

    // Adding an owner twice keeps one entry.
    static void Acquire(const void* owner);
    // Removing an absent owner does nothing.
    static void Release(const void* owner);
    static bool IsLocked();
    static bool IsHeldBy(const void* owner);
    static std::size_t OwnerCount();
    // Empties the set.
    static void ResetOnPlay();
};

}  // namespace QELT::State
