#pragma once
// NetworkEntityManager: the one component of the gameplay scene that owns every
// ship and structure the client shows: the own ship and every entity of the
// server's area of interest. It turns the area-of-interest messages into scene
// objects, keeps the map from entity id to ship that the rest of the client
// looks ships up in, reuses remote ship objects through a first-in-first-out
// pool, and asks the server to resend entities that other messages name but
// the client does not have.
//
// Every remote ship object is live in the map, pooled (inactive, IsPooled,
// never in the map), or owned for a while by an animation or timer of the
// manager (a cloak, gate or port departure, a sinking, a delayed release) that
// ends by returning it to the pool; a port departure that no leave message
// follows gives the ship back to the live state instead. A delayed operation on a ship
// remembers its SpawnGeneration and acts only while the ship still belongs to
// it (the object exists, is not pooled and has the same generation), so a ship
// pooled and reused meanwhile is never touched by a stale timer.
//
// OnEntityDespawned is raised whenever an id leaves the map, for whatever
// reason but ClearAllEntities (which raises nothing).
//
// Main thread only. Taking from and returning to the pool allocates nothing
// once the pool's ring has grown to the number of ships in play.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/physics/Collider.h"
#include "maps/GateInteractionManager.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkShipController.h"
#include "world/ShipCloakGhostVisual.h"
#include "world/ShipDissolveSettings.h"
#include "world/ShipDissolveVisual.h"
#include "world/ShipIdIndex.h"
#include "world/ShipTeleportVisual.h"
#include "world/ShipRuneAura.h"
#include "world/ShipWake.h"

namespace QELT::World {

class EntityRingView;

class NetworkEntityManager : public engine::Component {
public:
    static constexpr float PendingDeathSafetySec = 2.0f;
    static constexpr float SelfRingRadius = 1.5f;
    static constexpr float AoiResyncPerEntitySeconds = 1.0f;
    static constexpr std::size_t AoiResyncMemoLimit = 512;
    // A destination nearer than this to the entry's position means standing still.
    static constexpr float DestinationTolerance = 0.1f;
    // Game seconds a collapsed port departure waits for the leave message.
    static constexpr float PortDepartHoldSeconds = 5.0f;
    // A cloak departure without cloak settings only hides the extras, this long.
    static constexpr float CloakFallbackSeconds = 0.6f;
    // The shortest cloak, gate or port animation.
    static constexpr float ShortestAnimationSeconds = 0.05f;
    // Progress of a gate or port departure at which the blink flashes.
    static constexpr float DepartBlinkAt = 0.3f;

    std::string_view TypeName() const override { return "NetworkEntityManager"; }

    // Scene data.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::shared_ptr<const engine::Template> entityRingPrefab;
    // Parent of every ship object; the scene root when unset.
    engine::Ref<engine::Object> entitiesContainer;
    // May be empty: no own ghost while invisible.
    std::shared_ptr<const ShipDissolveSettings> cloakSettings;

    // Registers with the network client, subscribes the ghost and ring-pulse
    // synchronisations, logs the scene data that is not assigned.
    void Awake() override;
    // Drops both subscriptions and clears everything.
    void OnDestroy() override;
    // Steps every ship, then the phantoms, then the sinking ships, then sends
    // the resend requests.
    void Update() override;
    // One step of every live ship with the frame's game-time delta.
    void TickShips(float dt);

    // --- departures and arrivals (NetworkEntityManagerDepartures.cpp) -------------------
    // Ships cloaking away are out of the map; they keep their step while they fade.
    void TickPhantoms(float dt);
    // The remote ship shrinks to port while it stays in the map and keeps
    // moving; the leave message then takes it to the pool, or it reappears when
    // none came 5 s after the collapse. Ignored for a ship already departing and
    // without gate teleport settings.
    void StartRemotePortDepart(NetworkShipController& ship);
    // The ship (in the map) reappears from its cloak; shown at once without cloak settings.
    void StartRemoteCloakArrive(NetworkShipController& ship);
    // Ends a running cloak animation: visuals restored, colliders on again.
    void EndCloak(const NetworkShipController* ship);
    // Ends a running port departure and returns the ship to the pool.
    void FinishRemotePortDepart(NetworkShipController& ship);
    bool IsPortDeparting(const NetworkShipController& ship) const;
    // A cloak departure or arrival runs for the ship.
    bool IsCloaking(const NetworkShipController& ship) const;

    // --- sinking (NetworkEntityManagerSinking.cpp) --------------------------------------
    // A killing hit shown on a remote ship: unless the ship now belongs to
    // another generation or already sinks, it leaves the map (raising the
    // despawn event), sinks, and goes to the pool after the hold.
    void BeginSinking(NetworkShipController& ship, std::int32_t generation,
                      std::optional<engine::Vector3> shooterPosition, float fallbackHold);
    // A ship of the sinking list that exists and is not pooled has that id.
    bool IsSinkingId(std::int32_t id) const;

