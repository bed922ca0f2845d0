// NetworkEntityManager: the own ship, the remote ships' spawn, reuse and
// release, clearing, and the per-frame step. The updates of live entities and
// the resend requests: NetworkEntityManagerAoi.cpp; departures and arrivals:
// NetworkEntityManagerDepartures.cpp.
#include "world/NetworkEntityManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hud/EntityNameplate.h"
#include "input/BastionInteractable.h"
#include "input/settings/SettingsData.h"
#include "input/ShipTargetingSystem.h"
#include "net/NetworkClient.h"
#include "state/FactionCatalog.h"
#include "state/InvisibilityClientState.h"
#include "world/AttackRangeRing.h"
#include "world/EntityRingView.h"
#include "world/GameConstants.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDamageGate.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSinkFoam.h"
#include "world/ShipSpeedTrail.h"
#include "world/WorldLog.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
namespace Packets = Network::Packets;

namespace {

// "<what> - ID: <id> at (x, y, z), dest=(x, y, z), speed=<base>, eff=<effective>" (dest=none
// without one): the vectors as engine::ToString writes them, in the one format of the line.
void LogEntry(std::string_view what, std::int32_t id, engine::Vector3 at, const std::optional<engine::Vector3>& to,
              float speed, float effective) {
    if (to) {
        Log::WriteFormat(engine::LogLevel::Info,
                         "[NetworkEntityManager] {0} - ID: {1} at ({2:F2}, {3:F2}, {4:F2}), dest=({5:F2}, {6:F2}, "
                         "{7:F2}), speed={8}, eff={9}",
                         what, id, at.x, at.y, at.z, to->x, to->y, to->z, speed, effective);
    } else {
        Log::WriteFormat(engine::LogLevel::Info,
                         "[NetworkEntityManager] {0} - ID: {1} at ({2:F2}, {3:F2}, {4:F2}), dest=none, speed={5}, "
                         "eff={6}",
                         what, id, at.x, at.y, at.z, speed, effective);
    }
}

// "RemotePlayer_<id>", written into the caller's buffer.
std::string_view RemoteShipName(std::int32_t id, std::array<char, 32>& buffer) {
    // The prefix takes 13 characters and an int32 at most 11 (-2147483648), 24 of the 32, so
    // to_chars cannot run out of room and its error is not checked. The view has no terminating
    // zero and lives only as long as the caller's buffer.
    constexpr std::string_view Prefix = "RemotePlayer_";
    Prefix.copy(buffer.data(), Prefix.size());
    char* end = std::to_chars(buffer.data() + Prefix.size(), buffer.data() + buffer.size(), id).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace

// --- pool ring ---------------------------------------------------------------------------------

void NetworkEntityManager::ShipQueue::Push(NetworkShipController* ship) {
    // An empty ring has size 0 and count 0, so the first Push comes through here too and gets its
    // 16 slots before the remainder below divides by the size.
    if (_count == _ring.size()) {
        // Grow, keeping the order from the oldest (allocates only while the pool grows).
        const std::size_t size = std::max<std::size_t>(16, _ring.size() * 2);
        std::vector<engine::Ref<NetworkShipController>> grown(size);
        std::vector<const NetworkShipController*> addresses(size, nullptr);
        for (std::size_t i = 0; i < _count; ++i) {
            grown[i] = _ring[(_head + i) % _ring.size()];
            addresses[i] = _addresses[(_head + i) % _ring.size()];
        }
        _ring.swap(grown);
        _addresses.swap(addresses);
        _head = 0;
    }
    // The write slot wraps round: head 14 with 3 ships in a ring of 16 gives 17 % 16 = 1. The
    // plain address is kept beside the ref so that PopOldest can prefetch the ship without
    // resolving the ref.
    const std::size_t at = (_head + _count) % _ring.size();
    _ring[at] = ship;
    _addresses[at] = ship;
    ++_count;
}

// Takes ships in the order they were pushed and drops refs whose ship has been destroyed, so the
// result is a live ship, or null once the ring is empty. ReturnToPool left the ship inactive; the
// caller has to prepare it and switch it on.
NetworkShipController* NetworkEntityManager::ShipQueue::PopOldest() {
    while (_count > 0) {
        engine::Ref<NetworkShipController>& slot = _ring[_head];
        NetworkShipController* ship = slot.Get();
        slot.Reset();
        _head = (_head + 1) % _ring.size();
        --_count;
        if (!ship) continue;
        // The entry resets most of the controller, found through its ref's
        // life block: both asked for two ships ahead. The parts it reaches
        // through the refs the controller keeps: for the next ship, whose
        // controller was asked for when the last one was taken.
        if (_count > 1) {
            // _head already points at the next ship, so one further is the second ahead. The
            // stored address may belong to a ship that is gone: it is only handed to the prefetch
            // and never read through.
            const std::size_t later = (_head + 1) % _ring.size();
            _ring[later].Prefetch();
            const char* lines = reinterpret_cast<const char*>(_addresses[later]);
            for (std::size_t at = 64; at < sizeof(NetworkShipController); at += 64) __builtin_prefetch(lines + at, 1);
        }
        if (_count > 0) {
            if (const NetworkShipController* next = _ring[_head].Get()) next->PrefetchEntryParts();
        }
        return ship;
    }
    return nullptr;
}

void NetworkEntityManager::ShipQueue::Clear() {
    for (auto& slot : _ring) slot.Reset();
    std::fill(_addresses.begin(), _addresses.end(), nullptr);
    _head = 0;
    _count = 0;
}

// --- life of the component ---------------------------------------------------------------------

void NetworkEntityManager::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterEntityManager(this);
    // The callbacks hold a ref and not the plain pointer, so one that runs after the manager is
    // gone finds null and does nothing.
    engine::Ref<NetworkEntityManager> self(this);
    _ghostToken = State::InvisibilityClientState::Changed.Subscribe([self] {
        if (NetworkEntityManager* manager = self.Get()) manager->SyncLocalGhost();
    });
    _pulseToken = Settings::SettingsData::SelfMarkerPulseChanged().Subscribe([self] {
        if (NetworkEntityManager* manager = self.Get()) manager->SyncRingPulse();
    });
    _subscribed = true;
    if (!shipBasePrefab) Log::Error("[NetworkEntityManager] Ship base template is not assigned in the scene");
    if (!entitiesContainer) Log::Error("[NetworkEntityManager] Entities container is not assigned in the scene");
    if (!entityRingPrefab) Log::Error("[NetworkEntityManager] Entity ring template is not assigned in the scene");
}

// The flag keeps a manager whose Awake did not run from unsubscribing with tokens it never got.
void NetworkEntityManager::OnDestroy() {
    if (_subscribed) {
        State::InvisibilityClientState::Changed.Unsubscribe(_ghostToken);
        Settings::SettingsData::SelfMarkerPulseChanged().Unsubscribe(_pulseToken);
        _subscribed = false;
    }
    ClearAllEntities();
}

// Ships in the map step first and the sinking ones later, all with the one dt read here.
// FlushAoiResync runs when these steps are done.
void NetworkEntityManager::Update() {
    const float dt = engine::Time::DeltaTime();
    TickShips(dt);
    TickPhantoms(dt);
    // From the end, so that a ship that goes or is pooled is dropped in place.
    for (std::size_t i = _sinking.size(); i-- > 0;) {
        NetworkShipController* ship = _sinking[i].Get();
        if (!ship || ship->IsPooled()) {
            _sinking.erase(_sinking.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ship->TickSink(dt);
    }
    FlushAoiResync();
}

// Steps the ships from two parallel lists instead of the map: _stepRefs copies its refs and
// _stepShips holds the pointers resolved from them. The first is rebuilt when the map's version
// changes, the second also when a watched ship was destroyed. As the loop runs over copies, a Tick
// may add or remove map entries without upsetting it; ships added then step from the next frame.
void NetworkEntityManager::TickShips(float dt) {
    constexpr std::uint64_t Unresolved = ~std::uint64_t{0};
    // The ship's own lines first; its object's (found through them) later.
    constexpr std::size_t PrefetchStepAhead = 8;
    constexpr std::size_t PrefetchObjectAhead = 4;
    // A ref is copied and resolved through its ship's life block: after a
    // change of the map (many ships entered) those are cold, and the blocks of
    // the refs a few on are asked for while one is read.
    constexpr std::size_t PrefetchRefAhead = 16;
    if (_stepListVersion != _entities.Version()) {
        _stepRefs.clear();
        auto ahead = _entities.begin();
        for (std::size_t k = 0; k < PrefetchRefAhead && ahead != _entities.end(); ++k, ++ahead) ahead->second.Prefetch();
        for (const auto& [id, ref] : _entities) {
            if (ahead != _entities.end()) {
                ahead->second.Prefetch();
                ++ahead;
            }
            _stepRefs.push_back(ref);
        }
        _stepShips.assign(_stepRefs.size(), nullptr);
        _stepListVersion = _entities.Version();
        _stepListResolvedAt = Unresolved;
    }
    // The kept pointers hold while no ship was destroyed since they were
    // taken (the ships are watched: shots and effects that go leave them);
    // a Tick that destroys a ship sends the rest of the list back to its refs.
    const std::uint64_t destroyed = engine::Engine::WatchedDestroyCount();
    const std::size_t count = _stepRefs.size();
    if (_stepListResolvedAt != destroyed) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i + PrefetchRefAhead < count) _stepRefs[i + PrefetchRefAhead].Prefetch();
            // The ship is watched before its pointer is used, so that its destruction moves the
            // count by which a stale pointer is noticed. A destroyed ship leaves null in its
            // place, which keeps the indices of both lists equal.
            NetworkShipController* ship = _stepRefs[i].Get();
            if (ship) ship->WatchDestroy();
            _stepShips[i] = ship;
        }
        _stepListResolvedAt = destroyed;
    }
    for (std::size_t i = 0; i < count; ++i) {
        NetworkShipController* ship = nullptr;
        // The count is read again for each ship because the Tick just before may have destroyed
        // one later in the list. If ship 3 destroys ship 7, ships 4 onward come through _stepRefs,
        // and 7 resolves to null.
        if (engine::Engine::WatchedDestroyCount() == destroyed) {
            ship = _stepShips[i];
            // A frame at the program's pace finds the ships cold: the lines
            // of the ships a few steps on are asked for while this one runs.
            if (i + PrefetchStepAhead < count) {
                if (const NetworkShipController* later = _stepShips[i + PrefetchStepAhead]) later->PrefetchStepLines();
            }
            if (i + PrefetchObjectAhead < count) {
                if (const NetworkShipController* later = _stepShips[i + PrefetchObjectAhead]) {
                    later->PrefetchObjectLines();
                }
            }
        } else {
            ship = _stepRefs[i].Get();
        }
        // A ship pooled earlier in this pass is still listed; ReturnToPool has deactivated it, so
        // this test passes over it.
        if (ship && ship->IsActiveAndEnabled()) ship->Tick(dt);
    }
    _stepListResolvedAt = engine::Engine::WatchedDestroyCount() == destroyed ? destroyed : Unresolved;
}

