// The skill-tree, rune and workshop stores: snapshots, the slot-swap
// preference per player (also across a restart), the commit, rune sounds, the
// awaited workshop upgrade on the fake clock, and affordability.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Preferences.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/SkillPackets.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Packets::SkillTreeId;
using Packets::SkillTreeResult;
using QELT::Audio::Sfx;
using QELT::Audio::SfxId;
using QELT::Network::PacketType;
using QELT::State::RuneBonus;
using QELT::State::RuneClientState;
using QELT::State::SkillTreeClientState;
using QELT::State::WorkshopClientState;
using QELT::State::WorkshopLine;
using QELT::State::WorkshopResult;

// Fills the packet by position, so the parameter order has to match the fields. The result
// defaults to None, for a snapshot that does not answer a commit.
Packets::SkillTreeSnapshot Snapshot(SkillTreeId f, SkillTreeId v, std::uint64_t nodes, std::uint16_t points,
                                    SkillTreeResult result = SkillTreeResult::None) {
    return Packets::SkillTreeSnapshot{f, v, nodes, points, result};
}

// Sounds asked for, a memory preference store, and the three stores fresh.
class Progression {
public:
    // The members are built before this body runs, so the memory store exists when it is
    // installed. It is installed before the resets, so no reset can reach another preference
    // store.
    Progression() {
        engine::Preferences::SetInstance(prefs);
        ResetStores();
    }
    // Reverse order: the stores are reset while a preference store is still installed, and only
    // then is the shared instance removed.
    ~Progression() {
        ResetStores();
        engine::Preferences::SetInstance(nullptr);
    }
    // The player cache belongs here too, because the workshop's affordability check reads the
    // wallet from it; coins left by one test would change the answer in another.
    static void ResetStores() {
        SkillTreeClientState::Reset();
        RuneClientState::Reset();
        WorkshopClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
    }
    // Ownership is shared with the Preferences instance. Tests can therefore read the size and
    // save count here while the stores write through the instance.
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
    QELT::Testing::SoundRig sound;
};

// As a member, the helper is built before SetUp runs and destroyed after TearDown, so the
// progression stores are fresh before the base prepares its test and are reset again after it
// cleans up.
class ProgressionStoreTest : public statetest::StoreTest {
protected:
    Progression progression;
};

// Logged in over the scripted server, so the client knows its player id.
class ProgressionSessionTest : public nettest::NetClientTest {
protected:
    Progression progression;
};

// --- skill tree -------------------------------------------------------------------------

TEST_F(ProgressionStoreTest, SnapshotIsStoredAndCounted) {
    int changes = 0;
    const auto token = SkillTreeClientState::Changed.Subscribe([&] { ++changes; });
    // The sequence number is never set back, so the test measures the step from its current value.
    const int seq = SkillTreeClientState::SnapshotSeq();
    SkillTreeClientState::OnSnapshot(
        Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0b11, 4, SkillTreeResult::Ok));
    EXPECT_TRUE(SkillTreeClientState::HasData());
    EXPECT_EQ(SkillTreeClientState::SlotF(), SkillTreeId::SelfHeal);
    EXPECT_EQ(SkillTreeClientState::SlotV(), SkillTreeId::SlowField);
    EXPECT_EQ(SkillTreeClientState::Nodes(), 0b11u);
    EXPECT_EQ(SkillTreeClientState::Points(), 4);
    EXPECT_EQ(SkillTreeClientState::LastResult(), SkillTreeResult::Ok);
    EXPECT_EQ(SkillTreeClientState::SnapshotSeq(), seq + 1);
    EXPECT_TRUE(SkillTreeClientState::HasUnspentPoints());
    EXPECT_TRUE(SkillTreeClientState::IsInRotation(SkillTreeId::SelfHeal));
    EXPECT_FALSE(SkillTreeClientState::IsInRotation(SkillTreeId::Invisibility));
    EXPECT_FALSE(SkillTreeClientState::IsInRotation(SkillTreeId::None));
    EXPECT_EQ(changes, 1);

    // Reset: defaults back, the sequence keeps counting, Changed raised.
    SkillTreeClientState::Reset();
    EXPECT_FALSE(SkillTreeClientState::HasData());
    // The slots go back to a default pair and not to None, so code that reads them before a
    // snapshot still gets two trees. HasData tells the default from real data.
    EXPECT_EQ(SkillTreeClientState::SlotF(), SkillTreeId::SlowField);
    EXPECT_EQ(SkillTreeClientState::SlotV(), SkillTreeId::Invisibility);
    EXPECT_EQ(SkillTreeClientState::LastResult(), SkillTreeResult::None);
    EXPECT_FALSE(SkillTreeClientState::HasUnspentPoints());
    // A reset is not a snapshot. Keeping the number means that code waiting for the next snapshot
    // is not woken by a reset.
    EXPECT_EQ(SkillTreeClientState::SnapshotSeq(), seq + 1);
    EXPECT_EQ(changes, 2);
    SkillTreeClientState::Changed.Unsubscribe(token);
}

