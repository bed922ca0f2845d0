/*
 * Runs a haven gate trip from the click to the arrival. Update turns a click into an immediate
 * pre-authorisation, or into an approach that asks once the ship has stopped. A granted answer
 * opens the price dialog, and confirming it hands the map-change send to the sequence as a
 * callback. The sequence runs Depart, then Arrival or Revert, and both of those end in Finish,
 * which gives back the ship's visual and the movement lock. The pending flags and _dialogOpen keep
 * the steps of one trip from overlapping.
 */
#include "maps/GateInteractionManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/GameTimeLifetime.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "input/audio/Sfx.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerCache.h"
#include "state/LocalPlayerTeleport.h"
#include "state/RuneCatalog.h"
#include "state/RuneClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipPortChannel.h"
#include "world/ShipTeleportVisual.h"

namespace QELT::Maps {

namespace Packets = Network::Packets;

namespace {

// Distance in the x/z plane, height ignored; the second element of xz is a world z.
float Planar(const engine::Vector3& p, const float xz[2]) {
    const float dx = p.x - xz[0], dz = p.z - xz[1];
    return std::sqrt(dx * dx + dz * dz);
}

void SystemLine(const std::string& text) {
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) chat->ShowSystemMessage(text);
}

}  // namespace

// --- the animation --------------------------------------------------------------------------

std::optional<GateTeleportSettings> GateTeleportAnim::SettingsHere() {
    const MapTileLoader* maps = MapTileLoader::Instance();
    GatePortalView* portal = nullptr;
    if (maps && maps->TryGetProp(portal) && portal) return portal->Teleport();
    return std::nullopt;
}

// A portal whose own settings are unset counts like no portal, so the lookup falls through to the
// ship's channel.
std::optional<GateTeleportSettings> GateTeleportAnim::SettingsFor(const World::NetworkShipController& ship) {
    if (std::optional<GateTeleportSettings> here = SettingsHere()) return here;
    const World::ShipPortChannel* channel = ship.GetComponent<World::ShipPortChannel>();
    if (channel && channel->TeleportSettings()) return *channel->TeleportSettings();
    return std::nullopt;
}

engine::Object* GateTeleportAnim::SpawnBlink(const std::optional<GateTeleportSettings>& settings,
                                             engine::Vector3 position) {
    if (!settings || !settings->blinkFx) return nullptr;
    engine::Object* blink = engine::Instantiate(*settings->blinkFx);
    if (!blink) return nullptr;
    blink->SetPosition(position);
    // The blink carries its own expiry, so a caller may drop the returned pointer, as Arrival
    // does.
    blink->AddComponent<engine::GameTimeLifetime>()->goneAt = engine::Time::ScaledTime() + BlinkLifetimeSeconds;
    return blink;
}

// Traced: t = 0.15 is halfway up, 1.075; t = 0.65 is halfway along the smoothstep, 1.15 * 0.5 =
// 0.575.
float GateTeleportAnim::DepartScale(float t) {
    t = engine::Mathf::Clamp01(t);
    if (t < BlinkAt) return engine::Mathf::LerpUnclamped(1.0f, Overshoot, t / BlinkAt);
    // Smooth is 0 at BlinkAt, so both branches meet at the overshoot and the scale does not jump.
    return Overshoot * (1.0f - Smooth(BlinkAt, 1.0f, t));
}

// The departure curve run backwards: t = 0.35 gives 0.575 and t = 0.85 gives 1.075, the values
// DepartScale has at 0.65 and 0.15.
float GateTeleportAnim::ArriveScale(float t) {
    t = engine::Mathf::Clamp01(t);
    constexpr float Peak = 1.0f - BlinkAt;
    if (t < Peak) return Overshoot * Smooth(0.0f, Peak, t);
    return engine::Mathf::Lerp(Overshoot, 1.0f, (t - Peak) / (1.0f - Peak));
}

float GateTeleportAnim::Smooth(float a, float b, float t) {
    // Equal edges would divide by zero below.
    if (a == b) return 0.0f;
    const float u = engine::Mathf::Clamp01((t - a) / (b - a));
    return u * u * (3.0f - 2.0f * u);
}

// --- the sequence ---------------------------------------------------------------------------

GateTeleportSequence::~GateTeleportSequence() = default;

