#pragma once
// The treasury deposit at the own guild's bastions: a click on one sails the
// own ship within 12 units, fetches the island's treasury state and offers an
// amount up to the smaller of the player's silver and the treasury's free room.
// On map 16 a click on any bastion opens the faction-island window instead;
// other bastion clicks are inert. One per scene; main thread only; waits run
// on scaled game time.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "input/PickResult.h"
#include "protocol/FactionPackets.h"

namespace QELT::World {
class NetworkShipController;
class ShipController;
}  // namespace QELT::World

namespace QELT::Interaction {

class BastionDepositManager : public engine::Component {
public:
    enum class State : std::int32_t { Idle = 0, Approaching = 1 };

    static constexpr float BastionEnterThreshold = 12.0f;
    static constexpr float BastionLeaveThreshold = 13.0f;
    static constexpr float ApproachFactor = 0.8f;
    static constexpr float TreasuryWaitTimeout = 3.0f;

    std::string_view TypeName() const override { return "BastionDepositManager"; }

    static BastionDepositManager* Instance() { return _instance.Get(); }

    // A bastion pick that neither deposits nor opens the faction-island window.
    static bool IsInertBastion(const Input::PickResult& pick);
    static bool IsFactionIslandTower(const Input::PickResult& pick);
    // The ship is a bastion of the own guild.
    static bool IsDepositTarget(const World::ShipController* ship);

    // The free room of a treasury, never negative, without overflow.
    static std::int64_t Room(std::int64_t balance, std::int64_t cap);
    // The level points an amount earns, rounded half away from zero and held
    // within 64 bits (a non-finite rate gives the nearest end, or 0 for NaN).
    static std::int64_t LevelPoints(double levelPointsPerSilver, std::int64_t amount);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Closes the deposit dialog when this manager owns it.
    void HideDialog();

    State GetState() const { return _state; }
    bool AwaitingTreasury() const { return _awaitingTreasury; }
    bool DialogOpen() const { return _dialogOpen; }

private:
    void OnTreasuryState(const Network::Packets::IslandTreasuryState& state);
    static void OnTreasuryResult(const Network::Packets::IslandTreasuryResult& result);
    void RequestDeposit();
    void ShowDepositDialog(const Network::Packets::IslandTreasuryState& state, std::int32_t bastionId);
    World::NetworkShipController* OwnShip();
    static void ShowLine(std::string_view key);

    static inline engine::Ref<BastionDepositManager> _instance;

    State _state = State::Idle;
    float _bastionPos[2] = {0.0f, 0.0f};
    std::int32_t _targetNpcId = 0;
    engine::Ref<World::NetworkShipController> _playerShip;
    bool _awaitingTreasury = false;
    std::int32_t _awaitNpcId = 0;
    float _awaitDeadline = 0.0f;
    bool _dialogOpen = false;
    engine::EventSubscription _stateSub, _resultSub;
};

}  // namespace QELT::Interaction
