/*
 * Brings the own ship in line with one ship-data message from the server. Stats, cooldowns and
 * regeneration go to the ship itself, designs go to its components, and the hit points also go to
 * the nameplate. The nameplate is created on the first call and only refreshed later, so the same
 * call serves the spawn and later updates.
 */
#include "session/LocalPlayerSetup.h"

#include "engine/Log.h"
#include "hud/EntityNameplate.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RankClientState.h"
#include "ui/Loc.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT::Network {

void LocalPlayerSetup::Apply(World::NetworkShipController* ship, const Packets::PlayerShipDataResponse& data) {
    if (!ship) return;
    ship->SetHPFromServer(data.MaxHP, data.CurrentHP);
    ship->SetMoveSpeedFromServer(data.DefaultSpeed);
    ship->SetAttackRangeFromServer(data.AttackRange);
    ship->SetReloadTimeFromServer(data.ReloadTime);
    ship->SetCritChanceFromServer(data.CritChance);
    ship->SetSpeedBoostDataFromServer(data.SpeedBoostMultiplier, data.SpeedBoostDuration, data.SpeedBoostCooldown);
    ship->InitializeBoostCooldownFromServer(data.BoostCooldownRemainingS);
    ship->InitializeSlowFieldCooldownFromServer(data.SlowFieldCooldownRemainingS);
    // This cooldown is kept in client state shared by the whole client, not on the ship, so it is
    // set even though no ship method is called.
    State::InvisibilityClientState::SeedCooldown(data.InvisibilityCooldownRemainingS);
    ship->SetRegenDataFromServer(static_cast<float>(data.RegenAmount), data.RegenInterval, data.RegenDelay);
    ship->ApplyServerConfirmedRegen(data.RegenEnabled);

    // A missing appearance manager is logged as an error, while a ship without the trail or port
    // channel is accepted silently. The remaining steps run in either case.
    if (World::ShipAppearanceManager* appearance = ship->GetComponent<World::ShipAppearanceManager>()) {
        appearance->ApplyDesign(data.DesignId);
        appearance->ApplyProjectileDesign(data.ProjectileDesignId);
    } else {
        engine::Log::Error("[LocalPlayerSetup] ShipAppearanceManager not found on local player!");
    }
    if (World::ShipSpeedTrail* trail = ship->GetComponent<World::ShipSpeedTrail>())
        trail->ApplyDesign(data.SpeedDesignId);
    if (World::ShipPortChannel* channel = ship->GetComponent<World::ShipPortChannel>()) {
        channel->ApplyDesign(data.TeleportDesignId);
    }

    if (Hud::EntityNameplate* nameplate = ship->GetComponent<Hud::EntityNameplate>()) {
        // An existing nameplate gets new hit points only. Its name, rank tier and bandera stay as
        // they were set at creation, so a change in those does not reach it through here.
        nameplate->UpdateHP(data.CurrentHP, data.MaxHP);
        return;
    }
    Hud::EntityNameplate* nameplate = ship->AddComponent<Hud::EntityNameplate>();
    if (!nameplate) return;
    const std::string& cachedName = State::LocalPlayerCache::PlayerName();
    // The name comes from the cache, not from the message. If the cache is still empty, the
    // localised text for the player's own ship is shown instead.
    const std::string displayName = cachedName.empty() ? UI::Loc::L("nameplate_self") : cachedName;
    nameplate->Setup(displayName, data.CurrentHP, data.MaxHP, /*isLocalPlayer=*/true, /*isNpc=*/false,
                     /*factionId=*/0, /*guildTag=*/"", /*showHealthBar=*/true, /*attackable=*/true, /*ibSide=*/255,
                     /*designId=*/0, State::RankClientState::OwnTier(), State::RankClientState::OwnBandera());
}

}  // namespace QELT::Network
