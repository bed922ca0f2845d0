// The treasure lab on the program's chest, thread and coin templates: the
// made-up chest updates it sends, the chest view answering them, the
// demonstration loop's times, the threads' progress and fading, the keys and
// panel buttons as one table, the label byte for byte and the own faction put
// back when the lab ends.
#include <string>
#include <vector>

#include "effects/BankDepositView.h"
#include "effects/TreasureChestFinale.h"
#include "effects/TreasureChestView.h"
#include "effects/TreasureThreadView.h"
#include "content/ShipTemplate.h"
#include "effects/labs/TreasureLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/Event.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "input/settings/SettingsData.h"
#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "state/LootClientState.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::Network::Packets::TreasureOpenState;
using QELT::Network::Packets::TreasureOpenUpdate;
using QELT::State::GuildClientState;
using QELT::VFX::Treasure::TreasureChestView;
using QELT::VFX::Treasure::TreasureLabPlayer;

// Shared ground for the lab's tests. Updates sent while a test runs are copied into `sent`, so a
// test can compare what went out with the state the lab is in. Tests that use `lab` must call
// OpenLab first.
class TreasureLabTest : public labtest::LabTest {
protected:
    // Faction 3 differs from the 0 that TearDown sets, so a test that finds 3 after the lab is
    // gone knows the lab wrote it back.
    void SetUp() override {
        LabTest::SetUp();
        QELT::Settings::SettingsData::ResetForTests();
        QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
        // The player's own faction before the lab.
        GuildClientState::SetOwnFactionId(3);
        updates = engine::EventSubscription(QELT::State::TreasureClientState::OnUpdate,
                                            [this](const TreasureOpenUpdate& u) { sent.push_back(u); });
    }
    // The subscription is dropped first, so nothing sent during the teardown reaches `sent`. The
    // faction is cleared after the base TearDown, because a lab that lives until then writes 3
    // back as it is destroyed and would undo an earlier reset.
    void TearDown() override {
        updates = {};
        LabTest::TearDown();
        GuildClientState::SetOwnFactionId(0);
        QELT::Settings::SettingsData::ResetForTests();
    }
    // Returns what the search finds, so callers assert that it is not null before they use `lab`.
    TreasureLabPlayer* OpenLab() {
        Open(QELT::Content::TreasureLabSceneName);
        lab = engine::FindFirstObjectOfType<TreasureLabPlayer>();
        return lab;
    }
    // Runs to the first frame at or after `t` seconds past `from`.
    void RunTo(double from, double t) {
        while (engine::Time::TimeAsDouble() < from + t - 1e-6) eng.Step(labtest::Frame);
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    static std::size_t Finales() {
        return engine::FindObjectsOfType<QELT::VFX::Treasure::TreasureChestFinale>().size();
    }
    static std::size_t Coins() { return engine::FindObjectsOfType<QELT::Effects::BankDepositView>().size(); }
    static float Off(engine::Vector3 a, engine::Vector3 b) { return (a - b).Magnitude(); }

    std::vector<TreasureOpenUpdate> sent;
    engine::EventSubscription updates;
    // Not owned: it points at nothing valid once DestroyAllObjects has run, until the next OpenLab
    // sets it again.
    TreasureLabPlayer* lab = nullptr;
};

TEST_F(TreasureLabTest, AChestAndThreeShipsWithThreadsTheLabsFactionAndNightLighting) {
    ASSERT_NE(OpenLab(), nullptr);
    EXPECT_EQ(GuildClientState::OwnFactionId(), TreasureLabPlayer::LabFaction);
    ASSERT_NE(lab->Chest(), nullptr);
    EXPECT_EQ(lab->Chest()->GetObject().Name(), "Skrzynia");
    auto* view = lab->Chest()->GetObject().GetComponentInChildren<TreasureChestView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsActiveAndEnabled());  // brought by the chest design after the switching off
    const char* names[] = {"Statek_moj", "Statek_1", "Statek_2"};
    ASSERT_EQ(lab->Ships().size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        const engine::Object& ship = lab->Ships()[j]->GetObject();
        EXPECT_EQ(ship.Name(), names[j]);
        EXPECT_LT(Off(ship.Position(), TreasureLabPlayer::ShipOffsets[j]), 1e-4f);
        // The angle between the two rotations is compared, in degrees, rather than their
        // components, since a quaternion and its negative mean the same turn.
        EXPECT_NEAR(
            engine::Quaternion::Angle(ship.Rotation(), engine::Quaternion::Euler(0, TreasureLabPlayer::ShipYaw[j], 0)),
            0.0f, 1e-2f);
        EXPECT_FALSE(lab->Ships()[j]->Enabled());
    }
    ASSERT_EQ(lab->Threads().size(), 3u);
    EXPECT_EQ(lab->Threads()[2]->GetObject().Name(), "LabThread_2");
    EXPECT_GT(QELT::World::DayNightCycle::NightFactor(), 0.5f);
    EXPECT_EQ(Label(),
              "Vodud Idadur   NOC   spoczynek\n<size=55%>K start · O otwarcie · X przerwanie · A pętla · T "
              "nici · N noc · +/- zoom</size>");
    // Looking down at 65 degrees from 60 units away at (0, 0.5, 0), size 9.
    const engine::Camera* cam = engine::Camera::Main();
    // Going 60 units along the view from the camera must end on the target, which checks position
    // and direction together.
    EXPECT_LT(Off(cam->GetObject().Position() + cam->GetObject().Forward() * 60.0f, {0, 0.5f, 0}), 1e-3f);
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 9.0f);
    // Opening the scene sends nothing by itself; the loop's first update comes half a second
    // later.
    EXPECT_TRUE(sent.empty());

    // Leaving the scene puts the player's own faction back.
    engine::Engine::DestroyAllObjects();
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
}