NetworkShipController* NetworkEntityManager::GetEntity(std::int32_t playerId) const {
    return _index.Find(playerId);
}

// Id 0 is never local: zero in _localPlayerId means that there is no own ship, and the client's id
// counts only when positive.
bool NetworkEntityManager::IsLocalId(std::int32_t id) const {
    if (id != 0 && id == _localPlayerId) return true;
    // The client knows the own id from the login on, before the own ship is
    // spawned (the entries queued during loading are spawned before it).
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client && client->LocalPlayerId() > 0 && client->LocalPlayerId() == id;
}

// The event goes out only if the id was in the map, and after map and index have both let go of
// it, so a subscriber that asks for the id no longer finds it. Iterators to the entry are invalid
// afterwards. The ship itself is neither pooled nor destroyed; that is left to the caller.
void NetworkEntityManager::RemoveFromMap(std::int32_t id) {
    if (_entities.erase(id) > 0) {
        _index.Remove(id);
        OnEntityDespawned.Raise(id);
    }
}

// Makes the ship under the container and switches it off, so that the caller can finish the set-up
// first; wasActive tells the caller whether to switch it on at the end. A template without a
// controller gets one added.
NetworkShipController* NetworkEntityManager::CreateShipObject(engine::Vector3 position, engine::Quaternion rotation,
                                                              std::string_view name, bool& wasActive) {
    engine::Object* made = engine::Instantiate(*shipBasePrefab, position, rotation, entitiesContainer.Get());
    if (!made) return nullptr;
    made->SetName(name);
    wasActive = made->ActiveSelf();
    if (wasActive) made->SetActive(false);
    NetworkShipController* ship = made->GetComponent<NetworkShipController>();
    return ship ? ship : made->AddComponent<NetworkShipController>();
}

