/*
 * Applies the server's combat results to the ships, zones and screens of the current scene. Each
 * handler decodes its record, looks up the object it needs through the context and returns early
 * when that object is absent. Some packets concern whichever ship they name, others only the own
 * ship, and several do a part for everyone before an own-id check cuts off the rest. The order
 * inside a handler therefore decides who gets which effect. Sounds are started here, after the
 * state change they belong to.
 */
#include "handlers/CombatHandlers.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "hud/DeathScreenController.h"
#include "input/ShipTargetingSystem.h"
#include "input/audio/Sfx.h"
#include "net/NetworkTime.h"
#include "protocol/CombatPackets.h"
#include "state/LocalPlayerTeleport.h"
#include "state/TimedEventClientState.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

using engine::Format;
using engine::Log;
using engine::transport::ByteReader;
using Audio::Sfx;
using Audio::SfxId;

namespace {

// The own ship, or nullptr without an entity manager or before the spawn.
World::NetworkShipController* OwnShip(NetworkHandlerContext& context) {
    World::NetworkEntityManager* manager = context.EntityManager.Get();
    return manager ? manager->LocalPlayer() : nullptr;
}

// Finds a ship by its network id, the own one included. Without an entity manager the result is
// nullptr, so callers must test it before use.
World::NetworkShipController* Ship(NetworkHandlerContext& context, std::int32_t id) {
    World::NetworkEntityManager* manager = context.EntityManager.Get();
    return manager ? manager->GetEntity(id) : nullptr;
}

// The own id is known only while a scene is bound.
bool IsOwnId(const NetworkHandlerContext& context, std::int32_t id) {
    return context.IsOwnPlayerId(id);
}

// A zone that was cast longer ago than this gets no sound and confirms nothing.
constexpr double LateZoneSeconds = 0.5;
// Handed to the death screen as its countdown; the kill packet's handler takes no time from the
// record.
constexpr float DeathCountdownSeconds = 15.0f;

}  // namespace

void HitEventPacketHandler::Handle(ByteReader& reader) {
    const auto hit = ReadRecord<Packets::HitEvent>(reader);
    World::HitEventHandler* handler = _context.HitEventHandler.Get();
    if (!handler) {
        Log::Warning("[NetworkClient] HitEventHandler not found");
        return;
    }
    handler->Handle(hit);
}

void KillEventHandler::Handle(ByteReader& reader) {
    const auto kill = ReadRecord<Packets::KillEvent>(reader);
    World::NetworkShipController* own = OwnShip(_context);
    // A sunk target is no target any more.
    if (own) {
        // Runs for every kill, before the own-id check below, because the sunk ship may be
        // anyone's and still be the current target.
        if (auto* targeting = own->GetComponent<Input::ShipTargetingSystem>())
            targeting->ClearTargetIfMatches(kill.VictimId);
    }
    // From here on only the sinking of the own player matters.
    if (!IsOwnId(_context, kill.VictimId)) return;
    // The id can match while no own ship exists, so the ship is tested again. The death screen
    // below does not depend on it.
    if (own) own->OnLocalPlayerKilled();
    // Inside a timed event's instance the death screen is left out. The return stands after
    // OnLocalPlayerKilled, so the ship still learns of its sinking there.
    if (TimedEventClientState::InInstance()) return;
    if (Hud::DeathScreenController* deathScreen = _context.DeathScreenController.Get()) {
        deathScreen->ShowDeathScreen(DeathCountdownSeconds);
    }
}

void RespawnEventHandler::Handle(ByteReader& reader) {
    const auto respawn = ReadRecord<Packets::RespawnEvent>(reader);
    Log::Info(Format("[RespawnEventHandler] Respawn entity {0} → map {1} pos ({2:F1},{3:F1}) HP {4}/{5}",
                     respawn.EntityId, respawn.MapId, respawn.PosX, respawn.PosZ, respawn.CurrentHP, respawn.MaxHP));
    // The log line above covers every respawn; the move, the hit points and the death screen below
    // are for the own player only.
    if (!IsOwnId(_context, respawn.EntityId)) return;
    // The packet has only a horizontal position, so height is set to 0. The teleport gives back
    // the own ship, or nullptr, in which case the hit points, the respawn call and the sound are
    // skipped.
    if (World::NetworkShipController* own =
            State::LocalPlayerTeleport::To(respawn.MapId, {respawn.PosX, 0.0f, respawn.PosZ})) {
        // This call takes the maximum first and the current value second, the reverse of
        // ApplyServerHeal further down. Mixing them up would still compile.
        own->SetHPFromServer(respawn.MaxHP, respawn.CurrentHP);
        own->OnLocalPlayerRespawned(true);
        Sfx::Play(SfxId::Respawn);
    }
    // Outside the block above on purpose of order: the screen is hidden even when the teleport
    // returned no ship, so the player is not left behind it.
    if (Hud::DeathScreenController* deathScreen = _context.DeathScreenController.Get()) deathScreen->HideDeathScreen();
}

void AttackRejectedHandler::Handle(ByteReader& reader) {
    const auto rejected = ReadRecord<Packets::AttackRejected>(reader);
    World::NetworkShipController* own = OwnShip(_context);
    // A refusal that names another attacker is ignored, so it cannot clear the own ship's pending
    // attack.
    if (!own || rejected.AttackerId != own->networkPlayerId) return;
    own->OnAttackRejected();
    Sfx::Play(SfxId::AttackRejected);
}

