// NetworkEntityManager: ships entering and leaving the area of interest, their
// segments and names, the pool of remote ships, and the resync requests for
// ids the server named that the client does not hold.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hud/EntityNameplate.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
namespace Packets = Network::Packets;

namespace {

// The own ship, or the own id, which the client knows from the login on, before
// the own ship is spawned (the entries queued during loading are spawned before it).
bool IsLocalId(std::int32_t id, const NetworkShipController* localPlayer) {
    if (localPlayer && localPlayer->networkPlayerId == id) return true;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client && client->LocalPlayerId() > 0 && client->LocalPlayerId() == id;
}

// A fresh ship is put where the entry has it and starts on the entry's
// segment; a ship already held takes the entry's segment like any other.
void ApplyEntry(NetworkShipController& ship, const Packets::EntityEnterAOI& entry, bool fresh) {
    ship.displayName = entry.DisplayName;
    ship.SetHPFromServer(entry.MaxHp, entry.CurrentHp);
    ship.SetMoveSpeedFromServer(entry.BaseSpeed > 0.0f ? entry.BaseSpeed : entry.Speed);
    ship.SetIbSpawnBuff(entry.IbSpawnBuffRemainingMs);
    ship.SetPortChannel(entry.PortChannelRemainingMs);
    if (auto* look = ship.Appearance()) {
        look->ApplyDesign(entry.DesignId);
        look->ApplyProjectileDesign(entry.ProjectileDesignId);
    }
    if (auto* trail = ship.SpeedTrail()) trail->ApplyDesign(entry.SpeedDesignId);
    if (auto* port = ship.PortChannel()) port->ApplyDesign(entry.TeleportDesignId);

    if (Hud::EntityNameplate* nameplate = ship.EnsureNameplate()) {
        // A ship that came without a name is shown by its id.
        const std::string shownName =
            entry.DisplayName.empty() ? engine::Format("#{0}", entry.EntityId) : entry.DisplayName;
        nameplate->Setup(shownName, entry.CurrentHp, entry.MaxHp, false, entry.EntityId < 0, entry.FactionId,
                         entry.GuildTag, true, entry.Attackable, entry.IbSide, entry.DesignId, entry.RankTier,
                         entry.Bandera);
    }

    if (fresh) {
        if (std::isfinite(entry.Position.x) && std::isfinite(entry.Position.y)) {
            const float h = ship.GetObject().Position().y;
            ship.GetObject().SetPosition({entry.Position.x, h, entry.Position.y});
        }
        if (std::isfinite(entry.Destination.x) && std::isfinite(entry.Destination.y) && std::isfinite(entry.Speed)) {
            ship.SeedServerTrajectory({entry.Destination.x, 0.0f, entry.Destination.y}, entry.Speed,
                                      static_cast<std::int64_t>(std::min<std::uint64_t>(
                                          entry.Timestamp, static_cast<std::uint64_t>(INT64_MAX))));
        }
        return;
    }
    Packets::TrajectoryUpdate segment;
    segment.PlayerId = entry.EntityId;
    segment.CurrentPos = entry.Position;
    segment.EndPos = entry.Destination;
    segment.NewSpeed = entry.Speed;
    segment.Timestamp = entry.Timestamp;
    ship.OnTrajectoryUpdate(segment, false);
}

// The nameplate as it is, with another name or other rank marks.
void ResetupNameplate(Hud::EntityNameplate& plate, const std::string& name, std::uint8_t rankTier,
                      std::uint8_t bandera) {
    plate.Setup(name, plate.CurrentHP(), plate.MaxHP(), plate.IsLocalPlayer(), plate.IsNpc(), plate.FactionId(),
                plate.GuildTag(), plate.ShowsHealthBar(), plate.Attackable(), plate.IbSide(), plate.DesignId(),
                rankTier, bandera);
}

}  // namespace

