// The cosmetic shop catalog against its tables, the emote store's pacing on
// the fake clock (3 plays per 6 s, a 10 s save block), and the tutorial hint
// store with its action reports.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/CosmeticShopCatalog.h"
#include "state/DesignClientState.h"
#include "state/EmoteClientState.h"
#include "state/TutorialHintClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

using QELT::Network::CosmeticShopCatalog;
using QELT::Network::CosmeticSlot;
using QELT::Network::EmoteClientState;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::Network::ShipTier;
using QELT::Network::TutorialActions;
using QELT::Network::TutorialHintClientState;
namespace Packets = QELT::Network::Packets;

// Looks a bundle up by its exact key. It throws when the key is absent, so a misspelt key fails
// the calling test at that point instead of letting it check some default bundle.
const QELT::Network::CosmeticBundleDef& Bundle(std::string_view key) {
    for (const auto& bundle : CosmeticShopCatalog::Bundles())
        if (bundle.Key == key) return bundle;
    throw std::runtime_error("no bundle");
}

TEST(CosmeticShopCatalog, PricesFollowTheSlotAndTierTables) {
    // One expected price per slot and id. The ids are chosen so that each ship price step appears,
    // along with slot values outside the named ones.
    struct Case {
        CosmeticSlot slot;
        std::int32_t id;
        std::int64_t price;
    };
    // Only the ship price depends on a tier here: 34 and 56 cost 150, 41 costs 200, 53 costs 250,
    // and 7, which is not in the ship list checked below, falls back to 100. The slot values 5 and
    // 255 are made by a cast and must price at 0 rather than fail.
    const Case cases[] = {
        {CosmeticSlot::Ship, 56, 150},        {CosmeticSlot::Ship, 34, 150},          {CosmeticSlot::Ship, 41, 200},
        {CosmeticSlot::Ship, 53, 250},        {CosmeticSlot::Ship, 7, 100},           {CosmeticSlot::Speed, 7, 50},
        {CosmeticSlot::Projectile, 2, 100},   {CosmeticSlot::Teleport, 3, 75},        {CosmeticSlot::Emote, 999, 10},
        {static_cast<CosmeticSlot>(5), 1, 0}, {static_cast<CosmeticSlot>(255), 1, 0},
    };
    for (const Case& c : cases) {
        // A scoped enum does not convert to a number by itself, hence the cast. The trace then
        // names the failing row, for example "0/56" for a slot with value 0 and id 56.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.slot)) + "/" + std::to_string(c.id));
        EXPECT_EQ(CosmeticShopCatalog::UnitPrice(c.slot, c.id), c.price);
    }
    // Asked without an id, the ship slot gives the same 100 as a ship without a tier.
    EXPECT_EQ(CosmeticShopCatalog::UnitPrice(CosmeticSlot::Ship), 100);
    // The index is the tier number: 0 to 3 give 100, 150, 200 and 250. Tier 4 lies past the last
    // one and tier -1 before the first, and both must give 0 instead of reading outside the table.
    const std::int64_t tiers[] = {100, 150, 200, 250, 0};
    for (int tier = 0; tier <= 4; ++tier) EXPECT_EQ(CosmeticShopCatalog::TierPrice(tier), tiers[tier]) << tier;
    EXPECT_EQ(CosmeticShopCatalog::TierPrice(-1), 0);

    // The variable starts as Epic on purpose. Ship 35 has no tier, and the failed lookup must
    // overwrite the out parameter with Common, so a caller that ignores the return value is not
    // left with an old tier.
    ShipTier tier = ShipTier::Epic;
    EXPECT_FALSE(CosmeticShopCatalog::TryGetShipTier(35, tier));
    EXPECT_EQ(tier, ShipTier::Common);
    EXPECT_TRUE(CosmeticShopCatalog::TryGetShipTier(39, tier));
    EXPECT_EQ(tier, ShipTier::Legendary);
    // Vector equality compares the order as well as the members, so adding, dropping or moving a
    // ship fails here. Ship 35 is missing from this list, which agrees with its failed tier lookup
    // above.
    EXPECT_EQ(std::vector<std::int32_t>(CosmeticShopCatalog::ShipIds().begin(), CosmeticShopCatalog::ShipIds().end()),
              (std::vector<std::int32_t>{34, 56, 41, 42, 38, 39, 53}));
}