// --- own ship ----------------------------------------------------------------------------------

bool NetworkEntityManager::SpawnLocalPlayer(std::int32_t playerId, engine::Vector3 position) {
    // The order is: build and check, retire the previous own ship, register, activate, then ring
    // and ghost. The event comes last, so its subscribers find the new ship in the map.
    if (!shipBasePrefab) {
        Log::Error("[NetworkEntityManager] Ship base template is not assigned — cannot spawn the local player");
        return false;
    }
    bool wasActive = false;
    NetworkShipController* ship =
        CreateShipObject(position, engine::Quaternion{}, Format("LocalPlayer_{0}", playerId), wasActive);
    if (!ship) return false;
    // Checked before the ship takes any place: a failed spawn leaves the map,
    // the own ship and the one it would replace as they were.
    if (!ship->GetShipData()) {
        Log::Error("[NetworkEntityManager] Ship base template has no ShipData asset — cannot spawn the local player");
        engine::Destroy(ship->GetObject());
        return false;
    }
    if (NetworkShipController* old = _localPlayer.Get()) {
        LogWarning(
            "[NetworkEntityManager] SpawnLocalPlayer called but local player already exists (ID: {0}) — "
            "removing old local player only, preserving remote ships",
            _localPlayerId);
        RestoreLocalGhost();
        RemoveFromMap(_localPlayerId);
        engine::Destroy(old->GetObject());
    } else if (_localPlayerId != 0) {
        // The old ship's object is already gone, but its id may still be in the map; without this
        // the stale entry would stay beside the new ship.
        RemoveFromMap(_localPlayerId);
    }
    _localPlayer.Reset();
    _selfRing.Reset();

    _localPlayerId = playerId;
    engine::Object& object = ship->GetObject();
    object.SetTag("Player");
    ship->Initialize(playerId, true);
    Input::ShipTargetingSystem* targeting = object.GetComponent<Input::ShipTargetingSystem>();
    if (!targeting) targeting = object.AddComponent<Input::ShipTargetingSystem>();
    if (targeting) {
        targeting->playerShip = ship;
        targeting->SetRingPrefab(entityRingPrefab);
    }
    if (!object.GetComponent<AttackRangeRing>()) object.AddComponent<AttackRangeRing>();
    _entities[playerId] = ship;
    _index.Set(playerId, ship);
    _localPlayer = ship;
    // Activated only after id, tag, targeting, range ring and map entry are set, so code that runs
    // on activation finds them in place. A template kept inactive leaves the ship inactive.
    if (wasActive) object.SetActive(true);

    ShipAppearanceManager* appearance = object.GetComponent<ShipAppearanceManager>();
    if (appearance) {
        Log::Info(
            "[NetworkEntityManager] ShipAppearanceManager found on local player, waiting for DesignId from server");
    } else {
        Log::Warning("[NetworkEntityManager] Ship base template has no ShipAppearanceManager");
    }
    SetUpSelfRing(*ship);
    if (appearance) {
        // The callback is tied to this ship: once another own ship has replaced it, the owner test
        // fails and a late scale change does not touch the new ship's ring.
        engine::Ref<NetworkEntityManager> self(this);
        engine::Ref<NetworkShipController> owner(ship);
        appearance->OnModelScaleChanged.Subscribe([self, owner](float scale) {
            NetworkEntityManager* manager = self.Get();
            if (!manager || !owner || manager->_localPlayer != owner) return;
            if (EntityRingView* ring = manager->_selfRing.Get()) {
                ring->SetRadius(scale * SelfRingRadius);
                ring->SetViewLift(scale * EntityRingView::HullViewLift);
            }
            // The ghost is rebuilt over the new model.
            manager->RestoreLocalGhost();
            manager->SyncLocalGhost();
        });
    }
    // If the previous own ship had vanished by itself, RestoreLocalGhost did not run above and its
    // ghost may still be held. SyncLocalGhost builds one only when none is held, so the leftover
    // is dropped first.
    _localGhost.reset();
    SyncLocalGhost();
    LogInfo("[NetworkEntityManager] Local player spawned - ID: {0}, moveSpeed={1}", playerId, ship->GetMoveSpeed());
    OnLocalPlayerSpawned.Raise(ship);
    return true;
}

