// The first-battle session on the fake clock in a world as the program makes
// it (without a camera): its life, the stage-1 script, stage 2 with a lost
// attempt and its retry, the replay's differences, the end when the authority
// goes, and the replay panel's modes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Localisation.h"
#include "content/GuidanceTemplates.h"
#include "content/WorldTemplates.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/PrologueSession.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialGuide.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/tests/PrologueTestSupport.h"
#include "input/ShipTargetingSystem.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/MapTileLoader.h"
#include "hud/HudRestriction.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/SelfStatusClientState.h"
#include "ui/RectButtonView.h"
#include "world/AttackRangeRing.h"

namespace {

using namespace prologuetest;
using QELT::Guidance::TutorialGuide;
using QELT::Network::IslandBattleMatchClientState;
using QELT::Prologue::PrologueBattle;
using QELT::Prologue::PrologueReplayPanel;
using QELT::Prologue::PrologueSession;

class PrologueSessionTest : public PrologueWorld {
protected:
    QELT::Input::ShipTargetingSystem* targeting = nullptr;
    PrologueSession* session = nullptr;

    void SetUp() override {
        PrologueWorld::SetUp();
        // The session brings its own simulator and spawns the own ship itself.
        NetworkClient::SetLocalAuthority(nullptr);
        entities->DespawnLocalPlayer();
        QELT::Content::RegisterWorldTemplates();  // the target ring, which the targeting needs to hold a target
        entities->entityRingPrefab = engine::Resources::LoadTemplate(QELT::RingTemplatePath);
        Frame();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        QELT::Maps::IslandBattleFinaleSequence::EndNow();
        IslandBattleMatchClientState::Reset();
        TutorialGuide::ClearExternalStep();
        PrologueReplayPanel::Coordinator = {nullptr, nullptr, nullptr, nullptr};
        PrologueWorld::TearDown();
    }
    PrologueSimulator& Sim() { return *session->Simulator(); }
    void Begin(bool replay) {
        session = PrologueSession::Begin(RealData(), replay);
        Frame();
        Frame();
        Frame();
        ASSERT_NE(session->Simulator(), nullptr);
        ASSERT_NE(entities->LocalPlayer(), nullptr);
        targeting = entities->LocalPlayer()->GetObject().GetComponent<QELT::Input::ShipTargetingSystem>();
        ASSERT_NE(targeting, nullptr);
    }
    // Does what the current step asks, then runs a frame.
    void Satisfy() {
        using Step = PrologueSession::Step;
        PrologueSimulator& sim = Sim();
        switch (static_cast<Step>(session->CurrentStep())) {
            case Step::Sail: sim.SailedDistance = 6.0f; break;
            case Step::Target: targeting->SetTargetById(PrologueConfig::PirateId); break;
            case Step::Attack: sim.PlayerHitsLanded = 1; break;
            case Step::BookRange: Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, Packets::BookStance::Range}); break;
            case Step::Speed: sim.SpeedUsed = true; break;
            case Step::SelfHeal: sim.SelfHealUsed = true; break;
            case Step::Slow: sim.SlowFieldUsed = true; break;
            case Step::BookDamage: Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, Packets::BookStance::Damage}); break;
            case Step::Finish:
                if (SimShip* pirate = sim.TryGetShip(PrologueConfig::PirateId)) sim.ApplyHit(OwnId, *pirate, 6000, false);
                break;
            case Step::Wreck: sim.WreckLooted = true; break;
        }
        Frame();
    }
    bool PlayStageOne() {
        for (int i = 0; i < 200 && session->CurrentStep() < 10; ++i) Satisfy();
        return session->CurrentStep() == 10;
    }
    // Frames of 50 ms until the predicate holds (at most the given seconds).
    bool Until(const std::function<bool()>& pred, double seconds = 60.0) {
        for (double t = 0.0; t < seconds; t += 0.05) {
            if (pred()) return true;
            Frame(0.05);
        }
        return pred();
    }
    // Sinks every standing tower with a shot of the side's first bot, or the player's.
    void SinkTowers(bool byThePlayer) {
        PrologueSimulator& sim = Sim();
        for (int i = 0; i < 5; ++i) {
            SimShip* tower = sim.TryGetShip(-900101 - i);
            if (tower) sim.ApplyHit(byThePlayer ? OwnId : PrologueConfig::BotIdBase + 100, *tower, tower->Hp, false);
        }
    }
};

