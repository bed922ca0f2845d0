/*
 * Stores the last treasury reply together with the guild id the player had when it arrived. Has
 * compares that id with the current guild, so data from a former guild stops counting without
 * being cleared. State requests go through a queued guard that HandleState completes; the actions
 * are sent unguarded and their results are only passed on.
 */
#include "state/IslandTreasuryClientState.h"

#include "state/GuildClientState.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using namespace Network::Packets;
using Network::PacketType;

struct TreasuryState {
    IslandTreasuryState last;
    bool has = false;
    std::int32_t guildId = 0;
    RequestGuard stateGuard;
};

TreasuryState& S() {
    static TreasuryState state;
    return state;
}

}  // namespace

const IslandTreasuryState& IslandTreasuryClientState::Last() {
    return S().last;
}

// A state that arrived in guild 7 stops counting once the own id is 9, or 0 for no guild. Last
// does not make this check, so ask Has first.
bool IslandTreasuryClientState::Has() {
    const std::int32_t own = GuildClientState::OwnGuildId();
    return S().has && own != 0 && own == S().guildId;
}

bool IslandTreasuryClientState::OwnsIsland() {
    return Has() && S().last.Owns;
}

void IslandTreasuryClientState::SendStateRequest() {
    QueuedSend(S().stateGuard, PacketType::IslandTreasuryStateRequest, IslandTreasuryStateRequest{});
}

void IslandTreasuryClientState::SendBastionUpgrade(std::uint8_t bastionIndex) {
    SendToServer(PacketType::BastionUpgradeRequest, BastionUpgradeRequest{bastionIndex});
}

void IslandTreasuryClientState::SendIslandAbandon(std::int32_t mapId) {
    SendToServer(PacketType::IslandAbandonRequest, IslandAbandonRequest{mapId});
}

void IslandTreasuryClientState::SendIslandBonusSelect(std::uint8_t kind) {
    SendToServer(PacketType::IslandOwnerBonusSelectRequest,
                 IslandOwnerBonusSelectRequest{static_cast<IslandOwnerBonusKind>(kind)});
}

void IslandTreasuryClientState::SendDeposit(std::int32_t targetEntityId, std::int64_t amount) {
    SendToServer(PacketType::TreasuryDepositRequest, TreasuryDepositRequest{targetEntityId, amount});
}

void IslandTreasuryClientState::HandleState(const IslandTreasuryState& state) {
    // Completing the guard first lets the queued request really go out instead of being queued
    // again.
    if (S().stateGuard.CompleteAndTakeQueued()) SendStateRequest();
    S().last = state;
    S().has = true;
    // Recorded before the event, so that Has and OwnsIsland already answer for the new state in a
    // listener.
    S().guildId = GuildClientState::OwnGuildId();
    OnState.Raise(state);
}

void IslandTreasuryClientState::HandleResult(const IslandTreasuryResult& result) {
    OnResult.Raise(result);
}

void IslandTreasuryClientState::Reset() {
    S().last = IslandTreasuryState{};
    S().has = false;
    S().guildId = 0;
    S().stateGuard.Reset();
}

}  // namespace QELT::State
