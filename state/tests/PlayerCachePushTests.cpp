// The own player's caches fed by the server's pushes: progression, wallet,
// entitlements and the mission list through the real receive path, the
// level-up bonus claim on the wire, and the mission cache's rules over the
// server's mission records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/EconomyPackets.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"

namespace {

using QELT::Audio::Sfx;
using QELT::Audio::SfxId;
using QELT::Network::PacketType;
using QELT::State::LocalMissionCache;
using QELT::State::LocalPlayerCache;
namespace Packets = QELT::Network::Packets;

// The title is built from the id, so entries with equal arguments compare equal and whole lists
// can be compared, text included.
Packets::MissionEntry Mission(std::int32_t id, std::uint8_t period, std::uint8_t status) {
    Packets::MissionEntry m;
    m.MissionId = id;
    m.Period = period;
    m.Status = status;
    m.Title = "mission.t" + std::to_string(id);
    return m;
}

// Sounds asked for, and the caches back to their first state around each test.
class SoundsAndCaches {
public:
    // The caches are static and keep their values from one test to the next, so they are reset
    // before the test as well as after it. The sound member is built before this body runs and
    // destroyed after the destructor's body, so it exists during both resets.
    SoundsAndCaches() {
        LocalPlayerCache::Reset();
        LocalMissionCache::Reset();
    }
    ~SoundsAndCaches() {
        LocalPlayerCache::Reset();
        LocalMissionCache::Reset();
    }
    QELT::Testing::SoundRig sound;
};

class PlayerCachePushTest : public nettest::NetClientTest {
protected:
    // Built with the fixture, so the first reset happens before the base SetUp runs and the last
    // one after TearDown.
    SoundsAndCaches caches;
};

TEST_F(PlayerCachePushTest, ServerPushesReachTheCachesThroughTheReceivePath) {
    LoginReady();
    int playerUpdates = 0;
    int missionUpdates = 0;
    const auto p = LocalPlayerCache::OnUpdated.Subscribe([&] { ++playerUpdates; });
    const auto m = LocalMissionCache::OnUpdated.Subscribe([&] { ++missionUpdates; });

    // Written from the wire tables, not through the records.
    using QELT::Network::Packets::Testing::Le;
    // Level points 400, level 9, then a count of 2 with the pending tiers 1 and 0, the skills mask
    // 0x41 and 55 battle points.
    server->SendSealed(PacketType::PlayerProgressionUpdate,
                       Le{}.I32(400).I32(9).U8(2).Raw({1, 0}).I32(0x41).I32(55).bytes);
    // Silver, gold and shards, eight bytes each. The negative gold shows that the sign survives
    // the trip.
    server->SendSealed(PacketType::WalletUpdate, Le{}.I64(1500).I64(-3).I64(7).bytes);
    // A count of 2, then pairs of item id and expiry (4 until 9000, 8 until 12000), and the
    // tutorial perks flag last.
    server->SendSealed(PacketType::EntitlementSnapshot,
                       Le{}.U8(2).U8(4).I64(9000).U8(8).I64(12000).Boolean(true).bytes);
    Packets::MissionStatePacket missions;
    missions.SeasonDay = 6;
    missions.SeasonIndex = 2;
    missions.Missions = {Mission(11, 4, 0), Mission(12, 0, 2)};
    server->SendRecord(PacketType::MissionState, missions);
    // The mission list is sent last and ends the wait, so the checks below expect the three pushes
    // before it to be applied by then.
    ASSERT_TRUE(RunUntil([&] { return missionUpdates > 0; })) << log.AllText();

    LocalPlayerCache::OnUpdated.Unsubscribe(p);
    LocalMissionCache::OnUpdated.Unsubscribe(m);
    // One update for each of progression, wallet and entitlements. The mission list raises its own
    // event and is not counted here.
    EXPECT_EQ(playerUpdates, 3);
    EXPECT_EQ(missionUpdates, 1);
    EXPECT_EQ(LocalPlayerCache::LevelPoints(), 400);
    EXPECT_EQ(LocalPlayerCache::Level(), 9);
    EXPECT_EQ(LocalPlayerCache::PendingTiers(), (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(LocalPlayerCache::OwnedSkillsMask(), 0x41);
    EXPECT_EQ(LocalPlayerCache::BattlePoints(), 55);
    EXPECT_EQ(LocalPlayerCache::Silver(), 1500);
    EXPECT_EQ(LocalPlayerCache::Gold(), -3);
    EXPECT_EQ(LocalPlayerCache::Shards(), 7);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(4), 9000);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(8), 12000);
    EXPECT_TRUE(LocalPlayerCache::TutorialPerks());
    EXPECT_EQ(LocalMissionCache::SeasonDay(), 6);
    EXPECT_EQ(LocalMissionCache::SeasonIndex(), 2);
    EXPECT_EQ(LocalMissionCache::Missions(), missions.Missions);
    // Mission 11 has period 4 and status 0, so it is the open tutorial mission; mission 12 would
    // not count.
    EXPECT_TRUE(LocalMissionCache::IsTutorialPending());
    // The first known level and the first mission list play nothing.
    EXPECT_TRUE(caches.sound.Played().empty());
}

TEST_F(PlayerCachePushTest, ACutPushIsDroppedAndTheNextOneStillApplies) {
    LoginReady();
    using QELT::Network::Packets::Testing::Le;
    // This body has 16 bytes where a wallet needs 24. Nothing of it may be stored, not even the
    // two values that are complete.
    server->SendSealed(PacketType::WalletUpdate, Le{}.I64(1).I64(2).bytes);  // Shards missing
    server->SendSealed(PacketType::WalletUpdate, Le{}.I64(4).I64(5).I64(6).bytes);
    // Silver 4 comes from the second push alone, so the wait cannot end on the cut one.
    ASSERT_TRUE(RunUntil([&] { return LocalPlayerCache::Silver() == 4; })) << log.AllText();
    EXPECT_EQ(LocalPlayerCache::Gold(), 5);
    EXPECT_EQ(LocalPlayerCache::Shards(), 6);
    // A malformed push costs that push and not the connection.
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(PlayerCachePushTest, ClaimBonusSendsBothValuesAsBytesAndPlaysTheRewardSound) {
    LoginReady();
    LocalPlayerCache::SendClaimBonus(2, 5);
    // 258 is 0x102 and keeps its low byte 2; 511 is 0x1FF and keeps 255. The values are cut, not
    // clamped, or the first would also arrive as 255.
    LocalPlayerCache::SendClaimBonus(258, 511);  // narrowed to one byte each
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::ClaimBonus) == 2; }));

    std::vector<nettest::Received> claims;
    for (const auto& r : server->received) {
        if (r.type == static_cast<std::uint16_t>(PacketType::ClaimBonus)) claims.push_back(r);
    }
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[0].body, (QELT::Network::Packets::Testing::Bytes{2, 5}));
    EXPECT_EQ(claims[1].body, (QELT::Network::Packets::Testing::Bytes{2, 255}));
    EXPECT_EQ(claims[0].method, engine::transport::DeliveryMethod::ReliableOrdered);
    // One sound per claim, although the server has not answered either of them.
    EXPECT_EQ(caches.sound.Played(), (std::vector<SfxId>{SfxId::RewardClaim, SfxId::RewardClaim}));
    // The cache waits for the server's progression update.
    EXPECT_TRUE(LocalPlayerCache::PendingTiers().empty());
    EXPECT_EQ(LocalPlayerCache::OwnedSkillsMask(), 0);
}