TEST_F(PrologueSessionTest, BeginReturnsTheRunningSessionAndSetsTheBattleUp) {
    Packets::PlayerShipDataResponse data = RealData();
    PrologueSession* first = PrologueSession::Begin(data, false);
    data.MapId = 9;
    EXPECT_EQ(PrologueSession::Begin(data, true), first);
    EXPECT_EQ(first->Data().MapId, 3);  // the data and the flag stay
    EXPECT_TRUE(PrologueSession::IsActive());
    EXPECT_FALSE(PrologueSession::IsReplayActive());
    EXPECT_EQ(engine::FindObjectsOfType<PrologueSession>().size(), 1u);
    session = first;
    Frame();
    Frame();
    Frame();
    targeting = entities->LocalPlayer()->GetObject().GetComponent<QELT::Input::ShipTargetingSystem>();
    ASSERT_NE(session->Simulator(), nullptr);
    EXPECT_EQ(NetworkClient::LocalAuthority(), session->Simulator());
    ASSERT_NE(entities->LocalPlayer(), nullptr);
    EXPECT_NE(Sim().TryGetShip(PrologueConfig::PirateId), nullptr);
    EXPECT_EQ(Sim().WreckSilver, 100);
    EXPECT_TRUE(QELT::World::AttackRangeRing::ForceVisible());
    EXPECT_TRUE(QELT::State::LocalPlayerCache::TutorialPerks());
    EXPECT_EQ(QELT::State::LocalPlayerCache::MaxHP(), PrologueConfig::PlayerMaxHp);
    EXPECT_EQ(TutorialGuide::ExternalKey(), "prologue.step.sail");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — start"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[Prologue] Brak kafla mapy Resources/Prologue/PrologueMap — minigra bez mapy.") ||
                engine::Resources::Exists(PrologueConfig::MapResourcePath));

    first->EndReplay();  // a first run ignores it
    Frame();
    EXPECT_TRUE(PrologueSession::IsActive());
}

// The script: ten steps in order, several in one frame when they already
// hold; the pirate's death only from the Finish step on, and its anchor goes with it.
TEST_F(PrologueSessionTest, StageOneStepsFollowTheSimulatorsProgress) {
    Begin(false);
    EXPECT_EQ(session->CurrentStep(), 0);
    Sim().SailedDistance = 6.0f;
    Sim().PlayerHitsLanded = 1;
    targeting->SetTargetById(PrologueConfig::PirateId);
    Frame();
    EXPECT_EQ(session->CurrentStep(), 3);  // sail, target and attack in one frame
    EXPECT_EQ(TutorialGuide::ExternalKey(), "prologue.step.book");
    EXPECT_EQ(TutorialGuide::ExternalStepNumber(), 4);
    EXPECT_FALSE(Sim().AllowPirateDeath);
    const std::int32_t hpBefore = Sim().PlayerHp();
    for (int i = 0; i < 50 && session->CurrentStep() < 6; ++i) Satisfy();
    EXPECT_EQ(Sim().PlayerHp(), hpBefore - PrologueConfig::PirateBroadsideDamage);  // the self-heal step's broadside
    for (int i = 0; i < 50 && session->CurrentStep() < 8; ++i) Satisfy();
    ASSERT_EQ(session->CurrentStep(), 8);
    EXPECT_TRUE(Sim().AllowPirateDeath);
    ASSERT_NE(entities->GetEntity(PrologueConfig::PirateId), nullptr);
    EXPECT_NE(entities->GetEntity(PrologueConfig::PirateId)->GetObject().GetComponent<QELT::Guidance::TutorialWorldAnchor>(),
              nullptr);
    Satisfy();
    EXPECT_EQ(session->CurrentStep(), 9);
    EXPECT_EQ(TutorialGuide::ExternalKey(), "prologue.step.wreck");
    if (auto* pirate = entities->GetEntity(PrologueConfig::PirateId)) {
        Frame();
        EXPECT_EQ(pirate->GetObject().GetComponent<QELT::Guidance::TutorialWorldAnchor>(), nullptr);
    }
    Satisfy();
    EXPECT_EQ(session->CurrentStep(), 10);
}