TEST_F(ProgressionStoreTest, SwappingExchangesTheButtonsAndStaysInMemoryWithoutAPlayer) {
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0, 0));
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(0), SkillTreeId::SelfHeal);
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(1), SkillTreeId::SlowField);
    // Swapping changes only which button shows which tree. Slots F and V stay as the snapshot set
    // them, and TreeInSlot and SlotOf both apply the swap, so they remain each other's inverse.
    SkillTreeClientState::SetSlotsSwapped(true);
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(0), SkillTreeId::SlowField);
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(1), SkillTreeId::SelfHeal);
    EXPECT_EQ(SkillTreeClientState::SlotOf(SkillTreeId::SlowField), 0);
    EXPECT_EQ(SkillTreeClientState::SlotOf(SkillTreeId::SelfHeal), 1);
    EXPECT_EQ(SkillTreeClientState::SlotOf(SkillTreeId::Invisibility), -1);
    // None gives -1 like any tree outside the rotation, so callers have to check for -1 before
    // using the result as an index.
    EXPECT_EQ(SkillTreeClientState::SlotOf(SkillTreeId::None), -1);
    // No client instance: no player id, nothing loaded or written.
    EXPECT_EQ(progression.prefs->Size(), 0u);
    // The swap worked above, yet nothing was saved: without a player id there is no key to store
    // it under.
    EXPECT_EQ(progression.prefs->SaveCount(), 0);
}

TEST_F(ProgressionStoreTest, CommitSendsTheSetAndACostNotBelowZero) {
    recorder.Capture<Packets::SkillTreeCommit>();
    SkillTreeClientState::SendCommit(0b111, 10);  // without a client: only the sound
    EXPECT_TRUE(recorder.sent.empty());
    MakeClient();
    SkillTreeClientState::SendCommit(0b111, 10);
    // The negative cost is raised to 0 before it goes into the packet. It also goes out directly
    // after the first commit, with no answer in between.
    SkillTreeClientState::SendCommit(0b1, -5);
    ASSERT_EQ(recorder.Count(PacketType::SkillTreeCommit), 2u);
    EXPECT_EQ(recorder.Last<Packets::SkillTreeCommit>(), (Packets::SkillTreeCommit{0b1, 0}));
    // Three sounds for two packets: the call made without a client played one as well.
    EXPECT_EQ(progression.sound.Played(), (std::vector<SfxId>(3, SfxId::TreePoint)));
    // No guard: the outcome comes with the next snapshot; the store is unchanged.
    EXPECT_FALSE(SkillTreeClientState::HasData());
}

TEST_F(ProgressionStoreTest, ForcedRotationClearsNodesAndSwap) {
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0b11, 2));
    // The swap is turned on first so that clearing it can be seen. If it survived ForceRotation,
    // button 0 would show SelfHeal, the second argument, instead of Invisibility.
    SkillTreeClientState::SetSlotsSwapped(true);
    SkillTreeClientState::ForceRotation(SkillTreeId::Invisibility, SkillTreeId::SelfHeal);
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(0), SkillTreeId::Invisibility);
    EXPECT_EQ(SkillTreeClientState::Nodes(), 0u);
    EXPECT_FALSE(SkillTreeClientState::SlotsSwapped());
}