TEST(LocalPlayerCacheClaim, WithoutAClientNothingIsSentButTheSoundPlays) {
    // Declared before the caches and therefore destroyed after them, so the engine still exists
    // when their destructor resets.
    engine::TestEngine eng;
    SoundsAndCaches caches;
    // Guards the premise: with a client left over, the test would no longer cover the case its
    // name gives.
    ASSERT_EQ(QELT::Network::NetworkClient::Instance(), nullptr);
    int updates = 0;
    const auto token = LocalPlayerCache::OnUpdated.Subscribe([&] { ++updates; });
    LocalPlayerCache::SendClaimBonus(1, 0);
    LocalPlayerCache::OnUpdated.Unsubscribe(token);
    EXPECT_EQ(caches.sound.Played(), (std::vector<SfxId>{SfxId::RewardClaim}));
    // A claim leaves the cached values alone, so there is no change to announce.
    EXPECT_EQ(updates, 0);
}

TEST(LocalPlayerCacheRecords, RecordOverloadsStoreWhatTheRecordsCarry) {
    engine::TestEngine eng;
    SoundsAndCaches caches;
    Packets::PlayerProgressionUpdate first;
    first.Level = 7;
    // After the reset no level is known, so going to 7 is not a level-up. It gives the next record
    // something to rise from.
    LocalPlayerCache::ApplyProgression(first);  // first level known: no sound

    Packets::PlayerProgressionUpdate up;
    up.LevelPoints = 10;
    up.BattlePoints = 20;
    up.Level = 8;
    up.PendingTiers = {0, 0, 1};
    up.OwnedSkillsMask = 3;
    LocalPlayerCache::ApplyProgression(up);
    // The same record again compares level 8 with 8. A sound here would make two in the list
    // below.
    LocalPlayerCache::ApplyProgression(up);  // level stays: no sound
    EXPECT_EQ(caches.sound.Played(), (std::vector<SfxId>{SfxId::LevelUp}));
    // The tier number counts from 1: 3 reads the third entry of {0, 0, 1}.
    EXPECT_EQ(LocalPlayerCache::PendingTier(3), 1);
    EXPECT_EQ(LocalPlayerCache::BattlePoints(), 20);
    EXPECT_EQ(LocalPlayerCache::LevelPoints(), 10);

    LocalPlayerCache::ApplyWallet(Packets::WalletUpdate{5, 6, 7});
    EXPECT_EQ(LocalPlayerCache::Shards(), 7);

    Packets::EntitlementSnapshot snapshot;
    // Ids and expiries are parallel lists matched by position, so item 1 gets 100 first and then
    // 300.
    snapshot.ItemIds = {1, 1};
    snapshot.ExpiriesMs = {100, 300};  // a later duplicate wins
    LocalPlayerCache::ApplyEntitlementSnapshot(snapshot);
    EXPECT_EQ(LocalPlayerCache::EntitlementExpiry(), (std::map<std::uint8_t, std::int64_t>{{1, 300}}));
    EXPECT_FALSE(LocalPlayerCache::TutorialPerks());
}

