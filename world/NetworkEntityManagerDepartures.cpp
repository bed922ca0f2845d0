// NetworkEntityManager: remote ships that leave or enter the view through a
// cloak, a gate or a port teleport. Each animation is a routine of the manager
// on game time, resumed once per frame, and ends by giving the ship to the pool
// or back to the live state. Cloak and port animations are registered per
// ship; a routine whose record was ended or replaced meanwhile stops. The gate
// routines remember the ship's generation instead and put the ship's look back
// when the pool took it meanwhile.
#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "input/audio/Sfx.h"
#include "input/ShipTargetingSystem.h"
#include "world/NetworkEntityManager.h"
#include "world/WorldLog.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
using Maps::GateTeleportAnim;
using Maps::GateTeleportSettings;

namespace {

// A ship that still belongs to the life an animation started with.
bool StillOwned(const NetworkShipController* ship, std::int32_t generation) {
    // The pooled flag alone is not enough: a ship pooled and spawned again between two frames is
    // not pooled, but its generation differs.
    return ship && !ship->IsPooled() && ship->SpawnGeneration() == generation;
}

}  // namespace

// --- records -----------------------------------------------------------------------------------

void NetworkEntityManager::CloakAnim::SetProgress(float p) {
    // At p = 0.25 a departure sets 0.25 and an arrival 0.75. The last step usually overshoots 1,
    // hence the clamp.
    if (!Dissolve) return;
    const float clamped = engine::Mathf::Clamp01(p);
    Dissolve->Set(Departing ? clamped : 1.0f - clamped);
}

// Records are keyed by raw address, so a hit counts only when the stored ref still resolves to
// that same ship.
NetworkEntityManager::PortDepart* NetworkEntityManager::FindPortDepart(const NetworkShipController* ship) {
    auto it = _portDeparts.find(ship);
    if (it == _portDeparts.end()) return nullptr;
    if (it->second.Ship.Get() != ship) {
        // The ship was destroyed while departing; the address may be a new object's.
        EndPortDepart(ship);
        return nullptr;
    }
    return &it->second;
}

// Being const, this reports a stale record as not departing but leaves it in place; FindPortDepart
// is what drops it.
bool NetworkEntityManager::IsPortDeparting(const NetworkShipController& ship) const {
    auto it = _portDeparts.find(&ship);
    return it != _portDeparts.end() && it->second.Ship.Get() == &ship;
}

bool NetworkEntityManager::IsCloaking(const NetworkShipController& ship) const {
    auto it = _cloaks.find(&ship);
    return it != _cloaks.end() && it->second.Ship.Get() == &ship;
}

// --- phantoms ----------------------------------------------------------------------------------

void NetworkEntityManager::TickPhantoms(float dt) {
    // Cleared before the early return, so PhantomShips() does not keep showing ships of the
    // previous frame once no cloak runs.
    _phantomTick.clear();
    if (_cloaks.empty()) return;
    // Listed first: a step may end an animation.
    for (const auto& [key, anim] : _cloaks) {
        const NetworkShipController* ship = anim.Ship.Get();
        // Arriving ships are left out because they are in the map and TickShips already steps
        // them; listing them would step them twice per frame.
        if (anim.Departing && ship && !ship->IsPooled()) _phantomTick.push_back(anim.Ship);
    }
    for (auto& ref : _phantomTick) {
        if (NetworkShipController* ship = ref.Get()) ship->Tick(dt);
    }
}

// --- cloak -------------------------------------------------------------------------------------

void NetworkEntityManager::StartRemoteCloakArrive(NetworkShipController& ship) {
    // The own ship and pooled ships never get an arrival animation.
    if (ship.isLocalPlayer || ship.IsPooled()) return;
    StartCloak(ship, false);
}

void NetworkEntityManager::StartCloak(NetworkShipController& ship, bool departing) {
    // Any running cloak ends first, which switches its colliders back on. Otherwise the loop below
    // would skip them as already disabled, and the replaced record would take the list of them
    // with it.
    EndCloak(&ship);
    CloakAnim anim;
    anim.Ship = &ship;
    anim.Departing = departing;
    anim.Dissolve = ShipDissolveVisual::TryCreate(&ship, cloakSettings, departing);
    if (!anim.Dissolve) {
        // Nothing is registered yet, so an arrival without a dissolve leaves no record, plays no
        // sound and starts no routine.
        if (!departing) return;  // shown at once
        anim.Extras.emplace(ship, true, ShipTeleportVisual::ExtrasMode::Hide);
    }
    if (departing) {
        // Out of reach of clicks and shots while it fades.
        for (engine::Collider* collider : ship.GetComponentsInChildren<engine::Collider>(false)) {
            // Only colliders that are on now are remembered, so EndCloak does not enable one that
            // was off before the cloak.
            if (!collider->Enabled()) continue;
            collider->SetEnabled(false);
            anim.DisabledColliders.emplace_back(collider);
        }
        if (NetworkShipController* own = _localPlayer.Get()) {
            if (auto* targeting = own->GetComponent<Input::ShipTargetingSystem>()) {
                targeting->ClearTargetIfMatches(ship.networkPlayerId);
            }
        }
    }
    anim.Serial = ++_animationSerial;
    const std::uint64_t serial = anim.Serial;
    auto [it, added] = _cloaks.insert_or_assign(&ship, std::move(anim));
    // Applied at once rather than on the next frame. An arrival starts at dissolve 1, so the ship
    // does not flash fully visible before its first step.
    it->second.SetProgress(0.0f);
    Audio::Sfx::PlayAt(departing ? Audio::SfxId::CloakIn : Audio::SfxId::CloakOut, ship.GetObject().Position(), false);
    // The lower bound also keeps the routine from dividing by zero: a setting of 0 seconds becomes
    // 0.05.
    const float duration = cloakSettings
                               ? std::max(departing ? cloakSettings->departSeconds : cloakSettings->arriveSeconds,
                                          ShortestAnimationSeconds)
                               : CloakFallbackSeconds;
    StartRoutine(CloakRoutine(engine::Ref<NetworkShipController>(&ship), serial, departing, duration));
}

