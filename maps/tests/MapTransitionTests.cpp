// Map-edge travel on the fake clock: the pre-authorisation at an exit and its
// throttles on scaled time, the 5/6 hysteresis of the banner, the notices of
// locked exits, the answers to the crossing with the combat tag, its bar and
// the real-time time-out of the jump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "hud/ChatController.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "net/ILocalAuthority.h"
#include "net/NetworkClient.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerCache.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Maps::MapTileLoader;
using QELT::Maps::MapTransition;
using QELT::Network::PacketType;
using QELT::UI::Loc;
using Deny = Packets::EdgeTransitionDenyReason;

struct Recorder : QELT::Network::ILocalAuthority {
    std::vector<std::int32_t> preAuths;
    std::vector<std::int32_t> crossings;
    bool InterceptOutgoing(PacketType type, const QELT::Network::OutgoingMessage& message) override {
        if (const auto* ask = message.As<Packets::EdgePreAuthRequest>(); ask && type == PacketType::EdgePreAuthRequest)
            preAuths.push_back(ask->ToMapId);
        if (const auto* go = message.As<Packets::EdgeTransitionRequest>()) crossings.push_back(go->NewMapId);
        return true;
    }
    bool AllowIncoming(PacketType) override { return true; }
};

class MapTransitionTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    Recorder sent;
    MapTileLoader* loader = nullptr;
    MapTransition* edges = nullptr;
    engine::Object* ship = nullptr;
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("EdgeTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("EdgeTest");
        eng.Step(0.0);
        engine::Object::Create("Net")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Network::NetworkClient::SetLocalAuthority(&sent);
        chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
        engine::Resources::RegisterTemplate("Test/Banner", [](engine::Object& root) {
            auto* view = root.AddComponent<QELT::Maps::MapTransitionBannerView>();
            engine::Object* button = engine::ui::CreateUiObject("Jump", &root);
            view->_button = engine::Ref<engine::ui::Button>(button->AddComponent<engine::ui::Button>());
            engine::Object* bar = engine::ui::CreateUiObject("Bar", &root);
            view->_cooldownBar = engine::Ref<engine::Object>(bar);
            view->_cooldownFill = engine::Ref<engine::ui::RectTransform>(
                engine::ui::CreateUiObject("Fill", bar)->GetComponent<engine::ui::RectTransform>());
        });
        loader = engine::Object::Create("Maps")->AddComponent<MapTileLoader>();
        ship = engine::Object::Create("Own");
        ship->SetTag("Player");
        edges = loader->GetObject().AddComponent<MapTransition>();
        edges->bannerPrefab = engine::Resources::LoadTemplate("Test/Banner");
        QELT::State::LocalPlayerCache::ApplyProgression(0, 10, {}, 0, 0);
    }
    void TearDown() override {
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::State::LocalPlayerCache::Reset();
        QELT::State::LocalMovementLock::ResetOnPlay();
        engine::Time::SetTimeScale(1.0f);
    }
    // On map m, d units inside its northern edge at world x.
    void AtNorthEdge(std::int32_t m, float x, float d) {
        if (loader->GetCurrentMapId() != m) loader->LoadMapTile(m);
        const QELT::Maps::RoomDef* room = QELT::Maps::MapLayoutDef::FindRoom(m);
        ship->SetPosition({x, 0.0f, room->H * 0.5f - d});
    }
    // On map 1, d units inside its eastern edge, the exit to map 2.
    void AtEastEdge(float d) {
        if (loader->GetCurrentMapId() != 1) loader->LoadMapTile(1);
        ship->SetPosition({120.0f - d, 0.0f, 0.0f});
    }
    std::vector<std::string> Lines() const { return QELT::Testing::SystemTexts(*chat); }
    bool BannerShown() const { return edges->Banner() && edges->Banner()->IsShown(); }
};

TEST_F(MapTransitionTest, AnExitIsAskedForAgainByTheThrottlesOnScaledTime) {
    AtEastEdge(6.5f);
    eng.StepFrames(3);
    EXPECT_TRUE(sent.preAuths.empty());
    AtEastEdge(4.5f);
    eng.Step();
    ASSERT_EQ(sent.preAuths, std::vector<std::int32_t>{2});
    // Unanswered: asked again once 0.5 s of scaled time passed; at half speed
    // that is a second of real time.
    engine::Time::SetTimeScale(0.5f);
    eng.StepFrames(54);  // 0.45 s scaled
    EXPECT_EQ(sent.preAuths.size(), 1u);
    eng.StepFrames(8);
    EXPECT_EQ(sent.preAuths.size(), 2u);
    engine::Time::SetTimeScale(1.0f);
    // Refused: asked again after the 0.2 s throttle.
    edges->OnPreAuthResponse({false, 2});
    eng.StepFrames(6);
    EXPECT_EQ(sent.preAuths.size(), 2u);
    eng.StepFrames(8);
    EXPECT_EQ(sent.preAuths.size(), 3u);
    EXPECT_FALSE(BannerShown());
}

