/*
 * Turns a click on a bastion into a deposit in steps that hand over through a few fields. Update
 * takes the click, sets the course and notices the ship's stop; RequestDeposit then asks for the
 * treasury state and starts a timed wait. OnTreasuryState ends that wait and opens the amount
 * dialog, whose confirmation sends the deposit. The bastion position stored at the click serves
 * both the arrival check and the check that closes the dialog when the ship sails off.
 */
#include "input/interaction/BastionDepositManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "engine/SaturatingMath.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "hud/FactionIslandWindowController.h"
#include "input/BastionInteractable.h"
#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "maps/MapTileLoader.h"
#include "state/GuildClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "world/NetworkShipController.h"

namespace QELT::Interaction {

namespace {

constexpr std::int32_t FactionIslandMapId = 16;

// Height is ignored, so a difference in y between ship and bastion never counts towards the range.
float PlanarDistance(const engine::Vector3& p, const float xz[2]) {
    const float dx = p.x - xz[0], dz = p.z - xz[1];
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool BastionDepositManager::IsFactionIslandTower(const Input::PickResult& pick) {
    const Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
    return pick.Is(Input::PickKind::Bastion) && maps && maps->GetCurrentMapId() == FactionIslandMapId;
}

// The test for an empty tag comes first because a bastion without an owner would otherwise match a
// player whose own guild tag is empty too.
bool BastionDepositManager::IsDepositTarget(const World::ShipController* ship) {
    const auto* marker = ship ? ship->GetComponent<Input::BastionInteractable>() : nullptr;
    return marker && !marker->OwnerTag.empty() && marker->OwnerTag == QELT::State::GuildClientState::OwnGuildTag();
}

bool BastionDepositManager::IsInertBastion(const Input::PickResult& pick) {
    return pick.Is(Input::PickKind::Bastion) && !IsDepositTarget(pick.Ship) && !IsFactionIslandTower(pick);
}

// A balance above the cap, say 1200 of 1000, gives 0 rather than -200, which ShowDepositDialog
// then reports as full.
std::int64_t BastionDepositManager::Room(std::int64_t balance, std::int64_t cap) {
    return std::max<std::int64_t>(0, engine::SaturatingSub(cap, balance));
}

// At a rate of 0.5, an amount of 5 gives 2.5 and so 3 points. Here the result only feeds the text
// of the deposit prompt.
std::int64_t BastionDepositManager::LevelPoints(double levelPointsPerSilver, std::int64_t amount) {
    return engine::Rounding::HalfAwayFromZeroToInt64(levelPointsPerSilver * static_cast<double>(amount));
}

void BastionDepositManager::Awake() {
    // A second manager destroys its whole object and returns before it subscribes, so one treasury
    // state is not handled twice.
    if (BastionDepositManager* other = _instance.Get(); other && other != this) {
        engine::Destroy(GetObject());
        return;
    }
    _instance = engine::Ref<BastionDepositManager>(this);
    engine::Ref<BastionDepositManager> self(this);
    _stateSub = engine::EventSubscription(QELT::State::IslandTreasuryClientState::OnState,
                                          [self](Network::Packets::IslandTreasuryState state) {
                                              if (BastionDepositManager* m = self.Get()) m->OnTreasuryState(state);
                                          });
    _resultSub = engine::EventSubscription(QELT::State::IslandTreasuryClientState::OnResult, &OnTreasuryResult);
}

void BastionDepositManager::OnDestroy() {
    _stateSub.Reset();
    _resultSub.Reset();
    // A duplicate destroyed by Awake also gets here; the comparison keeps it from clearing the
    // reference to the manager that stays.
    if (_instance.Get() == this) _instance = {};
}

void BastionDepositManager::ShowLine(std::string_view key) {
    if (auto* chat = Hud::ChatController::Instance()) chat->ShowSystemMessage(UI::Loc::L(key));
}

// Results of other treasury actions, and deposit results without a text key, show nothing here.
void BastionDepositManager::OnTreasuryResult(const Network::Packets::IslandTreasuryResult& result) {
    if (result.Action != Network::Packets::IslandTreasuryAction::Deposit || result.LocKey.empty()) return;
    UI::ResultDialog::ShowLocalized(result.LocKey, result.LocArgs);
}

// The cached ship counts only while it is still the local player's; otherwise the scene is
// searched again. The result can be null, and Update's distance checks read the same cached
// reference.
World::NetworkShipController* BastionDepositManager::OwnShip() {
    if (World::NetworkShipController* ship = _playerShip.Get(); ship && ship->isLocalPlayer) return ship;
    _playerShip = engine::Ref<World::NetworkShipController>(World::NetworkShipController::FindLocalInScene());
    return _playerShip.Get();
}

// The click handling at the end returns early on most paths, so work that must run each frame
// belongs above it.
void BastionDepositManager::Update() {
    const float now = engine::Time::ScaledTime();
    if (_awaitingTreasury && now > _awaitDeadline) {
        _awaitingTreasury = false;
        ShowLine("treasury.deposit_timeout");
    }

    if (_state == State::Approaching) {
        World::NetworkShipController* ship = _playerShip.Get();
        if (!ship) {
            _state = State::Idle;
        } else if (!ship->IsMoving()) {
            // The approach ends wherever the ship stops. A stop at 20 units from the bastion drops
            // the click without a request; one at 12 or less goes on to RequestDeposit.
            _state = State::Idle;
            if (PlanarDistance(ship->GetObject().Position(), _bastionPos) <= BastionEnterThreshold) RequestDeposit();
        }
    }

    if (_dialogOpen) {
        // The leave limit of 13 lies above the enter limit of 12, so a ship drifting around 12.5
        // units does not lose its dialog.
        if (World::NetworkShipController* ship = _playerShip.Get();
            ship && PlanarDistance(ship->GetObject().Position(), _bastionPos) > BastionLeaveThreshold) {
            UI::ConfirmDialog::Close(UI::DialogOwner(this));
            _dialogOpen = false;
        }
    }

    if (!Input::WorldActionInput::IsWorldClick()) return;
    const Input::PickResult pick = Input::EntityPickService::PickAtPointer();
    if (!pick.Is(Input::PickKind::Bastion) || !pick.Ship) return;
    if (IsFactionIslandTower(pick)) {
        Hud::FactionIslandWindowController::Open();
        return;
    }
    if (!IsDepositTarget(pick.Ship)) return;
    // The picked ship may itself be the network controller or may only carry one as a component;
    // with neither there is no id to deposit to, and the click is dropped.
    auto* bastion = dynamic_cast<World::NetworkShipController*>(pick.Ship);
    if (!bastion) bastion = pick.Ship->GetComponent<World::NetworkShipController>();
    if (!bastion) return;

    _targetNpcId = bastion->networkPlayerId;
    const engine::Vector3 at = bastion->GetObject().Position();
    _bastionPos[0] = at.x;
    _bastionPos[1] = at.z;
    World::NetworkShipController* own = OwnShip();
    // With no own ship there is nothing to sail, so the request goes out at once without a range
    // check.
    if (!own) {
        RequestDeposit();
        return;
    }
    _state = State::Approaching;
    const engine::Vector3 from = own->GetObject().Position();
    const float d = PlanarDistance(from, _bastionPos);
    // In range already, the ship is ordered to its own position, and a later Update sees it at
    // rest and sends the request. Returning here also keeps d above 12 for the division below, so
    // a distance of zero cannot reach it.
    if (d <= BastionEnterThreshold) {
        own->SetDestination(from);
        return;
    }
    // The goal lies at 12 * 0.8 = 9.6 units on the ship's side of the bastion, leaving 2.4 units
    // for stopping short. With the bastion at (0, 0) and the ship at (30, 40), d is 50 and the
    // goal is (5.76, 7.68).
    const float reach = BastionEnterThreshold * ApproachFactor;
    const float dx = (from.x - at.x) / d, dz = (from.z - at.z) / d;
    own->SetDestination({at.x + dx * reach, from.y, at.z + dz * reach});
}

void BastionDepositManager::RequestDeposit() {
    if (QELT::State::LocalPlayerCache::Silver() <= 0) {
        ShowLine("treasury.deposit_no_silver");
        return;
    }
    _awaitingTreasury = true;
    // The id is copied because a later click overwrites _targetNpcId while this answer is still
    // under way. The wait is set up in full before the request is sent.
    _awaitNpcId = _targetNpcId;
    _awaitDeadline = engine::Time::ScaledTime() + TreasuryWaitTimeout;
    QELT::State::IslandTreasuryClientState::SendStateRequest();
}

void BastionDepositManager::OnTreasuryState(const Network::Packets::IslandTreasuryState& state) {
    if (!_awaitingTreasury) return;
    // Only the treasury of the island the player stands at, held by the own
    // guild, answers the click; any other state leaves the wait running.
    const Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
    if (!state.Owns || !maps || state.MapId != maps->GetCurrentMapId()) return;
    _awaitingTreasury = false;
    // An answer after the deadline opens no dialog, even if Update has not yet ended the wait.
    if (engine::Time::ScaledTime() > _awaitDeadline) return;
    ShowDepositDialog(state, _awaitNpcId);
}

void BastionDepositManager::ShowDepositDialog(const Network::Packets::IslandTreasuryState& state,
                                              std::int32_t bastionId) {
    const std::int64_t silver = QELT::State::LocalPlayerCache::Silver();
    if (silver <= 0) {
        ShowLine("treasury.deposit_no_silver");
        return;
    }
    // With 500 silver and a balance of 900 under a cap of 1000, the room is 100 and so is the
    // largest amount. Silver is read again above since it may have changed since the request.
    const std::int64_t largest = std::min(silver, Room(state.Balance, state.Cap));
    if (largest <= 0) {
        ShowLine("treasury.deposit_full");
        return;
    }
    _dialogOpen = true;
    const double rate = state.LevelPointsPerSilver;
    engine::Ref<BastionDepositManager> self(this);
    // The callbacks hold their own copies of the rate and the bastion id, as the state is only a
    // reference and the target may change while the dialog is open. The owner passed here must
    // match the one given to Close.
    UI::ConfirmDialog::ShowAmount(
        [rate](std::int64_t a) { return UI::Loc::L("treasury.deposit_prompt", a, LevelPoints(rate, a)); }, 1, largest,
        1, largest,
        [self, bastionId](std::int64_t a) {
            if (BastionDepositManager* m = self.Get()) m->_dialogOpen = false;
            QELT::State::IslandTreasuryClientState::SendDeposit(bastionId, a);
        },
        UI::Loc::L("treasury.deposit_confirm"), UI::Loc::L("treasury.deposit_cancel"), UI::DialogOwner(this));
}

void BastionDepositManager::HideDialog() {
    if (!_dialogOpen) return;
    UI::ConfirmDialog::Close(UI::DialogOwner(this));
    _dialogOpen = false;
}

}  // namespace QELT::Interaction
