#pragma once
// BanderaPvpSkillClientState: the bandera holder's PvP skill as the server
// last pushed it, and its activation (shown as activating while in flight, at
// most 5 s).
//
// Main thread only. Reset raises nothing.
#include "engine/Event.h"
#include "protocol/AbilityStatePackets.h"

namespace QELT::State {

class BanderaPvpSkillClientState {
public:
    using Reason = Network::Packets::BanderaPvpActivateReason;

    BanderaPvpSkillClientState() = delete;

    static inline engine::Event<> Changed;
    // Raised with the answer to an activation, before Changed.
    static inline engine::Event<Reason> ActivateResult;

    static const Network::Packets::BanderaPvpSkillState& Latest();
    static Network::Packets::BanderaPvpSkillStatus Status();
    static bool IsActivating();

    // Guarded BanderaPvpActivateRequest, then Changed; nothing while one is in flight.
    static void Activate();
    static void HandleState(const Network::Packets::BanderaPvpSkillState& state);
    static void HandleActivateResponse(Reason reason);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
