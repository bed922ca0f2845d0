// The timed-event instance HUD through its registered template: the phase
// clock against the device's UTC clock (set apart from the game clock), the
// hints, the boss's hit points as the score, the member markers, the wipe
// question and its answers, the won line once, and hiding on leaving.
#include <gtest/gtest.h>

#include "content/ChatTemplates.h"
#include "content/ShipTemplate.h"
#include "content/TimedEventTemplates.h"
#include "economy/TimedEventInstanceHud.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/Time.h"
#include "hud/IbTopBarView.h"
#include "net/NetworkClient.h"
#include "protocol/EventPackets.h"
#include "protocol/WorldPackets.h"
#include "state/TimedEventClientState.h"
#include "state/tests/StateTestSupport.h"
#include "testing/ChatReads.h"
#include "ui/ConfirmDialog.h"
#include "ui/tests/DialogTestSupport.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using namespace QELT::UI;
using QELT::Economy::Testing::Echo;
using QELT::Network::PacketType;
using QELT::Network::TimedEventClientState;
using QELT::UI::TimedEvent::TimedEventInstanceHud;
namespace Packets = QELT::Network::Packets;
using Phase = Packets::TimedEventInstancePhase;

// Shared by State() and SpawnBoss(): the HUD finds the boss's ship through the id in the state, so
// the two have to agree for scores to appear.
constexpr std::int32_t BossId = 700;
constexpr std::int32_t Me = -1;  // the network client's id while not logged in

// Drives the HUD through TimedEventClientState alone: a test applies a state, then reads the bar's
// texts and fills or the requests kept by the recorder. The private members it reads are those of
// the HUD and its bar view.
class InstanceHudTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Economy::Testing::ClearTables();
        // Pairs a text key with its number of arguments. An echoed text reads as the key with its
        // arguments in brackets, for example "timed_event.hud.fight[4|6]", so a check covers the
        // chosen key and the values without depending on a translation.
        for (auto [key, n] : std::initializer_list<std::pair<const char*, int>>{
                 {"timed_event.hud.countdown", 1},
                 {"timed_event.hud.fight", 2},
                 {"timed_event.hud.spectating", 2},
                 {"timed_event.hud.wipe_votes", 2},
                 {"timed_event.hud.returning", 1},
                 {"timed_event.hud.wipe", 0},
                 {"timed_event.hud.retry_button", 0},
                 {"timed_event.hud.leave", 0},
                 {"timed_event.hud.won_rewarded", 0},
                 {"timed_event.hud.won_no_reward", 0},
             })
            Echo(key, n);
        QELT::Economy::Testing::SelectLocale("en");
        // From here requests land in the recorder instead of going to a server. The answers to the
        // wipe question are counted from there.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::TimedEventInstanceRequest>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // SpawnBoss() needs both the prefab and the container, so the manager gets them before a
        // test can spawn a ship.
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        manager->entitiesContainer = engine::Object::Create("Ships");
        QELT::Content::RegisterTimedEventTemplates();
        TimedEventClientState::Reset();
        TimedEventInstanceHud::ResetForTests();
        // The template is loaded by its path, so this has to follow RegisterTimedEventTemplates().
        TimedEventInstanceHud::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::TimedEventInstanceHudPath));
        driver.MoveMouse({5, 5});
        driver.Frame();
    }
    void TearDown() override {
        TimedEventInstanceHud::ResetForTests();
        // The recorder is a member of the fixture and dies with it, so the client must not keep a
        // pointer to it past this test.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        TimedEventClientState::Reset();
        QELT::Economy::Testing::ClearTables();
    }

    // A state whose phase ends secondsLeft after the device's UTC now.
    static Packets::TimedEventInstanceState State(Phase phase, double secondsLeft,
                                                  std::vector<Packets::TimedEventInstanceMember> members = {}) {
        Packets::TimedEventInstanceState s;
        s.Phase = static_cast<std::uint8_t>(phase);
        s.MechanicKey = "volcano";
        // The end is an absolute UTC time in milliseconds, read from the clock at this call: 124.2
        // seconds left gives now + 124200. A test that sets the clock has to do so before making
        // the state. Negative seconds put the end in the past.
        s.PhaseEndsAtMs = engine::Time::UtcNowMs() + static_cast<std::int64_t>(secondsLeft * 1000.0);
        s.BossId = BossId;
        s.Members = std::move(members);
        return s;
    }
    static Packets::TimedEventInstanceMember Member(std::int32_t id, bool alive, bool voted = false) {
        return {id, "P" + std::to_string(id), alive, voted};
    }
    // The boss enters as a remote entity through the manager, the same lookup the HUD's scores
    // depend on. The step of zero seconds runs a frame without moving time on. The caller checks
    // the result for null.
    QELT::World::NetworkShipController* SpawnBoss(std::int32_t hp, std::int32_t maxHp) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = BossId;
        entry.Position = engine::Vector2{20.0f, 20.0f};
        entry.CurrentHp = hp;
        entry.MaxHp = maxHp;
        manager->SpawnRemotePlayer(entry);
        eng.Step(0.0);
        return manager->GetEntity(BossId);
    }
    TimedEventInstanceHud* Hud() { return TimedEventInstanceHud::Instance(); }
    // Follows the HUD and its bar without a null check, so a state that makes the HUD appear has
    // to be applied first.
    QELT::Hud::IbTopBarView& Bar() { return *Hud()->_bar.Get(); }
    // Gives "<hidden>" for a text that is missing or switched off, which keeps it apart from a
    // shown but empty one. Just the text's own active flag is read, not that of its parents.
    static std::string BarText(const engine::Ref<engine::ui::Text>& t) {
        return t.Get() && t->GetObject().ActiveSelf() ? t->GetText() : "<hidden>";
    }
    std::string Clock() { return BarText(Bar()._clock); }
    std::string Hint() { return BarText(Bar()._hint); }
    // One fill per marker in the bar's order: 1 for a member afloat, 0 for a sunk member or a
    // marker without one.
    std::vector<float> Markers() {
        std::vector<float> out;
        for (const auto& fill : Bar()._bastionFills) out.push_back(fill->FillAmount());
        return out;
    }
    // Counts the recorded requests with this action. The packet type is checked first because the
    // any_cast to a reference throws when the record holds another type.
    std::size_t Sent(Packets::TimedEventInstanceAction action) const {
        std::size_t n = 0;
        for (const auto& s : recorder.sent)
            if (s.type == PacketType::TimedEventInstanceRequest)
                n += std::any_cast<const Packets::TimedEventInstanceRequest&>(s.record).Action ==
                     static_cast<std::uint8_t>(action);
        return n;
    }

    statetest::SendRecorder recorder;
    QELT::World::NetworkEntityManager* manager = nullptr;
};