// Without a template, or when the made object has no EntityRingView, the own ship goes without a
// usable ring and _selfRing stays empty, which SyncRingPulse and the scale callback allow for.
void NetworkEntityManager::SetUpSelfRing(NetworkShipController& ship) {
    if (!entityRingPrefab) return;
    engine::Object* ringObject = engine::Instantiate(*entityRingPrefab);
    if (!ringObject) return;
    ringObject->SetName("LocalPlayerMarker");
    ringObject->SetParent(&ship.GetObject(), false);
    ringObject->SetLocalPosition({0.0f, GameConstants::GroundDecalLayers::SelfRing, 0.0f});
    EntityRingView* ring = ringObject->GetComponent<EntityRingView>();
    _selfRing = ring;
    if (!ring) return;
    const ShipAppearanceManager* appearance = ship.GetComponent<ShipAppearanceManager>();
    // Without an appearance the scale counts as 1; a scale of 1.5 gives one and a half times
    // SelfRingRadius. The scale callback in SpawnLocalPlayer repeats the radius and lift formulas,
    // so they have to change together.
    const float scale = appearance ? appearance->CurrentModelScale() : 1.0f;
    ring->SetColor(State::FactionCatalog::NickSelf);
    ring->SetPulseEnabled(Settings::SettingsData::SelfMarkerPulse());
    ring->SetRadius(scale * SelfRingRadius);
    ring->SetViewLift(scale * EntityRingView::HullViewLift);
}

void NetworkEntityManager::SyncRingPulse() {
    if (EntityRingView* ring = _selfRing.Get()) ring->SetPulseEnabled(Settings::SettingsData::SelfMarkerPulse());
}

// Brings the ghost in line with the wanted state and acts only on a difference, so repeated calls
// do no harm. If TryCreate gives nothing, _localGhost stays empty and the next call tries again.
void NetworkEntityManager::SyncLocalGhost() {
    NetworkShipController* own = _localPlayer.Get();
    const bool wanted = own && State::InvisibilityClientState::Active();
    if (wanted && !_localGhost) {
        _localGhost = ShipCloakGhostVisual::TryCreate(own, cloakSettings ? cloakSettings->ghostMaterial : nullptr);
    } else if (!wanted && _localGhost) {
        RestoreLocalGhost();
    }
}

void NetworkEntityManager::RestoreLocalGhost() {
    if (_localGhost) _localGhost->Restore();
    _localGhost.reset();
}

// Destroys the own ship instead of pooling it. The ghost is undone while the ship still exists,
// and _localPlayerId is cleared last because RemoveFromMap needs it.
void NetworkEntityManager::DespawnLocalPlayer() {
    NetworkShipController* own = _localPlayer.Get();
    if (!own) return;
    RestoreLocalGhost();
    RemoveFromMap(_localPlayerId);
    engine::Destroy(own->GetObject());
    _localPlayer.Reset();
    _selfRing.Reset();
    _localPlayerId = 0;
}

// --- remote ships ------------------------------------------------------------------------------