TEST_F(TreasureLabTest, TheLoopBeginsOpensRespawnsAndBeginsAgainOnItsTimes) {
    ASSERT_NE(OpenLab(), nullptr);
    // Later times are counted from this one value instead of adding up separate runs, so the
    // rounding to whole frames does not pile up.
    const double t0 = engine::Time::TimeAsDouble();  // the lab's first frame
    // Belongs to the first chest, which is gone at 20.5, so it must not be used after that.
    auto* view = lab->Chest()->GetObject().GetComponentInChildren<TreasureChestView>(true);
    RunTo(t0, 0.5 - labtest::Frame);
    EXPECT_TRUE(sent.empty());
    RunTo(t0, 0.5);
    ASSERT_EQ(sent.size(), 1u);
    // A reference into `sent`, good only until the next update is added, as the vector may then
    // move its elements.
    const TreasureOpenUpdate& started = sent[0];
    EXPECT_EQ(started.ChestId, TreasureLabPlayer::LabChestId);
    EXPECT_EQ(started.OpenerId, 1);
    EXPECT_EQ(started.FactionId, 1);
    EXPECT_EQ(started.State, TreasureOpenState::Started);
    EXPECT_EQ(started.RemainingMs, 20000);
    // A start carries no tier yet; the tier comes with the Opened update below.
    EXPECT_EQ(started.Tier, TreasureOpenUpdate::NoTier);
    EXPECT_TRUE(lab->Channel());
    EXPECT_TRUE(view->Channel());  // the chest view took the made-up update
    EXPECT_EQ(Label().substr(0, Label().find('\n')), "Vodud Idadur   NOC   KANAŁ");

    // Half way through the opening the threads are half way along.
    RunTo(t0, 10.5);
    // 10 s of the 20 s have passed, so 10 / 20 = 0.5; the tolerance of 0.01 stands for 0.2 s.
    for (const auto& thread : lab->Threads()) EXPECT_NEAR(thread->Progress(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(lab->ThreadAlpha(), 1.0f);

    RunTo(t0, 20.5 - labtest::Frame);
    EXPECT_TRUE(lab->Channel());
    RunTo(t0, 20.5);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].State, TreasureOpenState::Opened);
    EXPECT_EQ(sent[1].RemainingMs, 0);
    EXPECT_EQ(sent[1].Tier, 3);
    // The chest goes in the same frame as the Opened update, and the finale is already there.
    EXPECT_EQ(lab->Chest(), nullptr);
    EXPECT_EQ(Finales(), 1u);
    EXPECT_EQ(Coins(), 3u);  // one flight to every ship
    for (const auto& thread : lab->Threads()) EXPECT_FLOAT_EQ(thread->Progress(), 1.0f);
    // The threads fade out within the ring's 0.9 s.
    RunTo(t0, 20.95);
    // 0.45 s into the fade of 0.9 s, so 1 - 0.45 / 0.9 = 0.5.
    EXPECT_NEAR(lab->ThreadAlpha(), 0.5f, 0.03f);
    RunTo(t0, 21.4);
    EXPECT_LE(lab->ThreadAlpha(), 0.02f);
    RunTo(t0, 22.0);
    EXPECT_FLOAT_EQ(lab->ThreadAlpha(), 0.0f);
    // The progress has left the 1 of the finished opening while the threads cannot be seen.
    for (const auto& thread : lab->Threads()) EXPECT_FLOAT_EQ(thread->Progress(), 0.3f);

    // 4.6 s after the opening a new chest, and 1 s later the next opening.
    RunTo(t0, 25.1 - labtest::Frame);
    EXPECT_EQ(lab->Chest(), nullptr);
    RunTo(t0, 25.1);
    ASSERT_NE(lab->Chest(), nullptr);
    // Still three: the new chest must not add a second set of threads.
    EXPECT_EQ(lab->Threads().size(), 3u);
    EXPECT_EQ(sent.size(), 2u);
    RunTo(t0, 25.1 + 0.3);  // the threads back within 0.3 s
    // Full again before the next opening starts, because the threads are set to show always unless
    // T switches that off.
    EXPECT_FLOAT_EQ(lab->ThreadAlpha(), 1.0f);
    RunTo(t0, 26.1 - labtest::Frame);
    EXPECT_EQ(sent.size(), 2u);
    RunTo(t0, 26.1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].State, TreasureOpenState::Started);
}