    // --- queries ---
    NetworkShipController* LocalPlayer() const { return _localPlayer.Get(); }
    const std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>>& Entities() const { return _entities; }
    NetworkShipController* GetEntity(std::int32_t playerId) const;
    // The own ship's id, 0 while there is none.
    std::int32_t LocalPlayerId() const { return _localPlayerId; }
    std::size_t PooledShipCount() const { return _pool.Count(); }
    std::size_t SinkingShipCount() const { return _sinking.size(); }
    const std::vector<std::int32_t>& PendingAoiResyncIds() const { return _aoiResyncPending; }
    EntityRingView* SelfRing() const { return _selfRing.Get(); }
    bool HasLocalGhost() const { return _localGhost.has_value(); }
    const std::vector<engine::Ref<NetworkShipController>>& PhantomShips() const { return _phantomTick; }

    // Raised with the own ship, last in SpawnLocalPlayer.
    engine::Event<NetworkShipController*> OnLocalPlayerSpawned;
    // Raised with the id when it leaves the map (see the top of this file).
    engine::Event<std::int32_t> OnEntityDespawned;

    // --- spawning and despawning ---
    // Creates the own ship (replacing one that exists; remote ships stay). The
    // template's ship data is checked first: without it nothing is created or
    // replaced, an error is logged and the result is false.
    bool SpawnLocalPlayer(std::int32_t playerId, engine::Vector3 position);
    void DespawnLocalPlayer();
    void SpawnRemotePlayer(const Network::Packets::EntityEnterAOI& enter);
    void DespawnRemotePlayer(const Network::Packets::EntityLeaveAOI& leave);
    // Bulk removal of computer-controlled ships.
    void DespawnEntities(const std::vector<std::int32_t>& ids);
    // Map change: every remote ship and every sinking ship back to the pool.
    void ClearRemoteEntities();
    // Disconnect and destruction: every ship object destroyed, no events.
    void ClearAllEntities();

    // --- updates of live entities ---
    void UpdateEntityTrajectory(const Network::Packets::TrajectoryUpdate& update);
    void UpdateFactionGuild(std::int32_t entityId, std::uint8_t factionId, const std::string& guildTag);
    void UpdateRank(std::int32_t entityId, std::uint8_t tier, std::uint8_t bandera);
    void UpdateDisplayName(std::int32_t entityId, const std::string& displayName);

    // --- used by the hit handler and the projectiles ---
    void ReportUnknownEntity(std::int32_t entityId);
    void ReturnToPool(NetworkShipController* ship);
    // Returns the ship to the pool after delay seconds of game time when it
    // still belongs to the generation and, unless ignoreHold, is not held for its explosion.
    void ScheduleDelayedRelease(NetworkShipController& ship, std::int32_t generation, float delay, bool ignoreHold);
    // Sends the first up to 16 pending resend ids (every frame).
    void FlushAoiResync();

    // Own ghost synchronisation: exactly one ghost while the own invisibility runs.
    void SyncLocalGhost();

private:
    // A port departure: the shrink, then the wait for the leave message.
    struct PortDepart {
        engine::Ref<NetworkShipController> Ship;
        ShipTeleportVisual Visual;
        bool Collapsed = false;  // the shrink has reached scale 0
        bool Left = false;       // the leave message has arrived
        std::uint64_t Serial = 0;
    };
    // A cloak departure or arrival.
    struct CloakAnim {
        engine::Ref<NetworkShipController> Ship;
        bool Departing = false;
        std::optional<ShipDissolveVisual> Dissolve;
        // Without a dissolve a departure only hides the extras and the nameplate.
        std::optional<ShipTeleportVisual> Extras;
        std::vector<engine::Ref<engine::Collider>> DisabledColliders;
        std::uint64_t Serial = 0;
        // The dissolve at progress p (0..1), reversed for an arrival.
        void SetProgress(float p);
    };

    // A first-in-first-out queue over a ring that only grows.
    class ShipQueue {
    public:
        void Push(NetworkShipController* ship);
        // The oldest live ship, or nullptr (destroyed entries are skipped).
        // The memory of the one after it is asked for: its controller went
        // cold while it waited, and its entry comes after the next datagram
        // is opened.
        NetworkShipController* PopOldest();
        std::size_t Count() const { return _count; }
        template <typename Fn>
        void ForEach(Fn&& fn) const {
            for (std::size_t i = 0; i < _count; ++i) fn(_ring[(_head + i) % _ring.size()].Get());
        }
        void Clear();

    private:
        std::vector<engine::Ref<NetworkShipController>> _ring;
        // The same ships as addresses, only ever prefetched (never read through:
        // a ship destroyed while it waits keeps its stale address here).
        std::vector<const NetworkShipController*> _addresses;
        std::size_t _head = 0;
        std::size_t _count = 0;
    };

