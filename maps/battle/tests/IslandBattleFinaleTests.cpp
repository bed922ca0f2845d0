// The island-battle finale on the fake clock, with the program's camera, ship
// designs and title: its cascade times and order, the framing of the ring and
// of the single last bastion, the verdict, the way back (restore against
// destroy), the safety end, and a new finale during the fade-out.
#include "maps/battle/IslandBattleFinaleSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "AssetsDir.h"
#include "content/GameplayCamera.h"
#include "content/IslandBattleTemplates.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/post/Volume.h"
#include "engine/ui/Canvas.h"
#include "input/CameraController.h"
#include "input/GameplayView.h"
#include "maps/battle/CinematicFlight.h"
#include "maps/battle/IbOutcomeTitleView.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMovementLock.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "world/GameConstants.h"

namespace {

namespace Packets = QELT::Network::Packets;
using engine::Vector3;
using QELT::Maps::CinematicFlight;
using QELT::Maps::IslandBattleFinaleSequence;
using Finale = IslandBattleFinaleSequence;
using Match = QELT::Network::IslandBattleMatchClientState;
using QELT::State::LocalMovementLock;
using QELT::UI::UILayer;

// Duration turns the message's milliseconds into seconds with a floor of 3 s: 2999 and -500 both
// give 3.0, 10000 gives 10.0. The later tests choose their DurationMs with this floor in mind.
TEST(IslandBattleFinaleRulesTest, DurationAndVerdict) {
    Packets::IslandBattleFinale finale;
    // The first element spells out std::pair because a bare braced pair gives the compiler no type
    // to deduce; the entries after it take that type over.
    for (const auto& [ms, seconds] : {std::pair{0, 3.0f}, {-500, 3.0f}, {2999, 3.0f}, {3000, 3.0f}, {10000, 10.0f}}) {
        finale.DurationMs = ms;
        EXPECT_FLOAT_EQ(Finale::Duration(finale), seconds) << ms;
    }
    struct Case {
        std::uint8_t mySide, winner;
        bool isVoid;
        std::string_view key;
    };
    engine::TestEngine eng;
    for (const Case c : {Case{0, 0, false, "ib.finale.won"},
                         {1, 1, false, "ib.finale.won"},
                         {0, 1, false, "ib.finale.lost"},
                         {1, 0, false, "ib.finale.lost"},
                         {0, 0, true, "ib.finale.void"},
                         {1, 2, false, "ib.finale.void"},
                         {0, 255, false, "ib.finale.void"}}) {
        // The store is reset before each case, so the side set by one teleport cannot leak into
        // the next verdict.
        Match::Reset();
        // The fourth field is the local player's side, the half of the comparison that does not
        // come with the finale message.
        Match::OnTeleport({7, 0.0f, 0.0f, c.mySide, 0, 0, true, 0});
        finale.WinnerSide = c.winner;
        finale.Void = c.isVoid;
        // The void flag outranks the sides: with side 0 and winner 0 the result is still void.
        // Without the flag, an equal winner means won and the other one of 0 and 1 means lost. A
        // winner outside 0 and 1, such as 2 or 255, belongs to nobody and also reads as void.
        EXPECT_EQ(Finale::Verdict(finale).second, c.key) << int(c.mySide) << " " << int(c.winner) << " " << c.isVoid;
    }
    Match::Reset();
}

// The ui and camera pointers do not own anything: their objects belong to the engine and go with
// DestroyAllObjects in TearDown. That runs before the members are destroyed, so eng is still there
// for it.
class FinaleTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::UI::UIManager* ui = nullptr;
    QELT::Input::CameraController* camera = nullptr;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        ui = engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        // TearDown empties the shared resources, so the templates have to be registered again for
        // each test, before anything is instantiated or played.
        QELT::Content::RegisterIslandBattleTemplates();
        camera = QELT::Content::BuildGameplayCamera();
        // A ship of the program: its design table makes the bastions' copies.
        engine::Instantiate(*QELT::Content::ShipTemplate())->SetPosition({0.0f, 0.0f, -500.0f});
        Match::Reset();
        // The local player is side 0 on map 7 in all tests of this fixture.
        Match::OnTeleport({7, 0.0f, 0.0f, 0, 0, 0, true, 0});
        // One step before the test body gives the new UI, camera and ship a frame to start in.
        eng.Step(1.0);
    }
    void TearDown() override {
        // EndNow ends the playing but can leave the title fading; destroying the objects
        // afterwards takes the runner with it, and that cleans up the rest. The resources are
        // cleared last, when no object uses them any more.
        Finale::EndNow();
        Match::Reset();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Localisation::Instance().Clear();
    }

    // WinnerSide and Void keep their defaults, since the tests using this message look at timing,
    // framing and clean-up and not at the verdict.
    static Packets::IslandBattleFinale Message(int durationMs, int targets,
                                               Packets::IbFinaleReason reason = Packets::IbFinaleReason::Timeout) {
        Packets::IslandBattleFinale finale;
        finale.Reason = reason;
        finale.DurationMs = durationMs;
        finale.CenterX = 10.0f;
        finale.CenterZ = 20.0f;
        // Round the centre: north, east, south, west.
        const Vector3 offsets[] = {{0, 0, 15}, {15, 0, 0}, {0, 0, -15}, {-15, 0, 0}};
        // The offsets table has four entries, so targets must lie between 0 and 4. The ids run
        // downwards from -1000: target 1 is -1001 at x 25, z 20, the eastern bastion.
        for (int i = 0; i < targets; ++i) {
            finale.Targets.push_back(
                {-1000 - i, QELT::World::GameConstants::DesignIds::BastionT1, 10.0f + offsets[i].x, 20.0f + offsets[i].z});
        }
        return finale;
    }
    // The bastions' copies of the playing finale, by entity id.
    std::map<int, engine::Ref<engine::Object>> copies;
    // The copies are read back from the instance and not from the message. If the finale was
    // skipped there is no instance and the map stays empty.
    void Play(const Packets::IslandBattleFinale& finale) {
        Finale::Play(finale);
        copies.clear();
        if (!Finale::Instance()) return;
        for (const Finale::Target& t : Finale::Instance()->Targets()) copies[t.EntityId] = t.StandIn;
    }
    // Looking up an id that is not in the map adds an empty entry, so the callers check the
    // pointer before using it.
    engine::Object* Copy(int entityId) { return copies[entityId].Get(); }
    Vector3 CameraPosition() const { return camera->GetObject().Position(); }
    // The cast cuts the fraction off, so a half-faded HUD counts as 0 and a result of 1 needs the
    // full alpha. A layer without a CanvasGroup has never been faded and counts as visible.
    int HudAlpha() {
        const auto* group = ui->GetLayerRoot(UILayer::Hud)->GetComponent<engine::ui::CanvasGroup>();
        return group ? static_cast<int>(group->Alpha()) : 1;
    }
};

