#pragma once
// InvisibilityClientState: the own invisibility as the server reported it:
// whether it is active (or permanent), how it last ended, and the running
// activation and cooldown. Times are unscaled real seconds since start.
// Static store; its state lives for the run of the program.
#include "engine/Event.h"
#include "protocol/AbilityPackets.h"

namespace QELT::State {

class InvisibilityClientState {
public:
    InvisibilityClientState() = delete;

    static bool Active();
    // Active without an end.
    static bool Permanent();
    static Network::Packets::InvisibilityEndReason LastEndReason();

    // Takes the server's state and raises Changed.
    static void Apply(const Network::Packets::InvisibilityState& state);
    // SetCooldown, then Changed (the own ship's setup at spawn).
    static void SeedCooldown(float remainingSeconds);
    // A new time more than 0.5 s above what is left starts a fresh cooldown
    // (the total becomes the new time); otherwise the running one is
    // resynchronised and keeps its total. Raises nothing.
    static void SetCooldown(float remainingSeconds);
    // Clears everything; Changed only when it had been active.
    static void Reset();

    // 0 when not active or permanent, else the time to the end, not below 0.
    static float ActiveTimeLeft();
    static float ActiveTotal();
    static float CooldownLeft();
    static float CooldownTotal();

    static inline engine::Event<> Changed;
};

}  // namespace QELT::State
