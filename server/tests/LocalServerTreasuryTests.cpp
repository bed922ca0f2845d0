// The seeded guild and its island on the local server, with scripted players:
// who the seed takes in, who sees the bastion, and what the treasury state
// tells a member and a player outside the guild.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "protocol/FactionPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerTreasury.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

class LocalServerTreasuryTest : public LocalServerFixture {
protected:
    engine::LogCapture log;
    ScriptedClient dev;
    ScriptedClient second;

    void SetUp() override {
        config.Accounts[0].FactionId = 1;  // the second account has no faction
        config.Guilds.push_back({"SEA", 1, {1, 2, 99}});
        config.Guilds.push_back({"sea", 1, {1}});  // tags are unique regardless of case
        LocalIslandSeed home;
        home.GuildTag = "SEA";
        home.MapId = 1;
        home.X = 20.0f;
        home.Y = -5.0f;
        home.Balance = 900;
        home.Cap = 1000;
        home.LevelPointsPerSilver = 0.25;
        config.Islands.push_back(home);
        LocalIslandSeed far = home;
        far.MapId = 3;
        config.Islands.push_back(far);
        LocalIslandSeed orphan = home;
        orphan.GuildTag = "NONE";
        config.Islands.push_back(orphan);
        StartServer();
    }

    // The bastion entries a player received on entering the world.
    static std::vector<Packets::EntityEnterAOI> Bastions(ScriptedClient& client) {
        std::vector<Packets::EntityEnterAOI> bastions;
        while (auto entry = client.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)) {
            if (entry->EntityId <= LocalServerTreasury::FirstBastionId) bastions.push_back(*entry);
        }
        return bastions;
    }

    Packets::IslandTreasuryState AskState(ScriptedClient& client) {
        client.Send(PacketType::IslandTreasuryStateRequest, Packets::IslandTreasuryStateRequest{});
        EXPECT_TRUE(WaitFor(client, PacketType::IslandTreasuryState));
        return client.Take<Packets::IslandTreasuryState>(PacketType::IslandTreasuryState).value_or(
            Packets::IslandTreasuryState{});
    }
};

TEST_F(LocalServerTreasuryTest, TheSeedTakesInItsFactionsPlayersAndTheMapSeesItsBastion) {
    // The captain alone: the second account is of no faction, 99 does not
    // exist, the second guild's tag is taken, and the orphan island has no guild.
    const LocalServerGuilds::Guild* guild = server->Guilds().GuildOf(1);
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(guild->Tag, "SEA");
    EXPECT_EQ(guild->Members, std::vector<std::int32_t>{1});
    EXPECT_EQ(server->Guilds().RoleOf(1), Packets::GuildRole::Captain);
    EXPECT_EQ(server->Guilds().GuildOf(2), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Player 2 left out of seeded guild SEA"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Player 99 left out of seeded guild SEA"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"sea\" not founded"));
    ASSERT_EQ(server->Treasury().Islands().size(), 2u);

    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    ASSERT_TRUE(Step(second, [&] { return second.HasReceived(PacketType::EntityEnterAOI); }));
    Barrier(dev);
    Barrier(second);
    // Every player on map 1 sees the one bastion there, the guild's and not attackable.
    for (ScriptedClient* client : {&dev, &second}) {
        const auto bastions = Bastions(*client);
        ASSERT_EQ(bastions.size(), 1u);
        EXPECT_EQ(bastions[0].EntityId, LocalServerTreasury::FirstBastionId);
        EXPECT_EQ(bastions[0].GuildTag, "SEA");
        EXPECT_EQ(bastions[0].FactionId, 1);
        EXPECT_FALSE(bastions[0].Attackable);
        EXPECT_EQ(bastions[0].Position, (engine::Vector2{20.0f, -5.0f}));
    }
}

TEST_F(LocalServerTreasuryTest, TheStateIsTheMembersIslandOnItsMapAndNothingForOthers) {
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    const auto own = AskState(dev);
    EXPECT_TRUE(own.Owns);
    EXPECT_EQ(own.MapId, 1);
    EXPECT_EQ(own.Balance, 900);
    EXPECT_EQ(own.Cap, 1000);
    EXPECT_DOUBLE_EQ(own.LevelPointsPerSilver, 0.25);
    EXPECT_EQ(AskState(second), Packets::IslandTreasuryState{});
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