// True means the trip was taken on, also on the path without settings. There the phase stays Idle,
// so a later Arrive or Abort returns without effect.
bool GateTeleportSequence::Begin(World::NetworkShipController* ship, const std::optional<GateTeleportSettings>& settings,
                                 std::function<void()> send, std::function<void()> timedOut) {
    if (_phase != Phase::Idle || !ship) return false;
    _settings = settings;
    if (!_settings) {
        engine::Log::Warning("[GateTeleportSequence] Brama bez GateTeleportSettings — skok bez animacji");
        if (send) send();
        return true;
    }
    // A sailing ship is halted by making its present position the destination, before the lock is
    // taken.
    if (ship->IsMoving()) ship->SetDestination(ship->GetObject().Position());
    State::LocalMovementLock::Acquire(this);
    // The visual has to exist before the routine starts, because SetScale and SpawnAtHome reach
    // the ship through it.
    _visual = std::make_unique<World::ShipTeleportVisual>(*ship, true, World::ShipTeleportVisual::ExtrasMode::Hide);
    _routine = StartRoutine(Depart(std::move(send), std::move(timedOut)));
    Audio::Sfx::Play(Audio::SfxId::GateTeleport);
    return true;
}

void GateTeleportSequence::SetScale(float s) {
    // Recorded even without a visual, because Revert starts from this value.
    _lastScale = s;
    if (_visual) _visual->SetScale(s);
}

engine::Object* GateTeleportSequence::SpawnAtHome() {
    if (!_visual) return nullptr;
    return GateTeleportAnim::SpawnBlink(_settings, _visual->HomeWorld());
}

// The callbacks are taken by value so that they live in the coroutine's frame across its waits,
// after Begin has returned.
engine::Routine GateTeleportSequence::Depart(std::function<void()> send, std::function<void()> timedOut) {
    _phase = Phase::Departing;
    // The floor keeps the division by duration valid: departSeconds of 0 plays for 0.05 s.
    const float duration = std::max(_settings->departSeconds, ShortestSeconds);
    bool blinked = false;
    float t = 0.0f;
    SetScale(GateTeleportAnim::DepartScale(0.0f));
    co_await engine::NextFrame{};
    while (true) {
        t += engine::Time::DeltaTime() / duration;
        // Tested before the blink, so one long frame that carries t from below 0.3 past 1 ends the
        // departure without a flash.
        if (t >= 1.0f) break;
        if (!blinked && t >= GateTeleportAnim::BlinkAt) {
            blinked = true;
            // The reference is kept so that a stop, a time-out or Finish can remove the flash
            // before its lifetime is over.
            _departFx = engine::Ref<engine::Object>(SpawnAtHome());
        }
        SetScale(GateTeleportAnim::DepartScale(t));
        co_await engine::NextFrame{};
    }
    // The loop leaves before it draws t = 1, so the end scale is set here.
    SetScale(0.0f);
    // Set before the send, so that an answer finds IsAwaitingServer true from the moment the
    // request goes out.
    _phase = Phase::AwaitingServer;
    if (send) send();
    // This wait ends by itself only through the time-out. An answer ends it from outside, when
    // Arrive or Abort stops the routine.
    const float deadline = engine::Time::UnscaledTime() + ResponseTimeoutSeconds;
    while (engine::Time::UnscaledTime() < deadline) co_await engine::NextFrame{};
    engine::Log::Warning(engine::Format("[GateTeleportSequence] Brak MapChangeResponse przez {0:F0} s — statek wraca na miejsce",
                                        ResponseTimeoutSeconds));
    if (engine::Object* fx = _departFx.Get()) engine::Destroy(fx);
    // Depart ends right after this. The handle now names the grow-back, so a later Abort or
    // OnDisable stops that one.
    _routine = StartRoutine(Revert(std::move(timedOut)));
}

// Blends from the last scale drawn to 1. From 0 the halfway scale is 0.5; from 1.15, when aborted
// at the peak, the ship shrinks through 1.075.
engine::Routine GateTeleportSequence::Revert(std::function<void()> then) {
    // Arriving makes Arrive ignore calls during the grow-back, while Abort may still restart it
    // from the scale reached.
    _phase = Phase::Arriving;
    const float from = _lastScale;
    float t = 0.0f;
    SetScale(from);
    co_await engine::NextFrame{};
    while (true) {
        t += engine::Time::DeltaTime() / RevertSeconds;
        if (t >= 1.0f) break;
        SetScale(from + (1.0f - from) * GateTeleportAnim::Smooth(0.0f, 1.0f, t));
        co_await engine::NextFrame{};
    }
    // Finish comes before the callback, so the callback already sees an idle sequence and a
    // released lock.
    Finish();
    if (then) then();
}

