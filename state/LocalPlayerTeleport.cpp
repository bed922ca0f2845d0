#include "state/LocalPlayerTeleport.h"

#include "maps/IslandBattleFinaleSequence.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "world/AoeZoneManager.h"
#include "world/NetworkEntityManager.h"

namespace QELT::State {

World::NetworkShipController* LocalPlayerTeleport::To(std::int32_t mapId, engine::Vector3 position,
                                                      engine::Object* fallback) {
    // A running island-battle finale ends first, giving back what it had taken.
    Maps::IslandBattleFinaleSequence::EndNow();

    Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;

    // Remote ships go back to the pool on every teleport, also within a map.
    if (entities) entities->ClearRemoteEntities();

    Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    const bool sameMap = loader && loader->GetCurrentMapId() == mapId;
    if (!sameMap && client) {
        if (World::AoeZoneManager* zones = client->AoeZoneManager()) zones->ClearAll();
    }
    if (loader) loader->LoadMapTile(mapId);

    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    if (own) {
        own->TeleportTo(position);
    } else if (fallback) {
        fallback->SetPosition(position);
    }
    return own;
}

}  // namespace QELT::State
