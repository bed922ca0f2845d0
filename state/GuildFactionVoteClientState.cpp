/*
 * Holds the last faction-vote state received and sends the vote operations, all in one
 * function-local static. State requests and operations run under separate guards, so a pending
 * refresh does not block a vote. HandleState completes both guards whichever send it answers, then
 * raises OnChanged for listeners to read the new values.
 */
#include "state/GuildFactionVoteClientState.h"

#include "state/GuildClientState.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using Network::PacketType;
using Network::Packets::GuildFactionVoteRequest;
using Network::Packets::GuildFactionVoteState;

struct VoteState {
    GuildFactionVoteState last;
    bool has = false;
    std::int32_t guildId = 0;
    RequestGuard stateGuard;
    RequestGuard actionGuard;
};

VoteState& S() {
    static VoteState state;
    return state;
}

}  // namespace

const GuildFactionVoteState& GuildFactionVoteClientState::Last() {
    return S().last;
}

bool GuildFactionVoteClientState::Has() {
    const std::int32_t own = GuildClientState::OwnGuildId();
    // The guild id is checked at each read, so a state held from an earlier guild stops counting
    // as soon as OwnGuildId changes, without a Reset. Having no guild (0) gives false.
    return S().has && own != 0 && own == S().guildId;
}

bool GuildFactionVoteClientState::ActionPending() {
    return S().actionGuard.InFlight();
}

void GuildFactionVoteClientState::SendStateRequest() {
    GuardedSend(S().stateGuard, PacketType::GuildFactionVoteStateRequest,
                Network::Packets::GuildFactionVoteStateRequest{});
}

void GuildFactionVoteClientState::SendOp(std::uint8_t op, std::uint8_t factionId) {
    if (!GuardedSend(S().actionGuard, PacketType::GuildFactionVoteRequest, GuildFactionVoteRequest{op, factionId}))
        return;
    // Raised on sending so that listeners can re-read ActionPending; a refused send changes
    // nothing and raises nothing.
    OnChanged.Raise();
}

void GuildFactionVoteClientState::SendStart(std::uint8_t targetFactionId) {
    SendOp(GuildFactionVoteRequest::OpStart, targetFactionId);
}
void GuildFactionVoteClientState::SendApprove() {
    SendOp(GuildFactionVoteRequest::OpApprove, 0);
}
void GuildFactionVoteClientState::SendCancel() {
    SendOp(GuildFactionVoteRequest::OpCancel, 0);
}
void GuildFactionVoteClientState::SendApply() {
    SendOp(GuildFactionVoteRequest::OpApply, 0);
}

void GuildFactionVoteClientState::HandleState(const GuildFactionVoteState& state) {
    S().stateGuard.Complete();
    S().actionGuard.Complete();
    S().guildId = state.GuildId;
    // A state with guild id 0 is still stored in last, but Has stays false.
    S().has = state.GuildId != 0;
    S().last = state;
    OnChanged.Raise();
}

void GuildFactionVoteClientState::Reset() {
    S().last = GuildFactionVoteState{};
    S().has = false;
    S().guildId = 0;
    S().stateGuard.Reset();
    S().actionGuard.Reset();
}

}  // namespace QELT::State