// Plays wherever the visual's home is now, so the ship has to be moved before Arrive is called.
engine::Routine GateTeleportSequence::Arrival() {
    _phase = Phase::Arriving;
    SpawnAtHome();
    const float duration = std::max(_settings ? _settings->arriveSeconds : 0.0f, ShortestSeconds);
    float t = 0.0f;
    SetScale(GateTeleportAnim::ArriveScale(0.0f));
    co_await engine::NextFrame{};
    while (true) {
        t += engine::Time::DeltaTime() / duration;
        if (t >= 1.0f) break;
        SetScale(GateTeleportAnim::ArriveScale(t));
        co_await engine::NextFrame{};
    }
    Finish();
}

// Stops the routine and removes the departure flash, but leaves phase, visual and lock as they
// are. The caller must follow with another routine or with Finish, otherwise the ship stays
// locked.
void GateTeleportSequence::StopRunning() {
    _routine.Stop();
    _routine.Reset();
    if (engine::Object* fx = _departFx.Get()) engine::Destroy(fx);
    _departFx = {};
}

void GateTeleportSequence::Arrive() {
    // A departure still under way is cut short here, and the ship goes straight to the arrival's
    // scale 0.
    if (_phase != Phase::Departing && _phase != Phase::AwaitingServer) return;
    StopRunning();
    _routine = StartRoutine(Arrival());
}

void GateTeleportSequence::Abort() {
    if (_phase == Phase::Idle) return;
    StopRunning();
    // No callback is passed: the time-out action belongs to the silent server, and a caller of
    // Abort reports its own failure.
    _routine = StartRoutine(Revert(nullptr));
}

// The common end of each animated trip. The model is restored before its visual is dropped, and
// the phase turns Idle last but for the scale, which goes back to 1 for the next trip.
void GateTeleportSequence::Finish() {
    _routine.Reset();
    if (engine::Object* fx = _departFx.Get()) engine::Destroy(fx);
    _departFx = {};
    if (_visual) _visual->Restore();
    _visual.reset();
    State::LocalMovementLock::Release(this);
    _phase = Phase::Idle;
    _lastScale = 1.0f;
}

void GateTeleportSequence::OnDisable() {
    // The visual is tested as well because Begin creates it before Depart sets the phase.
    // Disabling skips the grow-back and restores the ship at once.
    if (_phase == Phase::Idle && !_visual) return;
    StopRunning();
    Finish();
}

// --- the portal -----------------------------------------------------------------------------

void GatePortalView::SetLit(bool lit) {
    if (Interaction::HavenPadView* view = pad.Get()) view->SetLit(lit);
}

void GatePortalView::Awake() {
    if (!pad) pad = engine::Ref<Interaction::HavenPadView>(GetObject().GetComponentInChildren<Interaction::HavenPadView>(true));
    // The pad is as wide as the range in which a click asks the server without sailing first.
    if (Interaction::HavenPadView* view = pad.Get()) view->SetRadius(GateRange::Enter);
}

void GatePortalView::Start() {
    if (Interaction::HavenPadView* view = pad.Get()) {
        engine::Vector3 p = view->GetObject().Position();
        // Only the world height changes; x and z stay where the prop was placed.
        p.y = PadHeight;
        view->GetObject().SetPosition(p);
    }
}

// --- the gate manager -----------------------------------------------------------------------

GateInteractionManager* GateInteractionManager::Instance() {
    return _instance.Get();
}

void GateInteractionManager::Awake() {
    // A second manager destroys its own object and returns before it subscribes, so the first one
    // keeps the instance and the map events.
    if (GateInteractionManager* other = _instance.Get(); other && other != this) {
        engine::Destroy(GetObject());
        return;
    }
    _instance = engine::Ref<GateInteractionManager>(this);
    GateTeleportSequence* sequence = GetObject().GetComponent<GateTeleportSequence>();
    if (!sequence) sequence = GetObject().AddComponent<GateTeleportSequence>();
    _sequence = engine::Ref<GateTeleportSequence>(sequence);
    engine::Ref<GateInteractionManager> self(this);
    // The handler holds a Ref instead of the bare pointer and checks it, so an event after the
    // manager is gone does nothing.
    _mapToken = MapTileLoader::OnMapLoaded().Subscribe([self](std::int32_t mapId) {
        if (GateInteractionManager* m = self.Get()) m->OnMapLoaded(mapId);
    });
    // A map loaded before this point raised its event without this subscriber, so the current map
    // is applied by hand.
    if (const MapTileLoader* maps = MapTileLoader::Instance()) OnMapLoaded(maps->GetCurrentMapId());
}