void NetworkEntityManager::SpawnRemotePlayer(const Packets::EntityEnterAOI& e) {
    // An accepted entry updates the ship already shown, takes a ship from the pool or, when the
    // pool is empty, makes a new one. The own id is turned away because SpawnLocalPlayer makes
    // that ship.
    const std::int32_t id = e.EntityId;
    if (IsLocalId(id)) {
        LogInfo("[NetworkEntityManager] Ignoring spawn for local player: {0}", id);
        return;
    }
    if (id == 0) {
        Log::Warning("[NetworkEntityManager] Ignoring spawn without an entity id");
        return;
    }
    // Checked before any state changes, as a position has no fallback; a bad speed or destination
    // is treated as absent further down.
    if (!std::isfinite(e.Position.x) || !std::isfinite(e.Position.y)) {
        LogWarning("[NetworkEntityManager] Ignoring spawn of entity {0} at a non-finite position", id);
        return;
    }
    if (auto it = _entities.find(id); it != _entities.end()) {
        NetworkShipController* known = it->second.Get();
        if (!known) {
            RemoveFromMap(id);  // the object is gone: a fresh spawn
        } else {
            const bool held = known->IsHeldForExplosion();
            const bool inFlight = known->PendingProjectileDeath();
            // A ship that has not had its first frame has no hit points yet: not dead.
            const bool dead = known->HasStarted() && known->IsDead();
            // Decides whether the entry describes the hull on screen or a new life of the same id.
            // Hit points above 0 for a ship that is dead, or has its killing shot in flight, mean
            // a new life; with 0 the entry is applied to the old hull as a duplicate. A held ship
            // gives up its id in either case.
            if (held || (e.CurrentHp > 0 && (dead || inFlight))) {
                RemoveFromMap(id);
                // The old hull has lost the id and is released by its own path: with a shot in
                // flight by a timed release at the latest, held by its sinking, and merely dead at
                // once, so that the spawn below may already take it from the pool.
                if (inFlight && !held) {
                    ScheduleDelayedRelease(*known, known->SpawnGeneration(), PendingDeathSafetySec, false);
                } else if (!held) {
                    ReturnToPool(known);
                }
                LogInfo(
                    "[NetworkEntityManager] Entity {0} re-entered AOI while its dead hull was still shown — "
                    "fresh spawn",
                    id);
            } else {
                Packets::TrajectoryUpdate segment;
                segment.PlayerId = id;
                segment.CurrentPos = e.Position;
                segment.EndPos = e.Destination;
                segment.NewSpeed = e.Speed;
                segment.Timestamp = e.Timestamp;
                segment.AckCommandMs = 0;
                known->ApplyDuplicateAOI(segment, e.MaxHp, e.CurrentHp);
                ApplyIdentity(*known, e);
                LogInfo("[NetworkEntityManager] Entity {0} duplicate EntityEnterAOI — updated state", id);
                return;
            }
        }
    }
    if (!shipBasePrefab) {
        LogError("[NetworkEntityManager] Ship base template is not assigned — cannot spawn entity {0}", id);
        return;
    }

    // Speeds and boost.
    // A non-finite speed or destination from the wire counts as not given.
    const float speed = std::isfinite(e.Speed) ? e.Speed : 0.0f;
    // With Speed 15, BaseSpeed 10 and 2500 ms of boost, the base is 10, the effective speed 15,
    // the multiplier 1.5 and the duration 2.5 s. Without a BaseSpeed the 15 becomes the base and
    // the multiplier stays 1, as there is nothing to compare it with.
    const float givenBase = std::isfinite(e.BaseSpeed) ? e.BaseSpeed : 0.0f;
    const float baseSpeed = givenBase > 0.0f ? givenBase : speed;
    if (id > 0 && baseSpeed <= 0.0f) {
        LogWarning("[NetworkEntityManager] Remote player {0} received invalid speed: {1}", id, e.Speed);
    }
    const float effectiveSpeed = speed > 0.0f ? speed : baseSpeed;
    const bool boostActive = e.BoostRemainingMs >= 1;
    const float boostMultiplier = boostActive && givenBase > 0.0f && speed > givenBase ? speed / givenBase : 1.0f;
    const float boostDuration = boostActive ? static_cast<float>(e.BoostRemainingMs) / 1000.0f : 0.0f;

    // Placement.
    const engine::Vector3 position{e.Position.x, 0.0f, e.Position.y};
    // Wire positions are flat: their y becomes the world's z, at height 0.
    const engine::Vector3 target{e.Destination.x, 0.0f, e.Destination.y};
    std::optional<engine::Vector3> destination;
    engine::Quaternion rotation{};
    // A destination within DestinationTolerance counts as reached: the ship gets none and keeps
    // the default heading, which also spares LookRotation a vector of almost no length.
    if (std::isfinite(target.x) && std::isfinite(target.z) &&
        engine::Vector3::Distance(position, target) > DestinationTolerance) {
        destination = target;
        rotation = engine::Quaternion::LookRotation(target - position, engine::Vector3::Up());
    }

    std::array<char, 32> nameBuffer;
    const std::string_view name = RemoteShipName(id, nameBuffer);
    auto handOver = [&](NetworkShipController& ship) {
        ship.ApplyRemoteSpawnData(baseSpeed, destination, boostActive, boostMultiplier, boostDuration, e.MaxHp,
                                  e.CurrentHp, static_cast<std::int64_t>(e.Timestamp), effectiveSpeed);
    };
    if (NetworkShipController* reused = _pool.PopOldest()) {
        engine::Object& object = reused->GetObject();
        object.SetPositionAndRotation(position, rotation);
        object.SetName(name);
        // Pose, name and id are set while the ship is still inactive, as ReturnToPool left it, so
        // it does not show up at its old place first.
        reused->PrepareForReuse(id);
        object.SetActive(true);
        _entities[id] = reused;
        _index.Set(id, reused);
        ConfigureAppearanceAndNameplate(*reused, e);
        ApplyEffectSeed(*reused, e);
        handOver(*reused);
        LogEntry("Remote player REUSED from pool", id, position, destination, baseSpeed, effectiveSpeed);
    } else {
        bool wasActive = false;
        NetworkShipController* ship = CreateShipObject(position, rotation, name, wasActive);
        if (!ship) return;
        ship->Initialize(id, false);
        _entities[id] = ship;
        _index.Set(id, ship);
        handOver(*ship);  // kept until the ship starts while the object is inactive
        if (wasActive) ship->GetObject().SetActive(true);
        ConfigureAppearanceAndNameplate(*ship, e);
        ApplyEffectSeed(*ship, e);
        LogEntry("Remote player spawned", id, position, destination, baseSpeed, effectiveSpeed);
    }
    // The cloak takes precedence when both flags are set. The ship is looked up again by id, so
    // one taken out during the set-up starts no arrival.
    if (e.ViaCloak) {
        if (NetworkShipController* arrived = GetEntity(id)) StartCloak(*arrived, false);
    } else if (e.ViaGate) {
        if (NetworkShipController* arrived = GetEntity(id)) StartGateArrive(*arrived);
    }
}

