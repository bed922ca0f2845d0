// The local server's standings and progression answers, driven by a scripted
// client over loopback: the progression pushed at login, the workshop's and
// the skill tree's refusals in their order with what they cost, search and
// profile edges, and requests without a session.
#include <gtest/gtest.h>

#include "protocol/ProfilePackets.h"
#include "protocol/SkillPackets.h"
#include "server/tests/LocalServerTestSupport.h"
#include "protocol/EconomyPackets.h"
#include "server/LocalServerEconomy.h"
#include "state/WorkshopCatalog.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;
using Packets::WorkshopLine;
using Packets::WorkshopResult;

// Each test edits config, calls StartServer, then connects a ScriptedClient. Config changes come
// first so that the server starts with them. Balances are read both from packets on the client and
// directly from the server's economy, where the account used here has id 1.
class LocalServerStandingsTest : public LocalServerFixture {
protected:
    // Sends one request and takes one reply of the given type off the client. An unconsumed packet
    // of that type from earlier could pass for the answer, so callers clear pushed packets first.
    // An empty result means that no reply came, which is why callers assert on it before
    // dereferencing.
    template <class Reply, class Request>
    std::optional<Reply> Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        if (!WaitFor(client, replyType)) return std::nullopt;
        return client.Take<Reply>(replyType);
    }
    // In the world, with the wallet and the progression pushed at login taken off the client.
    struct Pushed {
        // Each field stays empty if its packet was not there to take, so a missing push can be
        // told apart from one with zero values.
        std::optional<Packets::WalletUpdate> wallet;
        std::optional<Packets::SkillTreeSnapshot> tree;
        std::optional<Packets::WorkshopSnapshot> workshop;
        std::optional<Packets::RuneSnapshot> runes;
    };
    // Only the rune snapshot is waited for; the other three must have arrived by then or their
    // fields come back empty. Tests that ignore the result still need the call, since it clears
    // the login snapshots that Ask would otherwise match.
    Pushed EnterWithProgress(ScriptedClient& client, const std::string& email = "dev@localhost",
                             const std::string& password = "dev-password") {
        EnterWorld(client, email, password);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(WaitFor(client, PacketType::RuneSnapshot));
        // The braces fill Pushed by position, so this order has to follow its field order.
        return {client.Take<Packets::WalletUpdate>(PacketType::WalletUpdate),
                client.Take<Packets::SkillTreeSnapshot>(PacketType::SkillTreeSnapshot),
                client.Take<Packets::WorkshopSnapshot>(PacketType::WorkshopSnapshot),
                client.Take<Packets::RuneSnapshot>(PacketType::RuneSnapshot)};
    }
    // Does not wait: it returns what the client already holds, and empty once that is used up.
    // Tests rely on the empty result to show that no wallet was sent.
    std::optional<Packets::WalletUpdate> TakeWallet(ScriptedClient& client) {
        return client.Take<Packets::WalletUpdate>(PacketType::WalletUpdate);
    }
};

TEST_F(LocalServerStandingsTest, TheProgressionIsPushedAtLogin) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    const Pushed pushed = EnterWithProgress(client);  // level 10: three points
    // All four are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(pushed.wallet && pushed.tree && pushed.workshop && pushed.runes);
    EXPECT_EQ(pushed.wallet->Gold, LocalServerEconomy::StartGold);
    EXPECT_EQ(pushed.wallet->Silver, LocalServerEconomy::StartSilver);
    EXPECT_EQ(pushed.tree->Result, Packets::SkillTreeResult::None);
    EXPECT_EQ(pushed.tree->Points, 3);
    EXPECT_EQ(pushed.tree->Nodes, 0u);
    EXPECT_EQ(pushed.workshop->Result, WorkshopResult::None);
    // One entry per workshop line, both at step 0.
    EXPECT_EQ(pushed.workshop->Steps, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(pushed.runes->Points, (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(LocalServerStandingsTest, OutsideAHavenCommitsAndStepsAreRefused) {
    config.NpcCount = 0;
    // The map is what puts the account outside a haven; the other tests keep the default map and
    // are served.
    config.Accounts[0].MapId = 2;
    StartServer();
    ScriptedClient client;
    EnterWithProgress(client);
    const auto tree = Ask<Packets::SkillTreeSnapshot>(client, PacketType::SkillTreeCommit,
                                                      Packets::SkillTreeCommit{0b1, 0}, PacketType::SkillTreeSnapshot);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Result, Packets::SkillTreeResult::NotInSafeHaven);
    EXPECT_EQ(tree->Nodes, 0u);
    // Credit takes the player id, then silver, then gold. With 6000 gold and 5000 silver the step
    // at 1500 each is affordable, so the refusal can only come from the place.
    server->Economy().Credit(1, 0, 5000);
    const auto step = Ask<Packets::WorkshopSnapshot>(client, PacketType::WorkshopUpgradeRequest,
                                                     Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, 1, 1500},
                                                     PacketType::WorkshopSnapshot);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Result, WorkshopResult::NotInSafeHaven);
    EXPECT_EQ(step->Steps[0], 0);
    // Read from the server itself, so it shows that the refused step took no gold.
    EXPECT_EQ(server->Economy().WalletOf(1).Gold, LocalServerEconomy::StartGold + 5000);
}

