// The local server's standings and progression answers, driven by a scripted
// client over loopback: the workshop's and the skill tree's refusals in their
// order, search and profile edges, and requests without a session.
#include <gtest/gtest.h>

#include "protocol/ProfilePackets.h"
#include "protocol/SkillPackets.h"
#include "server/tests/LocalServerTestSupport.h"
#include "state/WorkshopCatalog.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;
using Packets::WorkshopLine;
using Packets::WorkshopResult;

class LocalServerStandingsTest : public LocalServerFixture {
protected:
    template <class Reply, class Request>
    std::optional<Reply> Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        if (!WaitFor(client, replyType)) return std::nullopt;
        return client.Take<Reply>(replyType);
    }
};

TEST_F(LocalServerStandingsTest, WorkshopUpgradesStepByStepAndRefusesWhatDoesNotMatch) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    struct Row {
        const char* what;
        Packets::WorkshopUpgradeRequest request;
        WorkshopResult result;
        std::uint8_t stepAfter;  // of the damage line
    };
    const Row rows[] = {
        {"no such line", {static_cast<WorkshopLine>(2), 1, 1500}, WorkshopResult::InvalidLine, 0},
        {"a step ahead", {WorkshopLine::TomeDamage, 2, 2000}, WorkshopResult::StepChanged, 0},
        {"another price", {WorkshopLine::TomeDamage, 1, 1499}, WorkshopResult::PriceChanged, 0},
        {"the next step", {WorkshopLine::TomeDamage, 1, 1500}, WorkshopResult::Ok, 1},
        {"the same step again", {WorkshopLine::TomeDamage, 1, 1500}, WorkshopResult::StepChanged, 1},
    };
    for (const Row& r : rows) {
        const auto snapshot = Ask<Packets::WorkshopSnapshot>(client, PacketType::WorkshopUpgradeRequest, r.request,
                                                             PacketType::WorkshopSnapshot);
        ASSERT_TRUE(snapshot) << r.what;
        EXPECT_EQ(snapshot->Result, r.result) << r.what;
        EXPECT_EQ(snapshot->Line, r.request.Line) << r.what;
        ASSERT_EQ(snapshot->Steps.size(), 2u);
        EXPECT_EQ(snapshot->Steps[0], r.stepAfter) << r.what;
    }
    for (std::uint8_t step = 2; step <= 8; ++step) {
        const auto price =
            static_cast<std::uint32_t>(QELT::State::WorkshopCatalog::PriceFor(WorkshopLine::TomeDamage, step, 0));
        const auto snapshot = Ask<Packets::WorkshopSnapshot>(
            client, PacketType::WorkshopUpgradeRequest,
            Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, step, price}, PacketType::WorkshopSnapshot);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->Result, WorkshopResult::Ok) << int(step);
    }
    const auto maxed = Ask<Packets::WorkshopSnapshot>(client, PacketType::WorkshopUpgradeRequest,
                                                      Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, 9, 0},
                                                      PacketType::WorkshopSnapshot);
    ASSERT_TRUE(maxed);
    EXPECT_EQ(maxed->Result, WorkshopResult::Maxed);
}

TEST_F(LocalServerStandingsTest, SkillTreeCommitsAreValidatedAndARespecMustBePaid) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);  // level 10: three points
    struct Row {
        const char* what;
        Packets::SkillTreeCommit commit;
        Packets::SkillTreeResult result;
        std::uint64_t nodesAfter;
    };
    const Row rows[] = {
        {"a tree outside the rotation", {1ull << 32, 0}, Packets::SkillTreeResult::OutOfRotation, 0},
        {"four nodes for three points", {0b10111, 0}, Packets::SkillTreeResult::TooManyPoints, 0},
        {"a node without its root", {0b10, 0}, Packets::SkillTreeResult::NotConnected, 0},
        {"three nodes", {0b111, 0}, Packets::SkillTreeResult::Ok, 0b111},
        {"a respec offered for free", {0b11, 0}, Packets::SkillTreeResult::PriceChanged, 0b111},
        {"a respec paid", {0b11, 10}, Packets::SkillTreeResult::Ok, 0b11},
    };
    for (const Row& r : rows) {
        const auto snapshot = Ask<Packets::SkillTreeSnapshot>(client, PacketType::SkillTreeCommit, r.commit,
                                                              PacketType::SkillTreeSnapshot);
        ASSERT_TRUE(snapshot) << r.what;
        EXPECT_EQ(snapshot->Result, r.result) << r.what;
        EXPECT_EQ(snapshot->Nodes, r.nodesAfter) << r.what;
        EXPECT_EQ(snapshot->Points, 3) << r.what;
    }
    const auto journal = Ask<Packets::JournalResponse>(client, PacketType::JournalRequest,
                                                       Packets::JournalRequest{Packets::JournalCategory::Economy},
                                                       PacketType::JournalResponse);
    ASSERT_TRUE(journal);
    ASSERT_EQ(journal->Entries.size(), 1u);
    EXPECT_EQ(journal->Entries[0].Kind, Packets::JournalKind::SkillTreeRespec);
    EXPECT_EQ(journal->Entries[0].Gold, -10);
}

TEST_F(LocalServerStandingsTest, SearchProfileAndJournalEdges) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);

    const auto invalid = Ask<Packets::PlayerSearchResponse>(
        client, PacketType::PlayerSearchRequest, Packets::PlayerSearchRequest{"a b"}, PacketType::PlayerSearchResponse);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->Result, Packets::PlayerSearchResult::InvalidQuery);
    EXPECT_EQ(invalid->Query, "a b");
    const auto found = Ask<Packets::PlayerSearchResponse>(
        client, PacketType::PlayerSearchRequest, Packets::PlayerSearchRequest{"SEC"}, PacketType::PlayerSearchResponse);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->Entries.size(), 1u);
    EXPECT_EQ(found->Entries[0].Name, "Second");

    const auto own = Ask<Packets::PlayerProfileResponse>(
        client, PacketType::PlayerProfileRequest, Packets::PlayerProfileRequest{1}, PacketType::PlayerProfileResponse);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->IsOnline);
    EXPECT_EQ(own->RankTier, 1);  // level 10 against level 1
    // An unknown player gets no answer.
    client.Send(PacketType::PlayerProfileRequest, Packets::PlayerProfileRequest{999});
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::PlayerProfileResponse));

    const auto outside = Ask<Packets::JournalResponse>(
        client, PacketType::JournalRequest, Packets::JournalRequest{static_cast<Packets::JournalCategory>(7)},
        PacketType::JournalResponse);
    ASSERT_TRUE(outside);
    EXPECT_EQ(static_cast<int>(outside->Category), 7);
    EXPECT_TRUE(outside->Entries.empty());

    const auto guilds = Ask<Packets::LeaderboardResponse>(
        client, PacketType::LeaderboardRequest, Packets::LeaderboardRequest{Packets::LeaderboardCategory::GuildTotalLp},
        PacketType::LeaderboardResponse);
    ASSERT_TRUE(guilds);
    EXPECT_TRUE(guilds->Entries.empty());
}

TEST_F(LocalServerStandingsTest, RequestsWithoutASessionAreIgnored) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    Secure(client);
    client.Send(PacketType::LeaderboardRequest, Packets::LeaderboardRequest{});
    client.Send(PacketType::RankDetailsRequest, Packets::RankDetailsRequest{});
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LeaderboardResponse));
    EXPECT_FALSE(client.HasReceived(PacketType::RankDetailsResponse));
}

}  // namespace
