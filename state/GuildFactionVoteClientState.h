#pragma once
// GuildFactionVoteClientState: the own guild's faction-change vote (a player in
// a guild changes faction only with the guild, by a vote of its members) and
// the senders of the vote operations. Static store; main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/GuildPackets.h"

namespace QELT::State {

class GuildFactionVoteClientState {
public:
    GuildFactionVoteClientState() = delete;

    static inline engine::Event<> OnChanged;

    // The last vote state received (all zero after a reset).
    static const Network::Packets::GuildFactionVoteState& Last();
    // A state with a guild id is held and it is of the player's current guild.
    static bool Has();
    // A vote operation was sent less than 5 s ago and no state has answered it.
    static bool ActionPending();

    // Asks for the state; a request while one is in flight is dropped.
    static void SendStateRequest();
    // One vote operation (all operations share one guard); raises OnChanged when admitted.
    static void SendOp(std::uint8_t op, std::uint8_t factionId);
    static void SendStart(std::uint8_t targetFactionId);
    static void SendApprove();
    static void SendCancel();
    static void SendApply();

    // The reply to 82 and to every vote operation.
    static void HandleState(const Network::Packets::GuildFactionVoteState& state);

    // Clears what the store holds (the session reset calls it); raises no event.
    static void Reset();
};

}  // namespace QELT::State
