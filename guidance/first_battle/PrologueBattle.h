#pragma once
// The stage-2 island battle of the first battle, played on the device: the
// player and four ally bots (side 0) against five pirate bots (side 1, tag
// "VEX") for a ring of five neutral towers on map 50. Both teams score by
// damaging towers and by sinking enemy bots; the match ends when every tower
// has sunk or after 150 s, and the side with more points wins (ties go to the
// pirates).
//
// The battle keeps the teams' statistics, the towers, the start zones' spawn
// buff, the score and its publishing to the island-battle store (so that the
// ordinary island-battle HUD, scoreboard and finale show it), flies the bots
// and aims the towers (PrologueBattlePilots.cpp). Ships, shots and damage are
// the simulator's, which owns the battle while it runs (its Battle), ticks it
// and reports every hit and sinking to it.
//
// Clock: the simulator's (NetworkTime::ServerNowMs). Main thread only.
// Randomness (approach angles, the design shuffle, sway times, jitter) comes
// from one generator seeded at construction, so one seed plays one match.
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "protocol/IslandBattleMatchPackets.h"

namespace QELT::Prologue {

class PrologueSimulator;
class SimShip;

class PrologueBattle {
public:
    static constexpr std::int64_t DeathPoolPerDeath = 10000;
    static constexpr double LastHitFraction = 0.1;
    static constexpr std::int64_t ThinkIntervalMs = 200;
    static constexpr float Jitter = 1.0f;
    static constexpr std::int64_t ReclickMs = 1000;
    static constexpr float ReclickDistance = 0.3f;
    static constexpr float InMargin = 1.0f;
    static constexpr float OutMargin = 2.0f;
    static constexpr std::int32_t SwayMinMs = 1200;
    static constexpr std::int32_t SwayMaxMs = 2000;
    static constexpr float SwayArriveTolerance = 0.5f;
    static constexpr float ApproachSpreadDeg = 35.0f;
    static constexpr float TurnDegPerSec = 45.0f;
    static constexpr float NearFactor = 1.5f;
    static constexpr float WeakHpFraction = 0.5f;
    static constexpr std::int64_t PublishIntervalMs = 1000;
    // A pilot turns its approach at most this far per decision (45°/s every 200 ms).
    static constexpr float MaxTurnPerThinkDeg = TurnDegPerSec * static_cast<float>(ThinkIntervalMs) / 1000.0f;
    static constexpr float StartZoneRadius = 20.0f;
    static constexpr float ZoneEdgeRadius = 19.0f;
    static constexpr std::int64_t MatchMs = 150000;
    static constexpr std::int64_t FreezeMs = 30000;
    static constexpr std::uint32_t DefaultSeed = 5000;

    struct Stats {
        std::string Name;
        std::string Tag;
        std::uint8_t Side = 0;
        std::int64_t KillPoints = 0;
        std::int64_t BastionPoints = 0;
        std::int32_t Deaths = 0;
        std::int32_t Sinks = 0;
        std::int64_t Total() const { return KillPoints + BastionPoints; }
    };

    // The bots' ship designs: the cosmetic shop's ship models in a shuffled
    // deck, dealt without repeats until the deck is used up, then reshuffled.
    class ShopDesigns {
    public:
        ShopDesigns(std::span<const std::int32_t> ids, std::mt19937& random);
        // The next design, or the fallback when there are none at all.
        std::int32_t Next(std::int32_t fallback);

    private:
        void Shuffle();
        std::vector<std::int32_t> _deck;
        std::size_t _next = 0;
        std::mt19937& _random;
    };

    PrologueBattle(PrologueSimulator& sim, std::string playerName, std::string playerTag,
                   std::uint32_t seed = DefaultSeed);
    virtual ~PrologueBattle() = default;
    PrologueBattle(const PrologueBattle&) = delete;
    PrologueBattle& operator=(const PrologueBattle&) = delete;

    // --- the session's calls, in this order for each attempt ---------------------------------------
    // Announces the match to the island-battle store and makes its HUD.
    void EnterMatch(std::int64_t combatStartsAtMs);
    // The four allies and five pirates.
    void SpawnTeams();
    // One tower of the ring; its id.
    std::int32_t SpawnTower(std::int32_t index);
    // The 30 s freeze: the player is held in the start zone, the bots sail to their zones' edges.
    void BeginFreeze(std::int64_t nowMs);
    // The 150 s of combat.
    void StartCombat(std::int64_t nowMs);

