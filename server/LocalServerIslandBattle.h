#pragma once
// The island battle of the local server: one scheduled event on the
// configured map that every logged-in player may register for and sign up to,
// the rosters of its two sides, the entry into the battle with its freeze
// time and spawn buff, scores and bastions, the leaving countdown, the finale
// and the end with the exit teleport, the scoreboard, the player's history
// and the (always empty) challenges. The guild rankings are the standings'.
//
// There is no combat in the local server: points are awarded by Award (the
// tests and tools call it); bastion points wear the five bastions down, and
// the battle ends early when none stands. After a battle's results window the
// event opens again for the next one.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"

namespace QELT::Server {

struct LocalServerConfig;
struct ServerConnection;
class LocalServerWorld;
class ServerOutput;

class LocalServerIslandBattle {
public:
    static constexpr std::int64_t EventId = 1001;
    static constexpr std::uint8_t TeamSize = 5;
    static constexpr std::int32_t BastionCount = 5;
    static constexpr std::int32_t BastionMaxHp = 1000;
    // Entity ids of the bastions shown by the finale (-1000, -1001, ...).
    static constexpr std::int32_t FirstBastionEntityId = -1000;
    static constexpr std::int32_t BastionDesignId = 100000;

    enum class Phase : std::uint8_t { Open, Freeze, Fighting, Finale, Results };

    LocalServerIslandBattle(const LocalServerConfig& config, LocalServerWorld& world, ServerOutput& output);

    // Handles one message of the island-battle family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Runs the battle's clock: the end of the freeze time and of the spawn
    // buffs, leaving countdowns, the finale, the end and the results window.
    void Tick();
    // A player's session ends (logout or disconnect): out of the battle, the
    // account back where it came from (its points stay on the board).
    void OnSessionEnded(ServerConnection& connection);

    // Awards points to a player in the fighting battle; false otherwise.
    bool Award(std::int32_t playerId, std::int64_t killPoints, std::int64_t bastionPoints);

    // Adds the events of other families that the player may see beside this one (the guild battles' guest events).
    std::function<void(const ServerConnection&, Network::Packets::IslandBattleStateResponse&)> AddEvents;

    Phase CurrentPhase() const { return _phase; }
    bool IsInBattle(std::int32_t playerId) const;
    std::optional<std::uint8_t> SignupSide(std::int32_t playerId) const;

private:
    struct Participant {
        std::int32_t PlayerId = 0;
        std::uint8_t Side = 0;
        bool InBattle = false;
        std::int32_t ReturnMapId = 0;
        float ReturnX = 0.0f;
        float ReturnY = 0.0f;
        std::int64_t KillPoints = 0;
        std::int64_t BastionPoints = 0;
        std::int32_t Deaths = 0;
        std::optional<std::int64_t> ExitAtMs;  // leaving countdown
        std::int64_t SpawnBuffEndsAtMs = 0;    // 0: no buff running
    };

    void HandleState(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRegister(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSignup(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRosterRequest(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRosterSet(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleEntry(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLastResult(ServerConnection& connection, engine::transport::ByteReader& body);

    void Enter(ServerConnection& connection, Participant& participant);
    void BeginExit(ServerConnection& connection, Participant& participant);
    // Out of the battle to where the player came from (exit teleport or end).
    void SendHome(ServerConnection& connection, Participant& participant);
    void StartFinale(Network::Packets::IbFinaleReason reason);
    void Finish();
    void Reopen();

    void SendPanel(ServerConnection& connection, Network::Packets::IbPanelMode mode, std::uint8_t side,
                   std::int64_t exitEndsAtMs = 0);
    void SendScores();
    void SendSpawnBuff(std::int32_t playerId, std::int32_t remainingMs);
    Network::Packets::IslandBattleBastionState Bastions() const;
    Network::Packets::IslandBattleStandings Standings() const;
    std::vector<Network::Packets::IbResultRow> Rows() const;
    std::int64_t SideScore(std::uint8_t side) const;
    std::uint8_t Winner() const;
    // No side reached the validity threshold (when one is set): the battle counts for nobody.
    bool IsVoid() const;
    bool AnyBastionStanding() const;
    ServerConnection* Connection(std::int32_t playerId) const;
    Participant* Find(std::int32_t playerId);
    const Participant* Find(std::int32_t playerId) const;
    void Reply(ServerConnection& connection, Network::Packets::IslandBattleReasonCode code, bool success,
               std::uint8_t action);

    const LocalServerConfig& _config;
    LocalServerWorld& _world;
    ServerOutput& _output;

    Phase _phase = Phase::Open;
    bool _registered = false;
    std::map<std::int32_t, Participant> _participants;  // signed up, by player id
    std::int64_t _combatStartsAtMs = 0;
    std::int64_t _endsAtMs = 0;
    std::int64_t _finaleEndsAtMs = 0;
    std::int64_t _resultsExpireAtMs = 0;
    bool _captured = false;
    std::array<std::int32_t, BastionCount> _bastionHp{};
    std::int64_t _eventId = EventId;  // the running or last event; one more per battle

    // Finished battles: the scoreboard of each, and who took part.
    std::map<std::int64_t, Network::Packets::IslandBattleLastResultResponse> _results;
    std::map<std::int32_t, std::vector<Network::Packets::IbHistoryEntry>> _history;
};

}  // namespace QELT::Server