TEST(CosmeticShopCatalog, WhatCanNeverBeBought) {
    // Speed: 1 (the default), 2 to 6 and 9 to 13 are never sold; 7, 8 and from 14 up are.
    const std::set<int> notForSaleSpeed = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13};
    // Within 1 to 20, the projectile slot sells id 2 alone, while ships and teleports refuse id 1
    // alone. The id is streamed into the message because all four checks share one loop.
    for (int id = 1; id <= 20; ++id) {
        EXPECT_EQ(CosmeticShopCatalog::IsNotForSale(CosmeticSlot::Speed, id), notForSaleSpeed.contains(id)) << id;
        EXPECT_EQ(CosmeticShopCatalog::IsNotForSale(CosmeticSlot::Projectile, id), id != 2) << id;
        EXPECT_EQ(CosmeticShopCatalog::IsNotForSale(CosmeticSlot::Ship, id), id == 1) << id;
        EXPECT_EQ(CosmeticShopCatalog::IsNotForSale(CosmeticSlot::Teleport, id), id == 1) << id;
    }
    // Being permanent and being for sale are separate questions, and the emote ids differ in their
    // answers. A slot value the catalog does not name is answered on the closed side: 5 counts as
    // permanent and 9 as not for sale, whatever the id.
    EXPECT_TRUE(CosmeticShopCatalog::IsPermanent(CosmeticSlot::Emote, 104));
    EXPECT_FALSE(CosmeticShopCatalog::IsPermanent(CosmeticSlot::Emote, 1));
    EXPECT_FALSE(CosmeticShopCatalog::IsNotForSale(CosmeticSlot::Emote, 102));
    EXPECT_TRUE(CosmeticShopCatalog::IsPermanent(static_cast<CosmeticSlot>(5), 77));
    EXPECT_TRUE(CosmeticShopCatalog::IsNotForSale(static_cast<CosmeticSlot>(9), 77));
}

// The price of a bundle is the smaller of its fixed price and 10 for each emote the player still
// lacks. Ownership comes in as a predicate, so the catalog can be checked here without the emote
// store.
TEST(CosmeticShopCatalog, BundlesCostAtMostTenPerMissingEmote) {
    const auto& bundles = CosmeticShopCatalog::Bundles();
    std::vector<int> ids;
    for (const auto& b : bundles) {
        ids.push_back(b.Id);
        EXPECT_EQ(b.Slot, CosmeticSlot::Emote);
        EXPECT_EQ(b.Price, 40);
        EXPECT_EQ(b.Ids.size(), 5u);
    }
    // Bundle ids have gaps (4, 6 and 7 are absent), so an id must not be used as a position in the
    // list.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 8, 9}));
    EXPECT_EQ(Bundle("pirate_taunts").Ids[2], 717);
    EXPECT_EQ(Bundle("crab_battle").Theme, "battle");

    const auto& love = Bundle("crab_love");
    // Two of the five emotes are owned, so three are missing and the price is 3 x 10 = 30, below
    // the fixed 40. With none owned, 50 is capped at 40, and with all five owned nothing is left
    // to pay for.
    const std::set<std::int32_t> twoOwned = {402, 424};
    auto owns = [&](std::int32_t id) { return twoOwned.contains(id); };
    EXPECT_EQ(CosmeticShopCatalog::MissingCount(love, owns), 3);
    EXPECT_EQ(CosmeticShopCatalog::PriceFor(love, owns), 30);
    EXPECT_EQ(CosmeticShopCatalog::PriceFor(love, [](std::int32_t) { return false; }), 40);  // not 5 x 10
    EXPECT_EQ(CosmeticShopCatalog::PriceFor(love, [](std::int32_t) { return true; }), 0);
    // The shop's name of a bundle: the pack of its first emote (id / 100).
    EXPECT_EQ(love.Ids[0] / 100, 4);
    EXPECT_EQ(Bundle("pirate_greetings").Ids[0] / 100, 7);
}

