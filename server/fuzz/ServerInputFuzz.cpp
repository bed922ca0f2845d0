// Feeds arbitrary bytes to every parser of the local server's outside input:
// the connect data, the configuration text, and every family of message
// handlers in the server's own order (sessions, world, guilds and factions,
// standings, combat, guild battles, island battle, chat, economy, looks, missions, treasury,
// travel, timed event, events, faction vote, faction island; after the envelope, as type + body), on a connection
// that has not logged in (even sizes) and on one logged in and in the world
// (odd sizes), beside a second player online.
// Nothing may crash; a short body may only fail with WireError, which the
// server catches and logs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerBonuses.h"
#include "server/LocalServerChat.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerEconomy.h"
#include "server/LocalServerFactionIsland.h"
#include "server/LocalServerFactionVote.h"
#include "server/LocalServerGuildBattles.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerHandshake.h"
#include "server/LocalServerIslandBattle.h"
#include "server/LocalServerLooks.h"
#include "server/LocalServerMissions.h"
#include "server/LocalServerSessions.h"
#include "server/LocalServerRankings.h"
#include "server/LocalServerStandings.h"
#include "server/LocalServerTravel.h"
#include "server/LocalServerTreasury.h"
#include "server/LocalServerTimedEvent.h"
#include "server/LocalServerEvents.h"
#include "server/LocalServerWorld.h"

namespace {

using namespace QELT::Server;

struct Harness {
    LocalServerConfig config;
    std::vector<std::unique_ptr<ServerConnection>> connections;
    std::int64_t now = 1'000'000;
    LocalServerAccounts accounts;
    ServerOutput output{connections, now};
    LocalServerWorld world{config, output};
    LocalServerSessions sessions{config, accounts, world, output, {}};
    LocalServerCombat combat{world, output};
    LocalServerGuilds guilds{accounts, output};
    LocalServerIslandBattle islandBattle{config, world, output};
    LocalServerGuildBattles guildBattles{config, accounts, guilds, output};
    LocalServerEconomy economy{output};
    LocalServerLooks looks{output};
    LocalServerStandings standings{accounts, output, economy};
    LocalServerRankings rankings{config, accounts, guilds, islandBattle, standings, output};
    LocalServerMissions missions{output};
    LocalServerChat chat{accounts, output};
    std::optional<LocalServerTreasury> treasury;  // after the guild it needs
    LocalServerTravel travel{world, output};
    LocalServerTimedEvent timedEvent{output};
    LocalServerBonuses bonuses{output};
    LocalServerEvents events{config, output};
    LocalServerFactionVote factionVote{config.FactionVote, accounts, guilds, output};
    std::optional<LocalServerFactionIsland> factionIsland;  // after its settings