TEST(LocalPlayerCacheRecords, TutorialFreeFollowsThePerksAndTheShopTable) {
    engine::TestEngine eng;
    SoundsAndCaches caches;
    Packets::EntitlementSnapshot perks;
    perks.TutorialPerks = true;
    LocalPlayerCache::ApplyEntitlementSnapshot(perks);
    // The counter is an int because a one-byte counter would wrap from 255 to 0 and the loop would
    // never end. Every byte value is tried, whether or not the shop has an item for it.
    for (int raw = 0; raw < 256; ++raw) {
        SCOPED_TRACE(raw);
        const auto item = static_cast<std::uint8_t>(raw);
        const bool free = Packets::BuyItemCatalog::IsTutorialFree(static_cast<Packets::BuyItemId>(item));
        EXPECT_EQ(LocalPlayerCache::IsTutorialFree(item), free);
        // With no expiry stored, an item can be active through the perks alone, so both answers
        // must agree for each id.
        EXPECT_EQ(LocalPlayerCache::IsEntitlementActive(item), free);  // no expiries held
    }
    EXPECT_FALSE(LocalPlayerCache::IsTutorialFree(5));  // the auction prize
    // A default snapshot carries no perks. It replaces the flag instead of adding to what was
    // held, so free items end with it.
    LocalPlayerCache::ApplyEntitlementSnapshot(Packets::EntitlementSnapshot{});
    EXPECT_FALSE(LocalPlayerCache::IsTutorialFree(0));
}

// Feeds the cache directly, with an engine and the sound rig but no client, so these tests cover
// its rules apart from the receive path.
class LocalMissionCacheTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    SoundsAndCaches caches;
};