// Every case gets a fresh lab, half a second in with the first opening running, then one command
// by key and, where there is a caption, once more by button. Both ways must leave the same state
// and the same updates.
TEST_F(TreasureLabTest, KeysAndPanelButtonsActAlike) {
    // A key with the state expected after it. A null caption marks a key without a button of its
    // own, such as the numpad ones.
    struct Case {
        engine::Key key;
        const char* caption;
        bool autoOn, channel, chest, threadsAlways, night;
        float size;
        std::vector<TreasureOpenState> states;  // what was sent
    } cases[] = {
        // From a running opening, the loop on, at night.
        {engine::Key::K,
         "Start",
         false,
         true,
         true,
         true,
         true,
         9,
         {TreasureOpenState::Started, TreasureOpenState::Started}},
        {engine::Key::O,
         "Otwórz",
         false,
         false,
         false,
         true,
         true,
         9,
         {TreasureOpenState::Started, TreasureOpenState::Opened}},
        {engine::Key::X,
         "Przerwij",
         false,
         false,
         true,
         true,
         true,
         9,
         {TreasureOpenState::Started, TreasureOpenState::Cancelled}},
        {engine::Key::A, "Pętla demo: WŁ", false, true, true, true, true, 9, {TreasureOpenState::Started}},
        {engine::Key::T, "Nici: zawsze", true, true, true, false, true, 9, {TreasureOpenState::Started}},
        {engine::Key::N, "→ Dzień", true, true, true, true, false, 9, {TreasureOpenState::Started}},
        {engine::Key::Equals, "Zoom +", true, true, true, true, true, 8, {TreasureOpenState::Started}},
        {engine::Key::NumpadPlus, nullptr, true, true, true, true, true, 8, {TreasureOpenState::Started}},
        {engine::Key::Minus, "Zoom −", true, true, true, true, true, 10, {TreasureOpenState::Started}},
        {engine::Key::NumpadMinus, nullptr, true, true, true, true, true, 10, {TreasureOpenState::Started}},
    };
    for (const Case& c : cases) {
        for (bool byKey : {true, false}) {
            if (!byKey && !c.caption) continue;
            SCOPED_TRACE(std::string(engine::KeyName(c.key)) + (byKey ? " key" : " button"));
            // The fixture is shared by all the rounds, so updates from the previous one must go.
            sent.clear();
            ASSERT_NE(OpenLab(), nullptr);
            Run(0.5);
            // The loop's own start has been sent by now, which is why each expected list begins
            // with Started.
            ASSERT_TRUE(lab->Channel());
            if (byKey) {
                Press(c.key);
            } else {
                // The captions are those of this starting state, with the loop on and at night, so
                // the click has to come before anything else is changed.
                ASSERT_TRUE(Click(c.caption));
            }
            EXPECT_EQ(lab->Auto(), c.autoOn);
            EXPECT_EQ(lab->Channel(), c.channel);
            EXPECT_EQ(lab->Chest() != nullptr, c.chest);
            EXPECT_EQ(lab->ThreadsAlways(), c.threadsAlways);
            EXPECT_EQ(lab->Night(), c.night);
            EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(), c.size);
            std::vector<TreasureOpenState> states;
            for (const auto& u : sent) states.push_back(u.State);
            EXPECT_EQ(states, c.states);
            // The lab must be gone before the next round: the next one has to find 3 as the
            // player's faction, not the lab's own.
            engine::Engine::DestroyAllObjects();
            eng.Step(labtest::Frame);
            EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
        }
    }
}