    // --- the simulator's calls ----------------------------------------------------------------------
    virtual bool Finished() const { return _finished; }
    virtual void Tick(std::int64_t nowMs, engine::Vector2 playerPos);
    virtual void OnDamage(std::int32_t attackerId, std::int32_t targetId, std::int32_t applied);
    virtual void OnSunk(const SimShip& ship, std::int32_t killerId);

    std::uint8_t WinnerSide() const { return _winnerSide; }
    bool Running() const { return _running; }
    std::int64_t EndsAtMs() const { return _endsAtMs; }
    std::int32_t TowerId(std::int32_t index) const { return _towerIds[static_cast<std::size_t>(index)]; }
    // The statistics under that id, or nullptr.
    const Stats* Find(std::int32_t id) const;
    const std::vector<std::pair<std::int32_t, Stats>>& AllStats() const { return _stats; }
    // The sum of Total over the side's statistics.
    std::int64_t SideScore(std::uint8_t side) const;

    // --- positions --------------------------------------------------------------------------------
    static engine::Vector2 SpawnPosition(std::uint8_t side, std::int32_t slot);
    static engine::Vector2 TowerPosition(std::int32_t index);
    static engine::Vector2 Corner(std::uint8_t side);
    // The point of the side's zone edge seen from p.
    static engine::Vector2 ZoneEdge(std::uint8_t side, engine::Vector2 p);

    // Clears the player's spawn-buff status (a restore step of the session).
    static void ClearSpawnBuff();

private:
    struct ShareBook {
        std::int32_t BotId = 0;
        std::vector<std::pair<std::int32_t, std::int64_t>> Shares;  // attacker id, damage since the last respawn
    };

    Stats* FindMutable(std::int32_t id);
    ShareBook& Book(std::int32_t botId);
    void AddBot(std::int32_t id, std::string_view name, std::int32_t designId, std::uint8_t side, std::int32_t slot);
    void SpawnBuffStep(std::int64_t now, engine::Vector2 playerPos);
    static void SetPlayerBuff(std::int32_t remainingMs);
    void ShowBotBuff(const SimShip& bot, std::int32_t remainingMs) const;
    void Award(const SimShip& victim, std::int32_t killerId, std::int64_t n);
    void Publish(std::int64_t now);
    void Finish(Network::Packets::IbFinaleReason reason);

    // --- pilots and towers (PrologueBattlePilots.cpp) -----------------------------------------------
    bool PositionOf(std::int32_t id, std::int64_t now, engine::Vector2 playerPos, engine::Vector2& out) const;
    std::int32_t NearestOfSide(engine::Vector2 p, std::uint8_t side, float radius, engine::Vector2 playerPos,
                               std::int64_t now) const;
    std::int32_t NearestTower(engine::Vector2 p) const;
    void AimTower(SimShip& tower, std::int64_t now, engine::Vector2 playerPos);
    void Pilot(SimShip& bot, std::int64_t now, engine::Vector2 playerPos);
    std::int32_t PickTarget(const SimShip& bot, engine::Vector2 pos, std::int64_t now, engine::Vector2 playerPos) const;
    bool UpdateSway(SimShip& bot, float distance, std::int64_t now);
    engine::Vector2 SafePoint(const SimShip& bot, std::int64_t now, engine::Vector2 playerPos) const;
    void UseSkills(SimShip& bot, engine::Vector2 pos, std::int64_t now, engine::Vector2 playerPos);
    std::int64_t SwayDelay();
    float Uniform();

    PrologueSimulator& _sim;
    std::vector<std::pair<std::int32_t, Stats>> _stats;
    std::vector<ShareBook> _shares;
    std::vector<std::pair<std::int32_t, std::int32_t>> _deathCount;
    std::vector<SimShip*> _scratch;
    std::array<std::int32_t, 5> _towerIds{};
    bool _running = false;
    bool _dirty = false;
    std::int64_t _endsAtMs = 0;
    std::int64_t _nextPublishMs = 0;
    std::int32_t _lastTower = 0;
    bool _inOwnZone = false;
    std::int64_t _buffEndsMs = 0;
    bool _finished = false;
    std::uint8_t _winnerSide = 0;
    std::mt19937 _random;
    Network::Packets::IslandBattleStandings _standings;
    std::vector<Network::Packets::IbBastionEntry> _bastions;
};

}  // namespace QELT::Prologue
