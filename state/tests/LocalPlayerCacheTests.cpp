/*
 * Checks two pieces of static client state: the cache of the player's own data and the lock that
 * holds back local movement. The cache is filled by separate pushes, namely ship data,
 * progression, wallet, entitlements and single designs, and the tests pin down which values each
 * push may touch and when it raises OnUpdated. Listeners read the cache from inside that event, so
 * the values must be in place before it is raised. Entitlements are judged against the server
 * clock. The lock counts distinct owners, and movement is free again only when none is left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "net/NetworkTime.h"
#include "protocol/ProgressionEncodings.h"
#include "protocol/SessionPackets.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerCache.h"

namespace {

using QELT::Audio::Sfx;
using QELT::Audio::SfxId;
using QELT::State::LocalMovementLock;
using QELT::State::LocalPlayerCache;
namespace Packets = QELT::Network::Packets;

class LocalPlayerCacheTest : public ::testing::Test {
protected:
    // Declared before the sound rig, so it is built first and destroyed last.
    engine::TestEngine eng;
    QELT::Testing::SoundRig sound;
    // Counts OnUpdated events. Tests set it back to zero after their preparation, so that only the
    // step under test is counted.
    int updates = 0;
    engine::EventToken token = 0;

    void SetUp() override {
        LocalPlayerCache::Reset();
        token = LocalPlayerCache::OnUpdated.Subscribe([this] { ++updates; });
    }
    void TearDown() override {
        // Done before the Reset and before the fixture goes away, since the listener holds `this`
        // and the event is static.
        LocalPlayerCache::OnUpdated.Unsubscribe(token);
        LocalPlayerCache::Reset();
        QELT::Network::NetworkTime::Reset();
    }

    // The values differ from field to field, so a copy into the wrong place shows up. The
    // fractions, such as 6.5 and 0.125, are exact in binary and pass through a float unchanged.
    static Packets::PlayerShipDataResponse ShipData() {
        Packets::PlayerShipDataResponse d;
        d.MaxHP = 1200;
        d.DefaultDamage = 85;
        d.Level = 14;
        d.OwnedSkillsMask = 0b1011;
        // Unsorted and with a duplicate on purpose: the cache keeps a set, so {3, 1, 3} must come
        // out as {1, 3}.
        d.OwnedDesigns = {3, 1, 3};
        d.PendingTiers = {0, 2, 1};
        d.DesignId = 3;
        d.SpeedDesignId = 20;
        d.OwnedSpeedDesigns = {20, 21};
        d.ProjectileDesignId = 30;
        d.OwnedProjectileDesigns = {30};
        d.TeleportDesignId = 40;
        d.OwnedTeleportDesigns = {40, 41, 42};
        d.DefaultSpeed = 6.5f;
        d.AttackRange = 11.25f;
        d.ReloadTime = 1.75f;
        d.CritChance = 0.125f;
        d.CritMultiplier = 1.5f;
        // The two Hp lines multiply out to the MaxHP above: 1000 * 1.2 = 1200.
        d.Breakdown = {
            {Packets::StatKind::Hp, Packets::StatSource::Base, 0, Packets::StatOp::Add, 1000.0f},
            {Packets::StatKind::Hp, Packets::StatSource::ShopHp, 0, Packets::StatOp::Mul, 1.2f},
            {Packets::StatKind::Damage, Packets::StatSource::Skill, 2, Packets::StatOp::Add, 5.0f},
        };
        d.LevelPoints = 321;
        d.BattlePoints = 77;
        // Starts with a letter outside ASCII. In UTF-8 the seven letters take eight bytes, so a
        // length counted in characters would cut the name.
        d.PlayerName = "Żeglarz";
        d.ActiveBook = 2;
        // Too large for 32 bits, so a narrowed field on the way would be noticed.
        d.RegisteredAtUnixMs = 1700000000123;
        return d;
    }

    // The record as the server sends it, read back the way the handler reads it.
    static Packets::PlayerShipDataResponse OverTheWire(const Packets::PlayerShipDataResponse& d) {
        engine::transport::ByteWriter writer;
        d.Serialize(writer);
        engine::transport::ByteReader reader(writer.Data());
        Packets::PlayerShipDataResponse read;
        read.Deserialize(reader);
        return read;
    }
};

TEST_F(LocalPlayerCacheTest, ApplyCopiesTheShipDataAndRaisesOnceWithTheStateInPlace) {
    // Starts at a value that the ship data does not hold, so a listener that did not run is told
    // apart from one that saw the old level 0.
    std::int32_t levelSeenByListener = -1;
    const auto listener =
        LocalPlayerCache::OnUpdated.Subscribe([&] { levelSeenByListener = LocalPlayerCache::Level(); });
    const Packets::PlayerShipDataResponse d = OverTheWire(ShipData());
    LocalPlayerCache::Apply(d);
    // The listener refers to a local variable, so it must be gone before the test returns.
    LocalPlayerCache::OnUpdated.Unsubscribe(listener);

    // One event for the whole record, however many fields changed; listeners do not see a
    // half-filled cache.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(levelSeenByListener, 14);
    EXPECT_EQ(LocalPlayerCache::MaxHP(), 1200);
    EXPECT_EQ(LocalPlayerCache::Damage(), 85);
    EXPECT_EQ(LocalPlayerCache::OwnedSkillsMask(), 0b1011);
    EXPECT_EQ(LocalPlayerCache::OwnedDesigns(), (std::set<std::int32_t>{1, 3}));
    EXPECT_EQ(LocalPlayerCache::PendingTiers(), (std::vector<std::uint8_t>{0, 2, 1}));
    EXPECT_EQ(LocalPlayerCache::DesignId(), 3);
    EXPECT_EQ(LocalPlayerCache::SpeedDesignId(), 20);
    EXPECT_EQ(LocalPlayerCache::OwnedSpeedDesigns(), (std::set<std::int32_t>{20, 21}));
    EXPECT_EQ(LocalPlayerCache::ProjectileDesignId(), 30);
    EXPECT_EQ(LocalPlayerCache::OwnedProjectileDesigns(), (std::set<std::int32_t>{30}));
    EXPECT_EQ(LocalPlayerCache::TeleportDesignId(), 40);
    EXPECT_EQ(LocalPlayerCache::OwnedTeleportDesigns(), (std::set<std::int32_t>{40, 41, 42}));
    EXPECT_FLOAT_EQ(LocalPlayerCache::Speed(), 6.5f);
    EXPECT_FLOAT_EQ(LocalPlayerCache::AttackRange(), 11.25f);
    EXPECT_FLOAT_EQ(LocalPlayerCache::ReloadTime(), 1.75f);
    EXPECT_FLOAT_EQ(LocalPlayerCache::CritChance(), 0.125f);
    EXPECT_FLOAT_EQ(LocalPlayerCache::CritMultiplier(), 1.5f);
    EXPECT_EQ(LocalPlayerCache::Breakdown(), ShipData().Breakdown);
    EXPECT_EQ(LocalPlayerCache::LevelPoints(), 321);
    EXPECT_EQ(LocalPlayerCache::BattlePoints(), 77);
    EXPECT_EQ(LocalPlayerCache::PlayerName(), "Żeglarz");
    EXPECT_EQ(LocalPlayerCache::ActiveBook(), 2);
    EXPECT_EQ(LocalPlayerCache::RegisteredAtUnixMs(), 1700000000123);
}

TEST_F(LocalPlayerCacheTest, ApplyLeavesWalletAndEntitlementsAndKeepsAKnownName) {
    // Set before the ship data arrives. That record carries neither wallet nor entitlements, so
    // applying it, here twice, must leave them alone.
    LocalPlayerCache::ApplyWallet(10, 20, 30);
    LocalPlayerCache::ApplyEntitlementSnapshot({2}, {999}, true);
    LocalPlayerCache::Apply(ShipData());
    LocalPlayerCache::SetPlayerName("Nowa Nazwa");  // a rename push

    Packets::PlayerShipDataResponse resend = ShipData();
    // An empty name means "not sent" and keeps the known one. The empty lists below are real
    // values and clear what was there.
    resend.PlayerName.clear();
    resend.OwnedDesigns.clear();  // an empty list empties the set
    resend.PendingTiers.clear();
    resend.Breakdown.clear();
    LocalPlayerCache::Apply(OverTheWire(resend));

    EXPECT_EQ(LocalPlayerCache::PlayerName(), "Nowa Nazwa");
    EXPECT_TRUE(LocalPlayerCache::OwnedDesigns().empty());
    EXPECT_TRUE(LocalPlayerCache::PendingTiers().empty());
    EXPECT_TRUE(LocalPlayerCache::Breakdown().empty());
    EXPECT_EQ(LocalPlayerCache::Silver(), 10);
    EXPECT_EQ(LocalPlayerCache::Gold(), 20);
    EXPECT_EQ(LocalPlayerCache::Shards(), 30);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(2), 999);
    EXPECT_TRUE(LocalPlayerCache::TutorialPerks());
}

TEST_F(LocalPlayerCacheTest, LevelUpSoundOnlyWhenAKnownLevelRises) {
    struct Row {
        std::int32_t from;
        std::int32_t to;
        bool sound;
    };
    // Level 0 stands for "not known yet", so the first level after a start is silent. An equal or
    // lower level is silent too, and a jump from 1 to 30 plays the sound once, not once per level.
    const Row rows[] = {{0, 7, false}, {7, 8, true}, {8, 8, false}, {8, 5, false}, {1, 30, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        LocalPlayerCache::Reset();
        // Brings the cache to the starting level. This call raises an event of its own, which is
        // why the sounds and the counter are cleared afterwards.
        if (row.from > 0) LocalPlayerCache::ApplyProgression(0, row.from, {}, 0, 0);
        sound.Clear();
        updates = 0;
        LocalPlayerCache::ApplyProgression(55, row.to, {1, 0}, 6, 9);
        EXPECT_EQ(sound.Played(), row.sound ? std::vector<SfxId>{SfxId::LevelUp} : std::vector<SfxId>{});
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(LocalPlayerCache::Level(), row.to);
        EXPECT_EQ(LocalPlayerCache::LevelPoints(), 55);
        EXPECT_EQ(LocalPlayerCache::BattlePoints(), 9);
        EXPECT_EQ(LocalPlayerCache::OwnedSkillsMask(), 6);
        // Tiers count from 1, so tier 1 is the first entry of {1, 0}.
        EXPECT_EQ(LocalPlayerCache::PendingTier(1), 1);
    }
}

TEST_F(LocalPlayerCacheTest, PendingTierOutsideTheListIsZero) {
    LocalPlayerCache::ApplyProgression(0, 5, {0, 3, 1}, 0, 0);
    // Tier n reads entry n - 1: in {0, 3, 1} tier 2 gives 3 and tier 3 gives 1. Tiers below 1 or
    // past the end give 0 instead of reading outside the list.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 3}, {3, 1}, {4, 0}, {1000, 0}};
    for (const auto& [tier, expected] : rows) EXPECT_EQ(LocalPlayerCache::PendingTier(tier), expected) << tier;
}

TEST_F(LocalPlayerCacheTest, EntitlementSnapshotReplacesTheWholeMap) {
    LocalPlayerCache::ApplyEntitlementSnapshot({0, 4, 0}, {100, 200, 300}, false);  // a later duplicate wins
    EXPECT_EQ(LocalPlayerCache::EntitlementExpiry(), (std::map<std::uint8_t, std::int64_t>{{0, 300}, {4, 200}}));

    // Names item 4 only, so item 0 is dropped. A missing item reads as expiry 0, the same as
    // having none.
    LocalPlayerCache::ApplyEntitlementSnapshot({4}, {250}, false);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(0), 0);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(4), 250);

    // A buy-now success adds it back directly and announces it.
    updates = 0;
    // Setting an expiry raises nothing by itself: the count of one below belongs to NotifyUpdated.
    // A caller that changes an expiry this way must follow it with that call.
    LocalPlayerCache::SetEntitlementExpiry(0, 777);
    LocalPlayerCache::NotifyUpdated();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(0), 777);

    // Lists of unequal length take the pairs both have.
    LocalPlayerCache::ApplyEntitlementSnapshot({1, 2, 3}, {11}, false);
    EXPECT_EQ(LocalPlayerCache::EntitlementExpiry(), (std::map<std::uint8_t, std::int64_t>{{1, 11}}));
}

TEST_F(LocalPlayerCacheTest, EntitlementIsActiveStrictlyBeforeItsExpiryOnTheServerClock) {
    // Read once, so that all rows are measured from the same moment. An expiry of now + 1 counts
    // as active only while the clock still stands before it; an expiry equal to now has already
    // ended.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    struct Row {
        std::uint8_t item;
        std::int64_t expiry;  // 0: none
        bool perks;
        bool active;
    };
    const Row rows[] = {
        {2, now + 1, false, true}, {2, now, false, false}, {2, now - 1, false, false},
        {2, 0, false, false},      {2, 0, true, true},  // tutorial-free item without expiry
        {5, 0, true, false},                            // the auction prize is never tutorial-free
        {5, now + 1, true, true},                       // but counts by its expiry
        {200, 0, true, false},                          // an id outside the shop
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.item) + " expiry " + std::to_string(row.expiry - now));
        // A row without an expiry sends empty lists, so the item is truly absent from the map
        // instead of present with a 0. Each snapshot replaces the last one, so rows do not affect
        // each other.
        if (row.expiry != 0) {
            LocalPlayerCache::ApplyEntitlementSnapshot({row.item}, {row.expiry}, row.perks);
        } else {
            LocalPlayerCache::ApplyEntitlementSnapshot({}, {}, row.perks);
        }
        EXPECT_EQ(LocalPlayerCache::IsEntitlementActive(row.item), row.active);
    }
}

TEST_F(LocalPlayerCacheTest, TeleportDesignPushRaisesOnlyOnAChange) {
    LocalPlayerCache::Apply(ShipData());
    updates = 0;
    // Design 40 is already set by the ship data, so repeating it must not make listeners redraw.
    LocalPlayerCache::ApplyTeleportDesign(40);
    EXPECT_EQ(updates, 0);
    LocalPlayerCache::ApplyTeleportDesign(41);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(LocalPlayerCache::TeleportDesignId(), 41);
}

TEST_F(LocalPlayerCacheTest, ResetRestoresTheInitialStateWithoutAnEvent) {
    LocalPlayerCache::Apply(ShipData());
    LocalPlayerCache::ApplyWallet(1, 2, 3);
    LocalPlayerCache::ApplyEntitlementSnapshot({1}, {5}, true);
    updates = 0;
    LocalPlayerCache::Reset();

    // Reset is silent, so listeners keep showing old values until the next push or until they read
    // the cache again.
    EXPECT_EQ(updates, 0);
    // The starting multiplier is 1.15, not zero, and differs from the 1.5 in the ship data, so
    // this shows that the default really was put back.
    EXPECT_FLOAT_EQ(LocalPlayerCache::CritMultiplier(), 1.15f);
    EXPECT_EQ(LocalPlayerCache::PendingTier(1), 0);
    EXPECT_EQ(LocalPlayerCache::MaxHP(), 0);
    EXPECT_EQ(LocalPlayerCache::Level(), 0);
    EXPECT_EQ(LocalPlayerCache::DesignId(), 0);
    EXPECT_EQ(LocalPlayerCache::TeleportDesignId(), 0);
    EXPECT_TRUE(LocalPlayerCache::OwnedDesigns().empty());
    EXPECT_TRUE(LocalPlayerCache::OwnedTeleportDesigns().empty());
    EXPECT_TRUE(LocalPlayerCache::Breakdown().empty());
    EXPECT_EQ(LocalPlayerCache::PlayerName(), "");
    // "No book" has a value of its own, so code should compare with BookNone and not assume 0.
    EXPECT_EQ(LocalPlayerCache::ActiveBook(), LocalPlayerCache::BookNone);
    EXPECT_EQ(LocalPlayerCache::Silver(), 0);
    EXPECT_EQ(LocalPlayerCache::Shards(), 0);
    EXPECT_TRUE(LocalPlayerCache::EntitlementExpiry().empty());
    EXPECT_FALSE(LocalPlayerCache::TutorialPerks());
}

TEST(LocalMovementLock, HeldWhileAnyOwnerHoldsIt) {
    // The two variables only lend their addresses as owner keys; their values do not matter.
    int cinematic = 0;
    int gate = 0;
    // The lock is static and this test has no fixture, so it clears any owners left by earlier
    // tests itself.
    LocalMovementLock::ResetOnPlay();
    EXPECT_FALSE(LocalMovementLock::IsLocked());

    LocalMovementLock::Acquire(&cinematic);
    LocalMovementLock::Acquire(&cinematic);  // twice: one entry
    LocalMovementLock::Acquire(&gate);
    EXPECT_EQ(LocalMovementLock::OwnerCount(), 2u);

    // One release ends the hold although the owner acquired twice, so calls need not be balanced.
    // The lock stays on because the second owner still has it.
    LocalMovementLock::Release(&cinematic);
    EXPECT_TRUE(LocalMovementLock::IsLocked());
    EXPECT_TRUE(LocalMovementLock::IsHeldBy(&gate));
    EXPECT_FALSE(LocalMovementLock::IsHeldBy(&cinematic));

    LocalMovementLock::Release(&cinematic);  // absent: nothing
    EXPECT_TRUE(LocalMovementLock::IsLocked());
    LocalMovementLock::Release(&gate);
    EXPECT_FALSE(LocalMovementLock::IsLocked());

    LocalMovementLock::Acquire(&gate);
    // Drops an owner that did not release, so a lock left over from an earlier session cannot
    // freeze the next one.
    LocalMovementLock::ResetOnPlay();
    EXPECT_FALSE(LocalMovementLock::IsLocked());
}

}  // namespace
