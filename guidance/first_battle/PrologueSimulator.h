#pragma once
// The local stand-in for the game server during the first battle. Installed
// as the network client's local authority, it consumes every message of the
// common send path but PrologueComplete (248), queueing the player's nine
// commands and answering them on the next Tick, and lets in only the
// account-level messages (AccountPackets); the world, movement, combat and
// island-battle messages of the server are dropped while it is installed.
//
// Its answers reach the client as the server's would: ships through the
// entity manager (EntityEnterAOI, TrajectoryUpdate), hits through the hit
// handler, zones through the area-zone manager, and the own abilities through
// their stores and the own ship. Without any of these the simulation goes on
// and skips the display.
//
// Clock: NetworkTime::ServerNowMs (Now), read once per tick and per command.
// Main thread only; the queue only defers a command from the send to the tick.
// Tick allocates nothing in steady state (the queue and the lists keep their room).
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/SimShip.h"
#include "net/ILocalAuthority.h"
#include "protocol/AbilityPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}

namespace QELT::Prologue {

class PrologueBattle;

class PrologueSimulator : public Network::ILocalAuthority {
public:
    static constexpr std::uint8_t SideAttack = 0;  // the player and the ally bots
    static constexpr std::uint8_t SideDefend = 1;  // the enemy bots
    static constexpr std::uint8_t NoSide = SimShip::NoSide;
    static constexpr float RangeTolerance = 0.5f;
    static constexpr std::string_view WreckAnchorId = "prologue.wreck";
    static constexpr std::uint32_t RandomSeed = 4000;
    // An own shot this early before the reload ends still counts.
    static constexpr std::int64_t ShotEarlyToleranceMs = 150;
    static constexpr float WreckLootRange = 7.0f;
    static constexpr std::int32_t WreckChannelMs = 4000;
    static constexpr float SlowMultiplier = 0.5f;
    static constexpr std::int32_t FirstEffectId = 900000;
    // The bots' ship values.
    static constexpr std::int32_t BotMaxHp = 6000;
    static constexpr std::int32_t BotDamage = 540;
    static constexpr float BotRange = 10.5f;
    static constexpr float BotReload = 8.0f;
    static constexpr float BotCruiseSpeed = 4.6f;
    // Courses stay this far inside the map.
    static constexpr float CourseLimit = PrologueConfig::MapHalfSize - 2.0f;

    // The 86 message types let in while the simulator is installed.
    static const std::array<Network::PacketType, 86> AccountPackets;

    PrologueSimulator(std::int32_t localId, const Network::Packets::PlayerShipDataResponse& realData);
    ~PrologueSimulator() override;
    PrologueSimulator(const PrologueSimulator&) = delete;
    PrologueSimulator& operator=(const PrologueSimulator&) = delete;

    // --- the local authority -----------------------------------------------------------------
    bool InterceptOutgoing(Network::PacketType type, const Network::OutgoingMessage& message) override;
    bool AllowIncoming(Network::PacketType type) override;

    // --- the player's side ---------------------------------------------------------------------
    // Runs the queued commands, then one step of the world (once per frame while installed).
    void Tick();
    // The real ship data with the first battle's own ship in place.
    Network::Packets::PlayerShipDataResponse BuildPlayerShipData() const;
    // Full hit points again.
    void RestorePlayerHull();

    std::int64_t Now() const;
    std::int32_t LocalId() const { return _localId; }
    bool PlayerInvisible() const { return _invisible; }
    Network::Packets::BookStance Book() const { return _book; }
    std::int32_t PlayerHp() const { return _playerHp; }
    std::int32_t PlayerDamage() const { return _playerDamage; }
    bool RegenEnabled() const { return _regenEnabled; }
    float PlayerSlow() const { return _playerSlow; }
    bool WreckAlive() const { return _wreckAlive; }
    engine::Vector2 WreckPosition() const { return _wreckPos; }
    bool IsSalvaging() const { return _wreckLootEndsMs > 0; }
    std::size_t PendingCount() const { return _pending.size(); }
    // The own speed now: 5.2, times the boost while one runs, times the slow.
    float PlayerSpeedNow() const;
    // The own ship: the entity manager's local ship, or nullptr.
    World::NetworkShipController* Local() const;

    // Progress that the battle's script reads, and what it sets.
    float SailedDistance = 0.0f;
    std::int32_t PlayerHitsLanded = 0;
    bool SpeedUsed = false;
    bool SlowFieldUsed = false;
    bool SelfHealUsed = false;
    bool WreckLooted = false;
    std::int64_t WreckSilver = 0;
    bool SpawnBuffActive = false;
    bool AllowPirateDeath = false;
    bool PirateFleeing = false;
    engine::Event<std::int32_t> ShipSunk;
    // The stage-2 battle while it runs (not owned).
    PrologueBattle* Battle = nullptr;

    // --- the simulated ships ---------------------------------------------------------------------
    SimShip* Spawn(std::int32_t id, std::int32_t designId, std::string name, std::int32_t maxHp, std::int32_t damage,
                   float range, float reload, float cruiseSpeed, std::vector<engine::Vector2> patrol,
                   std::int32_t startIndex);
    SimShip* AddBot(std::int32_t id, std::string name, std::int32_t designId, std::uint8_t side, engine::Vector2 home);
    SimShip* AddBastion(std::int32_t id, std::string name, engine::Vector2 position);
    void Place(SimShip& ship, engine::Vector2 position, std::int64_t now);
    void Respawn(SimShip& ship);
    // Present and alive, else nullptr.
    SimShip* TryGetShip(std::int32_t id) const;
    // Every record, alive or not, in the registry's order.
    std::vector<const SimShip*> Ships() const;
    std::size_t ShipCount() const;
    // The registry's slots in order, for walks that must not allocate: a
    // free slot gives nullptr.
    std::size_t SlotCount() const { return _ships.size(); }
    SimShip* SlotAt(std::size_t index) const { return _ships[index].get(); }
    // Takes the pirate out of the registry; its ship stays in the world.
    void ForgetPirate();