void NetworkEntityManager::ConfigureAppearanceAndNameplate(NetworkShipController& ship,
                                                           const Packets::EntityEnterAOI& e) {
    engine::Object& object = ship.GetObject();
    if (ShipAppearanceManager* appearance = ship.Appearance()) {
        appearance->ApplyDesign(e.DesignId);
        appearance->ApplyProjectileDesign(e.ProjectileDesignId);
    } else {
        LogWarning("[NetworkEntityManager] ShipAppearanceManager not found on remote player {0}", e.EntityId);
    }
    if (ShipSpeedTrail* trail = ship.SpeedTrail()) trail->ApplyDesign(e.SpeedDesignId);
    if (ShipPortChannel* port = ship.PortChannel()) port->ApplyDesign(e.TeleportDesignId);

    // A pooled ship can still carry this marker from an earlier life. It is kept, with the new
    // guild tag, only if the entry is a bastion that cannot be attacked, and is destroyed
    // otherwise.
    Input::BastionInteractable* marker = object.GetComponent<Input::BastionInteractable>();
    if (GameConstants::DesignIds::IsBastion(e.DesignId) && !e.Attackable) {
        if (!marker) marker = object.AddComponent<Input::BastionInteractable>();
        if (marker) marker->OwnerTag = e.GuildTag;
    } else if (marker) {
        engine::Destroy(marker);
    }
    ApplyIdentity(ship, e);
    if (ShipDamageGate* gate = ship.DamageGate()) {
        gate->Initialize(e.RequiredAttackers, static_cast<Packets::NpcDamageGateMode>(e.GateMode), e.ActiveAttackers);
    }
    if (ShipRuneAura* aura = ship.RuneAura()) aura->SetCarrier(e.RuneCarrier);
}

// Shared by the spawns and the duplicate entry, so a changed name, faction, guild or attackability
// also reaches a ship that is already shown.
void NetworkEntityManager::ApplyIdentity(NetworkShipController& ship, const Packets::EntityEnterAOI& e) {
    ship.SetAttackable(e.Attackable);
    ship.SetCloakEpoch(e.CloakEpoch);
    // "#<id>" stands for a ship without a name; a named one shows the entry's text as it is.
    std::string numbered;
    if (e.DisplayName.empty()) numbered = Format("#{0}", e.EntityId);
    const std::string& name = e.DisplayName.empty() ? numbered : e.DisplayName;
    ship.SetIdentity(name, e.FactionId, e.GuildTag);
    if (Hud::EntityNameplate* plate = ship.EnsureNameplate()) {
        // The eighth argument is false only for a structure that cannot be attacked; an attackable
        // structure and everything that is no structure give true.
        plate->Setup(name, e.CurrentHp, e.MaxHp, false, e.EntityId < 0, e.FactionId, e.GuildTag,
                     e.Attackable || !GameConstants::DesignIds::IsStructure(e.DesignId), e.Attackable, e.IbSide,
                     e.DesignId, e.RankTier, e.Bandera);
    }
}