TEST_F(FinaleTest, TheBastionsBlowUpInASweepAtTheirCascadeTimes) {
    // D = 10 s: four bastions at 5.0, 5.667, 6.333 and 7.0 s, clockwise seen
    // from above, from the side the view came from: here the south.
    camera->FocusOnWorldPoint(10.0f, -30.0f);
    eng.Step();
    Play(Message(10000, 4));
    ASSERT_TRUE(Finale::IsPlaying());
    ASSERT_EQ(Finale::Instance()->Targets().size(), 4u);
    std::map<int, float> blownAt;
    float t = 0.0f;
    while (t < 10.5f) {
        // A blow is noticed at the end of the step it falls in, up to 0.01 s late; the tolerance
        // of 0.015 s covers that and the rounding of the summed time.
        eng.Step(0.01);
        t += 0.01f;
        for (int id = -1000; id > -1004; --id) {
            engine::Object* copy = Copy(id);
            // A blown bastion is one whose copy has been switched off. The contains check keeps
            // the first time seen, as the copy stays off in the later steps.
            if (copy && !copy->ActiveSelf() && !blownAt.contains(id)) blownAt[id] = t;
        }
    }
    ASSERT_EQ(blownAt.size(), 4u);
    // South (-1002) first, then west (-1003), north (-1000), east (-1001).
    EXPECT_NEAR(blownAt[-1002], 5.0f, 0.015f);
    EXPECT_NEAR(blownAt[-1003], 5.6667f, 0.015f);
    EXPECT_NEAR(blownAt[-1000], 6.3333f, 0.015f);
    EXPECT_NEAR(blownAt[-1001], 7.0f, 0.015f);
}

TEST_F(FinaleTest, AFrameJumpStartsEveryBlowItPassed) {
    struct Case {
        float jump;
        int blown;
    };
    // With D = 10 s the blows are due at 5.0, 5.667, 6.333 and 7.0 s. A single step to 5.5 passes
    // one of them, to 6.5 three, and to 9.99 all four while the finale itself has not yet reached
    // its end.
    for (const Case c : {Case{5.5f, 1}, {6.5f, 3}, {9.99f, 4}}) {
        SCOPED_TRACE(c.jump);
        Play(Message(10000, 4));
        eng.Step(c.jump);
        int blown = 0;
        for (int id = -1000; id > -1004; --id) blown += Copy(id) && !Copy(id)->ActiveSelf();
        EXPECT_EQ(blown, c.blown);
        Finale::EndNow();
        // Ten seconds are enough for the title to finish its hold and its fade, so the next case
        // starts from a clean state and not from a finale in its fade-out.
        eng.Step(10.0);
        EXPECT_FALSE(Finale::IsShowingOutcome());
    }
    // One target alone blows at 0.5 D; none at all: nothing, the centre framed.
    Play(Message(4000, 1));
    eng.Step(1.99);
    EXPECT_TRUE(Copy(-1000)->ActiveSelf());
    eng.Step(0.02);
    EXPECT_FALSE(Copy(-1000)->ActiveSelf());
}

