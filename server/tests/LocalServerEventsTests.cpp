// The local server's bounty raid in each of its score modes, with scripted
// players: two of one guild and faction and a third alone in another faction
// sink patrols, beside a fourth of the guild who does not; the own scores
// carry the team's points, also to the team's player without points, and the
// results rank players, guilds or factions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/EventPackets.h"
#include "server/LocalServerEvents.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Row = Packets::BountyRaidResultRow;

class LocalServerRaidModesTest : public LocalServerFixture {
protected:
    void Configure(std::uint8_t scoreMode) {
        config.NpcCount = 0;
        config.Events.RaidScoreMode = scoreMode;
        config.Events.RaidDurationMs = 60000;
        config.Events.RaidResultsMs = 60000;
        config.Events.PointsPerSink = 10;
        config.Accounts[0].FactionId = 1;
        config.Accounts[1].FactionId = 1;
        LocalAccountSeed third;
        third.Email = "third@localhost";
        third.Password = "third-password";
        third.Nickname = "Third";
        third.PlayerId = 3;
        third.FactionId = 2;
        config.Accounts.push_back(third);
        LocalAccountSeed fourth = third;
        fourth.Email = "fourth@localhost";
        fourth.Password = "fourth-password";
        fourth.Nickname = "Fourth";
        fourth.PlayerId = 4;
        fourth.FactionId = 1;
        config.Accounts.push_back(fourth);
        config.Guilds.push_back({"SEA", 1, {1, 2, 4}});
    }

    // The last own score a player was sent.
    static Packets::BountyRaidMyScore LastScore(ScriptedClient& client) {
        Packets::BountyRaidMyScore last;
        while (auto s = client.Take<Packets::BountyRaidMyScore>(PacketType::BountyRaidMyScore)) last = *s;
        return last;
    }
};

TEST_F(LocalServerRaidModesTest, EachModeRanksItsTeamsAndTellsTheTeamsPoints) {
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::uint8_t kind;           // the team kind of the guild's two players
        std::int64_t devTeamPoints;  // in the first player's last own score
        std::string devGuildTag;
        std::vector<Row> rows;
        std::int32_t secondRank;
        bool fourthHears;  // the guild's player without points hears the team's points
    };
    const Case cases[] = {
        {"solo", 2, 0, 20, "", {{1, 0, "Developer", 1, 20}, {2, 0, "Second", 1, 10}, {3, 0, "Third", 2, 10}}, 2, false},
        // The player without a guild ranks alone beside the guilds.
        {"guild", 1, 1, 30, "SEA", {{1, 1, "SEA", 1, 30}, {2, 0, "Third", 2, 10}}, 1, true},
        {"faction", 0, 2, 30, "", {{1, 2, "", 1, 30}, {2, 2, "", 2, 10}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config = BaseConfig();
        Configure(c.mode);
        StartServer();
        ScriptedClient dev, second, third, fourth;
        EnterWorld(dev);
        EnterWorld(second, "second@localhost", "second-password");
        EnterWorld(third, "third@localhost", "third-password");
        EnterWorld(fourth, "fourth@localhost", "fourth-password");
        for (ScriptedClient* client : {&dev, &second, &third, &fourth}) Barrier(*client);  // all in the world
        for (std::int32_t id : {1, 1, 2, 3}) ASSERT_TRUE(server->Events().AwardSink(id));
        Barrier(dev);
        const auto score = LastScore(dev);
        EXPECT_EQ(score.EventId, LocalServerEvents::RaidEventId);
        EXPECT_EQ(score.MyPoints, 20);
        EXPECT_EQ(score.TeamKind, c.kind);
        EXPECT_EQ(score.TeamPoints, c.devTeamPoints);
        EXPECT_EQ(score.GuildTag, c.devGuildTag);
        EXPECT_EQ(score.FactionId, 1);
        Barrier(fourth);
        ASSERT_EQ(fourth.HasReceived(PacketType::BountyRaidMyScore), c.fourthHears);
        if (c.fourthHears) {
            const auto heard = LastScore(fourth);
            EXPECT_EQ(heard.MyPoints, 0);
            EXPECT_EQ(heard.TeamKind, c.kind);
            EXPECT_EQ(heard.TeamPoints, 30);
        }

        // The results, once the raid is over.
        now += 61000;
        server->Tick(now);
        const auto ask = [&](ScriptedClient& client) {
            client.Send(PacketType::BountyRaidResultRequest,
                        Packets::BountyRaidResultRequest{LocalServerEvents::RaidEventId});
            EXPECT_TRUE(WaitFor(client, PacketType::BountyRaidResultResponse));
            return client.Take<Packets::BountyRaidResultResponse>(PacketType::BountyRaidResultResponse)
                .value_or(Packets::BountyRaidResultResponse{});
        };
        const auto mine = ask(dev);
        ASSERT_TRUE(mine.HasResult);
        EXPECT_EQ(mine.ScoreMode, c.mode);
        EXPECT_EQ(mine.Rows, c.rows);
        EXPECT_EQ(mine.MyRank, 1);
        EXPECT_EQ(mine.MyTeamKind, c.kind);
        EXPECT_EQ(mine.MyPoints, 20);
        EXPECT_EQ(mine.MyTeamPoints, c.devTeamPoints);
        EXPECT_EQ(mine.MySilver, 200);
        const auto other = ask(second);
        EXPECT_EQ(other.MyRank, c.secondRank);
        EXPECT_EQ(other.MyPoints, 10);
        EXPECT_EQ(ask(third).MyRank, static_cast<std::int32_t>(c.rows.size()));
        server->Stop();
        server.reset();
    }
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
