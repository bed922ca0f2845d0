// The island-battle start zone's safety deadline, its refusals of maps the
// world does not know, and the finale's own end.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "testing/ChatReads.h"
#include "maps/IslandBattleFinaleSequence.h"
#include "maps/IslandBattleZone.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMovementLock.h"
#include "ui/Loc.h"

namespace {

using QELT::Maps::IslandBattleFinaleSequence;
using QELT::Maps::IslandBattleZone;
using Match = QELT::Network::IslandBattleMatchClientState;

class IslandBattleZoneTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    void SetUp() override {
        eng.Step(0.0);
        Match::Reset();
        IslandBattleFinaleSequence::EndNow();
    }
    void TearDown() override {
        Match::Reset();
        IslandBattleFinaleSequence::EndNow();
        engine::Engine::DestroyAllObjects();
    }
    static void EnterFreeze() {
        Match::OnTeleport({7, 0.0f, 0.0f, 0, 0, 0, false, 20000});
        IslandBattleZone::Activate(7, 0, 20000);
    }
};

// When the start message is lost, the zone lifts itself 10 s after the
// freeze time and combat counts as started.
TEST_F(IslandBattleZoneTest, LostStartMessageLiftsTheZoneAfterTheMargin) {
    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    EnterFreeze();
    eng.Step(29.9);
    EXPECT_TRUE(IslandBattleZone::IsActive());
    EXPECT_TRUE(Match::InFreezetime());
    eng.Step(0.2);
    EXPECT_FALSE(IslandBattleZone::IsActive());
    EXPECT_TRUE(Match::CombatStarted());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleZone] Minął budżet freezetime'u podany przez serwer + 10 s zapasu — "
                             "zdejmuję strefę bezpiecznikiem. Prawdopodobnie nie dotarł pakiet "
                             "IslandBattleMatchStart (134)."));
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat), (std::vector<std::string>{QELT::UI::Loc::L("ib.zone.unlocked")}));
}

TEST_F(IslandBattleZoneTest, FreezeTimeIsClampedToFiveMinutes) {
    IslandBattleZone::Activate(7, 1, 3'600'000);
    eng.Step(309.9);
    EXPECT_TRUE(IslandBattleZone::IsActive());
    eng.Step(0.2);
    EXPECT_FALSE(IslandBattleZone::IsActive());
    IslandBattleZone::Activate(7, 1, -50);  // a negative freeze counts as none
    eng.Step(10.1);
    EXPECT_FALSE(IslandBattleZone::IsActive());
}

TEST_F(IslandBattleZoneTest, MapsTheWorldDoesNotKnowAreRefused) {
    int changes = 0;
    const auto t = IslandBattleZone::MarkersChanged.Subscribe([&] { ++changes; });
    for (const std::int32_t map : {0, 17, 51}) {
        IslandBattleZone::Activate(map, 0, 1000);
        IslandBattleZone::ShowRespawnMarkers(map, 0);
        EXPECT_FALSE(IslandBattleZone::IsActive()) << map;
        EXPECT_FALSE(IslandBattleZone::MarkersMapId().has_value()) << map;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[IslandBattleZone] Nieznana mapa 17 — strefa startowa nieaktywna."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleZone] Nieznana mapa 51 — znaczniki respawnu nieaktywne."));
    IslandBattleZone::ShowRespawnMarkers(16, 1);
    IslandBattleZone::ClearMarkers();
    EXPECT_EQ(changes, 2);
    // The first battle's local room is a map the layout knows.
    IslandBattleZone::ShowRespawnMarkers(50, 1);
    EXPECT_EQ(IslandBattleZone::MarkersMapId(), 50);
    IslandBattleZone::ClearMarkers();
    IslandBattleZone::MarkersChanged.Unsubscribe(t);
}

// Each side waits in its own bottom corner of the battle map: side 0 on the
// right, every other side on the left, at the map's own size.
TEST_F(IslandBattleZoneTest, EachSideIsHeldInItsBottomCornerOfTheMap) {
    struct Case {
        std::int32_t map;
        std::uint8_t side;
        engine::Vector3 corner;
    };
    const Case cases[] = {
        {7, 0, {120.0f, 0.0f, -120.0f}}, {7, 1, {-120.0f, 0.0f, -120.0f}}, {8, 0, {120.0f, 0.0f, -60.0f}},
        {12, 2, {-60.0f, 0.0f, -120.0f}}, {14, 0, {180.0f, 0.0f, -120.0f}}, {16, 1, {-180.0f, 0.0f, -180.0f}},
    };
    for (const Case& c : cases) {
        IslandBattleZone::Activate(c.map, c.side, 20000);
        ASSERT_TRUE(IslandBattleZone::IsActive()) << c.map;
        EXPECT_EQ(IslandBattleZone::Corner(), c.corner) << c.map << " side " << int(c.side);
        // An order towards the map's centre from the corner stops half a unit inside the zone.
        const engine::Vector3 clamped = IslandBattleZone::ClampDestination(c.corner, {0.0f, 0.0f, 0.0f});
        EXPECT_NEAR(engine::Vector3::Distance(clamped, c.corner), IslandBattleZone::ClampRadius, 1e-3f) << c.map;
        // An order inside the corner's circle is left as it is.
        const engine::Vector3 near{c.corner.x + (c.side == 0 ? -5.0f : 5.0f), 0.0f, c.corner.z + 5.0f};
        EXPECT_EQ(IslandBattleZone::ClampDestination(c.corner, near), near) << c.map;
    }
    IslandBattleZone::Deactivate();
}

TEST_F(IslandBattleZoneTest, FinaleHoldsTheShipUntilItsDurationOrEndNow) {
    QELT::Network::Packets::IslandBattleFinale finale;
    finale.DurationMs = 2000;
    IslandBattleFinaleSequence::Play(finale);
    EXPECT_TRUE(QELT::State::LocalMovementLock::IsLocked());
    QELT::Network::Packets::IslandBattleFinale second;
    second.DurationMs = 9000;
    IslandBattleFinaleSequence::Play(second);  // ignored while one plays
    EXPECT_EQ(IslandBattleFinaleSequence::Current()->DurationMs, 2000);
    eng.Step(1.9);
    EXPECT_TRUE(IslandBattleFinaleSequence::IsPlaying());
    eng.Step(0.2);
    EXPECT_FALSE(IslandBattleFinaleSequence::IsPlaying());
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());

    IslandBattleFinaleSequence::Play(second);
    IslandBattleFinaleSequence::EndNow();
    EXPECT_FALSE(IslandBattleFinaleSequence::IsPlaying());
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
}

}  // namespace