void GateInteractionManager::OnDestroy() {
    if (_mapToken) MapTileLoader::OnMapLoaded().Unsubscribe(_mapToken);
    _mapToken = 0;
    // Cleared only by the registered manager; a destroyed duplicate must not unregister the first.
    if (_instance.Get() == this) _instance = {};
}

World::NetworkShipController* GateInteractionManager::FindOwnShip() {
    // The cached ship counts only while it is still the local player's; otherwise the scene is
    // searched again, and the result may be null.
    if (World::NetworkShipController* ship = _playerShip.Get(); ship && ship->isLocalPlayer) return ship;
    _playerShip = engine::Ref<World::NetworkShipController>(World::NetworkShipController::FindLocalInScene());
    return _playerShip.Get();
}

void GateInteractionManager::OnMapLoaded(std::int32_t mapId) {
    const bool haven = ClusterConfig::IsSafeHaven(mapId);
    SetEnabled(haven);
    if (haven) FindOwnShip();
    // Portal and lit flag are dropped together, since the flag describes the old map's pad.
    _portal = {};
    _padLit = false;
    GatePortalView* portal = nullptr;
    if (const MapTileLoader* maps = MapTileLoader::Instance(); haven && maps && maps->TryGetProp(portal))
        _portal = engine::Ref<GatePortalView>(portal);
}

// The request cooldown, the target and a running sequence are left alone: a reset does not shorten
// the 0.2 s between requests, and the animation ends by its own rules.
void GateInteractionManager::ResetTrip() {
    _state = State::Idle;
    _preAuthPending = false;
    _requestPending = false;
    HideDialog();
}

void GateInteractionManager::OnDisable() {
    ResetTrip();
}

void GateInteractionManager::HideDialog() {
    // Closing by owner, and only when the flag is set, leaves dialogs opened by others alone.
    if (_dialogOpen) UI::ConfirmDialog::Close(UI::DialogOwner(this));
    _dialogOpen = false;
}

void GateInteractionManager::UpdatePad() {
    GatePortalView* portal = _portal.Get();
    if (!portal) return;
    if (!_playerShip.Get()) {
        const Network::NetworkClient* client = Network::NetworkClient::Instance();
        const World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
        if (World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr)
            _playerShip = engine::Ref<World::NetworkShipController>(own);
    }
    const World::NetworkShipController* ship = _playerShip.Get();
    if (!ship) return;
    const engine::Vector3 at = portal->GetObject().Position();
    const float xz[2] = {at.x, at.z};
    const float d = Planar(ship->GetObject().Position(), xz);
    // Two thresholds stop flicker at the rim: the pad lights at 12 or nearer and goes dark beyond
    // 13. At 12.5 it keeps the state it had.
    const bool lit = _padLit ? d <= GateRange::Leave : d <= GateRange::Enter;
    if (lit == _padLit) return;
    _padLit = lit;
    portal->SetLit(lit);
}