void SpeedModifierUpdateHandler::Handle(ByteReader& reader) {
    const auto update = ReadRecord<Packets::SpeedModifierUpdate>(reader);
    World::NetworkShipController* ship = Ship(_context, update.PlayerId);
    if (!ship) return;
    // The record has a multiplier and a duration but no cooldown, so the ship's present cooldown
    // is read and passed back unchanged.
    ship->SetSpeedBoostDataFromServer(update.BoostMultiplier, update.Duration, ship->GetSpeedBoostCooldown());
    ship->ApplyServerConfirmedBoost(update.BoostMultiplier, update.Duration);
    // A duration of zero or less is still applied to the ship above, but makes no sound.
    if (update.Duration > 0.0f) Sfx::Play(SfxId::SpeedBoost);
    Log::Info(Format("[SpeedModifierUpdateHandler] Player {0} boost CONFIRMED x{1} for {2}s", update.PlayerId,
                     update.BoostMultiplier, update.Duration));
}

void HpRegenEventHandler::Handle(ByteReader& reader) {
    const auto regen = ReadRecord<Packets::HpRegenEvent>(reader);
    World::NetworkShipController* ship = Ship(_context, regen.TargetId);
    if (!ship) return;
    Log::Info(Format("[HpRegenEventHandler] Player {0} HP {1}/{2}", regen.TargetId, regen.CurrentHP, regen.MaxHP));
    ship->ApplyServerHeal(regen.CurrentHP, regen.MaxHP);
    // Healing is applied to whichever ship is named; the tick sound is kept for the own ship,
    // otherwise every regenerating ship in the scene would be heard.
    if (ship->isLocalPlayer) Sfx::Play(SfxId::RegenTick);
}

void RegenStateUpdateHandler::Handle(ByteReader& reader) {
    const auto state = ReadRecord<Packets::RegenStateUpdate>(reader);
    World::NetworkShipController* own = OwnShip(_context);
    if (!own || !own->isLocalPlayer) return;
    own->ApplyServerConfirmedRegen(state.Enabled);
    Log::Info(std::string("[RegenStateUpdateHandler] Regen confirmed by server: ") + (state.Enabled ? "ON" : "OFF"));
}

void AoeZoneCreatedHandler::Handle(ByteReader& reader) {
    const auto zone = ReadRecord<Packets::AoeZoneCreated>(reader);
    World::AoeZoneManager* zones = _context.AoeZoneManager.Get();
    // Both the bound flag and the manager are required; a manager alone is not enough to accept a
    // zone.
    if (!_context.IsGameplaySceneBound || !zones) {
        Log::Warning(
            Format("[AoeZoneCreatedHandler] Ignoring AoE zone {0} before gameplay scene is bound", zone.EffectId));
        return;
    }
    // Milliseconds to seconds, so a DurationMs of 2500 becomes 2.5.
    const float durationSeconds = static_cast<float>(zone.DurationMs) / 1000.0f;
    // The zone is created whatever its age; the lateness test below holds back only the sound and
    // the slow-field confirmation.
    zones->OnZoneCreated(zone.EffectId, {zone.PosX, zone.PosZ, zone.Radius, zone.ExpiresAt, durationSeconds,
                                         zone.SlowMultiplier, zone.OwnerPlayerId, zone.HealPerSec, zone.AllyHeal});
    // In doubles: ExpiresAt is a server time in ms and may be anything.
    const double castAgo =
        static_cast<double>(zone.DurationMs) / 1000.0 -
        (static_cast<double>(zone.ExpiresAt) - static_cast<double>(NetworkTime::ServerNowMs())) / 1000.0;
    // Age is the full duration minus the time left. With 5000 ms in total and 4200 ms left, the
    // zone was cast 0.8 s ago and the handler stops here; with 4900 ms left it is 0.1 s and goes
    // on. An expiry further off than the duration gives a negative age and counts as fresh.
    if (castAgo > LateZoneSeconds) return;
    Sfx::Play(SfxId::IceCast);
    if (IsOwnId(_context, zone.OwnerPlayerId)) {
        if (World::NetworkShipController* own = OwnShip(_context)) {
            // Reached only for a fresh zone of the own player, so an old zone does not start the
            // slow field a second time.
            own->ApplyServerConfirmedSlowField(zone.EffectId, durationSeconds);
        }
    }
}

void AoeZoneExpiredHandler::Handle(ByteReader& reader) {
    const auto expired = ReadRecord<Packets::AoeZoneExpired>(reader);
    World::AoeZoneManager* zones = _context.AoeZoneManager.Get();
    if (!_context.IsGameplaySceneBound || !zones) {
        Log::Warning(Format("[AoeZoneExpiredHandler] Ignoring AoE zone expiry {0} before gameplay scene is bound",
                            expired.EffectId));
        return;
    }
    zones->OnZoneExpired(expired.EffectId);
}

void RegisterCombatHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::HitEvent, std::make_unique<HitEventPacketHandler>(context));
    sink(PacketType::KillEvent, std::make_unique<KillEventHandler>(context));
    sink(PacketType::RespawnEvent, std::make_unique<RespawnEventHandler>(context));
    sink(PacketType::AttackRejected, std::make_unique<AttackRejectedHandler>(context));
    sink(PacketType::SpeedModifierUpdate, std::make_unique<SpeedModifierUpdateHandler>(context));
    sink(PacketType::HpRegenEvent, std::make_unique<HpRegenEventHandler>(context));
    sink(PacketType::RegenStateUpdate, std::make_unique<RegenStateUpdateHandler>(context));
    sink(PacketType::AoeZoneCreated, std::make_unique<AoeZoneCreatedHandler>(context));
    sink(PacketType::AoeZoneExpired, std::make_unique<AoeZoneExpiredHandler>(context));
}

}  // namespace QELT::Network::Handlers