// Called for pooled and new ships alike, so a reused one takes the entry's remaining times and not
// those of its former life.
void NetworkEntityManager::ApplyEffectSeed(NetworkShipController& ship, const Packets::EntityEnterAOI& e) {
    ship.SetIbSpawnBuff(e.IbSpawnBuffRemainingMs);
    ship.SetPortChannel(e.PortChannelRemainingMs);
    ship.ApplyShipEffectSeed(e.FrostRemainingMs, e.SlowResistRemainingMs, e.CounterRemainingMs, e.CounterPercent);
}

// Frees the id first and then decides about the ship in a fixed order: held for its explosion,
// killing shot in flight, port departure under way, cloak, gate, and only then the pool at once.
// The earlier cases each have their own path to the release, which pooling the ship here would cut
// short.
void NetworkEntityManager::DespawnRemotePlayer(const Packets::EntityLeaveAOI& leave) {
    const std::int32_t id = leave.EntityId;
    if (IsLocalId(id)) {
        LogInfo("[NetworkEntityManager] Ignoring despawn for local player: {0}", id);
        return;
    }
    auto it = _entities.find(id);
    if (it == _entities.end()) {
        // A sinking ship may have left the map before this message arrives; its departure is
        // expected, so it passes without the warning.
        for (const auto& ref : _sinking) {
            const NetworkShipController* sinking = ref.Get();
            if (sinking && !sinking->IsPooled() && sinking->networkPlayerId == id) return;
        }
        LogWarning("[NetworkEntityManager] Cannot despawn entity {0} - not found", id);
        return;
    }
    // Copied because RemoveFromMap erases the entry, and resolved only afterwards, since a
    // subscriber to the event may have destroyed the ship.
    engine::Ref<NetworkShipController> ref = it->second;
    RemoveFromMap(id);
    NetworkShipController* ship = ref.Get();
    if (!ship || ship->IsHeldForExplosion()) return;  // its sinking releases it
    if (ship->PendingProjectileDeath()) {
        ScheduleDelayedRelease(*ship, ship->SpawnGeneration(), PendingDeathSafetySec, false);
        LogInfo("[NetworkEntityManager] Remote player {0} despawn deferred to projectile impact", id);
        return;
    }
    if (PortDepart* depart = FindPortDepart(ship)) {
        // Pooled when the shrink has collapsed, else by the shrink's end.
        depart->Left = true;
        if (depart->Collapsed) FinishRemotePortDepart(*ship);
        return;
    }
    // Departures through a cloak or a gate return the ship to the pool at their end.
    if (leave.ViaCloak) {
        StartCloak(*ship, true);
        return;
    }
    if (leave.ViaGate) {
        // A ship without gate settings has no departure to play and falls through to the pool.
        // With them, its cloak is ended before the gate departure starts.
        if (std::optional<Maps::GateTeleportSettings> settings = Maps::GateTeleportAnim::SettingsFor(*ship)) {
            EndCloak(ship);
            StartGateDepart(*ship, *settings);
            return;
        }
    }
    ReturnToPool(ship);
    LogInfo("[NetworkEntityManager] Remote player despawned to pool - ID: {0}", id);
}

// Takes bare ids, so there is no cloak or gate departure to choose. Own and unknown ids are
// skipped. The count covers ids taken out of the map, also when the ship is released later: 5 ids
// with one unknown log 4/5.
void NetworkEntityManager::DespawnEntities(const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return;
    int removed = 0;
    for (std::int32_t id : ids) {
        if (IsLocalId(id)) continue;
        NetworkShipController* ship = GetEntity(id);
        if (!ship) continue;
        RemoveFromMap(id);
        ++removed;
        // As for a single departure: a ship held for its explosion is released
        // by its sinking, one with a killing shot in flight waits for the impact.
        if (ship->IsHeldForExplosion()) continue;
        if (ship->PendingProjectileDeath()) {
            ScheduleDelayedRelease(*ship, ship->SpawnGeneration(), PendingDeathSafetySec, false);
            continue;
        }
        ReturnToPool(ship);
    }
    LogInfo("[NetworkEntityManager] Bulk despawn: usunięto {0}/{1} NPC z widoku", removed, ids.size());
}

// --- pool and release --------------------------------------------------------------------------

void NetworkEntityManager::ReturnToPool(NetworkShipController* ship) {
    // The own ship never enters the pool.
    if (!ship || ship->IsPooled() || ship->isLocalPlayer) return;
    // This shifts the entries behind the erased one, which is why Update walks _sinking from the
    // end and ClearRemoteEntities pops an entry before releasing its ship.
    std::erase_if(_sinking, [ship](const engine::Ref<NetworkShipController>& s) { return s.Get() == ship; });
    // An id leaves the map here only when nothing else took it out first (a
    // held ship that cannot sink): the event is raised for it as well.
    if (auto it = _entities.find(ship->networkPlayerId); it != _entities.end() && it->second.Get() == ship) {
        // The entry was compared with this very ship and not by id alone: after a re-entry the
        // same id may belong to a fresh ship, which has to keep its place.
        RemoveFromMap(ship->networkPlayerId);
    }
    // From here the parts the ship has are brought to rest before the object is switched off, so
    // that trail, wake, effects and departures do not carry over into its next life.
    ship->MarkReleasedToPool();
    engine::Object& object = ship->GetObject();
    if (auto* plate = ship->Nameplate()) plate->ReleaseForPool();
    if (auto* gate = ship->DamageGate()) gate->ResetForPool();
    if (auto* trail = ship->SpeedTrail()) trail->Stop();
    if (auto* wake = ship->Wake()) wake->StopAndClear();
    ship->StopShipEffects();
    if (auto* port = ship->PortChannel()) port->ResetForPool();
    EndPortDepart(ship);
    EndCloak(ship);
    if (auto* aura = ship->RuneAura()) {
        if (ship->IsDead()) {
            aura->Vanish();
        } else {
            aura->StopAndClear();
        }
    }
    object.SetActive(false);
    _pool.Push(ship);
}