// The raw key serves only to find the record and stays usable for that after the ship is
// destroyed. The serial tells this run from a later cloak of the same ship, whose record has the
// same key.
engine::Routine NetworkEntityManager::CloakRoutine(engine::Ref<NetworkShipController> ship, std::uint64_t serial,
                                                   bool departing, float duration) {
    const NetworkShipController* key = ship.Get();
    float p = 0.0f;
    while (true) {
        co_await engine::NextFrame{};
        auto it = _cloaks.find(key);
        if (it == _cloaks.end() || it->second.Serial != serial) co_return;  // ended or replaced
        NetworkShipController* target = ship.Get();
        if (!target) {
            EndCloak(key);  // the object is gone: only the record goes
            co_return;
        }
        // Progress is a fraction of the duration: at 0.6 s and 0.02 s per frame the cloak takes
        // about 30 frames.
        p += engine::Time::DeltaTime() / duration;
        it->second.SetProgress(p);
        if (p < 1.0f) continue;
        // This erases the record, so the iterator is invalid from here on. It comes before the
        // pooling so that the ship enters the pool with its look and colliders restored. An
        // arrival simply stays live.
        EndCloak(target);
        if (departing) ReturnToPool(target);
        co_return;
    }
}

// The record is moved out and erased before anything is restored, so the routine finds nothing on
// its next frame and stops. Calling this without a running cloak does nothing.
void NetworkEntityManager::EndCloak(const NetworkShipController* ship) {
    auto it = _cloaks.find(ship);
    if (it == _cloaks.end()) return;
    CloakAnim anim = std::move(it->second);
    _cloaks.erase(it);
    if (anim.Dissolve) anim.Dissolve->Restore();
    if (anim.Extras) anim.Extras->Restore();
    for (auto& ref : anim.DisabledColliders) {
        if (engine::Collider* collider = ref.Get()) collider->SetEnabled(true);
    }
}

// --- gate --------------------------------------------------------------------------------------

void NetworkEntityManager::StartGateArrive(NetworkShipController& ship) {
    std::optional<GateTeleportSettings> settings = GateTeleportAnim::SettingsFor(ship);
    if (!settings) return;  // shown at once
    StartRoutine(GateRoutine(engine::Ref<NetworkShipController>(&ship), std::move(*settings), false));
}

// The routine does not remove its own entry, so entries whose ship is gone or pooled are swept out
// here before the new one is added.
void NetworkEntityManager::StartGateDepart(NetworkShipController& ship, const GateTeleportSettings& settings) {
    std::erase_if(_gateDeparts, [](const engine::Ref<NetworkShipController>& r) { return !r || r->IsPooled(); });
    _gateDeparts.emplace_back(&ship);
    StartRoutine(GateRoutine(engine::Ref<NetworkShipController>(&ship), settings, true));
}

// No record exists for a gate animation; the generation read here is its only tie to the ship. The
// ship must exist when the body starts, since the ref is used unchecked.
engine::Routine NetworkEntityManager::GateRoutine(engine::Ref<NetworkShipController> ship,
                                                  GateTeleportSettings settings, bool departing) {
    const std::int32_t generation = ship->SpawnGeneration();
    ShipTeleportVisual visual(*ship, true, ShipTeleportVisual::ExtrasMode::Hide);
    // An arrival blinks as it starts from nothing, a departure once on its way.
    bool blinked = !departing;
    if (!departing) {
        visual.SetScale(0.0f);
        GateTeleportAnim::SpawnBlink(settings, ship->GetObject().Position());
    }
    const float duration =
        std::max(departing ? settings.departSeconds : settings.arriveSeconds, ShortestAnimationSeconds);
    float t = 0.0f;
    while (t < 1.0f) {
        co_await engine::NextFrame{};
        NetworkShipController* target = ship.Get();
        // The ref is resolved anew after each wait, because the ship can be destroyed while the
        // routine is suspended.
        if (!target) co_return;
        if (!StillOwned(target, generation)) {
            visual.Restore();  // the pool took it meanwhile
            co_return;
        }
        t += engine::Time::DeltaTime() / duration;
        // Tested before the loop can end, so one long frame that jumps from 0.2 past 1 still shows
        // the blink. With a 2 s departure it normally comes at about 0.6 s.
        if (!blinked && t >= DepartBlinkAt) {
            blinked = true;
            GateTeleportAnim::SpawnBlink(settings, target->GetObject().Position());
        }
        visual.SetScale(departing ? GateTeleportAnim::DepartScale(t) : GateTeleportAnim::ArriveScale(t));
    }
    NetworkShipController* target = ship.Get();
    if (!target) co_return;
    visual.Restore();
    // The scale is restored before pooling, so the next user of the object does not inherit a
    // shrunken ship. An arrival needs no more than the restore.
    if (departing && StillOwned(target, generation)) ReturnToPool(target);
}