TEST_F(MapTransitionTest, TheGrantHoldsBetweenFiveAndSixUnitsAndAskingAgainNeedsFive) {
    AtEastEdge(4.0f);
    eng.StepFrames(2);
    ASSERT_EQ(sent.preAuths.size(), 1u);
    edges->OnPreAuthResponse({true, 5});  // another map: not this request's
    EXPECT_FALSE(edges->IsGranted());
    edges->OnPreAuthResponse({true, 2});
    ASSERT_TRUE(BannerShown());
    EXPECT_EQ(edges->Banner()->MapId(), 2);
    AtEastEdge(5.5f);
    eng.StepFrames(30);
    EXPECT_TRUE(BannerShown());
    AtEastEdge(6.5f);
    eng.Step();
    EXPECT_FALSE(BannerShown());
    EXPECT_FALSE(edges->IsGranted());
    AtEastEdge(5.5f);
    eng.StepFrames(30);
    EXPECT_EQ(sent.preAuths.size(), 1u);
    AtEastEdge(4.9f);
    eng.Step();
    EXPECT_EQ(sent.preAuths.size(), 2u);
}

TEST_F(MapTransitionTest, ALockedExitIsToldOncePerApproach) {
    QELT::State::LocalPlayerCache::ApplyProgression(0, 4, {}, 0, 0);
    const std::string level = Loc::L("map_edge_level_required", MapTileLoader::GetDisplayName(5), 11);
    AtNorthEdge(1, 0.0f, 4.0f);
    eng.StepFrames(30);
    EXPECT_EQ(Lines(), std::vector<std::string>{level});
    AtNorthEdge(1, 0.0f, 7.0f);
    eng.Step();
    AtNorthEdge(1, 0.0f, 4.0f);
    eng.Step();
    EXPECT_EQ(Lines(), (std::vector<std::string>{level, level}));
    EXPECT_TRUE(sent.preAuths.empty());
    // Map 7's northern edge leads to 12 and, further east, to 13, neither
    // released: gliding from one stretch into the other tells it again.
    QELT::State::LocalPlayerCache::ApplyProgression(0, 30, {}, 0, 0);
    AtNorthEdge(7, -60.0f, 4.0f);
    eng.Step();
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines().back(), Loc::L("map_zone_closed"));
    AtNorthEdge(7, -40.0f, 4.0f);
    eng.Step();
    EXPECT_EQ(Lines().size(), 3u);
    AtNorthEdge(7, 60.0f, 4.0f);
    eng.Step();
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines().back(), Loc::L("map_zone_closed"));
    EXPECT_TRUE(sent.preAuths.empty());
}

TEST_F(MapTransitionTest, TheCrossingsAnswersAndTheCombatTag) {
    AtEastEdge(4.0f);
    eng.Step();
    edges->OnPreAuthResponse({true, 2});
    ASSERT_TRUE(edges->Banner()->Button());
    edges->Banner()->Button()->Clicked.Raise();
    EXPECT_EQ(sent.crossings, std::vector<std::int32_t>{2});
    EXPECT_TRUE(QELT::State::LocalMovementLock::IsHeldBy(edges));
    edges->OnTransitionButtonClicked();  // pending: nothing more
    EXPECT_EQ(sent.crossings.size(), 1u);

    // In combat: one line per tag, the grant kept, the bar filled by the tag left.
    edges->OnTransitionResponse({false, 2, 0.0f, 0.0f, Deny::InCombat, 7200});
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
    EXPECT_TRUE(edges->IsGranted());
    EXPECT_EQ(Lines(), std::vector<std::string>{Loc::L("map_edge_in_combat", 8)});
    edges->OnTransitionButtonClicked();
    edges->OnTransitionResponse({false, 2, 0.0f, 0.0f, Deny::InCombat, 7000});
    EXPECT_EQ(Lines().size(), 1u);
    eng.Step();
    EXPECT_TRUE(edges->Banner()->_cooldownBar->ActiveSelf());
    EXPECT_NEAR(edges->Banner()->_cooldownFill->AnchorMax().x, 0.7f, 0.01f);
    EXPECT_EQ(MapTransition::RetrySeconds(0), 1);
    EXPECT_EQ(MapTransition::RetrySeconds(2147483647), 2147484);
    // The hit's stamp: 3 s old leaves 7 s, across the 32-bit wrap too.
    EXPECT_EQ(MapTransition::TagFromStamp(1000, 4000), 7000);
    EXPECT_EQ(MapTransition::TagFromStamp(0xFFFFF000u, 0x100000000LL + 1000), 10000 - 5096);
    EXPECT_EQ(MapTransition::TagFromStamp(0, 60000), 0);

    // No answer within 2 s of real time: the lock goes, the grant stays; a
    // late success still teleports.
    edges->OnTransitionButtonClicked();
    eng.StepFrames(126);
    EXPECT_FALSE(edges->IsTransitionPending());
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapTransition] Brak odpowiedzi na skok w 2 s"));
    EXPECT_TRUE(BannerShown());
    edges->OnTransitionResponse({true, 2, -110.0f, 0.0f, Deny::None, 0});
    EXPECT_EQ(loader->GetCurrentMapId(), 2);
    EXPECT_FALSE(BannerShown());

    // A hit that sinks the own ship ends the tag.
    edges->SeedCombatTag(5000);
    EXPECT_GT(edges->CombatTagLeftSec(), 4.9f);
    edges->ClearCombatTag();
    EXPECT_EQ(edges->CombatTagLeftSec(), 0.0f);
}

}  // namespace