void GateInteractionManager::Update() {
    UpdatePad();
    // While an answer is awaited the rest of the frame is skipped, so neither an approach nor a
    // click can start a second request. After the time-out the same frame carries on below.
    if (_preAuthPending) {
        // Never answered: given up, so that the gate takes clicks again.
        if (engine::Time::UnscaledTime() - _preAuthSentAt < PreAuthTimeoutSeconds) return;
        _preAuthPending = false;
        engine::Log::Warning("[GateInteractionManager] No GatePreAuthResponse within 5 s; the gate takes clicks again");
    }
    World::NetworkShipController* ship = _playerShip.Get();
    // Sailing beyond 13 units withdraws an unconfirmed offer. Once confirmed, the trip is no
    // longer tied to the distance.
    if (!_requestPending && _dialogOpen && ship && Planar(ship->GetObject().Position(), _gatePos) > GateRange::Leave) {
        ResetTrip();
        return;
    }
    if (_requestPending) return;

    if (_state == State::Approaching) {
        if (!ship) {
            _state = State::Idle;
        } else if (!ship->IsMoving()) {
            // Idle is set before asking, so one approach asks at most once.
            _state = State::Idle;
            // The ship may have stopped short of its goal, so the distance is measured again.
            if (Planar(ship->GetObject().Position(), _gatePos) <= GateRange::Enter)
                TryPreAuth(_approachTargetMapId);
            else
                SystemLine(UI::Loc::L("gate_too_far"));
        }
    }

    if (!Input::WorldActionInput::IsWorldClick()) return;
    const Input::PickResult pick = Input::EntityPickService::PickAtPointer();
    if (!pick.Is(Input::PickKind::Usable) || !pick.UsableRoot) return;
    if (pick.UsableRoot->GetComponentInParent<Interaction::HavenStation>()) return;
    const MapTileLoader* maps = MapTileLoader::Instance();
    const std::int32_t mapId = maps ? maps->GetCurrentMapId() : -1;
    if (!ClusterConfig::IsSafeHaven(mapId)) return;

    const engine::Vector3 at = pick.UsableRoot->Position();
    // Remembered from the click; the arrival check and the dialog's leave check both measure
    // against it.
    _gatePos[0] = at.x;
    _gatePos[1] = at.z;
    ship = FindOwnShip();
    const std::int32_t target = TargetOf(mapId);
    // With no ship to measure, the question goes out unchecked; TooFar is among the server's
    // possible answers.
    if (!ship) {
        TryPreAuth(target);
        return;
    }
    const engine::Vector3 from = ship->GetObject().Position();
    const float d = Planar(from, _gatePos);
    if (d <= GateRange::Enter && !ship->IsMoving()) {
        TryPreAuth(target);
        return;
    }
    _approachTargetMapId = target;
    _state = State::Approaching;
    // Within range but still moving: the ship is stopped on the spot and a later Update asks. This
    // branch also catches d = 0, so the division below cannot meet it.
    if (d <= GateRange::Enter) {
        ship->SetDestination(from);
        return;
    }
    // The goal lies on the line from gate to ship, 12 * 0.8 = 9.6 units out, which leaves 2.4
    // units of slack for the arrival check. A ship offset by (30, 40), d = 50, is sent to the
    // offset (5.76, 7.68).
    const float reach = GateRange::Enter * ApproachFactor;
    ship->SetDestination({at.x + (from.x - at.x) / d * reach, from.y, at.z + (from.z - at.z) / d * reach});
}

void GateInteractionManager::TryPreAuth(std::int32_t targetMapId) {
    // Checked locally first, so a locked map costs no request. A released map names the level it
    // needs; an unreleased one is reported as closed.
    if (!MapAccess::IsUnlocked(targetMapId, QELT::State::LocalPlayerCache::Level())) {
        if (MapAccess::IsReleased(targetMapId))
            SystemLine(UI::Loc::L("gate_level_required", MapTileLoader::GetDisplayName(targetMapId),
                                  MapAccess::RequiredLevel(targetMapId)));
        else
            SystemLine(UI::Loc::L("map_zone_closed"));
        return;
    }
    const float now = engine::Time::ScaledTime();
    // A repeat within the cooldown is dropped without a message.
    if (now < _nextPreAuthAllowedAt) return;
    _pendingTargetMapId = targetMapId;
    // Set whether or not a client exists; without one, Update's time-out clears it.
    _preAuthPending = true;
    _preAuthSentAt = engine::Time::UnscaledTime();
    _nextPreAuthAllowedAt = now + PreAuthCooldown;
    if (Network::NetworkClient* client = Network::NetworkClient::Instance())
        client->Send(Network::PacketType::GatePreAuthRequest, Packets::GatePreAuthRequest{targetMapId});
}

// The integer division drops the remainder: 1239 silver gives 123 before the discount. The result
// is only shown in the dialog; the map-change request carries no price.
std::int64_t GateInteractionManager::Price(std::int64_t silver, std::int32_t discountLevel) {
    return QELT::State::RuneCatalog::ApplyDiscount(silver / 10, discountLevel);
}

std::int64_t GateInteractionManager::CombatSeconds(std::int32_t combatLeftMs) {
    // Rounds up: 1500 ms gives 2499 / 1000 = 2. Zero or negative input gives 1. Widening before
    // adding 999 keeps values near the 32-bit limit from overflowing.
    return std::max<std::int64_t>(1, (static_cast<std::int64_t>(combatLeftMs) + 999) / 1000);
}

