/*
 * Feeds the panel, score and result messages into one BattleEventRecords instance and adds the HUD
 * and the result request around it. A results panel whose result is not stored leads to
 * RequestResult, and the reply comes back through SetResult.
 */
#include "state/BountyRaidClientState.h"

#include "engine/Time.h"
#include "hud/EventHudControllers.h"
#include "net/NetworkTime.h"
#include "session/ClientSessionCoordinator.h"
#include "state/BattleEventRecords.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

using Records =
    BattleEventRecords<Packets::BountyRaidPanelState, Packets::BountyRaidMyScore, Packets::BountyRaidResultResponse>;

Records& S() {
    static Records state;
    return state;
}

}  // namespace

const Packets::BountyRaidPanelState& BountyRaidClientState::Panel() {
    return S().Panel;
}
const Packets::BountyRaidMyScore& BountyRaidClientState::MyScore() {
    return S().MyScore;
}
const Packets::BountyRaidResultResponse& BountyRaidClientState::Result() {
    return S().Result;
}
std::int32_t BountyRaidClientState::DataVersion() {
    return S().DataVersion;
}
std::uint8_t BountyRaidClientState::PanelMode() {
    return S().Panel.Mode;
}
bool BountyRaidClientState::HasFreshResult() {
    return S().HasFreshResult(NetworkTime::ServerNowMs());
}

void BountyRaidClientState::OnPanelState(const Packets::BountyRaidPanelState& state) {
    // Storing comes first because EnsureHudIfActive and RequestResult read the stored panel, not
    // the argument.
    const bool wantsResult = S().StorePanel(state);
    EnsureHudIfActive();
    // Each repeated results panel asks again while the result is missing; the throttle turns that
    // into at most one request per 10 s.
    if (wantsResult) RequestResult();
}

void BountyRaidClientState::OnMyScore(const Packets::BountyRaidMyScore& score) {
    S().StoreScore(score);
}

void BountyRaidClientState::SetResult(const Packets::BountyRaidResultResponse& response) {
    S().StoreResult(response);
}

void BountyRaidClientState::EnsureHudIfActive() {
    // A panel that arrives before the player is in the world creates no HUD, so this has to be
    // called again after entering.
    if (S().Panel.Mode != 0 && ClientSessionCoordinator::IsInWorld()) Hud::BountyRaidHudController::EnsureExists();
}

void BountyRaidClientState::RequestResult() {
    // Marks the request pending from now, whether or not the send below goes out. The next attempt
    // passes after ResultTimeoutSec, or earlier if a result or Reset clears the mark.
    if (!S().BeginResultRequest(engine::Time::RealtimeAsDouble(), ResultTimeoutSec)) return;
    State::SendToServer(PacketType::BountyRaidResultRequest, Packets::BountyRaidResultRequest{S().Panel.EventId});
}

void BountyRaidClientState::Reset() {
    S().Reset();
}

}  // namespace QELT::Network