TEST_F(InstanceHudTest, TheCountdownCountsTheServerEndAgainstTheDeviceClock) {
    // The device's wall clock stands far from the game clock's start.
    eng.Clock().SetUtcNowMs(1'900'000'000'000);
    struct Case {
        double secondsLeft;
        const char* clock;
        const char* hint;
    };
    const Case cases[] = {
        {125.0, "2:05", "timed_event.hud.countdown[125]"},
        {124.2, "2:05", "timed_event.hud.countdown[125]"},  // a part second counts whole
        {59.0, "0:59", "timed_event.hud.countdown[59]"},
        {0.0, "0:00", "timed_event.hud.countdown[0]"},
        {-30.0, "0:00", "timed_event.hud.countdown[0]"},  // past the end: never negative
        {3600.0, "60:00", "timed_event.hud.countdown[3600]"},
    };
    // No frame is stepped between applying a state and reading the bar, so the HUD has to redraw
    // on the state itself. The seconds are rounded up before they are split: 124.2 becomes 125,
    // shown as 2:05. Minutes do not roll over into hours, hence 60:00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        TimedEventClientState::ApplyInstance(State(Phase::Countdown, c.secondsLeft));
        ASSERT_NE(Hud(), nullptr);
        EXPECT_TRUE(Hud()->GetObject().ActiveSelf());
        EXPECT_EQ(Clock(), c.clock);
        EXPECT_EQ(Hint(), c.hint);
    }
    EXPECT_EQ(Hud()->GetObject().Name(), "TimedEventInstanceHud");

    // The clock ticks once a second with the device's clock: a frame of one
    // second after the wall clock jumped three.
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 10.0));
    // Ten seconds were left; the jump takes three and the stepped frame one more, which leaves the
    // six expected below.
    eng.Clock().SetUtcNowMs(engine::Time::UtcNowMs() + 3000);
    eng.Step(1.0);
    EXPECT_EQ(Clock(), "0:06");
}

