/*
 * Turns game state into sounds in two ways: subscriptions made on enable answer events as they
 * arrive, and Update compares polled state with the value kept from the previous frame, so that a
 * sound plays on a change and not on every frame. Both hand the sound to Sfx, and handles of
 * running loops are kept so the matching end can stop them. The tokens are stored by position, so
 * enabling and disabling must use the same index for the same event.
 */
#include "input/audio/GameAudioEvents.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "input/audio/Sfx.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "state/BankClientState.h"
#include "protocol/EventPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/BuyNowClientState.h"
#include "state/CosmeticShopClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/LootClientState.h"
#include "state/NearestPortTeleportClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Audio {

namespace {

using Network::NetworkClient;
namespace Packets = Network::Packets;

double Now() {
    return engine::Time::UnscaledTimeAsDouble();
}

World::NetworkEntityManager* EntityManagerOf(NetworkClient* client) {
    return client ? client->EntityManager() : nullptr;
}

}  // namespace

bool GameAudioEvents::IsDragonDesign(int designId) {
    return std::find(DragonDesigns.begin(), DragonDesigns.end(), designId) != DragonDesigns.end();
}

void GameAudioEvents::OnEnable() {
    _tokens[0] = State::InvisibilityClientState::Changed.Subscribe([this] {
        const bool active = State::InvisibilityClientState::Active();
        // A notification can arrive without the active flag having turned; comparing with the last
        // value keeps the sound to real transitions.
        if (active == _invisible) return;
        _invisible = active;
        Sfx::Play(active ? SfxId::CloakIn : SfxId::CloakOut);
    });
    _tokens[1] = State::WreckLootClientState::OnStarted.Subscribe([this](std::int32_t, float) {
        // If a start followed another with no end between them, the old handle would be
        // overwritten and that loop could no longer be stopped.
        StopSalvage();
        _salvageLoop = Sfx::StartLoop(SfxId::SalvageLoop, nullptr);
    });
    _tokens[2] = State::WreckLootClientState::OnCancelled.Subscribe(
        [this](std::int32_t, Packets::WreckLootRejectReason) { StopSalvage(); });
    _tokens[3] = State::WreckLootClientState::OnRejected.Subscribe(
        [this](std::int32_t, Packets::WreckLootRejectReason) { StopSalvage(); });
    _tokens[4] = State::WreckLootClientState::OnCompleted.Subscribe([this](std::int32_t) {
        StopSalvage();
        Sfx::Play(SfxId::LootDone);
    });
    _tokens[5] = State::TreasureClientState::OnUpdate.Subscribe([](const Packets::TreasureOpenUpdate& update) {
        NetworkClient* client = NetworkClient::Instance();
        // Openings by other players and states other than Opened are silent.
        if (client && update.OpenerId == client->LocalPlayerId() && update.State == Packets::TreasureOpenState::Opened)
            Sfx::Play(SfxId::ChestOpen);
    });
    _tokens[6] = Network::BuyNowClientState::BuyResult.Subscribe(
        [](const Packets::BuyNowResponse& r) { Sfx::Play(r.Success ? SfxId::PurchaseOk : SfxId::PurchaseFail); });
    _tokens[7] = Network::CosmeticShopClientState::BuyResult.Subscribe([](const Packets::CosmeticBuyResponse& r) {
        // Result 0 counts as success here, any other code as a failed purchase.
        Sfx::Play(r.Result == 0 ? SfxId::PurchaseOk : SfxId::PurchaseFail);
    });
    _tokens[8] = Network::BankClientState::DepositResult.Subscribe(
        [](const Packets::ActionResult& r) { Sfx::Play(r.Ok ? SfxId::Coins : SfxId::PurchaseFail); });
    _tokens[9] = State::IslandTreasuryClientState::OnResult.Subscribe([](Packets::IslandTreasuryResult r) {
        // Only a deposit with this message key sounds; other results of the same action stay
        // silent.
        if (r.Action == Packets::IslandTreasuryAction::Deposit && r.LocKey == "chat.sys.treasury_deposited")
            Sfx::Play(SfxId::TreasuryDeposit);
    });
    // The first roar waits at least RoarMinSec after enabling.
    _nextRoar = Now() + RoarMinSec;
}

