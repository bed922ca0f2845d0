#pragma once
// The gameplay scene's table of the ships in the area of interest.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkShipController.h"

namespace QELT::World {

class NetworkEntityManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "NetworkEntityManager"; }

    // Registers with the network client when it exists.
    void Awake() override;

    // The own ship, or nullptr before it is spawned and after the entities were cleared.
    NetworkShipController* LocalPlayer() const { return _localPlayer.Get(); }
    // Every ship known in the area of interest, the own ship included.
    const std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>>& Entities() const { return _entities; }
    // The live ship with that id, or nullptr.
    NetworkShipController* GetEntity(std::int32_t playerId) const;

    // Destroys every tracked ship, forgets the own ship and its player id.
    void ClearAllEntities();

    // The template of every ship (scene data); nothing spawns without it.
    std::shared_ptr<const engine::Template> shipTemplate;
    // Parent of the spawned ships; the manager's own object when unset.
    engine::Ref<engine::Object> entityContainer;

    // Raised with the own ship after it was spawned.
    engine::Event<NetworkShipController*> OnLocalPlayerSpawned;

    // Creates the own ship at the position (replacing an own ship that exists; remote ships stay).
    void SpawnLocalPlayer(std::int32_t playerId, engine::Vector3 position);
    // Creates a remote ship for an area-of-interest entry, or updates the known one in place.
    void SpawnRemotePlayer(const Network::Packets::EntityEnterAOI& entry);
    // The id the own ship carries, 0 while there is none. The own player id
    // itself is the network client's login id (NetworkClient::LocalPlayerId).
    std::int32_t LocalPlayerId() const;

    // --- area of interest (NetworkEntityManagerAoi.cpp) -------------------------------
    static constexpr double AoiResyncIntervalS = 1.0;
    static constexpr std::size_t AoiResyncMaxTracked = 512;
    // Raised with the entity id when a remote ship leaves the table.
    engine::Event<std::int32_t> OnEntityDespawned;
    void DespawnRemotePlayer(const Network::Packets::EntityLeaveAOI& leave);
    void DespawnEntities(const std::vector<std::int32_t>& ids);
    void UpdateEntityTrajectory(const Network::Packets::TrajectoryUpdate& update);
    void UpdateDisplayName(std::int32_t id, const std::string& name);
    // A live ship's new faction and guild tag, on the ship and its nameplate;
    // an id it does not hold is ignored.
    void UpdateFactionGuild(std::int32_t id, std::uint8_t factionId, const std::string& guildTag);
    // A player's new rank tier and bandera tier on its nameplate, when the ship is known.
    void UpdateRank(std::int32_t id, std::uint8_t tier, std::uint8_t bandera);
    // Starts a remote ship's departure to port once.
    void StartRemotePortDepart(NetworkShipController& ship);
    // Returns every ship but the own one to the pool (raising the despawn event for each).
    void ClearRemoteEntities();
    // Queues an id the server named that is not held, at most once per second of unscaled time.
    void ReportUnknownEntity(std::int32_t id);
    // Sends the queued ids, at most 16 per request; every frame.
    void FlushAoiResync();
    // Steps every ship (own-ship correction or remote interpolation), then sends the resync requests.
    void Update() override;
    // One step of every live ship with the frame's game-time delta.
    void TickShips(float dt);
    std::size_t PooledShipCount() const { return _pool.size(); }
    const std::vector<std::int32_t>& QueuedAoiResyncIds() const { return _resyncQueue; }

protected:
    engine::Ref<NetworkShipController> _localPlayer;
    std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>> _entities;

private:
    NetworkShipController* TakeRemoteShip();
    // Raises the despawn event and parks the ship in the pool.
    void ReleaseToPool(std::int32_t id, NetworkShipController* ship);
    void DestroyPool();

    std::vector<engine::Ref<NetworkShipController>> _pool;
    std::vector<std::int32_t> _resyncQueue;
    std::unordered_map<std::int32_t, double> _resyncReportedAt;
};

}  // namespace QELT::World
