// The game-event sounds, with the stores fed by their handlers through a real
// client's receive path: the event table, the island battle's countdown and
// start, event announcements after the settle time, the salvage loop, the own
// ship's login bell (not during the offline battle), a dropped connection, the
// interface click, and the dragons' sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ConfirmDialogTemplate.h"
#include "content/ShipTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTestDriver.h"
#include "input/audio/GameAudio.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/Sfx.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/EventPackets.h"
#include "protocol/FactionPackets.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/WorldPackets.h"
#include "state/BankClientState.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LootClientState.h"
#include "testing/SoundRig.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Audio::GameAudioEvents;
using QELT::Audio::SfxId;
using nettest::PacketType;
namespace Packets = QELT::Network::Packets;

// These stores are reached through static calls, so what one test feeds them would still be there
// for the next. The fixture therefore calls this on both sides of a test: before the client comes
// up and after it is torn down.
void ResetStores() {
    QELT::Network::IslandBattleMatchClientState::Reset();
    QELT::Network::BountyRaidClientState::Reset();
    QELT::Network::GrandBattleClientState::Reset();
}

// Tests send records from the test server to a logged-in client and compare the sounds that come
// out. The component under test sits on the audio root, not in the fixture, so it is looked up
// there each time.
class GameAudioEventsTest : public nettest::NetClientTest {
protected:
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        ResetStores();
        NetClientTest::SetUp();
        LoginReady();
        // The rig keeps the event sounds off; these tests are about them.
        QELT::Audio::GameAudio::Root()->GetComponent<GameAudioEvents>()->SetEnabled(true);
        // One frame runs with the event sounds on before the record is cleared, so anything played
        // by the login or by switching them on is not counted in a test.
        Frame();
        sound.Clear();
    }
    void TearDown() override {
        NetClientTest::TearDown();
        ResetStores();
    }
    // The result is dereferenced without a null check, so the component must already be on the
    // audio root.
    GameAudioEvents& Events() { return *QELT::Audio::GameAudio::Root()->GetComponent<GameAudioEvents>(); }
    // Sends one record and returns every sound played in the three frames that follow. Sounds from
    // before the call are dropped first, and callers compare the whole list, so an extra or
    // repeated sound fails as surely as a missing one. Some tests ignore the result and call it
    // only to move a store into a new state.
    template <class T>
    std::vector<SfxId> After(PacketType type, const T& record) {
        sound.Clear();
        server->SendRecord(type, record);
        Frames(3);
        return sound.Played();
    }
};