TEST_F(LocalServerStandingsTest, WorkshopUpgradesStepByStepAndRefusesWhatDoesNotMatch) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    EnterWithProgress(client);
    // 1000 gold and 5000 silver at the start: the first step (1500 each) is short of gold.
    const auto poor = Ask<Packets::WorkshopSnapshot>(client, PacketType::WorkshopUpgradeRequest,
                                                     Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, 1, 1500},
                                                     PacketType::WorkshopSnapshot);
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->Result, WorkshopResult::NotEnoughGold);
    // Lifts gold to 41000 so that no later row fails for lack of it. The credit pushes a wallet of
    // its own, which is taken off here; otherwise it would be mistaken for the wallet of the
    // purchase below.
    server->Economy().Credit(1, 0, 40000);
    ASSERT_TRUE(WaitFor(client, PacketType::WalletUpdate));
    TakeWallet(client);
    struct Row {
        const char* what;
        Packets::WorkshopUpgradeRequest request;
        WorkshopResult result;
        std::uint8_t stepAfter;  // of the damage line
    };
    // The rows run in order against the same player, and each builds on the one before. Step 2 is
    // asked for at its real price of 2000, so only the step number is wrong. The last row repeats
    // a purchase that went through: the player is at step 1 by then, so it is refused instead of
    // charged twice.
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
        // Checked before indexing; both lines are reported even for an invalid request.
        ASSERT_EQ(snapshot->Steps.size(), 2u);
        EXPECT_EQ(snapshot->Steps[0], r.stepAfter) << r.what;
    }
    // The step took its price in gold and in silver, answered with the wallet.
    const auto paid = TakeWallet(client);
    ASSERT_TRUE(paid);
    // 1000 + 40000 - 1500 leaves 39500 gold, and 5000 - 1500 leaves 3500 silver.
    EXPECT_EQ(paid->Gold, LocalServerEconomy::StartGold + 40000 - 1500);
    EXPECT_EQ(paid->Silver, LocalServerEconomy::StartSilver - 1500);
    EXPECT_FALSE(TakeWallet(client));  // refusals take nothing
    // Step 2 costs 2000 silver; 3500 are left, so step 3 (2500) is the first short of silver after it.
    for (std::uint8_t step = 2; step <= 3; ++step) {
        // The price is looked up in the catalog, so a mismatch in price cannot be what refuses
        // step 3.
        const auto price =
            static_cast<std::uint32_t>(QELT::State::WorkshopCatalog::PriceFor(WorkshopLine::TomeDamage, step, 0));
        const auto snapshot = Ask<Packets::WorkshopSnapshot>(
            client, PacketType::WorkshopUpgradeRequest,
            Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, step, price}, PacketType::WorkshopSnapshot);
        ASSERT_TRUE(snapshot);
        // After step 2, 3500 - 2000 leaves 1500 silver, short of the 2500 for step 3. The cast to
        // int makes a failure print the step as a number instead of a character.
        EXPECT_EQ(snapshot->Result, step == 2 ? WorkshopResult::Ok : WorkshopResult::NotEnoughSilver) << int(step);
    }
    // Silver only this time. The refused step 3 did not advance the line, so the loop starts again
    // at 3.
    server->Economy().Credit(1, 40000, 0);
    for (std::uint8_t step = 3; step <= 8; ++step) {
        const auto price =
            static_cast<std::uint32_t>(QELT::State::WorkshopCatalog::PriceFor(WorkshopLine::TomeDamage, step, 0));
        const auto snapshot = Ask<Packets::WorkshopSnapshot>(
            client, PacketType::WorkshopUpgradeRequest,
            Packets::WorkshopUpgradeRequest{WorkshopLine::TomeDamage, step, price}, PacketType::WorkshopSnapshot);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->Result, WorkshopResult::Ok) << int(step);
    }
    // Step 9 is the next number after 8, so it is refused because the line has ended and not
    // because the step is out of sequence.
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
    EnterWithProgress(client);  // level 10: three points
    struct Row {
        const char* what;
        Packets::SkillTreeCommit commit;
        Packets::SkillTreeResult result;
        // The nodes held after the request, one bit per node; a refusal leaves the earlier set in
        // place.
        std::uint64_t nodesAfter;
    };
    // Order matters here too. The first three rows are refused and leave the tree empty, then
    // 0b111 spends all three points at no cost. Going from 0b111 to 0b11 drops a node, which makes
    // it a respec: an accepted cost of 0 is refused and 10 goes through. The ull suffix is needed
    // because shifting a plain int by 32 is undefined.
    const Row rows[] = {
        {"a tree outside the rotation", {1ull << 32, 0}, Packets::SkillTreeResult::OutOfRotation, 0},
        {"four nodes for three points", {0b10111, 0}, Packets::SkillTreeResult::TooManyPoints, 0},
        {"a node without its root", {0b10, 0}, Packets::SkillTreeResult::NotConnected, 0},
        {"three nodes", {0b111, 0}, Packets::SkillTreeResult::Ok, 0b111},
        {"a respec offered for free", {0b11, 0}, Packets::SkillTreeResult::PriceChanged, 0b111},
        {"a respec paid", {0b11, 10}, Packets::SkillTreeResult::Ok, 0b11},
    };
    std::int64_t goldBefore = LocalServerEconomy::StartGold;
    for (const Row& r : rows) {
        const auto snapshot = Ask<Packets::SkillTreeSnapshot>(client, PacketType::SkillTreeCommit, r.commit,
                                                              PacketType::SkillTreeSnapshot);
        ASSERT_TRUE(snapshot) << r.what;
        EXPECT_EQ(snapshot->Result, r.result) << r.what;
        EXPECT_EQ(snapshot->Nodes, r.nodesAfter) << r.what;
        // Points is the total for the level, not what is left: it stays at 3 even with three nodes
        // taken.
        EXPECT_EQ(snapshot->Points, 3) << r.what;
        // Only the paid respec takes gold, and the wallet comes with it.
        const auto wallet = TakeWallet(client);
        // The wallet is looked for without waiting, so it has to reach the client no later than
        // the snapshot.
        EXPECT_EQ(wallet.has_value(), r.commit.AcceptedGoldCost > 0 && r.result == Packets::SkillTreeResult::Ok)
            << r.what;
        if (wallet) {
            EXPECT_EQ(wallet->Gold, goldBefore - 10);
            goldBefore = wallet->Gold;
        }
    }
    // Without the gold the respec is refused.
    server->Economy().MutableWallet(1).Gold = 9;
    // Going from 0b11 to 0b1 drops a node again and the offered 10 is the right price, so 9 gold,
    // one too few, is the only reason left to refuse.
    const auto poor = Ask<Packets::SkillTreeSnapshot>(client, PacketType::SkillTreeCommit,
                                                      Packets::SkillTreeCommit{0b1, 10}, PacketType::SkillTreeSnapshot);
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->Result, Packets::SkillTreeResult::NotEnoughGold);
    EXPECT_EQ(poor->Nodes, 0b11u);
    EXPECT_EQ(server->Economy().WalletOf(1).Gold, 9);
    const auto journal = Ask<Packets::JournalResponse>(client, PacketType::JournalRequest,
                                                       Packets::JournalRequest{Packets::JournalCategory::Economy},
                                                       PacketType::JournalResponse);
    ASSERT_TRUE(journal);
    // Only the paid respec is booked. The free first commit, the refusals and the gold set
    // directly on the wallet leave no entry.
    ASSERT_EQ(journal->Entries.size(), 1u);
    EXPECT_EQ(journal->Entries[0].Kind, Packets::JournalKind::SkillTreeRespec);
    EXPECT_EQ(journal->Entries[0].Gold, -10);
}

