/*
 * Moves the own ship, or a fallback object, to a new place and clears up around the move. The
 * target is checked before anything is touched; then the services are looked up for this call, and
 * those that are missing are passed over. The old position is taken before the move because the
 * damage numbers need the jump afterwards.
 */
#include "state/LocalPlayerTeleport.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "hud/DamagePopup.h"
#include "input/CameraController.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "world/AoeZoneManager.h"
#include "world/NetworkEntityManager.h"
#include "world/Projectile.h"

namespace QELT::State {

namespace {
void Step(std::string_view name) {
    // Calling an empty std::function throws, so the hook is tested first.
    if (LocalPlayerTeleport::StepObserver) LocalPlayerTeleport::StepObserver(name);
}
}  // namespace

World::NetworkShipController* LocalPlayerTeleport::To(std::int32_t mapId, engine::Vector3 position,
                                                      engine::Object* fallback) {
    // A target from the server that is not a number would put the ship, the
    // camera and every effect anchored to it nowhere: refused before any step.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        engine::Log::Warning(engine::Format(
            "[LocalPlayerTeleport] Teleport to map {0} refused: the target is not a finite position", mapId));
        return nullptr;
    }
    Step("EndFinale");
    Maps::IslandBattleFinaleSequence::EndNow();

    Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    if (entities) {
        Step("ClearRemoteEntities");
        entities->ClearRemoteEntities();
    }

    Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // Asked before LoadMapTile, while the loader still reports the map being left. Without a
    // loader the map counts as changed, so the zones are cleared.
    const bool sameMap = loader && loader->GetCurrentMapId() == mapId;
    if (!sameMap && client) {
        if (World::AoeZoneManager* zones = client->AoeZoneManager()) {
            Step("ClearZones");
            zones->ClearAll();
        }
    }
    if (loader) {
        Step("LoadMapTile");
        loader->LoadMapTile(mapId);
    }

    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    engine::Object* moved = own ? &own->GetObject() : fallback;
    // With a ship at x 10 and a target at x 110, the later shift is 100 along x. With nothing to
    // move, the target stands in for the old position and the shift is zero.
    const engine::Vector3 oldPosition = moved ? moved->Position() : position;
    if (own) {
        Step("MoveShip");
        own->TeleportTo(position);
    } else if (fallback) {
        Step("MoveFallback");
        fallback->SetPosition(position);
    }

    Step("ShiftDamageNumbers");
    Hud::DamagePopup::OnTeleported(moved, position - oldPosition);
    Step("ClearSpawnedEffects");
    World::ShipController::ClearSpawnedEffects();
    Step("ClearProjectiles");
    World::Projectile::ClearInFlight(own);
    if (Input::CameraController* camera = Input::CameraController::Instance()) {
        Step("SnapCamera");
        // Comes after the move, so the camera lands at the new place and not the old one.
        camera->SnapToShip();
    }
    // Also null when only the fallback was moved, so a null result alone does not mean the target
    // was refused.
    return own;
}

}  // namespace QELT::State