TEST_F(GameAudioEventsTest, StoreEventsPlayTheirSounds) {
    using V = std::vector<SfxId>;
    Packets::BuyNowResponse bought;
    bought.Success = true;
    EXPECT_EQ(After(PacketType::BuyNowResponse, bought), V{SfxId::PurchaseOk});
    bought.Success = false;
    EXPECT_EQ(After(PacketType::BuyNowResponse, bought), V{SfxId::PurchaseFail});

    Packets::CosmeticBuyResponse cosmetic;
    cosmetic.Result = 0;
    // Result 0 counts as bought; the next check uses a non-zero code and expects the failure
    // sound.
    EXPECT_EQ(After(PacketType::CosmeticBuyResponse, cosmetic), V{SfxId::PurchaseOk});
    cosmetic.Result = 2;  // not enough money
    EXPECT_EQ(After(PacketType::CosmeticBuyResponse, cosmetic), V{SfxId::PurchaseFail});

    // The answer carries only a request type and a success flag, and nothing in it says "deposit".
    // The deposit sent just before supplies that, which is why another one is sent ahead of the
    // failing answer.
    ASSERT_TRUE(QELT::Network::BankClientState::SendDeposit(Packets::SellItemId{}, 10));
    Packets::ActionResult deposit;
    deposit.Request = PacketType::SellItemRequest;
    deposit.Ok = true;
    EXPECT_EQ(After(PacketType::ActionResult, deposit), V{SfxId::Coins});
    ASSERT_TRUE(QELT::Network::BankClientState::SendDeposit(Packets::SellItemId{}, 10));
    deposit.Ok = false;
    EXPECT_EQ(After(PacketType::ActionResult, deposit), V{SfxId::PurchaseFail});

    // Action and text key must both fit. A Deposit with the "deposited" key plays the sound, a
    // Deposit with the "full" key is silent, and so is an Upgrade that carries the "deposited"
    // key.
    Packets::IslandTreasuryResult treasury;
    treasury.Action = Packets::IslandTreasuryAction::Deposit;
    treasury.LocKey = "chat.sys.treasury_deposited";
    EXPECT_EQ(After(PacketType::IslandTreasuryResult, treasury), V{SfxId::TreasuryDeposit});
    treasury.LocKey = "chat.sys.treasury_full";
    EXPECT_EQ(After(PacketType::IslandTreasuryResult, treasury), V{});
    treasury.LocKey = "chat.sys.treasury_deposited";
    treasury.Action = Packets::IslandTreasuryAction::Upgrade;
    EXPECT_EQ(After(PacketType::IslandTreasuryResult, treasury), V{});

    Packets::TreasureOpenUpdate chest;
    chest.ChestId = 5;
    chest.State = Packets::TreasureOpenState::Opened;
    chest.OpenerId = 7;  // another player's chest
    EXPECT_EQ(After(PacketType::TreasureOpenUpdate, chest), V{});
    // 42 is the own player's id, the same one the login bell test spawns. Being the opener is not
    // enough: the Started state below stays silent with this id too.
    chest.OpenerId = 42;
    EXPECT_EQ(After(PacketType::TreasureOpenUpdate, chest), V{SfxId::ChestOpen});
    chest.State = Packets::TreasureOpenState::Started;
    EXPECT_EQ(After(PacketType::TreasureOpenUpdate, chest), V{});
}

// The loop's handle is the thing to follow here: 0 means no loop is held, and a repeated start
// swaps the handle for a new one while the old loop is still fading.
TEST_F(GameAudioEventsTest, ASalvageStartedTwiceRunsOneLoopAndItsEndPlaysTheLoot) {
    Packets::WreckLootUpdate loot;
    loot.WreckId = 3;
    loot.State = Packets::WreckLootState::Started;
    loot.RemainingMs = 4000;
    After(PacketType::WreckLootUpdate, loot);
    const int first = Events().SalvageLoopHandle();
    ASSERT_NE(first, 0);
    EXPECT_TRUE(QELT::Audio::Sfx::IsLoopPlaying(first));
    After(PacketType::WreckLootUpdate, loot);
    const int second = Events().SalvageLoopHandle();
    EXPECT_NE(second, first);
    // A replaced loop fades instead of stopping at once, so the check that it is gone has to wait
    // some frames.
    Frames(30);
    EXPECT_FALSE(QELT::Audio::Sfx::IsLoopPlaying(first));  // replaced, faded out and gone
    EXPECT_TRUE(QELT::Audio::Sfx::IsLoopPlaying(second));
    loot.State = Packets::WreckLootState::Completed;
    EXPECT_EQ(After(PacketType::WreckLootUpdate, loot), std::vector<SfxId>{SfxId::LootDone});
    // The handle is given up as soon as the salvage completes, while the sound itself may still be
    // fading; that is why the loop is only checked after another 30 frames.
    EXPECT_EQ(Events().SalvageLoopHandle(), 0);
    Frames(30);
    EXPECT_FALSE(QELT::Audio::Sfx::IsLoopPlaying(second));
}