void NetworkEntityManager::SpawnRemotePlayer(const Packets::EntityEnterAOI& entry) {
    const std::int32_t id = entry.EntityId;
    if (IsLocalId(id, _localPlayer.Get())) {
        Log::Info(Format("[NetworkEntityManager] Ignoring area-of-interest entry for the local player {0}", id));
        return;
    }
    if (id == 0) {
        Log::Warning("[NetworkEntityManager] Ignoring area-of-interest entry without an entity id");
        return;
    }
    if (NetworkShipController* known = GetEntity(id)) {
        if (!known->IsDead()) {
            ApplyEntry(*known, entry, false);
            return;
        }
        // The sunk hull of the earlier ship is still shown: start afresh.
        _entities.erase(id);
        ReleaseToPool(id, known);
    }
    if (!shipTemplate) {
        Log::Error(Format("[NetworkEntityManager] Cannot spawn entity {0} - no ship template", id));
        return;
    }
    NetworkShipController* ship = TakeRemoteShip();
    if (!ship) return;
    ship->GetObject().SetName("RemotePlayer_" + std::to_string(id));
    ship->Initialize(id, false);
    ship->ResetMovementSegments();
    ApplyEntry(*ship, entry, true);
    _entities[id] = ship;
}

void NetworkEntityManager::DespawnRemotePlayer(const Packets::EntityLeaveAOI& leave) {
    const std::int32_t id = leave.EntityId;
    if (IsLocalId(id, _localPlayer.Get())) return;
    NetworkShipController* ship = GetEntity(id);
    if (!ship) {
        _entities.erase(id);
        Log::Warning(Format("[NetworkEntityManager] Cannot despawn entity {0} - not found", id));
        return;
    }
    _entities.erase(id);
    ReleaseToPool(id, ship);
}

void NetworkEntityManager::DespawnEntities(const std::vector<std::int32_t>& ids) {
    int count = 0;
    for (std::int32_t id : ids) {
        if (IsLocalId(id, _localPlayer.Get())) continue;
        NetworkShipController* ship = GetEntity(id);
        if (!ship) continue;
        _entities.erase(id);
        ReleaseToPool(id, ship);
        ++count;
    }
    Log::Info(Format("[NetworkEntityManager] Bulk despawned {0} entities", count));
}

void NetworkEntityManager::UpdateEntityTrajectory(const Packets::TrajectoryUpdate& update) {
    NetworkShipController* ship = GetEntity(update.PlayerId);
    if (!ship) {
        Log::Warning(
            Format("[NetworkEntityManager] Cannot update trajectory for entity {0} - not found", update.PlayerId));
        ReportUnknownEntity(update.PlayerId);
        return;
    }
    ship->OnTrajectoryUpdate(update, !ship->isLocalPlayer);
}

void NetworkEntityManager::UpdateDisplayName(std::int32_t id, const std::string& name) {
    NetworkShipController* ship = GetEntity(id);
    if (!ship) return;
    ship->displayName = name;
    if (auto* plate = ship->Nameplate()) {
        ResetupNameplate(*plate, name, plate->RankTier(), plate->Bandera());
    }
}

void NetworkEntityManager::UpdateRank(std::int32_t id, std::uint8_t tier, std::uint8_t bandera) {
    NetworkShipController* ship = GetEntity(id);
    if (!ship) return;
    if (auto* plate = ship->Nameplate()) {
        ResetupNameplate(*plate, plate->DisplayName(), tier, bandera);
    }
}

void NetworkEntityManager::UpdateFactionGuild(std::int32_t id, std::uint8_t factionId, const std::string& guildTag) {
    NetworkShipController* ship = GetEntity(id);
    if (!ship) return;
    ship->factionId = factionId;
    ship->guildTag = guildTag;
    if (auto* plate = ship->Nameplate()) {
        plate->Setup(plate->DisplayName(), plate->CurrentHP(), plate->MaxHP(), plate->IsLocalPlayer(), plate->IsNpc(),
                     factionId, guildTag, plate->ShowsHealthBar(), plate->Attackable(), plate->IbSide(),
                     plate->DesignId(), plate->RankTier(), plate->Bandera());
    }
}