// Fixture for the emote store, whose state is static and so outlives each test; it is reset before
// and after. Both events write into one list, which lets a test check the order between them and
// not just their counts.
class EmoteStoreTest : public statetest::StoreTest {
protected:
    int changed = 0;
    std::vector<bool> saved;
    std::vector<std::string> events;
    // These are plain tokens, so the subscriptions have to be removed by hand in TearDown. The
    // handlers hold a pointer to this fixture and must not outlive it.
    engine::EventToken changedToken = 0, savedToken = 0;

    void SetUp() override {
        StoreTest::SetUp();
        // Capture is asked for the packet types whose contents are read back through Last;
        // counting needs the packet type alone.
        recorder.Capture<Packets::EmotePlayRequest>();
        recorder.Capture<Packets::EmoteWheelSetRequest>();
        EmoteClientState::Reset();
        changedToken = EmoteClientState::Changed.Subscribe([this] {
            ++changed;
            events.push_back("Changed");
        });
        savedToken = EmoteClientState::WheelSaved.Subscribe([this](bool accepted) {
            saved.push_back(accepted);
            events.push_back("WheelSaved");
        });
        // The emotes are given after the client exists, because a client's teardown empties the
        // store. Own also raises Changed, so tests that count changes set the counter back to 0
        // first.
        MakeClient();
        Own({101, 104, 702});
    }
    // The handlers go first, so nothing that happens later in the teardown can call into a fixture
    // that is about to be destroyed.
    void TearDown() override {
        EmoteClientState::Changed.Unsubscribe(changedToken);
        EmoteClientState::WheelSaved.Unsubscribe(savedToken);
        EmoteClientState::Reset();
        StoreTest::TearDown();
    }
    // Feeds the store as a server response would. It replaces both lists, so calling it with ids
    // alone also empties the wheel.
    void Own(std::vector<std::int32_t> ids, std::vector<std::int32_t> wheel = {}) {
        Packets::PlayerShipDataResponse data;
        data.OwnedEmotes = std::move(ids);
        data.EmoteWheel = std::move(wheel);
        EmoteClientState::ApplyShipData(data);
    }
    std::size_t Plays() const { return recorder.Count(PacketType::EmotePlayRequest); }
    std::size_t Saves() const { return recorder.Count(PacketType::EmoteWheelSetRequest); }
};

// The limit is a sliding window: a play is admitted when fewer than three earlier ones are younger
// than 6 s. Places therefore come free one by one, not all three together.
TEST_F(EmoteStoreTest, ThreePlaysPerSixSecondsOnTheFakeClock) {
    ASSERT_TRUE(EmoteClientState::CanPlay());
    EXPECT_TRUE(EmoteClientState::SendPlay(101));  // t = 0
    Advance(1.0);
    EXPECT_TRUE(EmoteClientState::SendPlay(104));  // t = 1
    Advance(1.0);
    EXPECT_TRUE(EmoteClientState::SendPlay(702));  // t = 2
    EXPECT_EQ(recorder.Last<Packets::EmotePlayRequest>().EmoteId, 702);
    // The plays at 0, 1 and 2 fill the window. CanPlay and SendPlay must agree, since a caller may
    // use the first to enable a button for the second.
    EXPECT_FALSE(EmoteClientState::CanPlay());
    EXPECT_FALSE(EmoteClientState::SendPlay(101));
    Advance(3.9);  // t = 5.9: the first play is still in the window
    EXPECT_FALSE(EmoteClientState::SendPlay(101));
    // The limit is inclusive: a play aged exactly 6 s no longer counts, while at 5.9 s it still
    // did.
    Advance(0.1);  // t = 6.0: exactly 6 s after the first
    EXPECT_TRUE(EmoteClientState::SendPlay(101));
    EXPECT_FALSE(EmoteClientState::SendPlay(101));  // the window holds 1, 2 and 6 again
    Advance(1.0);                                   // t = 7: the play at 1 has left it
    EXPECT_TRUE(EmoteClientState::SendPlay(104));
    // Five of the eight attempts were admitted, and the three refused ones sent no packet.
    EXPECT_EQ(Plays(), 5u);
}