// The countdown shows the time left rounded up to whole seconds. With 4200 ms left that is 5, so
// the first tick comes at once; the others follow as the time left reaches 4000, 3000, 2000 and
// 1000 ms, five in all.
TEST_F(GameAudioEventsTest, TheFreezeTimeTicksAtFiveToOneSecondsThenCombatStarts) {
    Packets::IslandBattleMatchTeleport entry;
    entry.MapId = 12;
    entry.CombatStartsAtMs = QELT::Network::NetworkTime::ServerNowMs() + 4200;  // s = 5 at once
    entry.EndsAtMs = entry.CombatStartsAtMs + 600000;
    server->SendRecord(PacketType::IslandBattleMatchTeleport, entry);
    ASSERT_TRUE(RunUntil([] { return QELT::Network::IslandBattleMatchClientState::InFreezetime(); }, 30));
    const std::int64_t startsAt = entry.CombatStartsAtMs;
    std::vector<std::int64_t> ticksAtMsLeft;
    int ticks = 0;
    // Stops short of the start. The last 50 ms frame begins with more than 100 ms left, so it ends
    // with more than 50 ms left and the combat start time is not crossed inside the loop.
    while (QELT::Network::NetworkTime::ServerNowMs() < startsAt - 100) {
        Frame(0.05);
        const int now = sound.Count(SfxId::IbCountdown);
        // Records the time left only in a frame where the count has grown. A tick already played
        // while waiting for the freeze time is picked up on the first pass, so entry 0 says little
        // about timing and the check below begins at entry 1.
        if (now > ticks) ticksAtMsLeft.push_back(startsAt - QELT::Network::NetworkTime::ServerNowMs());
        ticks = now;
    }
    ASSERT_EQ(ticks, 5);
    // Each tick in the frame its whole second begins: within one 50 ms frame after 4, 3, 2 and 1 s.
    for (size_t i = 1; i < ticksAtMsLeft.size(); ++i) {
        // For i = 1 this is (5 - 1) * 1000 = 4000, so the second tick must fall above 3940 and at
        // most at 4000 ms left. The 60 ms window is one 50 ms frame and a little slack.
        const std::int64_t second = static_cast<std::int64_t>(5 - i) * 1000;
        EXPECT_LE(ticksAtMsLeft[i], second) << i;
        EXPECT_GT(ticksAtMsLeft[i], second - 60) << i;
    }
    EXPECT_EQ(sound.Count(SfxId::IbStart), 0);
    Packets::IslandBattleMatchStart start;
    start.EndsAtMs = entry.EndsAtMs;
    // The start sound comes with the server's start record, and the exact list also shows that no
    // further countdown tick plays beside it.
    EXPECT_EQ(After(PacketType::IslandBattleMatchStart, start), std::vector<SfxId>{SfxId::IbStart});
    sound.Clear();
    Frames(10);
    EXPECT_EQ(sound.Count(SfxId::IbStart), 0);  // once, on the rising edge
}

TEST_F(GameAudioEventsTest, AnEventIsAnnouncedOnlyOnceSettledAndOnlyOncePerId) {
    // A precondition: if the set-up ever took two seconds or more of engine time, the first record
    // would no longer arrive early and the silent case below would test nothing.
    ASSERT_LT(engine::Time::UnscaledTime(), 2.0f);  // within the settle time after start
    Packets::BountyRaidPanelState raid;
    raid.Mode = 1;  // InEvent
    raid.EventId = 7;
    EXPECT_TRUE(After(PacketType::BountyRaidPanelState, raid).empty());  // too early: consumed
    // Mode has to drop to 0 first, because an announcement belongs to the change into mode 1. What
    // the early record used up was that change, not the id: event 7 is still announced once the
    // settle time has passed.
    raid.Mode = 0;
    After(PacketType::BountyRaidPanelState, raid);
    Frames(180);  // past the settle time
    raid.Mode = 1;
    EXPECT_EQ(After(PacketType::BountyRaidPanelState, raid), std::vector<SfxId>{SfxId::EventAnnounce});
    raid.Mode = 0;
    After(PacketType::BountyRaidPanelState, raid);
    raid.Mode = 1;
    EXPECT_TRUE(After(PacketType::BountyRaidPanelState, raid).empty());  // the same event again
    // A different store with its own event id: the raid's announcement does not keep this one
    // quiet.
    Packets::GrandBattlePanelState grand;
    grand.Mode = 1;
    grand.EventId = 9;
    EXPECT_EQ(After(PacketType::GrandBattlePanelState, grand), std::vector<SfxId>{SfxId::EventAnnounce});
}

// Claims no outgoing message and lets every incoming one through, so the traffic is unchanged and
// its mere presence as the local authority marks the offline battle.
struct OfflineBattle : QELT::Network::ILocalAuthority {
    bool InterceptOutgoing(PacketType, const QELT::Network::OutgoingMessage&) override { return false; }
    bool AllowIncoming(PacketType) override { return true; }
};

