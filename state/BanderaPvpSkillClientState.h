#pragma once
// BanderaPvpSkillClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

#include <optional>

#include "protocol/AbilityPackets.h"

namespace QELT::State {

class BanderaPvpSkillClientState {
public:
    BanderaPvpSkillClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // The server's state of the own skill, kept as it came.
    static void HandleState(const Network::Packets::BanderaPvpSkillState& state);
    static void HandleActivateResponse(Network::Packets::BanderaPvpActivateReason reason);
    static const std::optional<Network::Packets::BanderaPvpSkillState>& Latest();
    static std::optional<Network::Packets::BanderaPvpActivateReason> LastActivateReason();
};

}  // namespace QELT::State