void GameAudioEvents::OnDisable() {
    State::InvisibilityClientState::Changed.Unsubscribe(_tokens[0]);
    State::WreckLootClientState::OnStarted.Unsubscribe(_tokens[1]);
    State::WreckLootClientState::OnCancelled.Unsubscribe(_tokens[2]);
    State::WreckLootClientState::OnRejected.Unsubscribe(_tokens[3]);
    State::WreckLootClientState::OnCompleted.Unsubscribe(_tokens[4]);
    State::TreasureClientState::OnUpdate.Unsubscribe(_tokens[5]);
    Network::BuyNowClientState::BuyResult.Unsubscribe(_tokens[6]);
    Network::CosmeticShopClientState::BuyResult.Unsubscribe(_tokens[7]);
    Network::BankClientState::DepositResult.Unsubscribe(_tokens[8]);
    State::IslandTreasuryClientState::OnResult.Unsubscribe(_tokens[9]);
    _tokens = {};
    ForgetClient();
}

// The unsubscription needs a live client; the fields are reset either way, so the next client
// starts from nothing.
void GameAudioEvents::ForgetClient() {
    if (NetworkClient* old = _client.Get()) old->OnTransportDisconnected.Unsubscribe(_disconnectToken);
    _client.Reset();
    _hasClient = false;
    _disconnectToken = 0;
}

void GameAudioEvents::StopSalvage() {
    Sfx::StopLoop(_salvageLoop);
    _salvageLoop = 0;
}

void GameAudioEvents::Update() {
    InterfaceClick();
    ConnectionAndOwnShip();
    PortTeleport();
    IslandBattleStart();
    EventAnnouncement();
    DragonRoar();
}

// The mouse is asked first, so a press reported by both devices gives one click.
void GameAudioEvents::InterfaceClick() {
    engine::Vector2 at;
    const engine::Mouse* mouse = engine::Mouse::Current();
    const engine::Touchscreen* touch = engine::Touchscreen::Current();
    const engine::Touch* primary = touch ? touch->PrimaryTouch() : nullptr;
    if (mouse && mouse->LeftButton().WasPressedThisFrame()) {
        at = mouse->Position();
    } else if (primary && primary->BeganThisFrame()) {
        at = primary->Position();
    } else {
        return;
    }
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!events) return;
    _hits.clear();
    events->RaycastAll(at, _hits);
    // Only the first hit counts, so a panel reported ahead of a button keeps it silent. The
    // parents are searched because the hit may be a label or icon inside the control.
    if (_hits.empty() || !_hits.front().object) return;
    auto* control = _hits.front().object->GetComponentInParent<engine::ui::Selectable>(true);
    if (control && control->IsInteractable() && control->IsActiveAndEnabled()) Sfx::Play(SfxId::Click);
}

void GameAudioEvents::ConnectionAndOwnShip() {
    NetworkClient* client = NetworkClient::Instance();
    // A client that was destroyed reads as gone; its event went with it.
    if (_hasClient && !_client.Get()) {
        _client.Reset();
        _hasClient = false;
    }
    // A replaced client has its handler removed before the new one gets its own, so the old
    // connection can no longer sound.
    if (client != _client.Get()) {
        ForgetClient();
        if (client) {
            _client = client;
            _hasClient = true;
            _disconnectToken = client->OnTransportDisconnected.Subscribe([] { Sfx::Play(SfxId::Disconnect); });
        }
    }
    World::NetworkEntityManager* entities = EntityManagerOf(client);
    if (entities && entities->LocalPlayer()) {
        // Plays when the own ship appears after being absent, so again when a lost ship returns.
        // The flag is set under local authority too, so a ship already present does not ring
        // later.
        if (!_hadOwnShip && !NetworkClient::LocalAuthority()) Sfx::Play(SfxId::LoginBell);
        _hadOwnShip = true;
    } else {
        _hadOwnShip = false;
    }
}

void GameAudioEvents::PortTeleport() {
    const bool channeling = State::NearestPortTeleportClientState::Channeling();
    const bool departing = State::NearestPortTeleportClientState::Departing();
    if (channeling && !_channeling) {
        _teleportLoop = Sfx::StartLoop(SfxId::TpChannelLoop, nullptr);
    } else if (!channeling && _channeling) {
        Sfx::StopLoop(_teleportLoop);
        _teleportLoop = 0;
    }
    if (departing && !_departing) Sfx::Play(SfxId::TpFinish);
    // Both flags are stored only after the comparisons; saving them earlier would hide the change.
    _channeling = channeling;
    _departing = departing;
}