// Hands the routine a ref and not the reference, because the ship may be destroyed during the
// wait.
void NetworkEntityManager::ScheduleDelayedRelease(NetworkShipController& ship, std::int32_t generation, float delay,
                                                  bool ignoreHold) {
    StartRoutine(DelayedRelease(engine::Ref<NetworkShipController>(&ship), generation, delay, ignoreHold));
}

// Releases the ship after the delay if it is still in the same life. A ship scheduled at
// generation 4 that now runs as 5 is left alone, as it stands for another spawn. ignoreHold lets
// the release take even a ship held for its explosion, which is otherwise left to its sinking.
engine::Routine NetworkEntityManager::DelayedRelease(engine::Ref<NetworkShipController> ship, std::int32_t generation,
                                                     float delay, bool ignoreHold) {
    co_await engine::WaitSeconds{delay};
    NetworkShipController* target = ship.Get();
    if (!target || target->IsPooled() || target->SpawnGeneration() != generation) co_return;
    if (!ignoreHold && target->IsHeldForExplosion()) co_return;
    ReturnToPool(target);
}

// --- clearing ----------------------------------------------------------------------------------

void NetworkEntityManager::ClearRemoteEntities() {
    // The ids are copied first, since RemoveFromMap erases from the map and its subscribers may
    // change it further. The own ship stays. Hulls waiting for an explosion or a shot are not
    // spared here but pooled at once.
    std::vector<std::int32_t> ids;
    ids.reserve(_entities.size());
    for (const auto& [id, ref] : _entities) {
        if (id != _localPlayerId) ids.push_back(id);
    }
    for (std::int32_t id : ids) {
        auto it = _entities.find(id);
        if (it == _entities.end()) continue;  // a subscriber took it out meanwhile
        NetworkShipController* ship = it->second.Get();
        RemoveFromMap(id);
        if (ship) ReturnToPool(ship);
    }
    while (!_sinking.empty()) {
        NetworkShipController* ship = _sinking.back().Get();
        // Popped before the release, so that the loop ends even when ReturnToPool turns the ship
        // down, such as one already pooled.
        _sinking.pop_back();
        if (ship) ReturnToPool(ship);
    }
    ShipSinkFoam::ClearAll();
    LogInfo("[NetworkEntityManager] Released {0} remote entities to pool on map change", ids.size());
}

// Destroys the ships, the own one and the pooled ones included, where ClearRemoteEntities keeps
// both. The map is cleared directly and not through RemoveFromMap, so no despawn events go out.
void NetworkEntityManager::ClearAllEntities() {
    for (auto& [id, ref] : _entities) {
        if (NetworkShipController* ship = ref.Get()) engine::Destroy(ship->GetObject());
    }
    _entities.clear();
    _index.Clear();
    for (auto& ref : _sinking) {
        if (NetworkShipController* ship = ref.Get()) engine::Destroy(ship->GetObject());
    }
    _sinking.clear();
    // Ships cloaking away or shrinking through a gate are in neither; their
    // routines stop with their records or with their objects.
    _phantomTick.clear();
    // The refs are gathered before the records that hold them are cleared, with _phantomTick as
    // scratch space. Only departing cloaks are taken: an arriving ship is in the map and was dealt
    // with above.
    for (auto& [key, anim] : _cloaks) {
        if (anim.Departing) _phantomTick.push_back(anim.Ship);
    }
    _cloaks.clear();
    _portDeparts.clear();
    _phantomTick.insert(_phantomTick.end(), _gateDeparts.begin(), _gateDeparts.end());
    _gateDeparts.clear();
    for (auto& ref : _phantomTick) {
        if (NetworkShipController* ship = ref.Get()) engine::Destroy(ship->GetObject());
    }
    _phantomTick.clear();
    ShipSinkFoam::ClearAll();
    _pool.ForEach([](NetworkShipController* ship) {
        if (ship) engine::Destroy(ship->GetObject());
    });
    _pool.Clear();
    // Dropped without Restore, because the own ship it was made over has been destroyed with the
    // map's entries.
    _localGhost.reset();
    _localPlayer.Reset();
    _selfRing.Reset();
    _localPlayerId = 0;
    Log::Info("[NetworkEntityManager] All entities and pool cleared");
}

}  // namespace QELT::World