TEST_F(FinaleTest, TheFlightEndsOnTheRingOrTheSingleBastionsPose) {
    struct Case {
        Packets::IbFinaleReason reason;
        int targets;
        float distance, height;
        Vector3 focus;  // before the tower lift
    };
    // Two framings are covered: the wide one on the centre of the ring, and the close one on a
    // single bastion, 15 units north of the centre. BastionsDown without any target has no bastion
    // to frame and falls back to the wide one.
    const Case cases[] = {
        {Packets::IbFinaleReason::Timeout, 4, 30.0f, 22.0f, {10, 0, 20}},
        {Packets::IbFinaleReason::BastionsDown, 0, 30.0f, 22.0f, {10, 0, 20}},
        {Packets::IbFinaleReason::BastionsDown, 1, 13.0f, 9.0f, {10, 0, 35}},  // the first target's copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        camera->FocusOnWorldPoint(-30.0f, -40.0f);
        eng.Step();
        // Both values must be read before the finale starts, because the flight is computed from
        // the view the player had at that moment and the camera moves away from it afterwards.
        const Vector3 lookStart = camera->GetGroundFocus();
        const Vector3 forward = QELT::Input::GameplayView::Forward(camera->GetComponent<engine::Camera>());
        // The camera looks down, so going against its forward vector lifts the focus and draws it
        // towards the camera. With forward.y at -0.8 the shift is 11.2 units long and raises the
        // focus by about 9.
        const Vector3 focus = c.focus - forward * (std::abs(forward.y) * 14.0f);
        Vector3 from;
        const Vector3 end = CinematicFlight::EndPose(lookStart, focus, c.distance, c.height, from);

        Finale::Play(Message(10000, c.targets, c.reason));
        ASSERT_TRUE(camera->IsCinematic());
        eng.Step(4.8);  // 0.48 D: on the end pose, no push yet, no shake before the title
        EXPECT_LT(Vector3::Distance(CameraPosition(), end), 1e-2f);
        EXPECT_NEAR(camera->GetComponent<engine::Camera>()->FieldOfView(), Finale::FieldOfView, 1e-3f);
        eng.Step(5.0);  // pushed in 12 % of the way towards the focus by D
        // The push runs evenly from 4.8 s to 10 s. At 9.8 s it has done 5.0 of 5.2 s, so the
        // camera is about 11.5 % of the way to the focus.
        const Vector3 pushed = Vector3::Lerp(end, focus, 0.12f * (9.8f - 4.8f) / 5.2f);
        EXPECT_LT(Vector3::Distance(CameraPosition(), pushed), 0.5f);  // the title's shake is on
        Finale::EndNow();
        eng.Step(10.0);
    }
}

TEST_F(FinaleTest, EndNowGivesTheViewBackAtOnceAndTheRestAfterTheTitle) {
    Finale::Play(Message(4000, 2));
    // The lock and the hidden HUD are expected straight after Play, before any step, so there is
    // no frame in which the player could still steer.
    EXPECT_TRUE(LocalMovementLock::IsHeldBy(Finale::MovementLockOwner()));
    EXPECT_EQ(HudAlpha(), 0);
    ASSERT_NE(Finale::Instance()->LetterboxTop(), nullptr);
    ASSERT_NE(Finale::Instance()->Outcome(), nullptr);
    eng.Step(4.0);  // the timeline is over: blur full, title landed at 3 s
    ASSERT_NE(Finale::Instance()->BlurVolume(), nullptr);
    EXPECT_FLOAT_EQ(Finale::Instance()->BlurVolume()->Weight(), 1.0f);
    ASSERT_NE(Finale::Instance()->GradeVolume(), nullptr);
    // The title's landing time is on the scaled clock and is what the hold counts from. Landing at
    // 3 s and ending at 4 s leaves about 2 s of hold after EndNow.
    const float revealedAt = Finale::Instance()->Outcome()->RevealedAt();

    Finale::EndNow();  // the match-end teleport
    // The camera and the bastions' copies go inside the EndNow call, because the teleport needs
    // the view at once; the title, the bars and the lock outlive it.
    EXPECT_FALSE(Finale::IsPlaying());
    EXPECT_TRUE(Finale::IsShowingOutcome());
    EXPECT_FALSE(camera->IsCinematic());
    EXPECT_EQ(engine::FindObject("FinaleBastion_-1000"), nullptr);
    eng.Step();
    // Until the title has been shown 3 s, the ship stays still and the HUD hidden.
    while (engine::Time::ScaledTime() + 0.05f < revealedAt + 3.0f + 0.24f) {
        EXPECT_TRUE(LocalMovementLock::IsHeldBy(Finale::MovementLockOwner()));
        EXPECT_NE(Finale::Instance()->LetterboxTop(), nullptr);
        eng.Step(0.05);
    }
    eng.Step(0.1);
    EXPECT_FALSE(LocalMovementLock::IsHeldBy(Finale::MovementLockOwner()));
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_EQ(Finale::Instance()->LetterboxTop(), nullptr);
    ASSERT_NE(Finale::Instance()->BlurVolume(), nullptr);
    // A volume that still exists with a weight below 1 shows that the blur is fading out and was
    // not cut off.
    EXPECT_LT(Finale::Instance()->BlurVolume()->Weight(), 1.0f);
    eng.Step(1.0);
    EXPECT_FALSE(Finale::IsShowingOutcome());
    EXPECT_EQ(Finale::Instance()->BlurVolume(), nullptr);
    EXPECT_EQ(Finale::Instance()->Outcome(), nullptr);
    EXPECT_EQ(engine::FindObject(Finale::BlurName), nullptr);

    Finale::EndNow();  // nothing plays: nothing happens
    EXPECT_FALSE(Finale::IsShowingOutcome());
}

