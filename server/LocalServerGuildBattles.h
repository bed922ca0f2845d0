#pragma once
// The guild battles of the local server's island battle: scheduled events for
// which guilds register (captains and lieutenants), the choice of an attacker
// and a defender when registration closes (the registered guilds with the most
// level points, counted as their members' levels), sign-up by side for the
// chosen guilds' members and for guests of the side's faction, the rosters of
// each side (a pool of the signed-up players, the own guild's share of the
// active team, edit modes by the time left), and challenges between two guilds
// (create, accept, decline, withdraw, cancel) that become agreed battles.
// Every change of an event or a challenge is pushed to both guilds' online
// members as 155 or 221; the windows ask again.
//
// Players in a guild see only these events; the guild-less event of
// LocalServerIslandBattle stays for players outside a guild, who see these
// events beside it only where they may sign up as guests. There is no match:
// an event ends at its start and the next one is scheduled.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/PacketType.h"

namespace QELT::Server {

struct LocalAccount;
struct LocalServerConfig;
struct ServerConnection;
class LocalServerAccounts;
class LocalServerGuilds;
class ServerOutput;

class LocalServerGuildBattles {
public:
    static constexpr std::int64_t FirstEventId = 500001;
    static constexpr std::uint8_t TeamSize = 5;
    static constexpr std::int64_t MinuteMs = 60'000;
    static constexpr std::int64_t HourMs = 60 * MinuteMs;
    // A scheduled event starts this long after the previous one ends (or the server starts).
    static constexpr std::int64_t ScheduleLeadMs = 3 * HourMs;
    // Registration closes (and the sides are chosen) this long before the start.
    static constexpr std::int64_t RegistrationLeadMs = HourMs;
    static constexpr std::int64_t SignupCloseLeadMs = 10 * MinuteMs;
    static constexpr std::int64_t RosterLockLeadMs = 5 * MinuteMs;
    static constexpr std::uint8_t ChallengerPct = 60;
    static constexpr std::uint8_t HostPct = 40;
    static constexpr std::uint8_t ReservePct = 50;
    static constexpr std::uint8_t UnlockLevel = 1;
    static constexpr std::uint8_t SlotStepMinutes = 30;
    static constexpr std::uint8_t MinEligibleMembers = 1;
    static constexpr std::int64_t MaxAheadMs = 7 * 24 * HourMs;
    static constexpr std::size_t MaxOutgoingChallenges = 5;

    struct Side {
        std::int32_t GuildId = 0;
        std::map<std::int32_t, bool> Signups;  // signed-up player -> guest (not of the side's guild)
        std::vector<std::int32_t> Roster;      // active team first
        std::uint8_t ActiveCount = 0;
    };
    struct Event {
        std::int64_t Id = 0;
        std::int32_t MapId = 0;
        std::int64_t StartMs = 0;
        bool Challenge = false;  // agreed from a challenge: unranked, no registration
        bool Chosen = false;     // the sides are assigned
        std::set<std::int32_t> Registered;
        std::map<std::int32_t, std::int64_t> Scores;  // registered guild -> level points at the choice
        Side Sides[2];
    };
    struct Challenge {
        std::int64_t Id = 0;
        std::int32_t FromGuildId = 0;
        std::int32_t ToGuildId = 0;
        std::int32_t MapId = 0;
        std::int64_t StartMs = 0;
    };

    LocalServerGuildBattles(const LocalServerConfig& config, LocalServerAccounts& accounts,
                            const LocalServerGuilds& guilds, ServerOutput& output);

    // Takes the island-battle messages of players in a guild, and the sign-up
    // and roster messages for its own events; false leaves the message to the
    // guild-less event.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The events a player outside a guild may sign up for as a guest.
    void AddGuestEvents(const ServerConnection& connection, Network::Packets::IslandBattleStateResponse& state) const;
    // Closes registration and chooses the sides when it is time; an event past its start makes way for the next.
    void Tick();

