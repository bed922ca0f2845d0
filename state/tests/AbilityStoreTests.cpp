// The ability, combat, port and loot stores: cooldown totals, status times,
// book commands in flight, the nearest-port teleport's states, the port PvP
// window and the loot events.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "net/NetworkTime.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CombatPackets.h"
#include "state/AdminCheatClientState.h"
#include "state/BookClientState.h"
#include "state/CombatClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/LootClientState.h"
#include "state/NearestPortTeleportClientState.h"
#include "state/PortPvpClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SelfStatusClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using namespace QELT::State;
using QELT::Network::PacketType;
using statetest::StoreTest;

// A subscription to a store's static event for the length of one test.
template <class Event, class Handler>
class Scoped {
public:
    // The handler's type is deduced, so a test can pass a lambda directly. The token it gets back
    // is the only way this object can later remove that handler.
    Scoped(Event& event, Handler handler) : _event(event), _token(event.Subscribe(std::move(handler))) {}
    // The store's event is static and outlives the test, while the handlers capture the test's
    // locals and fixture by reference. Unsubscribing at the end of the scope keeps a later raise
    // from calling into them.
    ~Scoped() { _event.Unsubscribe(_token); }
    // A copy would unsubscribe the same token a second time.
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    // Held by reference, so the event must outlive this object, as the stores' static events do.
    Event& _event;
    engine::EventToken _token;
};

// Puts the static stores back to their empty state around each test, because they would otherwise
// carry cooldowns, statuses and pending requests from one test into the next. A store added to
// these tests needs its Reset in SetUp as well.
class AbilityStoreTest : public StoreTest {
protected:
    // GoogleTest builds a new fixture object for each test, so this counter starts at 0 every
    // time.
    int changed = 0;
    void SetUp() override {
        // The base fixture is set up first and, in TearDown, taken down last, so the store resets
        // run while it is in place.
        StoreTest::SetUp();
        InvisibilityClientState::Reset();
        SelfHealClientState::Reset();
        SelfStatusClientState::Reset();
        BookClientState::Reset();
        AdminCheatClientState::Reset();
        NearestPortTeleportClientState::Reset();
        PortPvpClientState::Reset();
        LocalPlayerCache::Reset();
        Advance(1.0);
    }
    void TearDown() override {
        NearestPortTeleportClientState::Reset();
        PortPvpClientState::Reset();
        SelfStatusClientState::Reset();
        StoreTest::TearDown();
    }
};