// Each row applies a held list and then the next one, and counts the sounds of the second step.
// The sound belongs to the update, not to the mission: two missions completing in one list give
// one sound.
TEST_F(LocalMissionCacheTest, MissionDoneSoundOncePerCompletionOfAHeldOpenMission) {
    struct Row {
        const char* what;
        std::vector<Packets::MissionEntry> held;
        std::vector<Packets::MissionEntry> next;
        int sounds;
    };
    const Row rows[] = {
        {"first list already completed", {}, {Mission(1, 0, 2), Mission(2, 4, 3)}, 0},
        {"status 1 to 2", {Mission(1, 0, 1)}, {Mission(1, 0, 2)}, 1},
        {"two complete together: one sound",
         {Mission(1, 0, 0), Mission(2, 1, 1)},
         {Mission(1, 0, 2), Mission(2, 1, 4)},
         1},
        {"new and already completed", {Mission(1, 0, 1)}, {Mission(1, 0, 1), Mission(9, 0, 2)}, 0},
        {"completed stays completed", {Mission(1, 0, 2)}, {Mission(1, 0, 2)}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this the previous row's missions would still be held, and the rows with an empty
        // held list would not start from a first list.
        LocalMissionCache::Reset();
        if (!row.held.empty()) LocalMissionCache::Apply(1, 1, row.held);
        // Cleared after the held list is applied, so the count below covers the second list alone.
        caches.sound.Clear();
        int updates = 0;
        const auto token = LocalMissionCache::OnUpdated.Subscribe([&] {
            ++updates;
            // Checked inside the handler, because a listener may read the cache at once and must
            // find the new list there, not the old one.
            EXPECT_EQ(LocalMissionCache::Missions(), row.next);  // complete when raised
        });
        LocalMissionCache::Apply(4, 9, row.next);
        LocalMissionCache::OnUpdated.Unsubscribe(token);
        EXPECT_EQ(updates, 1);
        // Builds a list of as many MissionDone entries as the row expects; for 0 it is empty, so
        // any other sound fails too.
        EXPECT_EQ(caches.sound.Played(), std::vector<SfxId>(static_cast<std::size_t>(row.sounds), SfxId::MissionDone));
        EXPECT_EQ(LocalMissionCache::SeasonDay(), 4);
        EXPECT_EQ(LocalMissionCache::SeasonIndex(), 9);
    }
    // The same list again: the mission is already completed in the held list.
    caches.sound.Clear();
    // Relies on the last row, which leaves mission 1 held with status 2.
    LocalMissionCache::Apply(4, 9, {Mission(1, 0, 2)});
    EXPECT_TRUE(caches.sound.Played().empty());
}

TEST_F(LocalMissionCacheTest, TutorialPendingAndReset) {
    EXPECT_FALSE(LocalMissionCache::IsTutorialPending());
    LocalMissionCache::Apply(1, 2, {Mission(1, 0, 0), Mission(2, 4, 2)});
    EXPECT_FALSE(LocalMissionCache::IsTutorialPending());
    LocalMissionCache::Apply(1, 2, {Mission(1, 0, 0), Mission(2, 4, 1)});
    EXPECT_TRUE(LocalMissionCache::IsTutorialPending());

    Packets::MissionStatePacket packet;
    packet.SeasonDay = 255;
    packet.SeasonIndex = -1;
    // The packet overload replaces the held list even with an empty one, which also ends the
    // pending tutorial. The values 255 and -1 must come back unchanged.
    LocalMissionCache::Apply(packet);  // an empty list
    EXPECT_TRUE(LocalMissionCache::Missions().empty());
    EXPECT_FALSE(LocalMissionCache::IsTutorialPending());
    EXPECT_EQ(LocalMissionCache::SeasonDay(), 255);
    EXPECT_EQ(LocalMissionCache::SeasonIndex(), -1);

    // Fills the cache with an open tutorial mission and a day and index other than 0, so that each
    // check after the reset has something to show.
    LocalMissionCache::Apply(3, 3, {Mission(5, 4, 0)});
    int updates = 0;
    const auto token = LocalMissionCache::OnUpdated.Subscribe([&] { ++updates; });
    LocalMissionCache::Reset();
    LocalMissionCache::OnUpdated.Unsubscribe(token);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(LocalMissionCache::Missions().empty());
    EXPECT_EQ(LocalMissionCache::SeasonDay(), 0);
    EXPECT_EQ(LocalMissionCache::SeasonIndex(), 0);
    EXPECT_FALSE(LocalMissionCache::IsTutorialPending());
    // After a reset the next list is a first list again: no sound.
    LocalMissionCache::Apply(1, 1, {Mission(5, 4, 2)});
    // Mission 5 was open before the reset. Had it still been held, its change from 0 to 2 would
    // have played the sound.
    EXPECT_TRUE(caches.sound.Played().empty());
}

}  // namespace