    // --- movement ---------------------------------------------------------------------------------
    void Steer(SimShip& pirate, std::int64_t now);
    void RefreshBotSpeed(SimShip& bot, std::int64_t now);
    void SetCourse(SimShip& ship, engine::Vector2 destination, std::int64_t now);
    void SendTrajectory(const SimShip& ship, std::int64_t now);
    float SlowAt(engine::Vector2 position, std::int64_t now, std::uint8_t side) const;
    void ExpireZones(std::int64_t now);
    const std::vector<SlowZone>& Zones() const { return _zones; }

    // --- combat -----------------------------------------------------------------------------------
    struct RollResult {
        std::int32_t Damage = 0;
        bool Crit = false;
    };
    RollResult Roll(std::int32_t baseDamage, float critChance);
    void TryShootPlayer(SimShip& pirate, std::int64_t now, engine::Vector2 playerPos);
    bool TryShoot(SimShip& shooter, std::int32_t targetId, std::int64_t now);
    void HitPlayer(std::int32_t attackerId, std::int32_t damage, bool crit, std::int64_t now);
    void ApplyHit(std::int32_t attackerId, SimShip& target, std::int32_t damage, bool crit);
    void Sink(SimShip& ship, std::int32_t killerId);
    void PatchHull(std::int32_t id);
    void PirateBroadside(std::int32_t damage);
    bool BotSelfHeal(SimShip& ship, std::int64_t now);
    bool BotSlowField(SimShip& ship, std::int64_t now);

    // --- clean-up ---------------------------------------------------------------------------------
    // Bots and towers go (from the registry and the world), and every zone; the pirate stays.
    void ClearBattleShips();
    // Everything forgotten; the ships' objects stay for the session to clear.
    void Teardown();

private:
    enum class ActionKind : std::uint8_t {
        CancelWreckLoot,
        Attack,
        Invisibility,
        SpeedBoost,
        RegenToggle,
        SlowField,
        Book,
        WreckLoot,
        SelfHeal,
        PatchHull,
    };
    struct Action {
        ActionKind Kind;
        std::int32_t Value = 0;
    };

    void Queue(ActionKind kind, std::int32_t value = 0) { _pending.push_back({kind, value}); }
    void Run(const Action& action);

    void OnPlayerAttack(std::int32_t targetId);
    void OnInvisibility(std::uint8_t action);
    void EndInvisibility(Network::Packets::InvisibilityEndReason reason, std::int64_t now);
    void OnSpeedBoost();
    void OnRegenToggle(bool enabled);
    void OnSlowField();
    void OnBook(Network::Packets::BookStance stance);
    void OnWreckLoot(std::int32_t wreckId);
    void CancelWreckLoot();
    void CompleteWreckLoot(std::int64_t now);
    void OnSelfHeal();
    void RegenStep(std::int64_t now);
    void PushOwnSpeed(float speed, std::int64_t now);
    void ApplyWreckUpdate(std::int32_t wreckId, Network::Packets::WreckLootState state,
                          Network::Packets::WreckLootRejectReason reason, std::int32_t remainingMs);

    // Lays a slow field of the empty skill tree at the centre for the side and
    // shows it as cast by the owner; its effect id.
    std::int32_t LaySlowField(engine::Vector2 center, std::uint8_t side, std::int32_t ownerId, std::int64_t now);
    // Every zone gone, from the world too.
    void ClearZones();
    void Materialize(const SimShip& ship, std::int64_t now);
    void SendHit(std::int32_t attackerId, std::int32_t targetId, std::int32_t damage, std::int32_t hpAfter,
                 std::int32_t maxHp, bool crit);
    void SpawnWreck(engine::Vector2 position);
    SimShip& Store(std::unique_ptr<SimShip> ship);
    std::unique_ptr<SimShip> Remove(std::int32_t id);
    SimShip* Find(std::int32_t id) const;
    float Uniform();
    World::NetworkEntityManager* Entities() const;

    std::int32_t _localId;
    Network::Packets::PlayerShipDataResponse _realData;
    std::vector<Action> _pending;
    std::vector<Action> _running;
    // The registry: a removed record leaves its slot free, and the next one
    // added takes the most recently freed slot.
    std::vector<std::unique_ptr<SimShip>> _ships;
    std::vector<std::size_t> _freeSlots;
    std::vector<SlowZone> _zones;
    std::mt19937 _rng{RandomSeed};
    std::int32_t _nextEffectId = FirstEffectId;
    std::int32_t _playerHp = PrologueConfig::PlayerMaxHp;
    std::int32_t _playerDamage = PrologueConfig::PlayerDamage;
    Network::Packets::BookStance _book = Network::Packets::BookStance::None;
    std::int64_t _playerNextShotMs = 0;
    std::int64_t _lastDamagedMs = 0;
    std::int64_t _nextRegenMs = 0;
    bool _regenEnabled = true;
    bool _invisible = false;
    std::int64_t _invisibleUntilMs = 0;
    std::int64_t _invisibilityCooldownUntilMs = 0;
    std::int64_t _selfHealCooldownUntilMs = 0;
    std::int64_t _boostEndsMs = 0;
    float _playerSlow = 1.0f;
    bool _wreckAlive = false;
    engine::Vector2 _wreckPos;
    std::int64_t _wreckLootEndsMs = 0;
    engine::Vector2 _lastPlayerPos;
    bool _hasLastPos = false;
};

}  // namespace QELT::Prologue