TEST_F(AbilityStoreTest, InvisibilityPermanentStateAndCooldownTotals) {
    // The duration -1 marks the permanent state, which has no end to count down to, so the active
    // time left reads 0. The cooldown of 30000 ms is kept apart from it and read in seconds.
    InvisibilityClientState::Apply({true, -1, 30000, Packets::InvisibilityEndReason::None});
    EXPECT_TRUE(InvisibilityClientState::Permanent());
    EXPECT_EQ(InvisibilityClientState::ActiveTimeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(InvisibilityClientState::CooldownTotal(), 30.0f);

    // 29.8 s of the same cooldown left: a resynchronisation keeps the total.
    Advance(0.2);
    InvisibilityClientState::Apply({false, 0, 29800, Packets::InvisibilityEndReason::Broken});
    EXPECT_FLOAT_EQ(InvisibilityClientState::CooldownTotal(), 30.0f);
    EXPECT_EQ(InvisibilityClientState::LastEndReason(), Packets::InvisibilityEndReason::Broken);
    // Later with only 10 s left a fresh 30 s cooldown makes 30 the new total
    // (and a shorter fresh one below it, too).
    InvisibilityClientState::SetCooldown(29.0f);
    // The 29 s set here is less than the 29.8 s still left, so it counts as the same cooldown: the
    // time left changes and the total stays.
    EXPECT_FLOAT_EQ(InvisibilityClientState::CooldownTotal(), 30.0f);
    EXPECT_NEAR(InvisibilityClientState::CooldownLeft(), 29.0f, 1e-4f);
}

// A value more than half a second above the time left starts a new cooldown and becomes its total;
// anything lower only corrects the running one. With 10 s left, 10.4 s keeps the total of 30 and
// 10.6 s replaces it.
TEST_F(AbilityStoreTest, CooldownRuleAtItsHalfSecondEdge) {
    struct Case {
        float left, next, total;
    };
    // Starting from a fresh 30 s cooldown with `left` seconds remaining.
    for (const Case c : {Case{29.8f, 30.0f, 30.0f}, Case{10.0f, 30.0f, 30.0f}, Case{10.0f, 10.4f, 30.0f},
                         Case{10.0f, 10.6f, 10.6f}, Case{0.0f, 5.0f, 5.0f}}) {
        // Without the reset, the total left by the previous row would take part in the next one.
        SelfHealClientState::Reset();
        SelfHealClientState::Apply({30000, 0});
        // Moves the cooldown to the row's starting point without waiting. Rounding matters, since
        // a plain cast would cut a product just below a whole number down by a millisecond.
        SelfHealClientState::Apply({static_cast<std::int32_t>(std::lround(c.left * 1000.0f)), 0});
        SelfHealClientState::Apply({static_cast<std::int32_t>(std::lround(c.next * 1000.0f)), 0});
        EXPECT_FLOAT_EQ(SelfHealClientState::CooldownTotal(), c.total) << c.left << " left, then " << c.next;
    }
}

TEST_F(AbilityStoreTest, SelfHealUseIsSentOnceWithinHalfASecond) {
    MakeClient();
    SelfHealClientState::SendUse();
    SelfHealClientState::SendUse();
    EXPECT_EQ(recorder.Count(PacketType::SelfHealCommand), 1u);
    // 0.6 s is past the half-second gate, so the next use goes out although no answer has arrived.
    Advance(0.6);
    SelfHealClientState::SendUse();
    EXPECT_EQ(recorder.Count(PacketType::SelfHealCommand), 2u);
    SelfHealClientState::Apply({5000, 120});
    // The gate has passed again but 4.4 s of the 5 s cooldown remain, so the cooldown alone
    // refuses the next use.
    Advance(0.6);
    SelfHealClientState::SendUse();  // cooling down
    EXPECT_EQ(recorder.Count(PacketType::SelfHealCommand), 2u);
    EXPECT_FALSE(SelfHealClientState::Ready());
}

TEST_F(AbilityStoreTest, SelfStatusTimesAndEvents) {
    // The handler counts the raises, which lets the test tell a real change from a call that
    // changed nothing.
    Scoped s1(SelfStatusClientState::Changed, [&] { ++changed; });
    SelfStatusClientState::Set(SelfStatusId::Slowed, 0, 1.0f);  // absent: nothing to clear
    EXPECT_EQ(changed, 0);
    // A negative duration means a status without end. It reads back as -1 whatever negative value
    // was set, here -5.
    SelfStatusClientState::Set(SelfStatusId::Slowed, -5, 0.5f);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::Slowed), -1);
    SelfStatusClientState::Entry entry;
    ASSERT_TRUE(SelfStatusClientState::TryGet(SelfStatusId::Slowed, entry));
    EXPECT_TRUE(entry.Unlimited());

    SelfStatusClientState::Set(SelfStatusId::HullDamaged, 2000, 3.0f);
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::HullDamaged), 2000);
    Advance(1.9996);  // 0.4 ms left: at least 1
    // 2000 ms less 1999.6 ms leaves 0.4 ms. Cutting that to 0 would make a status that still runs
    // look absent.
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::HullDamaged), 1);
    Advance(0.01);  // expired: held but absent
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::HullDamaged), 0);
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::HullDamaged, entry));
    // Active returns the held entries without filtering by time: the unlimited Slowed and the
    // expired HullDamaged make two. Code that lists them has to check the time itself.
    EXPECT_EQ(SelfStatusClientState::Active().size(), 2u);
    SelfStatusClientState::Reset();
    EXPECT_TRUE(SelfStatusClientState::Active().empty());
}

TEST_F(AbilityStoreTest, BookAnswerAcknowledgesOnlyThePendingChoice) {
    MakeClient();
    // The client exists but is not connected, so the count of 0 below shows that the store held
    // the command back.
    recorder.Capture<Packets::BookStanceCommand>();
    // Not connected: CanSend is false and nothing changes.
    BookClientState::SendSelectBook(42, Packets::BookStance::Damage);
    EXPECT_EQ(BookClientState::InFlight(), 0);
    EXPECT_EQ(recorder.Count(PacketType::BookStanceCommand), 0u);
    // Without a session the pending logic is still the store's: drive it by the answers.
    EXPECT_EQ(BookClientState::ApplyChanged(Packets::BookStance::Range), Packets::BookStance::None);
    EXPECT_EQ(LocalPlayerCache::ActiveBook(), 2);
    EXPECT_EQ(BookClientState::DisplayedBook(), Packets::BookStance::Range);
}