    // The id leaves the map; the event follows.
    void RemoveFromMap(std::int32_t id);
    bool IsLocalId(std::int32_t id) const;
    NetworkShipController* CreateShipObject(engine::Vector3 position, engine::Quaternion rotation,
                                            std::string_view name, bool& wasActive);
    void ConfigureAppearanceAndNameplate(NetworkShipController& ship, const Network::Packets::EntityEnterAOI& e);
    // The entry's identity and nameplate (also for a duplicate entry).
    static void ApplyIdentity(NetworkShipController& ship, const Network::Packets::EntityEnterAOI& e);
    static void ApplyEffectSeed(NetworkShipController& ship, const Network::Packets::EntityEnterAOI& e);
    void SetUpSelfRing(NetworkShipController& ship);
    void SyncRingPulse();
    void RestoreLocalGhost();
    engine::Routine DelayedRelease(engine::Ref<NetworkShipController> ship, std::int32_t generation, float delay,
                                   bool ignoreHold);

    // The running record of the ship, or nullptr (a record of a destroyed ship is dropped).
    PortDepart* FindPortDepart(const NetworkShipController* ship);
    // Removes the port departure's record and restores its visual.
    void EndPortDepart(const NetworkShipController* ship);
    void StartCloak(NetworkShipController& ship, bool departing);
    void StartGateArrive(NetworkShipController& ship);
    void StartGateDepart(NetworkShipController& ship, const Maps::GateTeleportSettings& settings);
    engine::Routine CloakRoutine(engine::Ref<NetworkShipController> ship, std::uint64_t serial, bool departing,
                                 float duration);
    // A gate arrival (the ship in the map) or departure (out of it, pooled at the end).
    engine::Routine GateRoutine(engine::Ref<NetworkShipController> ship, Maps::GateTeleportSettings settings,
                                bool departing);
    engine::Routine PortDepartRoutine(engine::Ref<NetworkShipController> ship, std::uint64_t serial,
                                      Maps::GateTeleportSettings settings);

    // The map from id to ship. Changes only through operator[], erase(id) and
    // clear(), each of which raises its version (the step list compares it).
    // An erased id's node is kept, empty, for the next new id: ships that come
    // and go allocate no node once the map has held as many as are in play.
    class EntityMap : public std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>> {
        using Base = std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>>;

    public:
        engine::Ref<NetworkShipController>& operator[](std::int32_t id) {
            ++_version;
            if (_spare.empty()) return Base::operator[](id);
            if (auto it = Base::find(id); it != Base::end()) return it->second;
            node_type node = std::move(_spare.back());
            _spare.pop_back();
            node.key() = id;
            return Base::insert(std::move(node)).position->second;
        }
        std::size_t erase(std::int32_t id) {
            node_type node = Base::extract(id);
            if (node.empty()) return 0;
            node.mapped().Reset();
            _spare.push_back(std::move(node));
            ++_version;
            return 1;
        }
        void clear() {
            ++_version;
            Base::clear();
        }
        const_iterator find(std::int32_t id) const { return Base::find(id); }
        const_iterator begin() const { return Base::begin(); }
        const_iterator end() const { return Base::end(); }
        template <typename... A>
        void insert(A&&...) = delete;
        template <typename... A>
        void emplace(A&&...) = delete;
        template <typename... A>
        void try_emplace(A&&...) = delete;
        template <typename... A>
        void insert_or_assign(A&&...) = delete;
        template <typename... A>
        void extract(A&&...) = delete;
        std::uint64_t Version() const { return _version; }

    private:
        std::uint64_t _version = 0;
        std::vector<node_type> _spare;
    };
    EntityMap _entities;
    // The same ids and ships as _entities, for the lookup of every message.
    ShipIdIndex _index;
    // The ships of _entities in the map's order, stepped every frame without
    // walking the map or resolving a ref while nothing was destroyed: their
    // refs, and apart from them (dense, read every frame) the pointers the
    // refs gave when engine::Engine::DestroyCount read _stepListResolvedAt.
    std::vector<engine::Ref<NetworkShipController>> _stepRefs;
    std::vector<NetworkShipController*> _stepShips;
    std::uint64_t _stepListVersion = ~std::uint64_t{0};
    std::uint64_t _stepListResolvedAt = ~std::uint64_t{0};
    engine::Ref<NetworkShipController> _localPlayer;
    std::int32_t _localPlayerId = 0;
    ShipQueue _pool;
    std::unordered_map<std::int32_t, float> _aoiResyncAskedAt;
    std::vector<std::int32_t> _aoiResyncPending;
    std::optional<ShipCloakGhostVisual> _localGhost;
    engine::Ref<EntityRingView> _selfRing;
    std::vector<engine::Ref<NetworkShipController>> _sinking;
    std::unordered_map<const NetworkShipController*, PortDepart> _portDeparts;
    std::unordered_map<const NetworkShipController*, CloakAnim> _cloaks;
    // Ships shrinking through a gate: out of the map until their routine pools them.
    std::vector<engine::Ref<NetworkShipController>> _gateDeparts;
    // Scratch list of the phantom step, reused every frame.
    std::vector<engine::Ref<NetworkShipController>> _phantomTick;
    // Tells a running animation from a later one of the same ship.
    std::uint64_t _animationSerial = 0;
    engine::EventToken _ghostToken{};
    engine::EventToken _pulseToken{};
    bool _subscribed = false;
};

}  // namespace QELT::World