TEST_F(FinaleTest, DestroyingTheRunnerCleansUpAtOnce) {
    // Both phases are tried, since the runner holds different things in each: while playing also
    // the camera and the copies, while fading only what is left for the title.
    for (bool fading : {false, true}) {
        SCOPED_TRACE(fading);
        Finale::Play(Message(4000, 2));
        eng.Step(3.5);
        if (fading) Finale::EndNow();
        engine::Destroy(Finale::Instance()->GetObject());
        // These checks come before the next step on purpose: the lock, the camera and the HUD must
        // be given back within the Destroy call. The objects are looked up by name only after a
        // frame has passed.
        EXPECT_FALSE(Finale::IsShowingOutcome());
        EXPECT_FALSE(LocalMovementLock::IsLocked());
        EXPECT_FALSE(camera->IsCinematic());
        EXPECT_EQ(HudAlpha(), 1);
        eng.Step();
        for (const char* name : {"FinaleBarTop", "FinaleBarBottom", "FinaleBastion_-1000", "IbOutcomeTitle",
                                 "~IslandBattleFinaleBlur", "~IslandBattleFinaleGrade"}) {
            EXPECT_EQ(engine::FindObject(name), nullptr) << name;
        }
    }
}

TEST_F(FinaleTest, WithoutTheMatchEndTheFinaleRestoresItselfAndPlayDuringTheFadeStartsAnew) {
    Finale::Play(Message(3000, 1));
    Finale::Play(Message(9000, 3));  // ignored while one plays
    EXPECT_EQ(Finale::Instance()->Targets().size(), 1u);
    // The safety end comes 5 s after the timeline's 3 s. The finale still plays at 7.9 s and has
    // ended by itself at 8.1 s, with a warning in the log.
    eng.Step(3.0);
    eng.Step(4.9);
    EXPECT_TRUE(Finale::IsPlaying());
    eng.Step(0.2);
    EXPECT_FALSE(Finale::IsPlaying());
    EXPECT_TRUE(Finale::IsShowingOutcome());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleFinale] Brak końca meczu (137) po przerywniku "
                             "— przywracam widok bez teleportu."));
    const QELT::Maps::IbOutcomeTitleView* fading = Finale::Instance()->Outcome();
    Finale::Play(Message(9000, 3));
    EXPECT_TRUE(Finale::IsPlaying());
    // The new finale builds its own title and does not take over the fading one. Its three targets
    // show that the message refused earlier is accepted now.
    EXPECT_NE(Finale::Instance()->Outcome(), fading);
    EXPECT_EQ(Finale::Instance()->Targets().size(), 3u);
    EXPECT_TRUE(LocalMovementLock::IsLocked());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[IslandBattleFinale] Start (Timeout, wież: 3, 9000 ms)"));
}

// When no finale plays, nothing would give the controls back later, so a skipped one must leave
// neither a lock nor a hidden HUD behind.
TEST_F(FinaleTest, WithoutACameraTheFinaleIsSkipped) {
    engine::Destroy(camera->GetObject());
    eng.Step();
    Finale::Play(Message(4000, 2));
    EXPECT_FALSE(Finale::IsPlaying());
    EXPECT_FALSE(LocalMovementLock::IsLocked());
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[IslandBattleFinale] Brak CameraController — przerywnik pominięty."));
}

}  // namespace