// A loss repeats stage 2 without the flight, with the retry text and the
// combat 31,750 ms ahead; only a win of side 0 ends it; a first run then reports.
TEST_F(PrologueSessionTest, ALostAttemptIsRetriedUntilThePlayersSideWins) {
    Begin(false);
    ASSERT_TRUE(PlayStageOne());
    ASSERT_TRUE(Until([&] { return session->Battle() != nullptr; }, 5.0));
    // No camera in this scene: the towers grow 0.35 s apart all the same.
    const std::int64_t entered = Now();
    EXPECT_EQ(IslandBattleMatchClientState::CombatStartsAtMs() - entered, 39750);
    ASSERT_TRUE(Until([&] { return session->Battle()->TowerId(4) != 0; }, 3.0));
    EXPECT_NEAR(static_cast<double>(Now() - entered), 1400.0, 120.0);

    ASSERT_TRUE(Until([&] { return TutorialGuide::ExternalKey() == "prologue.step.ib_intro"; }, 40.0));
    EXPECT_EQ(TutorialGuide::ExternalStepNumber(), 12);
    ASSERT_TRUE(Until([&] { return session->Battle()->Running(); }, 20.0));
    EXPECT_EQ(TutorialGuide::ExternalKey(), "prologue.step.ib_score");
    SinkTowers(false);  // the pirates score every tower
    ASSERT_TRUE(session->Battle()->Finished());
    EXPECT_EQ(session->Battle()->WinnerSide(), 1);

    ASSERT_TRUE(Until([&] { return session->Attempts() == 2; }, 15.0));
    EXPECT_EQ(IslandBattleMatchClientState::CombatStartsAtMs() - Now(), 31750);
    ASSERT_TRUE(Until([&] { return TutorialGuide::ExternalKey() == "prologue.step.ib_retry"; }, 40.0));
    ASSERT_TRUE(Until([&] { return session->Battle()->Running(); }, 20.0));
    SinkTowers(true);
    EXPECT_EQ(session->Battle()->WinnerSide(), 0);
    ASSERT_TRUE(Until([&] { return PrologueSession::Current() == nullptr; }, 15.0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec (ukończony)"));
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);
    EXPECT_FALSE(QELT::Hud::HudRestriction::Active());
    EXPECT_FALSE(QELT::State::LocalPlayerCache::TutorialPerks());
    EXPECT_EQ(QELT::State::LocalPlayerCache::MaxHP(), RealData().MaxHP);  // the real data is back
    EXPECT_EQ(entities->LocalPlayer(), nullptr);
}

TEST_F(PrologueSessionTest, AReplayUsesItsOwnWreckTextGivesNoSilverAndEndsOnRequest) {
    Begin(true);
    EXPECT_TRUE(PrologueSession::IsReplayActive());
    EXPECT_EQ(Sim().WreckSilver, 0);
    for (int i = 0; i < 200 && session->CurrentStep() < 9; ++i) Satisfy();
    EXPECT_EQ(TutorialGuide::ExternalKey(), "prologue.step.wreck_replay");
    session->EndReplay();
    EXPECT_TRUE(session->Finished());
    EXPECT_FALSE(PrologueSession::IsActive());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec (przerwany)"));
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);
}

// Something else took the authority away: the next frame ends the battle.
TEST_F(PrologueSessionTest, TheBattleEndsAFrameAfterTheAuthorityGoes) {
    Begin(false);
    NetworkClient::SetLocalAuthority(nullptr);
    EXPECT_TRUE(PrologueSession::IsActive());
    Frame();
    EXPECT_FALSE(PrologueSession::IsActive());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec (przerwany)"));
    EXPECT_FALSE(QELT::World::AttackRangeRing::ForceVisible());
}

// A scene load destroys the session without a teardown: the client state comes back, nothing is reported.
TEST_F(PrologueSessionTest, DestroyedWithoutTeardownGivesTheStateBack) {
    Begin(false);
    engine::Destroy(&session->GetObject());
    Frame();
    EXPECT_FALSE(PrologueSession::IsActive());
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);
    EXPECT_FALSE(QELT::Hud::HudRestriction::Active());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec"));
}

// A teardown step that fails still finishes the session, and the real ship data goes back all the same.
TEST_F(PrologueSessionTest, AFailedTeardownStepStillGivesTheRealShipDataBack) {
    Begin(false);
    ASSERT_EQ(QELT::State::LocalPlayerCache::MaxHP(), PrologueConfig::PlayerMaxHp);
    const engine::EventToken token = entities->OnEntityDespawned.Subscribe([](std::int32_t id) {
        if (id == PrologueConfig::PirateId) throw std::runtime_error("despawn failed");
    });
    EXPECT_THROW(session->Teardown(true), std::runtime_error);
    entities->OnEntityDespawned.Unsubscribe(token);
    EXPECT_TRUE(session->Finished());
    EXPECT_FALSE(PrologueSession::IsActive());
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);
    EXPECT_EQ(QELT::State::LocalPlayerCache::MaxHP(), RealData().MaxHP);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec"));  // the rest was skipped
    session->Teardown(true);  // never twice
}