// --- port --------------------------------------------------------------------------------------

void NetworkEntityManager::StartRemotePortDepart(NetworkShipController& ship) {
    // FindPortDepart also removes a stale record left at this address, which would otherwise make
    // try_emplace below keep the old entry.
    if (ship.IsDestroyed() || ship.isLocalPlayer || ship.IsPooled() || FindPortDepart(&ship)) return;
    std::optional<GateTeleportSettings> settings = GateTeleportAnim::SettingsFor(ship);
    if (!settings) return;
    // Done only once the settings are known, so a ship that cannot play the port animation keeps
    // its running cloak.
    EndCloak(&ship);
    const std::uint64_t serial = ++_animationSerial;
    _portDeparts.try_emplace(
        &ship, PortDepart{engine::Ref<NetworkShipController>(&ship),
                          ShipTeleportVisual(ship, true, ShipTeleportVisual::ExtrasMode::Hide), false, false, serial});
    StartRoutine(PortDepartRoutine(engine::Ref<NetworkShipController>(&ship), serial, std::move(*settings)));
}

// Two phases share one record: the shrink, then the wait for the leave message. The record can
// vanish during any wait, so it is fetched again after each one and no pointer to it is carried
// across.
engine::Routine NetworkEntityManager::PortDepartRoutine(engine::Ref<NetworkShipController> ship, std::uint64_t serial,
                                                        GateTeleportSettings settings) {
    const NetworkShipController* key = ship.Get();
    // The record of this departure while the ship is still there, else nullptr.
    auto current = [this, &ship, key, serial]() -> PortDepart* {
        auto it = _portDeparts.find(key);
        if (it == _portDeparts.end() || it->second.Serial != serial) return nullptr;  // ended or replaced
        const NetworkShipController* target = ship.Get();
        // A ship pooled by other code ends the departure here, which restores its visual before
        // the record goes.
        if (!target || target->IsPooled()) {
            EndPortDepart(key);
            return nullptr;
        }
        return &it->second;
    };
    const float duration = std::max(settings.departSeconds, ShortestAnimationSeconds);
    float t = 0.0f;
    bool blinked = false;
    PortDepart* depart = nullptr;
    while (true) {
        co_await engine::NextFrame{};
        depart = current();
        if (!depart) co_return;
        t += engine::Time::DeltaTime() / duration;
        if (!blinked && t >= DepartBlinkAt) {
            blinked = true;
            GateTeleportAnim::SpawnBlink(settings, ship->GetObject().Position());
        }
        if (t >= 1.0f) break;
        depart->Visual.SetScale(GateTeleportAnim::DepartScale(t));
    }
    // The loop breaks before scaling its last step, so the final scale of 0 is set here.
    depart->Visual.SetScale(0.0f);
    depart->Collapsed = true;
    // The leave message came during the shrink, so there is nothing to wait for. Finishing erases
    // the record, and depart must not be used afterwards.
    if (depart->Left) {
        FinishRemotePortDepart(*ship);
        co_return;
    }
    // The leave message finishes the departure when it comes now.
    float held = 0.0f;
    // The hold counts from the collapse, not the start: with a 2 s shrink the ship reappears after
    // about 7 s.
    while (held < PortDepartHoldSeconds) {
        co_await engine::NextFrame{};
        if (!current()) co_return;
        held += engine::Time::DeltaTime();
    }
    LogWarning(
        "[NetworkEntityManager] Entity {0} did not leave the area of interest after its port teleport — it comes back",
        ship->networkPlayerId);
    // Only the visual is undone. The ship never left the map here, so it carries on as a live one
    // and is not pooled.
    EndPortDepart(ship.Get());
}

// The pointer is only a key and is not dereferenced, so the address of a destroyed ship is
// allowed. The visual lives inside the record and must be restored before the erase.
void NetworkEntityManager::EndPortDepart(const NetworkShipController* ship) {
    auto it = _portDeparts.find(ship);
    if (it == _portDeparts.end()) return;
    it->second.Visual.Restore();
    _portDeparts.erase(it);
}

// The record has to go first: the ship then reaches the pool at its restored scale, and a routine
// still waiting finds no record and stops.
void NetworkEntityManager::FinishRemotePortDepart(NetworkShipController& ship) {
    EndPortDepart(&ship);
    ReturnToPool(&ship);
}

}  // namespace QELT::World
