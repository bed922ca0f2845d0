// What a map load tells the player and the own ship's port-PvP status, with
// port PvP on and off, through the gameplay scene's own loader and chat.
#include <gtest/gtest.h>
#include "AssetsDir.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "maps/MapModeNotice.h"
#include "maps/MapPvpHint.h"
#include "content/MapScene.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "state/PortPvpClientState.h"
#include "state/SelfStatusClientState.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"

namespace {

using QELT::Maps::MapModeNotice;
using QELT::Maps::MapPvpHint;
using QELT::Maps::MapTileLoader;
using QELT::State::PortPvpClientState;
using QELT::State::SelfStatusClientState;
using QELT::State::SelfStatusId;

// Each test gets a fresh engine and a gameplay root with a chat and the real map scene. The port
// PvP state, the own status and the localisation are static, so they outlive the scene's objects
// and need their own reset in TearDown.
class MapModeNoticeTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    MapTileLoader* loader = nullptr;
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Network::NetworkTime::Reset();
        engine::SceneManager::RegisterScene("NoticeTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("NoticeTest");
        eng.Step(0.0);
        engine::Object* root = engine::Object::Create("Gameplay");
        // The chat sits on its own child object, so a test can destroy it and keep the loader.
        chat = engine::Object::Create("Chat", root)->AddComponent<QELT::Hud::ChatController>();
        loader = QELT::Content::BuildMapScene(*root);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        PortPvpClientState::Reset();
        SelfStatusClientState::Reset();
        engine::Localisation::Instance().Clear();
    }
    // Hands a state straight to the client's handler, as if it had just arrived. The end is an
    // absolute server time, so 61000 means a window closing 61 seconds from now.
    static void PortPvp(std::vector<std::int32_t> maps, std::int64_t msLeft) {
        QELT::Network::Packets::PortPvpState state;
        state.MapIds = std::move(maps);
        state.EndsAtMs = QELT::Network::NetworkTime::ServerNowMs() + msLeft;
        PortPvpClientState::HandleState(state);
    }
    // The system lines a load of the map adds.
    std::vector<std::string> LinesOf(int map) {
        // Lines of earlier loads stay in the chat, so only the part past the old count is
        // returned. A load that says nothing gives an empty vector.
        const std::size_t before = QELT::Testing::SystemTexts(*chat).size();
        loader->LoadMapTile(map);
        const std::vector<std::string> all = QELT::Testing::SystemTexts(*chat);
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

const std::string Haven = "You are in a safe haven: players cannot attack each other here.";

TEST_F(MapModeNoticeTest, EachMapLoadSaysItsRules) {
    struct Case {
        int map;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {2, {"Only computer-controlled ships fight here (players up to level 10)."}},
        {1, {Haven}},
        {12, {Haven}},
        {3, {}},
        {16, {}},
        {50, {}},  // the local room, without a tile: still a load, a fighting one
    };
    // All cases run in one scene, one after another. Going from map 1 straight to 12 therefore
    // also shows that the same haven line is written again for the second haven.
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(c.map), c.lines) << c.map;
        EXPECT_EQ(MapPvpHint::IsSafeNow(c.map), c.map == 1 || c.map == 12) << c.map;
    }
    EXPECT_EQ(MapModeNotice::KeyFor(QELT::Maps::MapMode::Pvp), std::nullopt);
}