TEST_F(InstanceHudTest, TheFightShowsTheBossAndTheCrew) {
    QELT::World::NetworkShipController* boss = SpawnBoss(6000, 8000);
    ASSERT_NE(boss, nullptr);
    // Members 2 and 5 are sunk, so four of the six are afloat. That gives the 4 and 6 in the hint
    // and the zeros in the second and fifth markers.
    const std::vector<Packets::TimedEventInstanceMember> six = {Member(Me, true), Member(2, false), Member(3, true),
                                                                Member(4, true),  Member(5, false), Member(6, true)};
    TimedEventClientState::ApplyInstance(State(Phase::Fight, 600.0, six));
    // The phase end 600 seconds ahead does not show here: during a fight the clock counts up from
    // zero.
    EXPECT_EQ(Clock(), "0:00");
    EXPECT_EQ(Hint(), "timed_event.hud.fight[4|6]");
    // The own score is the damage done to the boss, 8000 - 6000 = 2000, and the enemy score is
    // what the boss has left. The lead is the damage as a share of the maximum, 2000 / 8000 =
    // 0.25.
    EXPECT_EQ(BarText(Bar()._ownScore), "2 000");
    EXPECT_EQ(BarText(Bar()._enemyScore), "6 000");
    EXPECT_NEAR(Bar().LeadTarget(), 0.25f, 1e-6f);
    // Six members: five markers, the sixth not shown.
    EXPECT_EQ(Markers(), (std::vector<float>{1, 0, 1, 1, 0}));
    EXPECT_TRUE(Bar()._combatOnly[0]->ActiveSelf());

    // The fight clock counts local time from the first fight state; the boss bar follows damage at once.
    eng.Step(65.0);
    EXPECT_EQ(Clock(), "1:05");
    // The first argument arrives as the boss's new hit points, not as an amount to add: 6000
    // becomes 2000. The damage is then 6000 and the lead 6000 / 8000 = 0.75.
    boss->Health()->ApplyServerHeal(2000, 8000);
    eng.Step(0.0);
    EXPECT_EQ(BarText(Bar()._ownScore), "6 000");
    EXPECT_NEAR(Bar().LeadTarget(), 0.75f, 1e-6f);

    // Sunk: the spectating hint; fewer members leave the markers empty.
    TimedEventClientState::ApplyInstance(State(Phase::Fight, 600.0, {Member(Me, false), Member(2, true)}));
    // The local player's own entry decides between the fight and spectating hints; the numbers are
    // still the members afloat and the total.
    EXPECT_EQ(Hint(), "timed_event.hud.spectating[1|2]");
    EXPECT_EQ(Markers(), (std::vector<float>{0, 1, 0, 0, 0}));
    EXPECT_EQ(Clock(), "1:05");  // the same fight
}

TEST_F(InstanceHudTest, WithoutTheBossInViewTheScoresAreZero) {
    // The state names a boss, but no ship with that id was spawned, so there are no hit points to
    // read. The lead then rests in the middle at 0.5 and the combat parts stay hidden.
    TimedEventClientState::ApplyInstance(State(Phase::Fight, 600.0, {Member(7, true)}));
    EXPECT_EQ(BarText(Bar()._ownScore), "0");
    EXPECT_EQ(BarText(Bar()._enemyScore), "0");
    EXPECT_NEAR(Bar().LeadTarget(), 0.5f, 1e-6f);
    EXPECT_FALSE(Bar()._combatOnly[0]->ActiveSelf());
    // A player who is not listed counts as afloat.
    EXPECT_EQ(Hint(), "timed_event.hud.fight[1|1]");
}