TEST_F(EmoteStoreTest, RefusedPlaysRecordNothing) {
    // Zero and a negative number are refused as ids, and 105 for lack of ownership.
    for (std::int32_t id : {0, -101, 105}) {  // 105 is a starter emote, but not owned here
        SCOPED_TRACE(id);
        EXPECT_FALSE(EmoteClientState::SendPlay(id));
    }
    EXPECT_EQ(Plays(), 0u);
    // Three real plays still fit: the refusals took no place in the window.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(EmoteClientState::SendPlay(101));
}

// A play that cannot leave the client is not reported as played and takes no
// place in the window: no client at all, or a client without a session.
TEST_F(EmoteStoreTest, APlayThatCannotBeSentReportsFalseAndCountsNothing) {
    // The client still exists here, so this checks the missing route alone.
    NetworkClient::SetLocalAuthority(nullptr);  // a client with nothing to send on
    EXPECT_FALSE(EmoteClientState::SendPlay(101));
    DestroyClient();
    Own({101});  // the client's teardown ended the session and emptied the store
    EXPECT_FALSE(EmoteClientState::SendPlay(101));
    // The recorder is put back so that the refusal below can only come from the missing client.
    NetworkClient::SetLocalAuthority(&recorder);
    EXPECT_FALSE(EmoteClientState::SendPlay(101));  // still no client instance
    MakeClient();
    Own({101});  // the client's teardown ended the session and emptied the store
    // Three attempts were refused above. Had they taken places, the window would be full and the
    // first of these plays would already fail.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(EmoteClientState::SendPlay(101)) << i;
    EXPECT_EQ(Plays(), 3u);
}

TEST_F(EmoteStoreTest, AWheelSaveBlocksTheNextForTenSecondsOrUntilTheReply) {
    // The wheel has five slots, and 0 stands for an empty one.
    const std::vector<std::int32_t> wheel = {101, 0, 702, 0, 104};
    // Four or six entries send nothing and start no block.
    EmoteClientState::SendWheel(std::vector<std::int32_t>{101, 0, 702, 0});
    EmoteClientState::SendWheel(std::vector<std::int32_t>{101, 0, 702, 0, 104, 1});
    EXPECT_FALSE(EmoteClientState::SavePending());
    EXPECT_EQ(Saves(), 0u);

    EmoteClientState::SendWheel(wheel);  // t = 0
    ASSERT_EQ(Saves(), 1u);
    EXPECT_EQ(recorder.Last<Packets::EmoteWheelSetRequest>().Slots, wheel);
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{}));  // unchanged until the reply
    Advance(3.0);
    // A save during the block is dropped and not queued: the count stays at 1, and nothing goes
    // out by itself when the block ends.
    EmoteClientState::SendWheel(wheel);
    EXPECT_EQ(Saves(), 1u);
    Advance(6.9);  // t = 9.9
    EXPECT_TRUE(EmoteClientState::SavePending());
    // At exactly 10 s the block is over, the same inclusive limit as in the play window.
    Advance(0.1);  // t = 10
    EXPECT_FALSE(EmoteClientState::SavePending());
    EmoteClientState::SendWheel(wheel);
    EXPECT_EQ(Saves(), 2u);

    // A reply ends the block at once.
    EmoteClientState::ApplyWheelChanged(true, wheel);
    // This is still t = 10, so the block of the second save would have lasted until t = 20. Only
    // the reply can have ended it.
    EmoteClientState::SendWheel(wheel);
    EXPECT_EQ(Saves(), 3u);
}

