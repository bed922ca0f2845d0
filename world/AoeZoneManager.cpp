#include "world/AoeZoneManager.h"

#include "net/NetworkClient.h"

namespace QELT::World {

void AoeZoneManager::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterAoeZoneManager(this);
}

void AoeZoneManager::ClearAll() { ++_clearCount; }

}  // namespace QELT::World