TEST_F(InstanceHudTest, TheWipeAsksAndTheQuestionGoesWithThePhase) {
    // One of the two members has voted, which is the 1 and 2 in the votes hint. Here the count is
    // of votes, not of members afloat.
    const std::vector<Packets::TimedEventInstanceMember> wiped = {Member(Me, false, true), Member(2, false)};
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 30.0, wiped));
    // Asks for a dialog owned by the HUD, so a question opened by something else would not pass.
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(Hud())));
    EXPECT_EQ(TextOf("Message"), "timed_event.hud.wipe");
    EXPECT_EQ(Clock(), "<hidden>");
    EXPECT_EQ(Hint(), "timed_event.hud.wipe_votes[1|2]");
    // Confirm votes for another try and sends Retry; Cancel, further down, sends Leave.
    ClickPart("Confirm");
    EXPECT_EQ(Sent(Packets::TimedEventInstanceAction::Retry), 1u);

    // Repeated wipe states (the votes coming in) ask nothing more.
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 29.0, wiped));
    EXPECT_FALSE(ConfirmDialog::IsOpen());

    // A new wipe asks again; leaving the phase closes an unanswered question.
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 5.0, wiped));
    // The Countdown state before this one is what makes it a new wipe. A further Wipe state in the
    // same phase neither asks again nor closes the open question, as the next steps show.
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 30.0, wiped));
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(Hud())));
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 28.0, wiped));
    EXPECT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(Hud())));
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 5.0, wiped));
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    // A question closed by the phase change is not an answer: the one Retry is still the click
    // from before, and no Leave was sent.
    EXPECT_EQ(Sent(Packets::TimedEventInstanceAction::Retry), 1u);
    EXPECT_EQ(Sent(Packets::TimedEventInstanceAction::Leave), 0u);

    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 30.0, wiped));
    ClickPart("Cancel");
    EXPECT_EQ(Sent(Packets::TimedEventInstanceAction::Leave), 1u);

    // Leaving the instance hides the HUD and takes a pending question with it.
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 5.0, wiped));
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 30.0, wiped));
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    // A default-made state means the player is in no instance, and the HUD's phase goes back to 0.
    TimedEventClientState::ApplyInstance(Packets::TimedEventInstanceState{});
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_FALSE(Hud()->GetObject().ActiveSelf());
    EXPECT_EQ(Hud()->Phase(), 0);
    EXPECT_FALSE(Bar().LeadPrimed());
    // The store's reset does the same; the HUD is kept for the next instance.
    TimedEventInstanceHud* kept = Hud();
    TimedEventClientState::ApplyInstance(State(Phase::Wipe, 30.0, wiped));
    TimedEventClientState::Reset();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_FALSE(kept->GetObject().ActiveSelf());
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 5.0));
    // Comparing the pointers shows that the hidden HUD was switched on again and no second one was
    // made.
    EXPECT_EQ(Hud(), kept);
    EXPECT_TRUE(kept->GetObject().ActiveSelf());
}

TEST_F(InstanceHudTest, TheWinIsToldInTheChatOnce) {
    // The chat panel has to exist before the first win, because the lines are read back from it at
    // the end.
    QELT::Hud::ChatController* chat = QELT::Content::MakeChatPanel();
    ASSERT_NE(chat, nullptr);
    driver.Frame();
    // Both rounds write to the same chat. The Fight state at the start of a round ends the earlier
    // win, so the second win is told as well.
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        TimedEventClientState::ApplyInstance(State(Phase::Fight, 300.0, {Member(Me, true)}));
        // The same win arrives three times with 20, 19 and 18 seconds left. The clock follows the
        // last one, while the chat gets a line from the first alone.
        for (int i = 0; i < 3; ++i) {
            auto won = State(Phase::Won, 20.0 - i, {Member(Me, true)});
            won.Rewarded = rewarded;
            TimedEventClientState::ApplyInstance(won);
        }
        EXPECT_EQ(Clock(), "0:18");
        EXPECT_EQ(Hint(), "timed_event.hud.returning[18]");
    }
    // Six Won states gave two lines, one per win, and the Rewarded flag chose the text.
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat),
              (std::vector<std::string>{"timed_event.hud.won_rewarded", "timed_event.hud.won_no_reward"}));
}

TEST_F(InstanceHudTest, WithoutTemplateOrInterfaceNoHudAppears) {
    // Takes back the template from SetUp, so the state below has nothing to build a HUD from.
    TimedEventInstanceHud::SetPrefab(nullptr);
    TimedEventClientState::ApplyInstance(State(Phase::Countdown, 10.0));
    EXPECT_EQ(Hud(), nullptr);
    // Leaving an instance also has to work when no HUD was ever made.
    TimedEventClientState::ApplyInstance(Packets::TimedEventInstanceState{});
    EXPECT_EQ(Hud(), nullptr);
}

}  // namespace