TEST_F(MapModeNoticeTest, PortPvpOnAHavenLiftsItsProtectionUntilTheEnd) {
    // One second over a minute, to show that minutes round up: (61000 + 59999) / 60000 = 2. Map 2
    // is listed too, although it is no haven.
    PortPvp({1, 2}, 61000);
    EXPECT_EQ(LinesOf(1),
              std::vector<std::string>{"Port PvP is active in this haven: players can attack each other for 2 more min."});
    EXPECT_FALSE(MapPvpHint::IsSafeNow(1));
    EXPECT_TRUE(MapPvpHint::IsPortUnderPvp(1));
    EXPECT_TRUE(MapPvpHint::PvpAllowedNow(1));
    SelfStatusClientState::Entry entry;
    ASSERT_TRUE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    // The status carries the exact time left, 61 seconds, not the rounded minutes of the chat
    // line.
    EXPECT_NEAR(entry.DurationSec, 61.0f, 1e-3f);

    // Listed but not a haven: fighting is allowed, yet no notice and no status.
    EXPECT_EQ(LinesOf(2), std::vector<std::string>{"Only computer-controlled ships fight here (players up to level 10)."});
    EXPECT_TRUE(MapPvpHint::PvpAllowedNow(2));
    EXPECT_FALSE(MapPvpHint::IsPortUnderPvp(2));
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    // The other haven is not listed.
    EXPECT_EQ(LinesOf(12), std::vector<std::string>{Haven});

    // Thirty seconds left round up to one minute.
    PortPvp({1}, 30000);
    EXPECT_EQ(LinesOf(1),
              std::vector<std::string>{"Port PvP is active in this haven: players can attack each other for 1 more min."});

    // The end passes while the player stays: safe again at once.
    eng.Step(30.5);
    EXPECT_TRUE(MapPvpHint::IsSafeNow(1));
    EXPECT_FALSE(MapPvpHint::PvpAllowedNow(1));
}

TEST_F(MapModeNoticeTest, TheStatusFollowsThePortPvpStateWithoutAMapLoad) {
    loader->LoadMapTile(1);
    SelfStatusClientState::Entry entry;
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    // The state alone has to add the status, and the next one, which no longer lists map 1, has to
    // remove it.
    PortPvp({1}, 90000);
    ASSERT_TRUE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    EXPECT_NEAR(entry.DurationSec, 90.0f, 1e-3f);
    PortPvp({12}, 90000);  // the state moves to the other haven
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    PortPvp({1}, 5000);
    ASSERT_TRUE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    PortPvpClientState::Reset();
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));

    // A window far in the future fits the status's 32-bit time.
    PortPvp({1}, std::int64_t{1} << 40);
    ASSERT_TRUE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));
    EXPECT_GT(entry.DurationSec, 2.0e6f);
    EXPECT_EQ(QELT::Maps::PortPvpStatusDriver::StatusMs(std::int64_t{1} << 40), 2147483647);
    // Zero and negative times become 1 ms, so the status is never given an empty duration.
    EXPECT_EQ(QELT::Maps::PortPvpStatusDriver::StatusMs(0), 1);
    EXPECT_EQ(QELT::Maps::PortPvpStatusDriver::StatusMs(-5), 1);
    EXPECT_EQ(MapModeNotice::MinutesLeft(std::int64_t{1} << 40), ((std::int64_t{1} << 40) + 59999) / 60000);
    // Adding 59999 before the division would overflow here, so the plain quotient is expected.
    EXPECT_EQ(MapModeNotice::MinutesLeft(INT64_MAX), INT64_MAX / 60000);
    EXPECT_EQ(MapModeNotice::MinutesLeft(60000), 1);
    EXPECT_EQ(MapModeNotice::MinutesLeft(60001), 2);
}

TEST_F(MapModeNoticeTest, WithoutAChatNothingIsShownAndNothingFails) {
    // After the step the chat pointer dangles, so LinesOf must not be used in this test.
    engine::Destroy(&chat->GetObject());
    eng.Step();
    ASSERT_EQ(QELT::Hud::ChatController::Instance(), nullptr);
    PortPvp({1}, 61000);
    // Both maps have something to say, the port PvP notice and the map 2 rules, so both meet the
    // missing chat.
    loader->LoadMapTile(1);
    loader->LoadMapTile(2);
    SelfStatusClientState::Entry entry;
    EXPECT_FALSE(SelfStatusClientState::TryGet(SelfStatusId::PortPvp, entry));  // on map 2 now
}

TEST_F(MapModeNoticeTest, HookingAgainNeverDoublesTheLine) {
    MapModeNotice::Hook();
    QELT::Maps::PortPvpStatusDriver::Hook();
    engine::Object* again = engine::Object::Create("Again");
    QELT::Content::BuildMapScene(*again);  // a second scene build hooks once more
    // Comparing with a list of exactly one line fails if a second subscription writes the notice
    // again.
    EXPECT_EQ(LinesOf(1), std::vector<std::string>{Haven});
}

}  // namespace