TEST_F(LocalServerStandingsTest, SearchProfileAndJournalEdges) {
    config.NpcCount = 0;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);

    // Three characters, as long as the accepted query below, so it is the space that makes it
    // invalid. The query comes back unchanged.
    const auto invalid = Ask<Packets::PlayerSearchResponse>(
        client, PacketType::PlayerSearchRequest, Packets::PlayerSearchRequest{"a b"}, PacketType::PlayerSearchResponse);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->Result, Packets::PlayerSearchResult::InvalidQuery);
    EXPECT_EQ(invalid->Query, "a b");
    // Upper case on purpose: part of a name is enough and case does not matter.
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
    // There is no reply to wait for, so the barrier gives the server time to handle the request;
    // without it the check could pass merely by being early. Ask already took the own profile off
    // the client, so that one does not count here.
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::PlayerProfileResponse));

    // The cast forces a category outside the valid ones. It is answered with the same number and
    // no entries, unlike the unknown profile, which gets silence.
    const auto outside = Ask<Packets::JournalResponse>(
        client, PacketType::JournalRequest, Packets::JournalRequest{static_cast<Packets::JournalCategory>(7)},
        PacketType::JournalResponse);
    ASSERT_TRUE(outside);
    EXPECT_EQ(static_cast<int>(outside->Category), 7);
    EXPECT_TRUE(outside->Entries.empty());

    // The guild board is answered too, with an empty list.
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
    // Stops short of EnterWorld, so the connection is set up but nobody is logged in.
    Secure(client);
    client.Send(PacketType::LeaderboardRequest, Packets::LeaderboardRequest{});
    client.Send(PacketType::RankDetailsRequest, Packets::RankDetailsRequest{});
    // One barrier after both requests covers them together before the absence of replies is
    // checked.
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LeaderboardResponse));
    EXPECT_FALSE(client.HasReceived(PacketType::RankDetailsResponse));
}

}  // namespace