TEST_F(ProgressionSessionTest, SwapPreferenceIsPerPlayerAndOutlivesARestart) {
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qelt-swap-" + std::to_string(::getpid()) + ".prefs");
    // Clears a file left by an interrupted run, whose stored choice would break the check for no
    // key. Removing a file that does not exist is no error.
    std::filesystem::remove(file);
    // Replaces the memory store installed by the helper, since only a file can show that the
    // choice survives a restart.
    engine::Preferences::SetInstance(std::make_shared<engine::FilePreferenceStore>(file.string()));

    // Before the first snapshot of the session the choice lives in memory only.
    LoginReady(4711);
    SkillTreeClientState::SetSlotsSwapped(true);
    EXPECT_FALSE(engine::Preferences::Instance().HasKey("SkillSlotsSwapped_4711"));
    // The first snapshot loads the stored choice (none: not swapped).
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0, 3));
    EXPECT_FALSE(SkillTreeClientState::SlotsSwapped());
    SkillTreeClientState::SetSlotsSwapped(true);
    // Once the first snapshot has loaded the choice, a change is written at once under a key that
    // ends in the player id.
    EXPECT_EQ(engine::Preferences::Instance().GetInt("SkillSlotsSwapped_4711"), 1);

    // Restart: a fresh store state and the preference file read again.
    SkillTreeClientState::Reset();
    EXPECT_FALSE(SkillTreeClientState::SlotsSwapped());
    // A second store object reads the same path, so the value found next must have reached the
    // disk. The test never asks for a save; setting the swap has to do it.
    engine::Preferences::SetInstance(std::make_shared<engine::FilePreferenceStore>(file.string()));
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0, 3));
    EXPECT_TRUE(SkillTreeClientState::SlotsSwapped());
    EXPECT_EQ(SkillTreeClientState::TreeInSlot(0), SkillTreeId::SlowField);
    // A later snapshot for the same player does not load again over a change.
    SkillTreeClientState::SetSlotsSwapped(false);
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0, 3));
    EXPECT_FALSE(SkillTreeClientState::SlotsSwapped());

    // Another player on the same device has a choice of its own.
    engine::Preferences::Instance().SetInt("SkillSlotsSwapped_4711", 1);
    client->Disconnect();
    // The choice is loaded only with the first snapshot after a reset. Without this call the
    // snapshot for 5000 would not count as the first.
    SkillTreeClientState::Reset();
    LoginReady(5000);
    SkillTreeClientState::OnSnapshot(Snapshot(SkillTreeId::SelfHeal, SkillTreeId::SlowField, 0, 3));
    EXPECT_FALSE(SkillTreeClientState::SlotsSwapped());
    std::filesystem::remove(file);
}

// --- runes -----------------------------------------------------------------------------------

TEST_F(ProgressionStoreTest, RuneSoundOnlyWhenALevelRisesAfterTheFirstSnapshot) {
    int changes = 0;
    const auto token = RuneClientState::Changed.Subscribe([&] { ++changes; });
    // The values are points, from which the levels follow: 699 and 300 both give level 1, and 2500
    // gives level 4. The first value is Loot, the second Hunter, the third the discount.
    RuneClientState::OnSnapshot({699, 2500, 300, 0});  // first of the session: silent
    EXPECT_TRUE(RuneClientState::HasData());
    EXPECT_EQ(RuneClientState::LevelOf(RuneBonus::Loot), 1);
    EXPECT_EQ(RuneClientState::LevelOf(RuneBonus::Hunter), 4);
    EXPECT_EQ(RuneClientState::DiscountLevel(), 1);
    EXPECT_TRUE(progression.sound.Played().empty());

    RuneClientState::OnSnapshot({699, 2500, 300, 10});  // no level change
    EXPECT_TRUE(progression.sound.Played().empty());
    // Loot goes from 699 to 700 and the discount from 300 to 1300, both into a higher level. The
    // sound belongs to the snapshot and not to the bonus, so it plays once.
    RuneClientState::OnSnapshot({700, 2500, 1300, 10});  // two rise: one sound
    EXPECT_EQ(progression.sound.Played(), (std::vector<SfxId>{SfxId::RuneOn}));
    RuneClientState::OnSnapshot({700});  // shorter: the rest is 0, a fall plays nothing
    EXPECT_EQ(RuneClientState::PointsOf(RuneBonus::Hunter), 0);
    EXPECT_EQ(RuneClientState::PointsOf(RuneBonus::Crit), 0);
    // The fifth value has no bonus to go to and is dropped. Loot stays at 700, so no level rises
    // and no sound is added.
    RuneClientState::OnSnapshot({700, 0, 0, 0, 9999});  // longer: cut
    EXPECT_EQ(progression.sound.Played().size(), 1u);
    // Each of the five snapshots raised Changed, also those that changed no level; only the sound
    // depends on the levels.
    EXPECT_EQ(changes, 5);

    RuneClientState::Reset();
    EXPECT_FALSE(RuneClientState::HasData());
    EXPECT_EQ(RuneClientState::PointsOf(RuneBonus::Loot), 0);
    EXPECT_EQ(changes, 6);
    // Every bonus rises from 0 to 2500 here, yet nothing plays: after a reset the next snapshot
    // sets the starting levels, so a login does not sound like progress.
    RuneClientState::OnSnapshot({2500, 2500, 2500, 2500});  // first after a reset: silent again
    EXPECT_EQ(progression.sound.Played().size(), 1u);
    RuneClientState::Changed.Unsubscribe(token);
}