// Covers both sides of Reset: it raises Changed when it takes the administrator state away and
// stays silent when there was none.
TEST_F(AbilityStoreTest, AdminCheatMaskAndReset) {
    Scoped s2(AdminCheatClientState::Changed, [&] { ++changed; });
    AdminCheatClientState::Reset();  // not an administrator: no event
    EXPECT_EQ(changed, 0);
    // Bits 1 and 4 are set; the checks below find Damage and MapWide on and Speed off.
    AdminCheatClientState::Apply(0b10010);
    EXPECT_TRUE(AdminCheatClientState::IsAdmin());
    EXPECT_TRUE(AdminCheatClientState::IsOn(AdminCheat::Damage));
    EXPECT_TRUE(AdminCheatClientState::IsOn(AdminCheat::MapWide));
    EXPECT_FALSE(AdminCheatClientState::IsOn(AdminCheat::Speed));
    AdminCheatClientState::Reset();
    // One raise comes from Apply and one from the second Reset.
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(AdminCheatClientState::IsAdmin());
}

TEST_F(AbilityStoreTest, CombatSendersAndTheirActivity) {
    MakeClient();
    int activity = 0;
    client->OnPlayerActivitySent.Subscribe([&] { ++activity; });
    recorder.Capture<Packets::AttackCommand>();
    CombatClientState::SendAttack(42, -7);
    // The negative target id has to survive the trip through the packet unchanged.
    EXPECT_EQ(recorder.Last<Packets::AttackCommand>(), (Packets::AttackCommand{42, -7}));
    CombatClientState::SendSlowField(42);
    CombatClientState::SendInvisibility(Packets::InvisibilityCommand::Activate);
    CombatClientState::SendSpeedBoost(42, 5.0f);
    RespawnClientState::SendRespawn();
    // Attack, slow field, invisibility, speed boost and respawn have each reported activity once.
    EXPECT_EQ(activity, 5);
    HealClientState::SendHeal();
    HealClientState::SendRegenToggle(true);
    EXPECT_EQ(activity, 5);  // repair sends report no activity
    // The two repair packets are in this list too: they are sent like the others and differ only
    // in reporting no activity.
    for (PacketType type : {PacketType::AttackCommand, PacketType::SlowFieldCommand, PacketType::InvisibilityCommand,
                            PacketType::SpeedBoostCommand, PacketType::RespawnRequest, PacketType::HealRequestCommand,
                            PacketType::RegenToggleCommand}) {
        EXPECT_EQ(recorder.Count(type), 1u) << QELT::Network::PacketTypeLabel(type);
    }
}

// Walks the teleport through its states in one sequence: request, rejection, start, departure,
// cancellation. Each step builds on the state the previous one left, so the order of the blocks
// matters.
TEST_F(AbilityStoreTest, NearestPortTeleportStates) {
    MakeClient();
    std::vector<std::pair<Packets::NearestPortReason, bool>> failures;
    Scoped s3(NearestPortTeleportClientState::Failed,
              [&](Packets::NearestPortReason reason, bool rejected) { failures.emplace_back(reason, rejected); });
    NearestPortTeleportClientState::SendStart();
    // The first request is still unanswered, so this one is dropped.
    NearestPortTeleportClientState::SendStart();
    EXPECT_EQ(recorder.Count(PacketType::NearestPortTeleportRequest), 1u);

    Packets::NearestPortTeleportUpdate update;
    update.State = Packets::NearestPortState::Rejected;
    update.Reason = Packets::NearestPortReason::AlreadyInPort;
    // A rejection answers the request, which frees the store for another start, and raises Failed
    // with true as its second argument.
    NearestPortTeleportClientState::Apply(update);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], std::make_pair(Packets::NearestPortReason::AlreadyInPort, true));
    EXPECT_FALSE(NearestPortTeleportClientState::RequestPending());

    update.State = Packets::NearestPortState::Started;
    update.Reason = Packets::NearestPortReason::None;
    update.EndsAtMs = 123;
    update.TargetMapId = 7;
    // The same update object is reused from here on, so map 7 and the cleared reason also travel
    // with the later states.
    NearestPortTeleportClientState::Apply(update);
    EXPECT_TRUE(NearestPortTeleportClientState::Channeling());
    NearestPortTeleportClientState::SendStart();  // refused while channeling
    EXPECT_EQ(recorder.Count(PacketType::NearestPortTeleportRequest), 1u);
    NearestPortTeleportClientState::SendCancel();  // always sent
    // Cancelling uses the same packet type as starting, so it raises the same counter from 1 to 2.
    EXPECT_EQ(recorder.Count(PacketType::NearestPortTeleportRequest), 2u);

    update.State = Packets::NearestPortState::Departing;  // no gate manager: no animation
    NearestPortTeleportClientState::Apply(update);
    EXPECT_TRUE(NearestPortTeleportClientState::Departing());
    update.State = Packets::NearestPortState::Cancelled;
    NearestPortTeleportClientState::Apply(update);
    EXPECT_FALSE(NearestPortTeleportClientState::Departing());
    EXPECT_EQ(failures.size(), 1u);  // no reason: only Changed
    EXPECT_EQ(NearestPortTeleportClientState::TargetMapId(), 7);
}

