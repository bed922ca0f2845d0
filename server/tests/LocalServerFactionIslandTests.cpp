// The faction island of map 16 on the local server, with scripted players: the
// state's bytes, the towers standing as bastions, and the tower upgrades with
// every refusal, each checked against the bytes of its result and of the state
// that follows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "protocol/FactionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerFactionIsland.h"
#include "server/tests/LocalServerTestSupport.h"
#include "world/GameConstants.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian integers and strings (a u16 of the byte count plus one, then
// the bytes; the empty string is the u16 0 alone), written out by hand.
struct Wire {
    Bytes b;
    template <class T>
    Wire& Int(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
        return *this;
    }
    Wire& U8(std::uint8_t v) { return Int(v); }
    Wire& Str(const std::string& s) {
        Int<std::uint16_t>(s.empty() ? 0 : static_cast<std::uint16_t>(s.size() + 1));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// 198 of action FactionUpgrade (4): the key, then its u8-counted arguments.
Bytes Result(const std::string& key, const std::vector<std::string>& args = {}) {
    Wire w;
    w.U8(4).Str(key).U8(static_cast<std::uint8_t>(args.size()));
    for (const auto& a : args) w.Str(a);
    return w.b;
}

constexpr std::int64_t OwnerSince = 1'700'000'000'123;

// 18 for the seeded island with these balance, tiers (by tower number 0, 1, 2)
// and upgrade right; the towers, damage and contributors are the seed's.
Bytes State(std::int64_t balance, std::vector<std::uint8_t> tiers, std::vector<std::int64_t> costs, bool canUpgrade) {
    Wire w;
    w.U8(1).Int<std::int32_t>(16).U8(1).Int(OwnerSince).Int(balance).Int<std::int64_t>(20000);
    w.U8(static_cast<std::uint8_t>(tiers.size()));
    for (auto t : tiers) w.U8(t);
    w.U8(static_cast<std::uint8_t>(costs.size()));
    for (auto c : costs) w.Int(c);
    w.U8(3);
    w.U8(0).Int<std::int32_t>(5000).Int<std::int32_t>(5000);
    w.U8(1).Int<std::int32_t>(3200).Int<std::int32_t>(5000);
    w.U8(2).Int<std::int32_t>(0).Int<std::int32_t>(5000);
    w.U8(1).U8(2).Int<std::int64_t>(12500);
    w.U8(canUpgrade ? 1 : 0);
    w.U8(2);
    w.Int<std::int32_t>(1).Str("Developer").Int<std::int64_t>(1800);
    w.Int<std::int32_t>(77).Str("Sea_Wolf").Int<std::int64_t>(650);
    return w.b;
}

class LocalServerFactionIslandTest : public LocalServerFixture {
protected:
    engine::LogCapture log;
    ScriptedClient dev;     // faction 1, on map 16
    ScriptedClient second;  // faction 2, on map 16
    ScriptedClient far;     // faction 1, on map 1

    void SetUp() override {
        config.NpcCount = 0;
        config.Accounts[0].FactionId = 1;
        config.Accounts[0].MapId = 16;
        config.Accounts[1].FactionId = 2;
        config.Accounts[1].MapId = 16;
        LocalAccountSeed away;
        away.Email = "far@localhost";
        away.Password = "far-password";
        away.Nickname = "Far";
        away.PlayerId = 3;
        away.FactionId = 1;
        config.Accounts.push_back(away);
        auto& island = config.FactionIsland;
        island.Active = true;
        island.OwnerFaction = 1;
        island.OwnerSinceMs = OwnerSince;
        island.Balance = 1200;
        island.Cap = 20000;
        island.X = 20.0f;
        island.Y = 10.0f;
        island.UpgradeCosts = {500, 1500, 4000, 8000};
        island.Towers = {{0, 5000, 5000, 1}, {1, 3200, 5000, 5}, {2, 0, 5000, 4}};
        island.Damage = {{2, 12500}};
        island.Contributors = {{1, 1800, "Developer"}, {77, 650, "Sea_Wolf"}};
    }

    // The answer of one request: its message of that type, as bytes.
    template <class Record>
    Bytes Ask(ScriptedClient& client, PacketType request, const Record& record, PacketType answer) {
        client.Send(request, record);
        EXPECT_TRUE(WaitFor(client, answer));
        auto message = client.TakeMessage(static_cast<std::uint16_t>(answer));
        return message ? message->Body : Bytes{};
    }
    Bytes AskState(ScriptedClient& client) {
        return Ask(client, PacketType::FactionIslandStateRequest, Packets::FactionIslandStateRequest{},
                   PacketType::FactionIslandState);
    }
};

TEST_F(LocalServerFactionIslandTest, TheStateCarriesEveryFieldAndTheTowersStandOnMapSixteenOnly) {
    StartServer();
    EnterWorld(dev);
    EnterWorld(far, "far@localhost", "far-password");
    Barrier(dev);
    Barrier(far);
    // Tiers and prices by tower number; the top tier and a tier past the price list cost 0.
    EXPECT_EQ(AskState(dev), State(1200, {1, 5, 4}, {500, 0, 8000}, true));
    EXPECT_EQ(AskState(far), State(1200, {1, 5, 4}, {500, 0, 8000}, false));

    std::vector<Packets::EntityEnterAOI> towers;
    while (auto entry = dev.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)) towers.push_back(*entry);
    ASSERT_EQ(towers.size(), 3u);
    using Ids = World::GameConstants::DesignIds;
    const std::int32_t designs[] = {Ids::BastionT1, Ids::BastionT5, Ids::BastionT4};
    for (std::size_t i = 0; i < towers.size(); ++i) {
        EXPECT_EQ(towers[i].EntityId, LocalServerFactionIsland::FirstTowerId - static_cast<std::int32_t>(i));
        EXPECT_EQ(towers[i].DesignId, designs[i]);
        EXPECT_FALSE(towers[i].Attackable);
        EXPECT_EQ(towers[i].FactionId, 1);
        EXPECT_EQ(towers[i].Position, (engine::Vector2{20.0f + 30.0f * static_cast<float>(i), 10.0f}));
    }
    EXPECT_EQ(towers[2].CurrentHp, 0);
    EXPECT_EQ(CountOf(far, PacketType::EntityEnterAOI), 0);
}

// Each upgrade in turn, on one island: its result's bytes and the state that
// follows it; a refusal leaves the state as it was.
TEST_F(LocalServerFactionIslandTest, UpgradesAreTakenOrRefusedWithTheirResultAndAFreshState) {
    StartServer();
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    EnterWorld(far, "far@localhost", "far-password");
    // The entries of the world as each one entered it are not what follows.
    for (ScriptedClient* c : {&dev, &second, &far}) {
        Barrier(*c);
        while (c->TakeMessage(static_cast<std::uint16_t>(PacketType::EntityEnterAOI))) {}
        while (c->TakeMessage(static_cast<std::uint16_t>(PacketType::DesignChangedEvent))) {}
    }
    struct Case {
        const char* what;
        ScriptedClient* who;
        std::uint8_t index;
        Bytes result;
        Bytes state;
    };
    const Case cases[] = {
        {"ok", &dev, 0, Result("faction_island.upgraded", {"1", "2"}), State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
        {"wrong map", &far, 0, Result("faction_island.upgrade_not_here"),
         State(700, {2, 5, 4}, {1500, 0, 8000}, false)},
        {"not the owner", &second, 0, Result("faction_island.upgrade_not_owner"),
         State(700, {2, 5, 4}, {1500, 0, 8000}, false)},
        {"no tower 3", &dev, 3, Result("faction_island.upgrade_no_tower"),
         State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
        {"no tower 255", &dev, 255, Result("faction_island.upgrade_no_tower"),
         State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
        {"top tier", &dev, 1, Result("faction_island.upgrade_max"), State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
        {"too poor", &dev, 2, Result("faction_island.upgrade_short", {"8000"}),
         State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
        {"the next tier of tower 1, too poor now", &dev, 0, Result("faction_island.upgrade_short", {"1500"}),
         State(700, {2, 5, 4}, {1500, 0, 8000}, true)},
    };
    for (const Case& c : cases) {
        c.who->Send(PacketType::FactionIslandUpgradeRequest, Packets::FactionIslandUpgradeRequest{c.index});
        ASSERT_TRUE(WaitFor(*c.who, PacketType::FactionIslandState)) << c.what;
        // The result comes first, then the state.
        std::vector<std::uint16_t> order;
        for (const auto& m : c.who->Received())
            if (m.Type == static_cast<std::uint16_t>(PacketType::IslandTreasuryResult) ||
                m.Type == static_cast<std::uint16_t>(PacketType::FactionIslandState))
                order.push_back(m.Type);
        EXPECT_EQ(order, (std::vector<std::uint16_t>{198, 18})) << c.what;
        const auto result = c.who->TakeMessage(static_cast<std::uint16_t>(PacketType::IslandTreasuryResult));
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->Body, c.result) << c.what;
        EXPECT_EQ(c.who->TakeMessage(static_cast<std::uint16_t>(PacketType::FactionIslandState))->Body, c.state)
            << c.what;
    }
    EXPECT_EQ(server->FactionIsland().State().Balance, 700);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Faction island tower 1 raised to tier 2 by player 1"));

    // The players on map 16 see the tower's new tier as a design change (49:
    // the tower's id, then its design, i32 each), once, and no second entry of
    // a standing tower; the one on map 1 sees nothing.
    Wire changed;
    changed.Int<std::int32_t>(LocalServerFactionIsland::FirstTowerId)
        .Int<std::int32_t>(World::GameConstants::DesignIds::BastionT2);
    for (ScriptedClient* onIsland : {&dev, &second}) {
        Barrier(*onIsland);
        EXPECT_EQ(CountOf(*onIsland, PacketType::EntityEnterAOI), 0);
        ASSERT_EQ(CountOf(*onIsland, PacketType::DesignChangedEvent), 1);
        EXPECT_EQ(onIsland->TakeMessage(static_cast<std::uint16_t>(PacketType::DesignChangedEvent))->Body, changed.b);
    }
    Barrier(far);
    EXPECT_EQ(CountOf(far, PacketType::EntityEnterAOI), 0);
    EXPECT_EQ(CountOf(far, PacketType::DesignChangedEvent), 0);
}

TEST_F(LocalServerFactionIslandTest, AnIslandOutOfPlayIsQuietAndRefusesUpgrades) {
    config.FactionIsland.Active = false;
    StartServer();
    EnterWorld(dev);
    Barrier(dev);
    EXPECT_EQ(CountOf(dev, PacketType::EntityEnterAOI), 0);
    // Not active, map 16, then every other field empty.
    Wire quiet;
    quiet.U8(0).Int<std::int32_t>(16).U8(0).Int<std::int64_t>(0).Int<std::int64_t>(0).Int<std::int64_t>(0);
    quiet.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    EXPECT_EQ(AskState(dev), quiet.b);
    EXPECT_EQ(Ask(dev, PacketType::FactionIslandUpgradeRequest, Packets::FactionIslandUpgradeRequest{0},
                  PacketType::IslandTreasuryResult),
              Result("faction_island.inactive"));
}

TEST_F(LocalServerFactionIslandTest, AShortUpgradeRequestAndOneWithoutASessionAreDropped) {
    StartServer();
    EnterWorld(dev);
    // A body without its tower number: dropped with a warning, the island untouched.
    struct Empty {
        void Serialize(engine::transport::ByteWriter&) const {}
    };
    dev.Send(PacketType::FactionIslandUpgradeRequest, Empty{});
    Barrier(dev);
    EXPECT_FALSE(dev.HasReceived(PacketType::IslandTreasuryResult));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "packet type 19"));
    EXPECT_EQ(server->FactionIsland().State().Towers[0].Tier, 1);

    // Before its login a channel's requests are ignored.
    ScriptedClient stranger;
    Secure(stranger);
    stranger.Send(PacketType::FactionIslandUpgradeRequest, Packets::FactionIslandUpgradeRequest{0});
    stranger.Send(PacketType::FactionIslandStateRequest, Packets::FactionIslandStateRequest{});
    Barrier(stranger);
    EXPECT_FALSE(stranger.HasReceived(PacketType::IslandTreasuryResult));
    EXPECT_FALSE(stranger.HasReceived(PacketType::FactionIslandState));
    EXPECT_EQ(server->FactionIsland().State().Balance, 1200);
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