TEST_F(GameAudioEventsTest, TheLoginBellRingsForTheOwnShipButNotInTheOfflineBattleAndADropPlaysDisconnect) {
    auto* manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
    manager->shipBasePrefab = QELT::Content::ShipTemplate();
    client->RegisterEntityManager(manager);
    OfflineBattle battle;
    // The client is handed a pointer to a local object, so the authority must be set back to
    // nullptr before that object goes out of scope.
    QELT::Network::NetworkClient::SetLocalAuthority(&battle);
    ASSERT_TRUE(manager->SpawnLocalPlayer(42, {}));
    Frames(2);
    EXPECT_EQ(sound.Count(SfxId::LoginBell), 0);  // the offline battle runs
    // Ending the offline battle must not ring the bell late for a ship that is already there. Only
    // a ship that was absent in the frame before counts, hence the despawn and the frames in
    // between before it is spawned again.
    QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
    Frames(2);
    EXPECT_EQ(sound.Count(SfxId::LoginBell), 0);  // the ship was there the frame before
    manager->DespawnLocalPlayer();
    Frames(2);
    ASSERT_TRUE(manager->SpawnLocalPlayer(42, {}));
    Frames(2);
    EXPECT_EQ(sound.Count(SfxId::LoginBell), 1);

    // Drops the login bell from the record, so the count below covers only what the lost
    // connection plays.
    sound.Clear();
    server->Kick(0);
    ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }, 60));
    Frames(2);
    EXPECT_EQ(sound.Count(SfxId::Disconnect), 1);
}

// The interface click: the topmost hit's selectable control, when it takes input.
TEST(GameAudioClick, OnlyAnInteractableControlUnderThePointerClicks) {
    // Locals are destroyed in reverse order, so declaring the engine first keeps it alive until
    // the driver and the sound rig are gone.
    engine::TestEngine eng;
    engine::ui::UiTestDriver driver{eng};
    QELT::Testing::SoundRig sound;
    QELT::Audio::GameAudio::Root()->GetComponent<GameAudioEvents>()->SetEnabled(true);
    engine::Object* canvas = engine::ui::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::ui::Button* live = QELT::UI::DialogTemplate::MakeButton(canvas, "Live", {0.5f, 0.5f}, {-300, 0}, {200, 80});
    engine::ui::Button* off = QELT::UI::DialogTemplate::MakeButton(canvas, "Off", {0.5f, 0.5f}, {300, 0}, {200, 80});
    off->SetInteractable(false);
    driver.Frame();
    const struct {
        const char* what;
        std::function<void()> act;
        int clicks;
    } rows[] = {
        {"a mouse press on a button", [&] { driver.Click(live->GetObject()); }, 1},
        {"a touch on a button", [&] { driver.Tap(live->GetObject()); }, 1},
        {"a disabled button", [&] { driver.Click(off->GetObject()); }, 0},
        {"the empty screen", [&] { driver.Click(engine::Vector2{40, 40}); }, 0},
        {"the button's label, a child of it", [&] {
             // The pointer hits the label, yet the sound belongs to the button above it in the
             // hierarchy. If the button had no child, this row would simply repeat the first one.
             engine::Object* label = live->GetObject().ChildCount() ? live->GetObject().GetChild(0) : nullptr;
             driver.Click(label ? *label : live->GetObject());
         }, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        sound.Clear();
        row.act();
        driver.Frame();
        // The count must match exactly, so a press and release that each played a click would
        // fail.
        EXPECT_EQ(sound.Count(SfxId::Click), row.clicks);
    }
}

TEST(GameAudioDragons, TheDragonDesignsAreThirtyAndThirtyTwo) {
    // 31 lies between the two dragon designs and is still refused, so the check must not become a
    // range from 30 to 32.
    for (int design : {-1, 0, 29, 31, 33, 100001}) EXPECT_FALSE(GameAudioEvents::IsDragonDesign(design)) << design;
    EXPECT_TRUE(GameAudioEvents::IsDragonDesign(30));
    EXPECT_TRUE(GameAudioEvents::IsDragonDesign(32));
}

}  // namespace