TEST_F(AbilityStoreTest, PortPvpWindowClosesWithTheServerClock) {
    // Taken once, so both windows below are measured from the same moment even after the clock
    // advances.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    PortPvpClientState::HandleState({{3, 5}, now + 1500, 9, "Kapitan"});
    EXPECT_TRUE(PortPvpClientState::IsActive(5));
    // Map 4 lies between 3 and 5, which shows that the maps are a list of ids and not a range.
    EXPECT_FALSE(PortPvpClientState::IsActive(4));
    EXPECT_TRUE(PortPvpClientState::AnyActive());
    EXPECT_GT(PortPvpClientState::RemainingMs(), 0);
    // 2 s passes the end at 1.5 s. The window closes by the clock alone, with no further message.
    Advance(2.0);
    EXPECT_FALSE(PortPvpClientState::IsActive(5));
    EXPECT_EQ(PortPvpClientState::RemainingMs(), 0);
    // The end lies far in the future, so the empty map list is the only reason for the window to
    // be closed.
    PortPvpClientState::HandleState({{}, now + 100000, 9, "Kapitan"});
    EXPECT_FALSE(PortPvpClientState::AnyActive());  // no maps, no window
}

TEST_F(AbilityStoreTest, WreckAndTreasureUpdatesBecomeEvents) {
    // The four handlers write into one list, so the final comparison checks the order of the
    // events as well as their content.
    std::vector<std::string> events;
    Scoped s4(WreckLootClientState::OnStarted, [&](std::int32_t id, float seconds) {
        events.push_back("started " + std::to_string(id) + " " + std::to_string(seconds));
    });
    Scoped s5(WreckLootClientState::OnCancelled, [&](std::int32_t id, Packets::WreckLootRejectReason r) {
        events.push_back("cancelled " + std::string(EnumName(r)));
    });
    Scoped s6(WreckLootClientState::OnRejected, [&](std::int32_t id, Packets::WreckLootRejectReason r) {
        events.push_back("rejected " + std::string(EnumName(r)));
    });
    Scoped s7(WreckLootClientState::OnCompleted,
              [&](std::int32_t id) { events.push_back("completed " + std::to_string(id)); });
    // 2500 ms reaches the handler as 2.5 s, which std::to_string prints with six decimals.
    WreckLootClientState::Apply({-900, Packets::WreckLootState::Started, Packets::WreckLootRejectReason::None, 2500});
    WreckLootClientState::Apply({-900, Packets::WreckLootState::Cancelled, Packets::WreckLootRejectReason::Moving, 0});
    WreckLootClientState::Apply({-900, Packets::WreckLootState::Rejected, Packets::WreckLootRejectReason::TooFar, 0});
    WreckLootClientState::Apply({-900, Packets::WreckLootState::Completed, Packets::WreckLootRejectReason::None, 0});
    // The value 9 is not a named state and must raise nothing; the expected list therefore ends
    // with the completed entry.
    WreckLootClientState::Apply(
        {-900, static_cast<Packets::WreckLootState>(9), Packets::WreckLootRejectReason::None, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"started -900 2.500000", "cancelled Moving", "rejected TooFar",
                                                "completed -900"}));
    int updates = 0;
    // The opener ids are added up, so 77 proves both that the event came once and whose opening it
    // was.
    Scoped s8(TreasureClientState::OnUpdate, [&](const Packets::TreasureOpenUpdate& u) { updates += u.OpenerId; });
    TreasureClientState::Apply(
        {5, 77, 1, Packets::TreasureOpenState::Started, Packets::TreasureOpenRejectReason::None, 20000, 2});
    EXPECT_EQ(updates, 77);  // another player's opening reaches the event like the own
}

}  // namespace