TEST_F(TreasureLabTest, CommandsWithoutAnOpeningOrAChestAndTheZoomLimits) {
    ASSERT_NE(OpenLab(), nullptr);
    // X without an opening only switches the loop off.
    Press(engine::Key::X);
    EXPECT_FALSE(lab->Auto());
    EXPECT_TRUE(sent.empty());
    // Runs past the 0.5 s at which the loop would have begun, so the silence shows that it is off.
    Run(1.0);
    EXPECT_TRUE(sent.empty());
    // O opens; O again without a chest does nothing; K makes a new chest first.
    Press(engine::Key::O);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lab->Chest(), nullptr);
    Press(engine::Key::O);
    EXPECT_EQ(sent.size(), 1u);
    // The chest is there at once, without the loop's wait of 4.6 s, and making it sends no update
    // besides the Started one.
    Press(engine::Key::K);
    ASSERT_NE(lab->Chest(), nullptr);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].State, TreasureOpenState::Started);
    // Steps of 1 from 9 reach 16 after seven presses, and the last three change nothing. On the
    // way back eleven presses lead from 16 to 5, and four more are ignored.
    for (int i = 0; i < 10; ++i) Press(engine::Key::Minus);
    EXPECT_FLOAT_EQ(lab->orthoSize, 16.0f);
    for (int i = 0; i < 15; ++i) Press(engine::Key::Equals);
    EXPECT_FLOAT_EQ(lab->orthoSize, 5.0f);
    // Threads only in an opening: they fade out once it is cancelled.
    Press(engine::Key::T);
    // K's opening is still running here, so X has something to cancel. This fade is over within
    // 0.35 s, unlike the 0.9 s after a chest is opened.
    Press(engine::Key::X);
    Run(0.35);
    EXPECT_FLOAT_EQ(lab->ThreadAlpha(), 0.0f);
}

// Five ids give min(5, 3) = 3 ships and a single id gives one.
TEST_F(TreasureLabTest, ShipDesignsBeyondTheThreePlacesAreIgnoredAndFewerMakeFewerShips) {
    for (const std::vector<std::int32_t>& ids : {std::vector<std::int32_t>{10, 11, 1, 12, 13}, {10}}) {
        const auto stage = QELT::Content::BuildLabStage("TreasureLab");
        // Built by hand instead of through OpenLab, so `lab` stays null and Label() must not be
        // called here. The template and ids are set before the first Step.
        auto* made = engine::Object::Create("Lab", stage.root)->AddComponent<TreasureLabPlayer>();
        made->shipBasePrefab = QELT::Content::ShipTemplate();
        made->shipDesignIds = ids;
        eng.Step(labtest::Frame);
        EXPECT_EQ(made->Ships().size(), std::min<std::size_t>(ids.size(), 3));
        EXPECT_TRUE(made->Threads().empty());  // no thread template
        engine::Engine::DestroyAllObjects();
        eng.Step(labtest::Frame);
    }
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
}

}  // namespace