    // Closes the event's registration now and chooses its sides; false for no such open event.
    bool ChooseSides(std::int64_t eventId);
    const std::vector<Event>& Events() const { return _events; }
    const std::vector<Challenge>& Challenges() const { return _challenges; }
    // The guild has a challenge out or an agreed challenge battle ahead as its challenger.
    bool IsChallenger(std::int32_t guildId) const;
    // An event with two guilds reached its start: as no match is played, the
    // side with more level points (the defender on a tie) wins the map's island.
    std::function<void(std::int32_t mapId, std::int32_t winnerGuildId)> OnIslandWon;

private:
    using Reason = Network::Packets::IslandBattleReasonCode;

    void HandleState(ServerConnection& connection);
    void HandleRegister(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSignup(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRosterRequest(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRosterSet(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleChallengeList(ServerConnection& connection);
    void HandleChallengeCreate(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleChallengeRespond(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleChallengeCancel(ServerConnection& connection, engine::transport::ByteReader& body);

    Network::Packets::IslandBattleEventEntry Entry(const Event& event, const LocalAccount& player) const;
    Network::Packets::IslandBattleRosterResponse RosterOf(const Event& event, std::uint8_t side) const;
    Network::Packets::IbChallengeListResponse ChallengeList(std::int32_t guildId) const;
    Network::Packets::IbChallengeRules ChallengeRules(std::int32_t guildId) const;
    Reason CheckRoster(const Event& event, std::uint8_t side, const Network::Packets::IslandBattleRosterSetRequest& set) const;
    Reason CheckSlot(std::int32_t fromGuild, std::int32_t toGuild, std::int32_t mapId, std::int64_t startMs) const;
    Network::Packets::RosterEditMode EditMode(const Event& event) const;

    bool RegistrationOpen(const Event& event) const;
    bool SignupOpen(const Event& event) const;
    // May the player sign up for (or off) that side now.
    bool CanSignup(const Event& event, std::uint8_t side, const LocalAccount& player) const;
    std::optional<std::uint8_t> SignupSide(const Event& event, std::int32_t playerId) const;
    bool BusyAt(std::int32_t guildId, std::int64_t startMs) const;
    std::int16_t EligibleMembers(std::int32_t guildId) const;
    std::int64_t GuildScore(std::int32_t guildId) const;
    bool IsOfficer(const LocalAccount& player) const;
    std::uint8_t FactionOf(std::int32_t guildId) const;
    std::string TagOf(std::int32_t guildId) const;

    Event* FindEvent(std::int64_t id);
    void Schedule(std::int64_t startMs);
    void Choose(Event& event);
    void Decide(const Event& event);
    // 155 to every online member of the event's guilds and to its guests.
    void PushStateStale(const Event& event);
    void PushStateStale(std::int32_t guildA, std::int32_t guildB);
    // 221 to the online members of both guilds.
    void PushChallengesStale(std::int32_t guildA, std::int32_t guildB);
    void PushToGuild(std::int32_t guildId, Network::PacketType type, std::set<std::int32_t>& sent);
    // The roster reply to the online officers of the side's guild.
    void PushRoster(const Event& event, std::uint8_t side);
    void ChallengeResult(ServerConnection& connection, Network::Packets::IbChallengeAction action, Reason reason);
    ServerConnection* Online(std::int32_t playerId) const;

    const LocalServerConfig& _config;
    LocalServerAccounts& _accounts;
    const LocalServerGuilds& _guilds;
    ServerOutput& _output;
    std::vector<Event> _events;
    std::vector<Challenge> _challenges;
    std::int64_t _nextEventId = FirstEventId;
    std::int64_t _nextChallengeId = 1;
    // The last registration result of each guild: picked, the picked guild's score, its own.
    std::map<std::int32_t, Network::Packets::IbRecentResult> _recent;
};

}  // namespace QELT::Server
