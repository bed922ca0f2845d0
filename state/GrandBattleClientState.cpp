/*
 * Stores the panel, score and result of a grand battle and fetches the result when a panel calls
 * for it. The shared record type decides what is kept and when a request may go out; this code
 * adds the clocks, the packet and the HUD.
 */
#include "state/GrandBattleClientState.h"

#include "engine/Time.h"
#include "hud/EventHudControllers.h"
#include "net/NetworkTime.h"
#include "session/ClientSessionCoordinator.h"
#include "state/BattleEventRecords.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

using Records =
    BattleEventRecords<Packets::GrandBattlePanelState, Packets::GrandBattleMyScore, Packets::GrandBattleResultResponse>;

Records& S() {
    static Records state;
    return state;
}

}  // namespace

const Packets::GrandBattlePanelState& GrandBattleClientState::Panel() {
    return S().Panel;
}
const Packets::GrandBattleMyScore& GrandBattleClientState::MyScore() {
    return S().MyScore;
}
const Packets::GrandBattleResultResponse& GrandBattleClientState::Result() {
    return S().Result;
}
std::int32_t GrandBattleClientState::DataVersion() {
    return S().DataVersion;
}
bool GrandBattleClientState::HasFreshResult() {
    return S().HasFreshResult(NetworkTime::ServerNowMs());
}

void GrandBattleClientState::OnPanelState(const Packets::GrandBattlePanelState& state) {
    // Must come first: the HUD check reads the stored Mode and the request reads the stored
    // EventId.
    const bool wantsResult = S().StorePanel(state);
    EnsureHudIfActive();
    if (wantsResult) RequestResult();
}

void GrandBattleClientState::OnMyScore(const Packets::GrandBattleMyScore& score) {
    S().StoreScore(score);
}

void GrandBattleClientState::SetResult(const Packets::GrandBattleResultResponse& response) {
    S().StoreResult(response);
}

void GrandBattleClientState::EnsureHudIfActive() {
    // A panel that arrives before the player is in the world makes no HUD, so this has to be
    // called again after entering.
    if (S().Panel.Mode != 0 && ClientSessionCoordinator::IsInWorld()) Hud::GrandBattleHudController::EnsureExists();
}

void GrandBattleClientState::RequestResult() {
    // Refused attempts end here with nothing sent.
    if (!S().BeginResultRequest(engine::Time::RealtimeAsDouble(), ResultTimeoutSec)) return;
    State::SendToServer(PacketType::GrandBattleResultRequest, Packets::GrandBattleResultRequest{S().Panel.EventId});
}

void GrandBattleClientState::Reset() {
    S().Reset();
}

}  // namespace QELT::Network