// A wheel save differs from a play here: the block starts even when the packet could not leave,
// whereas a failed play takes no place in its window.
TEST_F(EmoteStoreTest, ASaveWithoutAClientStillBlocksTheNext) {
    DestroyClient();
    EmoteClientState::SendWheel(std::vector<std::int32_t>{1, 2, 3, 4, 5});
    EXPECT_TRUE(EmoteClientState::SavePending());
    EXPECT_EQ(Saves(), 0u);
}

TEST_F(EmoteStoreTest, RepliesAndShipDataFillTheWheelSlotBySlot) {
    changed = 0;
    events.clear();
    // The slots in a reply are stored even when the save was refused. A short list fills from the
    // front and the rest become 0, so three ids give 702, 101, 104, 0, 0. Changed comes before
    // WheelSaved, so listeners hear of the new wheel before the result.
    EmoteClientState::ApplyWheelChanged(false, std::vector<std::int32_t>{702, 101, 104});
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{702, 101, 104, 0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"Changed", "WheelSaved"}));
    EXPECT_EQ(saved, std::vector<bool>{false});

    Own({105}, {1, 2, 3, 4, 5, 6, 7});  // entries beyond five are ignored
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(EmoteClientState::Owns(105));
    EXPECT_FALSE(EmoteClientState::Owns(101));
    changed = 0;
    // Empty ship data clears the owned list and the wheel together and raises Changed once, not
    // once per list.
    Own({});
    EXPECT_TRUE(EmoteClientState::Owned().empty());
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{}));
    EXPECT_EQ(changed, 1);

    // Gives the store something to lose before the reset: an owned emote, a filled wheel, a play
    // and a pending save.
    Own({101}, {101});
    EmoteClientState::SendPlay(101);
    EmoteClientState::SendWheel(std::vector<std::int32_t>{101, 0, 0, 0, 0});
    changed = 0;
    // Reset clears without raising Changed, so a view that relies on that event alone does not
    // learn of it.
    EmoteClientState::Reset();
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(EmoteClientState::Owned().empty());
    EXPECT_FALSE(EmoteClientState::SavePending());
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{}));
}

// No client is made in SetUp, because hints arrive through Apply without one. The test that sends
// reports makes its own.
class TutorialHintStoreTest : public statetest::StoreTest {
protected:
    std::vector<std::string> hints;
    engine::EventToken token = 0;
    void SetUp() override {
        StoreTest::SetUp();
        recorder.Capture<Packets::MissionActionReport>();
        TutorialHintClientState::Clear();
        token = TutorialHintClientState::OnHint.Subscribe(
            [this](const Packets::TutorialHint& hint) { hints.push_back(hint.MessageKey); });
    }
    void TearDown() override {
        TutorialHintClientState::OnHint.Unsubscribe(token);
        TutorialHintClientState::Clear();
        StoreTest::TearDown();
    }
};

TEST_F(TutorialHintStoreTest, TheNewestHintWaitsForThePresenter) {
    TutorialHintClientState::Apply(Packets::TutorialHint{1, 1, 2, "tut.first", {}});
    // The second hint arrives before the first is consumed and takes its place, as there is a
    // single pending slot. Both still raise OnHint.
    TutorialHintClientState::Apply(Packets::TutorialHint{2, 2, 2, "tut.second", {"a"}});
    EXPECT_EQ(hints, (std::vector<std::string>{"tut.first", "tut.second"}));
    ASSERT_TRUE(TutorialHintClientState::Pending().has_value());
    EXPECT_EQ(TutorialHintClientState::Pending()->MessageKey, "tut.second");
    EXPECT_EQ(TutorialHintClientState::Pending()->Kind, 2);  // kept whatever its kind
    // Consuming empties the pending slot but leaves Last, so the latest hint can be read again.
    // Clear empties both.
    TutorialHintClientState::ConsumePending();
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    ASSERT_TRUE(TutorialHintClientState::Last().has_value());
    EXPECT_EQ(TutorialHintClientState::Last()->Args, std::vector<std::string>{"a"});
    TutorialHintClientState::Clear();
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    EXPECT_FALSE(TutorialHintClientState::Last().has_value());
    EXPECT_EQ(hints.size(), 2u);  // Clear raises nothing
}

