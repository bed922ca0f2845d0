#include "world/AoeZoneManager.h"

#include "net/NetworkClient.h"

namespace QELT::World {

void AoeZoneManager::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterAoeZoneManager(this);
}

void AoeZoneManager::OnZoneCreated(std::int32_t zoneId, const Zone& zone) {
    _zones.emplace(zoneId, zone);
}

void AoeZoneManager::OnZoneExpired(std::int32_t zoneId) {
    _zones.erase(zoneId);
}

void AoeZoneManager::ClearAll() {
    ++_clearCount;
    _zones.clear();
}

}  // namespace QELT::World