// --- workshop ------------------------------------------------------------------------------------

TEST_F(ProgressionStoreTest, UpgradeIsAwaitedAndALostAnswerReportedOnce) {
    recorder.Capture<Packets::WorkshopUpgradeRequest>();
    // No client: false, nothing begun.
    EXPECT_FALSE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeDamage, 1, 1500));
    EXPECT_FALSE(WorkshopClientState::InFlight());
    MakeClient();
    EXPECT_TRUE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeDamage, 1, 1500));
    EXPECT_TRUE(WorkshopClientState::InFlight());
    // The wait covers both lines: while an upgrade of TomeDamage is open, one of TomeRange is
    // refused and sends nothing.
    EXPECT_FALSE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeRange, 1, 1500));
    EXPECT_EQ(recorder.Count(PacketType::WorkshopUpgradeRequest), 1u);

    // A plain push does not answer the upgrade.
    WorkshopClientState::OnSnapshot({0, 0}, WorkshopResult::None, WorkshopLine::TomeDamage);
    EXPECT_TRUE(WorkshopClientState::InFlight());
    // The time counts from the request: 4.9 s is still inside the five seconds, and the further
    // 0.2 s makes 5.1 s. The plain push in between did not restart it.
    Advance(4.9);
    EXPECT_FALSE(WorkshopClientState::TakeTimedOut());
    Advance(0.2);
    // The wait ends through the clock alone, before anyone has asked for the time-out.
    EXPECT_FALSE(WorkshopClientState::InFlight());
    // Reading the time-out also clears it, so a view that asks in every frame reports a lost
    // answer once.
    EXPECT_TRUE(WorkshopClientState::TakeTimedOut());
    EXPECT_FALSE(WorkshopClientState::TakeTimedOut());

    // Answered in time: no time-out, and the sound of the outcome.
    EXPECT_TRUE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeRange, 4, 3000));
    // The steps come in line order, TomeDamage first, so {2, 4} puts TomeRange at 4. The result
    // Ok, unlike None, marks this snapshot as the answer.
    WorkshopClientState::OnSnapshot({2, 4}, WorkshopResult::Ok, WorkshopLine::TomeRange);
    EXPECT_FALSE(WorkshopClientState::InFlight());
    EXPECT_EQ(WorkshopClientState::StepOf(WorkshopLine::TomeRange), 4);
    EXPECT_EQ(WorkshopClientState::LastLine(), WorkshopLine::TomeRange);
    // Six seconds would be enough for a time-out, but the answer ended the wait, so none is
    // reported later.
    Advance(6.0);
    EXPECT_FALSE(WorkshopClientState::TakeTimedOut());
    EXPECT_TRUE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeRange, 5, 4000));
    WorkshopClientState::OnSnapshot({2, 4}, WorkshopResult::NotEnoughGold, WorkshopLine::TomeRange);
    // Only the two answers made a sound, one for success and one for the refusal. The plain push
    // and the time-out stayed silent.
    EXPECT_EQ(progression.sound.Played(), (std::vector<SfxId>{SfxId::WorkshopUp, SfxId::PurchaseFail}));
}

TEST_F(ProgressionStoreTest, UpgradeClampsStepAndPriceToTheWire) {
    recorder.Capture<Packets::WorkshopUpgradeRequest>();
    MakeClient();
    struct Row {
        int step;
        std::int64_t price;
        std::uint8_t sentStep;
        std::uint32_t sentPrice;
    };
    // Out-of-range values are limited and not cut to their low bits. A plain conversion would turn
    // step 300 into 44 and the price 5000000000 into 705032704. Values below zero become 0, and
    // the last row passes unchanged.
    for (const Row& r : {Row{-1, -7, 0, 0}, Row{300, 5000000000LL, 255, 0xFFFFFFFFu}, Row{9, 6500, 9, 6500}}) {
        // No row is answered, so the wait from the row before has to be cleared or the next
        // upgrade would be refused.
        WorkshopClientState::Reset();
        ASSERT_TRUE(WorkshopClientState::SendUpgrade(WorkshopLine::TomeRange, r.step, r.price));
        const auto& sent = recorder.Last<Packets::WorkshopUpgradeRequest>();
        EXPECT_EQ(sent.ExpectedStep, r.sentStep) << r.step;
        EXPECT_EQ(sent.AcceptedPrice, r.sentPrice) << r.price;
        EXPECT_EQ(sent.Line, WorkshopLine::TomeRange);
    }
}