TEST_F(TutorialHintStoreTest, EveryReportIsSentAndAnEmptyOneIsNot) {
    MakeClient();
    TutorialHintClientState::ReportAction("");
    EXPECT_EQ(recorder.Count(PacketType::MissionActionReport), 0u);
    // The same action reported twice goes out twice: the store does not filter repeats, so a
    // caller that wants one report has to see to that itself.
    TutorialHintClientState::ReportAction(TutorialActions::WorkshopOpened);
    TutorialHintClientState::ReportAction(TutorialActions::WorkshopOpened);
    EXPECT_EQ(recorder.Count(PacketType::MissionActionReport), 2u);
    // The text of the constant is what goes out as ActionId. Changing one of these strings changes
    // what the server receives, which is why each is written out here.
    EXPECT_EQ(recorder.Last<Packets::MissionActionReport>().ActionId, "ui.workshop.open");
    EXPECT_EQ(TutorialActions::MapOpened, "ui.map.open");
    EXPECT_EQ(TutorialActions::BonusPanelOpened, "ui.bonus_panel.open");
    EXPECT_EQ(TutorialActions::MissionsPanelOpened, "ui.missions.open");
    EXPECT_EQ(TutorialActions::MissionHintOpened, "ui.mission_hint.open");
    EXPECT_EQ(TutorialActions::ProfileItemsOpened, "ui.profile_items.open");
    DestroyClient();
    TutorialHintClientState::ReportAction(TutorialActions::MapOpened);
    EXPECT_EQ(recorder.Count(PacketType::MissionActionReport), 2u);
}

using DesignSenderTest = statetest::StoreTest;

TEST_F(DesignSenderTest, SendersSendTheirTypeAndPlayTheEquipSound) {
    // Must exist before the first sender runs, since the sound of the call without a client is
    // counted too.
    QELT::Testing::SoundRig sound;
    recorder.Capture<Packets::ChangeDesignRequest>();
    QELT::State::ShipDesignClientState::SendChangeDesign(41);  // no client: the sound only
    MakeClient();
    QELT::State::ShipDesignClientState::SendChangeDesign(41);
    QELT::State::SpeedDesignClientState::SendChangeSpeedDesign(7);
    QELT::State::ProjectileDesignClientState::SendChangeProjectileDesign(2);
    QELT::State::TeleportDesignClientState::SendChangeTeleportDesign(3);
    // The loop below indexes the sent list up to 3, so a wrong size has to stop the test here.
    ASSERT_EQ(recorder.sent.size(), 4u);
    const PacketType types[] = {PacketType::ChangeDesignRequest, PacketType::ChangeSpeedDesignRequest,
                                PacketType::ChangeProjectileDesignRequest, PacketType::ChangeTeleportDesignRequest};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(recorder.sent[i].type, types[i]) << i;
    // The last send was the teleport one with id 3, and it reads back as a ChangeDesignRequest.
    // That sender therefore uses the same packet body under its own packet type.
    EXPECT_EQ(recorder.Last<Packets::ChangeDesignRequest>().NewDesignId, 3);
    // Five calls make five sounds but only four packets, because the first call had no client and
    // still played its sound.
    EXPECT_EQ(sound.Played().size(), 5u);
    EXPECT_EQ(sound.Played().front(), QELT::Audio::SfxId::DesignEquip);
}

}  // namespace