    Harness() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        config.QueueLength = 1;
        config.TermsVersion = "t";
        LocalAccountSeed seed;
        seed.Email = "a@b";
        seed.Password = "password-123";
        seed.Nickname = "Alpha";
        seed.FactionId = 1;
        config.Accounts.push_back(seed);
        seed.Email = "c@d";
        seed.Nickname = "Beta";
        config.Accounts.push_back(seed);
        accounts.Seed(config.Accounts, now);
        // The first player's guild holds an island with its bastion beside the ship.
        config.Guilds.push_back({"Fz", 1, {1}});
        guilds.Seed(config.Guilds.back());
        config.Islands.push_back({"Fz", 1, 1.0f, 2.0f, 0, 1000, 0.5});
        // Three bastions with prices and bonuses, so that upgrades, bonus choices and abandoning are reached.
        config.Treasury.Bastions = 3;
        config.Treasury.UpgradeCosts = {0, 10, 20};
        config.Treasury.BonusOptions = {{1, 10}, {2, 5}};
        treasury.emplace(config, economy, output);
        // The faction island in play and held by the first player's faction, with two towers
        // (numbers 0 and 3), so that upgrades are taken and refused for every reason.
        config.FactionIsland.Active = true;
        config.FactionIsland.OwnerFaction = 1;
        config.FactionIsland.Balance = 50;
        config.FactionIsland.Cap = 1000;
        config.FactionIsland.UpgradeCosts = {10, 20};
        config.FactionIsland.Towers = {{0, 100, 100, 1}, {3, 0, 100, 2}};
        config.FactionIsland.Damage = {{2, 500}};
        config.FactionIsland.Contributors = {{1, 40, "Alpha"}};
        factionIsland.emplace(config.FactionIsland, output);
        factionVote.IsChallenger = [this](std::int32_t guildId) { return guildBattles.IsChallenger(guildId); };
        guildBattles.OnIslandWon = [this](std::int32_t mapId, std::int32_t guildId) {
            if (const LocalServerGuilds::Guild* guild = guilds.Find(guildId))
                treasury->GiveIsland(mapId, guild->Tag, guild->FactionId);
        };
        islandBattle.AddEvents = [this](const ServerConnection& c, QELT::Network::Packets::IslandBattleStateResponse& s) {
            guildBattles.AddGuestEvents(c, s);
        };
        sessions.OnSessionEnding = [this](ServerConnection& c) {
            islandBattle.OnSessionEnded(c);
            timedEvent.OnSessionEnded(c);
        };
        // Quick phases, so that inputs reach every one of them.
        timedEvent.Timing() = {.CountdownMs = 500, .FightMs = 3000, .WipeMs = 1000, .WonMs = 500, .LavaEveryMs = 500};
        config.Events.RaidDurationMs = 3000;
        config.Events.RaidResultsMs = 1000;
        config.Events.GrandDurationMs = 3000;
        config.Events.GrandResultsMs = 1000;
        world.Start(now);
        // A connection without a session: everything the server answers is
        // built and then dropped by the send path.
        auto connection = std::make_unique<ServerConnection>();
        connection->State = ServerConnection::Phase::Secure;
        connections.push_back(std::move(connection));
        connections.push_back(std::make_unique<ServerConnection>());
        // Another player online and in the world: the one lines, invites and fights reach.
        auto other = std::make_unique<ServerConnection>();
        other->State = ServerConnection::Phase::Secure;
        other->Account = accounts.FindByEmail("c@d");
        other->SessionToken = 2;
        other->InWorld = true;
        other->Ship = ShipMotion::At(3.0f, 4.0f, now);
        connections.push_back(std::move(other));
    }

    // The server's order of families; false when none takes the type.
    bool Handle(ServerConnection& c, std::uint16_t type, engine::transport::ByteReader& body) {
        return sessions.Handle(c, type, body) || world.Handle(c, type, body) || guilds.Handle(c, type, body) ||
               standings.Handle(c, type, body) || rankings.Handle(c, type, body) || combat.Handle(c, type, body) ||
               guildBattles.Handle(c, type, body) || islandBattle.Handle(c, type, body) || chat.Handle(c, type, body) ||
               economy.Handle(c, type, body) ||
               looks.Handle(c, type, body) || missions.Handle(c, type, body) || treasury->Handle(c, type, body) ||
               travel.Handle(c, type, body) || timedEvent.Handle(c, type, body) || bonuses.Handle(c, type, body) ||
               events.Handle(c, type, body) ||
               factionVote.Handle(c, type, body) || factionIsland->Handle(c, type, body);
    }

    // The second connection logged in as the seeded account (session token 1)
    // and in the world, as before every input.
    ServerConnection& LoggedIn() {
        ServerConnection& c = *connections[1];
        c.State = ServerConnection::Phase::Secure;
        c.Account = accounts.FindByEmail("a@b");
        c.SessionToken = 1;
        c.Queue.reset();
        c.LogoutAtMs.reset();
        c.InWorld = true;
        c.Ship = ShipMotion::At(1.0f, 2.0f, now);
        return c;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    const std::span<const std::uint8_t> input(data, size);

    CheckConnectData(input, "1.0");
    std::string error;
    LocalServerConfig::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);

    if (size < 2) return 0;
    const auto type = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    engine::transport::ByteReader body(input.subspan(2));
    ServerConnection& connection = size % 2 == 0 ? *harness.connections.front() : harness.LoggedIn();
    // One logged-in input in two stands on the faction island's map.
    if (size % 4 == 1) connection.Account->MapId = LocalServerFactionIsland::MapId;
    try {
        harness.Handle(connection, type, body);
    } catch (const engine::transport::WireError&) {}
    harness.now += 250;
    harness.sessions.Tick();
    harness.world.Tick();
    harness.guilds.SyncPresence();
    harness.combat.Tick();
    harness.guildBattles.Tick();
    harness.islandBattle.Tick();
    harness.timedEvent.Tick();
    harness.events.Tick();
    harness.rankings.Tick();
    return 0;
}