TEST_F(PrologueSessionTest, IntroLastsTheFlightAndTheGrowthOrTheGrowthAlone) {
    EXPECT_FLOAT_EQ(PrologueSession::EstimatedIntroSeconds(true), 9.75f);
    EXPECT_FLOAT_EQ(PrologueSession::EstimatedIntroSeconds(false), 1.75f);
    EXPECT_EQ(PrologueSession::StepCount, 13);
}

// --- the replay panel ---------------------------------------------------------------------------------------

void SetTutorialPending(bool pending) {
    Packets::MissionEntry mission;
    mission.MissionId = 1;
    mission.Period = 4;  // tutorial
    mission.Status = pending ? 0 : 2;
    QELT::State::LocalMissionCache::Apply(1, 1, {mission});
}

struct PanelWorld {
    static inline bool inWorld = true;
    static inline bool canStart = true;
    static inline int started = 0;
};

TEST_F(PrologueSessionTest, ReplayPanelPicksItsModeAndDrawsIt) {
    PrologueReplayPanel::Coordinator = {[] { return true; }, [] { return PanelWorld::inWorld; },
                                        [] { return PanelWorld::canStart; }, [] { ++PanelWorld::started; }};
    PanelWorld::started = 0;
    engine::Resources::Unregister(PrologueReplayPanel::ResourcePath);
    PrologueReplayPanel::EnsureExists();
    EXPECT_EQ(PrologueReplayPanel::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[PrologueReplayPanel] Brak prefabu Resources/UI/PrologueReplayPanel.prefab — powtórki "
                             "Chrztu bojowego nie będzie."));
    QELT::Content::RegisterGuidanceTemplates();
    PrologueReplayPanel::EnsureExists();
    PrologueReplayPanel* panel = PrologueReplayPanel::Instance();
    ASSERT_NE(panel, nullptr);
    PrologueReplayPanel::EnsureExists();
    EXPECT_EQ(engine::FindObjectsOfType<PrologueReplayPanel>().size(), 1u);

    using Mode = PrologueReplayPanel::Mode;
    auto* loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    const struct {
        const char* name;
        bool inWorld, tutorial, canStart;
        std::int32_t map;
        Mode mode;
        bool shown, interactable;
    } cases[] = {
        {"not in the world", false, true, true, 1, Mode::Hidden, false, false},
        {"no tutorial mission open", true, false, true, 1, Mode::Hidden, false, false},
        {"outside a safe map", true, true, true, 3, Mode::OfferNotInPort, true, false},
        {"in a haven", true, true, true, 1, Mode::Offer, true, true},
        {"in a haven, but it may not start", true, true, false, 12, Mode::OfferBlocked, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWorld::inWorld = c.inWorld;
        PanelWorld::canStart = c.canStart;
        SetTutorialPending(c.tutorial);
        loader->LoadMapTile(c.map);
        Frame();
        EXPECT_EQ(panel->DrawnMode(), c.mode);
        EXPECT_EQ(panel->_panel->ActiveSelf(), c.shown);
        if (c.shown) EXPECT_EQ(panel->_button->Button()->IsInteractable(), c.interactable);
    }
    panel->Click();  // OfferBlocked: nothing
    EXPECT_EQ(PanelWorld::started, 0);
    PanelWorld::canStart = true;
    loader->LoadMapTile(1);
    Frame();
    panel->Click();
    EXPECT_EQ(PanelWorld::started, 1);

    // A replay shows its end button even though a session runs; a first run hides the panel.
    Begin(true);
    EXPECT_EQ(panel->DrawnMode(), Mode::Replay);
    EXPECT_TRUE(panel->_button->Button()->IsInteractable());
    const std::string label = panel->_button->Label()->GetText();
    engine::Localisation::Instance().OnLocaleChanged.Raise("pl");
    panel->_button->Label()->SetText("stale");
    Frame();
    EXPECT_EQ(panel->_button->Label()->GetText(), label);  // redrawn in the same mode
    panel->Click();
    EXPECT_FALSE(PrologueSession::IsActive());
    Frame();
    EXPECT_EQ(panel->DrawnMode(), Mode::OfferNotInPort);  // the battle's map stays until the caller loads the real one
    Begin(false);
    EXPECT_EQ(panel->DrawnMode(), Mode::Hidden);
    EXPECT_FALSE(panel->_panel->ActiveSelf());
}

}  // namespace