void GateInteractionManager::OnGatePreAuthResponse(const Packets::GatePreAuthResponse& response) {
    _preAuthPending = false;
    if (response.Granted) {
        ShowTransferDialog(response.ToMapId);
        return;
    }
    using Reason = Packets::GatePreAuthReasonCode;
    switch (response.ReasonCode) {
        case Reason::LevelTooLow:
            // The level comes from the response here, not from the local table that TryPreAuth
            // reads.
            SystemLine(UI::Loc::L("gate_level_required", MapTileLoader::GetDisplayName(response.ToMapId),
                                  response.RequiredLevel));
            break;
        case Reason::TooFar:
            SystemLine(UI::Loc::L("gate_too_far"));
            break;
        case Reason::ZoneClosed:
            SystemLine(UI::Loc::L("map_zone_closed"));
            break;
        case Reason::InCombat:
            SystemLine(UI::Loc::L("map_edge_in_combat", CombatSeconds(response.CombatLeftMs)));
            break;
        default:
            SystemLine(UI::Loc::L("gate_teleport_failed"));
            break;
    }
}

void GateInteractionManager::ShowTransferDialog(std::int32_t mapId) {
    // The map the server named replaces the one asked for, and SendMapChange will send it.
    _pendingTargetMapId = mapId;
    const std::int64_t price = Price(QELT::State::LocalPlayerCache::Silver(), QELT::State::RuneClientState::DiscountLevel());
    _dialogOpen = true;
    engine::Ref<GateInteractionManager> self(this);
    UI::ConfirmDialog::Show(
        UI::Loc::L("gate.transfer_prompt", MapTileLoader::GetDisplayName(mapId), price),
        [self] {
            if (GateInteractionManager* m = self.Get()) m->Confirm();
        },
        UI::Loc::L("gate.confirm"), UI::Loc::L("gate.cancel"), UI::DialogOwner(this));
}

// Reads the target when it runs, which in an animated trip is the end of the departure, not the
// moment of confirming.
void GateInteractionManager::SendMapChange() const {
    if (Network::NetworkClient* client = Network::NetworkClient::Instance())
        client->Send(Network::PacketType::MapChangeRequest, Packets::MapChangeRequest{_pendingTargetMapId, 0.0f, 0.0f});
}

void GateInteractionManager::Confirm() {
    _dialogOpen = false;
    // Set before Begin, because Begin runs the send itself when there are no settings.
    _requestPending = true;
    World::NetworkShipController* ship = FindOwnShip();
    // Nothing to animate, so the request goes out at once.
    if (!ship) {
        SendMapChange();
        return;
    }
    GateTeleportSequence* sequence = _sequence.Get();
    engine::Ref<GateInteractionManager> self(this);
    const auto send = [self] {
        if (GateInteractionManager* m = self.Get()) m->SendMapChange();
    };
    // The server did not answer: the ship is back where it was; a late answer
    // still moves it.
    const auto timedOut = [self] {
        // Lets Update take clicks again; the message below is shown even if the manager is gone.
        if (GateInteractionManager* m = self.Get()) m->_requestPending = false;
        UI::ResultDialog::Show(UI::Loc::L("common.no_response"));
    };
    const std::optional<GateTeleportSettings> settings =
        _portal.Get() ? _portal->Teleport() : std::optional<GateTeleportSettings>{};
    if (sequence && sequence->Begin(ship, settings, send, timedOut)) return;
    // Another teleport holds the sequence: nothing was sent.
    _requestPending = false;
    UI::ResultDialog::Show(UI::Loc::L("gate_teleport_failed"));
}

void GateInteractionManager::OnMapChangeResponse(const Packets::MapChangeResponse& response) {
    _requestPending = false;
    HideDialog();
    GateTeleportSequence* sequence = _sequence.Get();
    if (response.Success) {
        // The ship is moved first so that the arrival plays at the new place. EntryY is a map
        // coordinate and becomes the world z.
        QELT::State::LocalPlayerTeleport::To(response.NewMapId, {response.EntryX, 0.0f, response.EntryY});
        // After a time-out the sequence is no longer waiting, so a late success moves the ship
        // without an arrival.
        if (sequence && sequence->IsAwaitingServer()) sequence->Arrive();
        return;
    }
    // Does nothing when no animation runs; otherwise the ship grows back and the lock is released
    // at the end.
    if (sequence) sequence->Abort();
    UI::ResultDialog::Show(UI::Loc::L("gate_teleport_failed"));
    engine::Log::Warning(
        engine::Format("[GateInteractionManager] MapChangeResponse failed for mapId={0}", _pendingTargetMapId));
}

}  // namespace QELT::Maps
