/*
 * Holds the latest island state from the server, paces the requests for it and sends tower
 * upgrades. A state replaces the old one whole and moves the version, which readers compare to
 * notice it. Upgrade answers take another path: they arrive as treasury results and are passed on
 * through an event of their own.
 */
#include "state/FactionIslandClientState.h"

#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "state/IslandTreasuryClientState.h"
#include "state/StoreConventions.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using Network::Packets::FactionIslandState;
using Network::Packets::IslandTreasuryAction;
using Network::Packets::IslandTreasuryResult;

// The subscription captures this, so the object must stay at one address; S() ensures that by
// keeping a single static instance, built on first use.
struct IslandState {
    IslandState() {
        // Subscribed once for the life of the process; survives every reset.
        IslandTreasuryClientState::OnResult.Subscribe([this](const IslandTreasuryResult& result) {
            if (result.Action == IslandTreasuryAction::FactionUpgrade) upgradeResult.Raise(result);
        });
    }
    engine::Event<IslandTreasuryResult> upgradeResult;
    FactionIslandState state;
    bool hasState = false;
    DataVersion version;
    // Far enough in the past that the first unforced request passes even at time 0.
    float lastRequestAt = -999.0f;
};

IslandState& S() {
    static IslandState state;
    return state;
}

}  // namespace

engine::Event<IslandTreasuryResult>& FactionIslandClientState::OnUpgradeResult() {
    return S().upgradeResult;
}
const FactionIslandState& FactionIslandClientState::State() {
    return S().state;
}
bool FactionIslandClientState::HasState() {
    return S().hasState;
}
std::uint32_t FactionIslandClientState::DataVersion() {
    return S().version.Value();
}

void FactionIslandClientState::Request(bool forced) {
    const float now = engine::Time::RealtimeSinceStartup();
    if (!forced && now - S().lastRequestAt < MinRequestIntervalSec) return;
    // Forced requests move the time too: after one at 10.0 s, an unforced one at 10.5 s is dropped
    // and one at 11.0 s goes out.
    S().lastRequestAt = now;
    SendToServer(Network::PacketType::FactionIslandStateRequest, Network::Packets::FactionIslandStateRequest{});
}

void FactionIslandClientState::SendUpgrade(std::int32_t towerIndex) {
    // The index travels as one byte: one outside it would name another tower.
    if (towerIndex < 0 || towerIndex > 255) {
        engine::Log::Warning("[FactionIslandClientState] Tower index " + std::to_string(towerIndex) +
                             " out of range; upgrade not sent");
        return;
    }
    SendToServer(Network::PacketType::FactionIslandUpgradeRequest,
                 Network::Packets::FactionIslandUpgradeRequest{static_cast<std::uint8_t>(towerIndex)});
}

void FactionIslandClientState::OnState(const FactionIslandState& state) {
    S().state = state;
    S().hasState = true;
    S().version.Bump();
}

void FactionIslandClientState::Reset() {
    // Cleared field by field: assigning a fresh IslandState would run the subscribing constructor
    // again and replace the event and the version count, which must outlive the reset.
    S().state = FactionIslandState{};
    S().hasState = false;
    S().version.Bump();
}

}  // namespace QELT::State