void NetworkEntityManager::ReportUnknownEntity(std::int32_t id) {
    if (id == 0 || IsLocalId(id, _localPlayer.Get()) || GetEntity(id)) return;
    const double now = engine::Time::UnscaledTimeAsDouble();
    auto it = _resyncReportedAt.find(id);
    if (it != _resyncReportedAt.end() && now - it->second < AoiResyncIntervalS) return;
    _resyncReportedAt[id] = now;
    if (std::find(_resyncQueue.begin(), _resyncQueue.end(), id) == _resyncQueue.end()) _resyncQueue.push_back(id);
}

void NetworkEntityManager::FlushAoiResync() {
    if (!_resyncQueue.empty()) {
        const std::size_t count = std::min(_resyncQueue.size(), Packets::AoiResyncRequest::MaxIds);
        Packets::AoiResyncRequest request;
        request.EntityIds.assign(_resyncQueue.begin(), _resyncQueue.begin() + static_cast<std::ptrdiff_t>(count));
        // Ids past the first 16 wait for the next flush.
        _resyncQueue.erase(_resyncQueue.begin(), _resyncQueue.begin() + static_cast<std::ptrdiff_t>(count));
        std::string list;
        for (std::int32_t id : request.EntityIds) {
            if (!list.empty()) list += ", ";
            list += std::to_string(id);
        }
        Log::Info(Format("[NetworkEntityManager] AOI resync request for {0} entities: {1}", count, list));
        if (Network::NetworkClient* client = Network::NetworkClient::Instance()) {
            client->Send(Network::PacketType::AoiResyncRequest, request);
        }
    }
    if (_resyncReportedAt.size() > AoiResyncMaxTracked) _resyncReportedAt.clear();
}

void NetworkEntityManager::StartRemotePortDepart(NetworkShipController& ship) {
    if (ship.isLocalPlayer || !ship.BeginPortDeparture()) return;
    Log::Info(Format("[NetworkEntityManager] Remote port departure of entity {0}", ship.networkPlayerId));
}

void NetworkEntityManager::ClearRemoteEntities() {
    // Take them out first: a despawn subscriber may reach back into the table.
    std::vector<std::pair<std::int32_t, engine::Ref<NetworkShipController>>> released;
    for (auto it = _entities.begin(); it != _entities.end();) {
        if (it->second.Get() && it->second == _localPlayer) {
            ++it;
            continue;
        }
        released.emplace_back(it->first, it->second);
        it = _entities.erase(it);
    }
    int count = 0;
    for (auto& [id, ref] : released) {
        if (NetworkShipController* ship = ref.Get()) {
            ReleaseToPool(id, ship);
            ++count;
        }
    }
    Log::Info(Format("[NetworkEntityManager] Released {0} remote entities to pool on map change", count));
}

void NetworkEntityManager::Update() {
    TickShips(engine::Time::DeltaTime());
    FlushAoiResync();
}

void NetworkEntityManager::TickShips(float dt) {
    for (auto& [id, ref] : _entities) {
        NetworkShipController* ship = ref.Get();
        if (ship && ship->IsActiveAndEnabled()) ship->Tick(dt);
    }
}

NetworkShipController* NetworkEntityManager::TakeRemoteShip() {
    while (!_pool.empty()) {
        NetworkShipController* pooled = _pool.back().Get();
        _pool.pop_back();
        if (!pooled) continue;
        pooled->GetObject().SetActive(true);
        pooled->ResetForPoolReuse();
        return pooled;
    }
    engine::Object* parent = entityContainer ? entityContainer.Get() : &GetObject();
    engine::Object* made = engine::Instantiate(*shipTemplate, parent);
    if (!made) return nullptr;
    NetworkShipController* ship = made->GetComponent<NetworkShipController>();
    if (!ship) ship = made->AddComponent<NetworkShipController>();
    return ship;
}

void NetworkEntityManager::ReleaseToPool(std::int32_t id, NetworkShipController* ship) {
    OnEntityDespawned.Raise(id);
    ship->ResetMovementSegments();
    ship->displayName.clear();
    ship->GetObject().SetActive(false);
    _pool.emplace_back(ship);
}

void NetworkEntityManager::DestroyPool() {
    for (auto& pooled : _pool) {
        if (NetworkShipController* ship = pooled.Get()) engine::Destroy(ship->GetObject());
    }
    _pool.clear();
}

}  // namespace QELT::World