void GameAudioEvents::IslandBattleStart() {
    using Match = Network::IslandBattleMatchClientState;
    const bool started = Match::InMatch() && Match::CombatStarted();
    if (started && !_combatStarted) Sfx::Play(SfxId::IbStart);
    _combatStarted = started;
    const std::int64_t startsAt = Match::CombatStartsAtMs();
    // Outside freeze time the last count is forgotten, so the next battle can count the same
    // seconds again.
    if (!Match::InFreezetime() || startsAt <= 0) {
        _lastCountdown = -1;
        return;
    }
    const double left = static_cast<double>(startsAt - Network::NetworkTime::ServerNowMs()) / 1000.0;
    // Rounded up: 2400 ms left gives 3, which sounds once if it is within IbCountdownSec, and the
    // next sound comes when 2000 ms or less are left. At 0 or below nothing plays.
    const double s = std::ceil(left);
    if (s >= 1.0 && s <= IbCountdownSec && static_cast<int>(s) != _lastCountdown) {
        _lastCountdown = static_cast<int>(s);
        Sfx::Play(SfxId::IbCountdown);
    }
}

// An unsettled event returns before its id is stored. The stored id is the last one that sounded,
// so a panel that leaves and re-enters the same event stays silent.
void GameAudioEvents::Announce(std::int64_t eventId, bool settled) {
    if (!settled || eventId == _lastAnnounced) return;
    _lastAnnounced = eventId;
    Sfx::Play(SfxId::EventAnnounce);
}

void GameAudioEvents::EventAnnouncement() {
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    const std::int32_t mapId = loader ? loader->GetCurrentMapId() : -1;
    const double now = Now();
    // Stamped before settled is computed, so a map change and an event seen in the same frame
    // count as unsettled.
    if (mapId != _lastMapId) {
        _lastMapId = mapId;
        _mapChangedAt = now;
    }
    const bool settled = now - _mapChangedAt > StartMapSettleSec;
    const std::uint8_t bounty = Network::BountyRaidClientState::PanelMode();
    const std::uint8_t grand = Network::GrandBattleClientState::Panel().Mode;
    constexpr auto bountyInEvent = static_cast<std::uint8_t>(Packets::BountyRaidPanelMode::InEvent);
    constexpr auto grandInEvent = static_cast<std::uint8_t>(Packets::GrandBattlePanelMode::InEvent);
    if (bounty == bountyInEvent && _lastBountyMode != bountyInEvent)
        Announce(Network::BountyRaidClientState::Panel().EventId, settled);
    if (grand == grandInEvent && _lastGrandMode != grandInEvent)
        Announce(Network::GrandBattleClientState::Panel().EventId, settled);
    // Stored even when nothing was announced, so an event already running on arrival is not
    // announced late once the map has settled.
    _lastBountyMode = bounty;
    _lastGrandMode = grand;
}

void GameAudioEvents::DragonRoar() {
    const double now = Now();
    if (now < _nextRoar) return;
    // Set before the search, so a try that finds no dragon also waits a full interval instead of
    // scanning every frame.
    _nextRoar = now + engine::GlobalRandom::Range(RoarMinSec, RoarMaxSec);
    World::NetworkEntityManager* entities = EntityManagerOf(NetworkClient::Instance());
    if (!entities) return;
    for (const auto& [id, ref] : entities->Entities()) {
        World::NetworkShipController* ship = ref.Get();
        if (!ship || ship->IsDead() || !IsDragonDesign(ship->CurrentDesignId())) continue;
        const engine::Vector3 at = ship->GetObject().Position();
        if (!Sfx::IsAudible(at)) continue;
        Sfx::PlayAt(ship->CurrentDesignId() == FrostDragonDesign ? SfxId::DragonRoarFrost : SfxId::DragonRoar, at,
                    false);
        // One roar per interval, from the first living dragon in audible range in iteration order,
        // not the nearest.
        return;
    }
}

}  // namespace QELT::Audio
