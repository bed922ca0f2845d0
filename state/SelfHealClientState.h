#pragma once
// SelfHealClientState: the own self-heal ability: its cooldown as the server
// reported it and the last use sent. Times are unscaled real seconds since
// start. Static store; its state lives for the run of the program.
#include "engine/Event.h"
#include "protocol/AbilityPackets.h"

namespace QELT::State {

class SelfHealClientState {
public:
    SelfHealClientState() = delete;

    // A use waits this long for its answer before another may be sent.
    static constexpr float PendingSec = 0.5f;

    // Takes the cooldown (the fresh-or-resync rule of the cooldowns) and raises Changed.
    static void Apply(const Network::Packets::SelfHealState& state);
    // Sends SelfHealCommand and raises the player-activity event when Ready
    // (each only with a client instance); otherwise nothing.
    static void SendUse();
    // No cooldown left and at least PendingSec since the last use sent.
    static bool Ready();
    static float CooldownLeft();
    static float CooldownTotal();
    // Clears the cooldown and the last use; raises Changed.
    static void Reset();

    static inline engine::Event<> Changed;
};

}  // namespace QELT::State