TEST_F(ProgressionStoreTest, SnapshotArraysAreFittedAndResetRaises) {
    int changes = 0;
    const auto token = WorkshopClientState::Changed.Subscribe([&] { ++changes; });
    // A missing step is read as 0, and in the longer array below the third value is ignored, so
    // the store holds one step per line whatever the length of the array.
    WorkshopClientState::OnSnapshot({7}, WorkshopResult::None, WorkshopLine::TomeDamage);
    EXPECT_EQ(WorkshopClientState::StepOf(WorkshopLine::TomeDamage), 7);
    EXPECT_EQ(WorkshopClientState::StepOf(WorkshopLine::TomeRange), 0);
    WorkshopClientState::OnSnapshot({1, 2, 3}, WorkshopResult::None, WorkshopLine::TomeDamage);
    EXPECT_EQ(WorkshopClientState::StepOf(WorkshopLine::TomeRange), 2);
    WorkshopClientState::Reset();
    EXPECT_FALSE(WorkshopClientState::HasData());
    EXPECT_EQ(WorkshopClientState::StepOf(WorkshopLine::TomeDamage), 0);
    EXPECT_EQ(WorkshopClientState::LastResult(), WorkshopResult::None);
    // Two snapshots and the reset: this store raises Changed when it is cleared.
    EXPECT_EQ(changes, 3);
    WorkshopClientState::Changed.Unsubscribe(token);
}

TEST_F(ProgressionStoreTest, AffordabilityCountsSilverExchangedForGold) {
    // Both prices are paid first from their own coin, and silver left over turns into gold at ten
    // to one: 12000 - 1500 leaves 10500, worth 1050 gold, and 1000 + 1050 covers 1500.
    EXPECT_TRUE(WorkshopClientState::AffordableWithExchange(1500, 1500, 1000, 12000));
    // 1400 silver does not even cover the silver price, so there is nothing left to exchange.
    EXPECT_FALSE(WorkshopClientState::AffordableWithExchange(1500, 1500, 1000, 1400));
    EXPECT_FALSE(WorkshopClientState::AffordableWithExchange(1500, 1500, 1000, 6499));  // 1000 + 499 gold
    // The exact limit: 6500 - 1500 leaves 5000 silver, worth 500 gold, which makes 1500. With one
    // silver less, the division rounds down to 499.
    EXPECT_TRUE(WorkshopClientState::AffordableWithExchange(1500, 1500, 1000, 6500));

    using QELT::State::LocalPlayerCache;
    EXPECT_FALSE(WorkshopClientState::CanAffordAnyStep());  // no data yet
    LocalPlayerCache::ApplyWallet(12000, 1000, 0);
    // The second line already stands at 8, the last step, so the result rests on the first line
    // alone.
    WorkshopClientState::OnSnapshot({0, 8}, WorkshopResult::None, WorkshopLine::TomeDamage);
    EXPECT_TRUE(WorkshopClientState::CanAffordAnyStep());
    WorkshopClientState::OnSnapshot({8, 8}, WorkshopResult::None, WorkshopLine::TomeDamage);
    EXPECT_FALSE(WorkshopClientState::CanAffordAnyStep());  // both lines maxed
    // Step 8 costs 6500, less 5 % at discount level 4: 6175.
    WorkshopClientState::OnSnapshot({7, 8}, WorkshopResult::None, WorkshopLine::TomeDamage);
    // 6175 of each coin is short of 6500, and with the silver price not covered there is no
    // surplus to exchange.
    LocalPlayerCache::ApplyWallet(6175, 6175, 0);
    EXPECT_FALSE(WorkshopClientState::CanAffordAnyStep());
    // The third value is the discount, and 2500 points give level 4. No new workshop snapshot or
    // wallet follows, so the check reads the discount at the moment it is called, and the wallet
    // now fits to the last coin.
    RuneClientState::OnSnapshot({0, 0, 2500, 0});
    EXPECT_TRUE(WorkshopClientState::CanAffordAnyStep());
}

}  // namespace
