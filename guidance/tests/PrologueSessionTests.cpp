// The first-battle session's life, and the replay panel and emote wheel made
// once from their templates.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/PrologueSession.h"
#include "guild/EmoteWheelController.h"
#include "hud/HudRestriction.h"

namespace {

using QELT::Guidance::PrologueSession;

class PrologueSessionTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    void SetUp() override {
        eng.Step(0.0);
        PrologueSession::FinishesAtOnce = false;
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        PrologueSession::FinishesAtOnce = true;
        engine::Resources::Unregister(QELT::Guidance::PrologueReplayPanel::ResourcePath);
    }
};

TEST_F(PrologueSessionTest, BeginReturnsTheRunningSessionUntilItFinishes) {
    QELT::Network::Packets::PlayerShipDataResponse data;
    data.MapId = 3;
    PrologueSession* first = PrologueSession::Begin(data, false);
    EXPECT_TRUE(PrologueSession::IsActive());
    EXPECT_TRUE(QELT::Hud::HudRestriction::Active());  // the battle runs with the HUD restricted
    EXPECT_EQ(PrologueSession::Begin(data, true), first);
    EXPECT_FALSE(first->IsReplay());
    first->EndReplay();  // not a replay: nothing
    EXPECT_TRUE(PrologueSession::IsActive());
    first->Finish();
    EXPECT_TRUE(first->Finished());
    EXPECT_FALSE(PrologueSession::IsActive());
    EXPECT_FALSE(QELT::Hud::HudRestriction::Active());

    PrologueSession* replay = PrologueSession::Begin(data, true);
    EXPECT_NE(replay, nullptr);
    EXPECT_TRUE(replay->IsReplay());
    replay->EndReplay();
    EXPECT_FALSE(PrologueSession::IsActive());
}

TEST_F(PrologueSessionTest, WithoutTheBattleASessionFinishesInItsFirstFrame) {
    PrologueSession::FinishesAtOnce = true;
    PrologueSession::Begin({}, false);
    eng.Step();
    eng.Step();
    EXPECT_FALSE(PrologueSession::IsActive());
}

TEST_F(PrologueSessionTest, ReplayPanelIsMadeOnceAndAMissingTemplateIsLogged) {
    QELT::Guidance::PrologueReplayPanel::EnsureExists();
    EXPECT_EQ(QELT::Guidance::PrologueReplayPanel::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/PrologueReplayPanel"));

    engine::Resources::RegisterTemplate(std::string(QELT::Guidance::PrologueReplayPanel::ResourcePath),
                                        [](engine::Object&) {});
    QELT::Guidance::PrologueReplayPanel::EnsureExists();
    auto* panel = QELT::Guidance::PrologueReplayPanel::Instance();
    ASSERT_NE(panel, nullptr);
    QELT::Guidance::PrologueReplayPanel::EnsureExists();
    EXPECT_EQ(QELT::Guidance::PrologueReplayPanel::Instance(), panel);
    EXPECT_EQ(engine::FindObjectsOfType<QELT::Guidance::PrologueReplayPanel>().size(), 1u);
}

}  // namespace
