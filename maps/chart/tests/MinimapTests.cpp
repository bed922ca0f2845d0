// The program's minimap: chart size by room shape, marker kinds and layers,
// the own arrow's clamp, the course threshold, camera moves by press and
// drag, the profile hotkey, exits and their locks, zones, pulses on the fake
// clock, grid labels and redraws on store changes.
#include "maps/chart/tests/ChartTestSupport.h"

#include <array>
#include <cmath>

#include "content/GameplayCamera.h"
#include "content/ProfileTemplates.h"
#include "content/WorldTemplates.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "guidance/TutorialAnchor.h"
#include "input/CameraController.h"
#include "input/ShipTargetingSystem.h"
#include "maps/MapGrid.h"
#include "maps/battle/IslandBattleZone.h"
#include "net/NetworkTime.h"
#include "maps/chart/SeaChartRooms.h"
#include "profile/ProfileMenuController.h"
#include "protocol/WorldPackets.h"
#include "world/GameConstants.h"

namespace {

using namespace charttest;
using engine::Vector2;
using engine::ui::RectTransform;
using QELT::Input::GameAction;

// Helpers for driving one minimap on the fixture's map, entities and screen. A change reaches the
// chart's views in the next ui.Frame(), so the helpers and tests step a frame between changing
// something and reading the minimap.
class MinimapTest : public ChartTest {
protected:
    // Finds a chart view by its object's name, skipping references that no longer hold one, and
    // gives null when no view matches. A redraw can replace the views, so look one up again after
    // a change instead of keeping the pointer.
    engine::Object* View(const std::string& name) const {
        for (const auto& ref : minimap->ChartViews())
            if (ref.Get() && ref->Name() == name) return ref.Get();
        return nullptr;
    }
    // Loads a map and steps one frame, so the chart already has the new map's shape when this
    // returns.
    void Map(std::int32_t id) {
        loader->LoadMapTile(id);
        ui.Frame();
    }
    // Spawns a ship at rest: its destination equals its position. The sign of the id matters to
    // the minimap, which takes negative ids for NPCs and positive ones for players.
    void Remote(std::int32_t id, Vector2 at, std::int32_t design) {
        Packets::EntityEnterAOI enter;
        enter.EntityId = id;
        enter.Position = at;
        enter.Destination = at;
        enter.DesignId = design;
        enter.CurrentHp = enter.MaxHp = 100;
        entities->SpawnRemotePlayer(enter);
    }
    // The chart frame's point at chart pixel p, in screen pixels.
    // A new minimap, for what it finds only when it starts (camera, profile window).
    void Remake() {
        // Pointers into the old minimap, such as its ring, arrow or markers, are dead after this.
        // Tests therefore call Remake before they take any they want to keep.
        engine::Destroy(&minimap->GetObject());
        ui.Frame();
        minimap = QELT::Content::MakeMinimap();
        ui.Frame();
    }
    // The offset is counted in pixels from the frame's lower left corner, with y growing
    // northwards. Points outside the frame are allowed: x = -30 lies left of the chart and x = 230
    // right of a 216-pixel one.
    Vector2 Screen(Vector2 p) const {
        const RectTransform* frame = minimap->_chartFrame.Get();
        const engine::ui::Rect r = frame->ScreenRect();
        return {r.x + p.x, r.y + p.y};
    }
};

TEST_F(MinimapTest, ChartTakesTheRoomsShapeAndItsPartOfTheTexture) {
    struct Case {
        std::int32_t map;
        Vector2 size;
    };
    // The longer side of a room fills 216 pixels. Room 8 is 240 by 120 units, so its scale is 216
    // / 240 = 0.9 and its height 120 * 0.9 = 108. Room 16 is 360 by 360 and gets the same square
    // as room 1, at 0.6 pixels a unit.
    const Case cases[] = {{1, {216, 216}}, {8, {216, 108}}, {12, {108, 216}}, {16, {216, 216}}};
    for (const Case& c : cases) {
        Map(c.map);
        EXPECT_FLOAT_EQ(c.size.x, minimap->ChartSize().x) << c.map;
        EXPECT_FLOAT_EQ(c.size.y, minimap->ChartSize().y) << c.map;
        const engine::ui::Rect uv = minimap->_chart->UvRect();
        // The margin has to match the one the minimap's chart is drawn with. For room 1 it gives x
        // = 0.02 and a width of 0.96 * 0.25 = 0.24. The expected rectangle comes from RoomUv
        // itself, so this checks that the minimap uses it; the arithmetic is tested with
        // SeaChartRooms.
        const engine::ui::Rect want =
            QELT::Maps::SeaChartRooms::RoomUv(*QELT::Maps::MapLayoutDef::FindRoom(c.map), 0.02f);
        EXPECT_FLOAT_EQ(want.x, uv.x) << c.map;
        EXPECT_FLOAT_EQ(want.height, uv.height) << c.map;
    }
    Map(50);  // a room outside the world table still draws
    loader->LoadMapTile(999);
    ui.Frame();
    // An id without a room falls back to a square chart over a world 100 units wide, so the scale
    // still has a size to divide by.
    EXPECT_FLOAT_EQ(216.0f, minimap->ChartSize().x);
    EXPECT_FLOAT_EQ(100.0f, minimap->WorldSize().x);
    const auto material = minimap->_chart->GetMaterial();
    EXPECT_EQ("MapSeaChart (minimap)", material->Name());
    EXPECT_EQ(0.0f, material->GetFloat("_PlayerOn"));
}

TEST_F(MinimapTest, MarkersByKindAndTheOwnArrowsClamp) {
    using QELT::World::GameConstants;
    // The structure case below depends on this design counting as a bastion, so the test stops
    // here if the constants change.
    ASSERT_TRUE(GameConstants::DesignIds::IsBastion(GameConstants::DesignIds::BastionT1));
    constexpr std::int32_t Wreck = GameConstants::DesignIds::Wreck;
    // Map 1 runs from -120 to 120 on both axes, so 119 is one unit short of the edge and lands at
    // 239 * 0.9 = 215.1 pixels.
    SpawnOwn({119, 0, 119});  // the north-east corner of map 1
    Remote(-5, {119, 119}, 1);
    Remote(7, {0, 0}, 1);
    Remote(-9, {-60, 30}, GameConstants::DesignIds::BastionT1);
    Remote(-11, {10, 10}, Wreck);
    ui.Frame();
    struct Case {
        std::int32_t id;
        const char* layer;
        float size;
        bool shown;
    };
    // An ordinary design goes to Bots or Players by the sign of its id, while a bastion goes to
    // Structures with a larger marker, although its id is negative too. The wreck has a marker
    // that stays switched off.
    const Case cases[] = {{-5, "Bots", 10, true}, {7, "Players", 10, true}, {-9, "Structures", 14, true},
                          {-11, "Bots", 10, false}};
    // The hidden wreck is counted here: its marker is taken from the pool even though it is not
    // shown.
    ASSERT_EQ(4u, minimap->Ships().size()) << "the own ship has no marker";
    for (const Case& c : cases) {
        const auto& marker = minimap->Ships().at(c.id);
        engine::Object& o = marker.Rt->GetObject();
        EXPECT_EQ(c.layer, o.Parent()->Name()) << c.id;
        EXPECT_EQ(c.shown, o.ActiveSelf()) << c.id;
        EXPECT_FLOAT_EQ(c.size, marker.Rt->SizeDelta().x) << c.id;
    }
    EXPECT_EQ(minimap->_bastionSprite, minimap->Ships().at(-9).Img->GetSprite());
    // x = -60 is 60 units from the west edge of a map 240 wide, which gives 54 pixels.
    EXPECT_NEAR(216.0f * 60.0f / 240.0f, minimap->Ships().at(-9).Rt->AnchoredPosition().x, 1e-3f);
    // Another ship at the corner sits on the edge; the own arrow keeps 7 pixels inside.
    EXPECT_NEAR(216.0f * 239.0f / 240.0f, minimap->Ships().at(-5).Rt->AnchoredPosition().x, 1e-3f);
    // Unclamped, the arrow would sit at 215.1 like the other ship; 216 - 7 = 209 is the furthest
    // it may go.
    EXPECT_FLOAT_EQ(209.0f, minimap->LocalArrow()->AnchoredPosition().x);
    EXPECT_FLOAT_EQ(209.0f, minimap->LocalArrow()->AnchoredPosition().y);

    // A ship that leaves gives its marker back to the pool, which takes it again.
    entities->ClearRemoteEntities();
    ui.Frame();
    EXPECT_TRUE(minimap->Ships().empty());
    EXPECT_EQ(4u, minimap->Pool().FreeCount());
    Remote(8, {0, 0}, 1);
    ui.Frame();
    // The new ship took one of the four free markers. A count still at 4 would mean that a fifth
    // had been made.
    EXPECT_EQ(3u, minimap->Pool().FreeCount());
}

TEST_F(MinimapTest, ThePoolIgnoresASecondReturn) {
    // A pool of its own, so the counts below do not mix with the markers the minimap has already
    // taken. Setup comes before the first Take.
    MinimapController::MarkerPool pool;
    pool.Setup(minimap);
    RectTransform* a = pool.Take();
    RectTransform* b = pool.Take();
    pool.Return(a);
    pool.Return(a);
    // The second Return finds the marker already free and changes nothing, so the count is 1 and
    // not 2.
    EXPECT_EQ(1u, pool.FreeCount());
    EXPECT_EQ(a, pool.Take());
    EXPECT_NE(b, pool.Take()) << "a double return would hand out one marker twice";
    pool.Clear();
}

TEST_F(MinimapTest, CourseLineOnlyPastSevenPixels) {
    QELT::World::NetworkShipController* own = SpawnOwn({0, 0, 0});
    struct Case {
        float dx;
        bool shown;
    };
    // 0.9 chart pixels per world unit on map 1.
    for (const Case c : {Case{5.0f, false}, Case{7.5f, false}, Case{9.0f, true}, Case{40.0f, true}}) {
        // The qualified name calls ShipController's own version directly, whatever
        // NetworkShipController may declare under the same name.
        own->QELT::World::ShipController::SetDestination({c.dx, 0.0f, 0.0f});
        ui.Frame();
        EXPECT_EQ(c.shown, minimap->PathLine()->GetObject().ActiveSelf()) << c.dx;
        EXPECT_EQ(c.shown, minimap->PathEnd()->GetObject().ActiveSelf()) << c.dx;
    }
}

TEST_F(MinimapTest, PressAndDragMoveTheCamera) {
    // The camera has to exist before Remake, because a running minimap does not pick up one that
    // is built later.
    QELT::Input::CameraController* camera = QELT::Content::BuildGameplayCamera();
    ASSERT_NE(camera, nullptr);
    Remake();
    // Pixel 162 is 162 / 0.9 - 120 = 60 in world x, and pixel 54 is 54 / 0.9 - 120 = -60 in world
    // z.
    ASSERT_TRUE(minimap->MoveCameraToPointer(Screen({162, 54}), false));
    ui.Frame();
    EXPECT_NEAR(60.0f, camera->GetGroundFocus().x, 0.5f);
    EXPECT_NEAR(-60.0f, camera->GetGroundFocus().z, 0.5f);
    EXPECT_FALSE(minimap->MoveCameraToPointer(Screen({230, 54}), false)) << "outside without clamping";
    // With clamping, x = 230 becomes 216, the east edge at world x = 120. The wide tolerance
    // leaves room for the camera stopping short of it.
    ASSERT_TRUE(minimap->MoveCameraToPointer(Screen({230, 108}), true));
    ui.Frame();
    EXPECT_NEAR(120.0f, camera->GetGroundFocus().x, 40.0f) << "clamped to the edge (the camera keeps its view inside)";

    // Pressing outside and dragging in does nothing; pressing inside and dragging out follows the edge.
    camera->FocusOnWorldPoint(0, 0);
    ui.Frame();
    ui.Drag(Screen({-30, 108}), Screen({108, 108}));
    ui.Frame();
    EXPECT_NEAR(0.0f, camera->GetGroundFocus().x, 0.5f);
    // The press at the centre starts the drag, and its end at y = 300 is far above the 216-pixel
    // chart. The point is held at the north edge, but the camera's own limits decide how far it
    // really goes, so the test asks for a clear move north and not for z = 120.
    ui.Drag(Screen({108, 108}), Screen({108, 300}));
    ui.Frame();
    EXPECT_GT(camera->GetGroundFocus().z, 20.0f);

    // A frame without area moves nothing.
    minimap->_chartFrame->SetSizeDelta({0, 0});
    ui.Frame();
    camera->FocusOnWorldPoint(0, 0);
    // Clamping is on, so the refusal comes from the empty frame and not from the pointer lying
    // outside it.
    EXPECT_FALSE(minimap->MoveCameraToPointer(Screen({0, 0}), true));
}

TEST_F(MinimapTest, TheViewRingFollowsTheCameraAndTheHeaderTheCell) {
    // Checked on the fixture's first minimap, which started before any camera was built.
    EXPECT_FALSE(minimap->ViewRing()->GetObject().ActiveSelf()) << "no camera";
    QELT::Input::CameraController* camera = QELT::Content::BuildGameplayCamera();
    Remake();
    camera->FocusOnWorldPoint(30, -40);
    ui.Frame();
    ui.Frame();
    RectTransform* ring = minimap->ViewRing();
    ASSERT_TRUE(ring->GetObject().ActiveSelf());
    // The expected place is worked out from where the camera really looks, not from (30, -40), so
    // the test holds even if the camera limits its focus.
    const engine::Vector3 focus = camera->GetGroundFocus();
    EXPECT_NEAR(minimap->WorldToChart(focus.x, focus.z).x, ring->AnchoredPosition().x, 1e-3f);
    EXPECT_NEAR(minimap->WorldToChart(focus.x, focus.z).y, ring->AnchoredPosition().y, 1e-3f);
    const float diameter = ring->SizeDelta().x;
    EXPECT_GT(diameter, 0.0f);
    minimap->_ringScaleMul = 2.0f;
    ui.Frame();
    // Comparing with the diameter measured before keeps the camera's height and angle out of the
    // test: doubling the factor must double the ring.
    EXPECT_NEAR(2.0f * diameter, ring->SizeDelta().x, 1e-2f);

    // The header shows the own ship's grid cell.
    SpawnOwn({-100, 0, 100});
    std::int32_t col = 0, row = 0;
    ASSERT_TRUE(QELT::Maps::MapGrid::TryGetCell(1, -100, 100, col, row));
    // The label has a fixed width of five characters and the comparison takes all of them. A
    // shorter label would leave zero characters in the expected text.
    std::array<char, 5> label{};
    QELT::Maps::MapGrid::WriteLabel(col, row, label);
    EXPECT_EQ(std::string(label.data(), label.size()), minimap->_coords->GetText());
}

TEST_F(MinimapTest, TheProfileHotkeyOpensTheTargetOrTheOwnProfile) {
    // The order counts: the templates come before the window made from them, and the window before
    // the minimap that looks for it on starting.
    QELT::Content::RegisterProfileTemplates();
    QELT::UI::ProfileMenuController* profile = QELT::Content::MakeProfileWindow();
    ASSERT_NE(profile, nullptr);
    // The minimap takes the scene's window when it starts.
    Remake();
    QELT::Content::RegisterWorldTemplates();
    entities->entityRingPrefab = engine::Resources::LoadTemplate(QELT::RingTemplatePath);
    client->RegisterEntityManager(entities);
    QELT::World::NetworkShipController* own = SpawnOwn({0, 0, 0});
    const auto key = KeyOf(GameAction::OpenProfile);
    ui.PressKey(key);
    EXPECT_TRUE(minimap->IsProfileOpen());
    // RemoteId 0 stands for the player's own profile, so no real player may have id 0.
    EXPECT_EQ(0, profile->RemoteId()) << "no target: the own profile";
    // The key toggles. The window must be closed again here, or the press for target 7 below would
    // shut it instead of opening that player's profile.
    ui.PressKey(key);
    EXPECT_FALSE(minimap->IsProfileOpen());

    Remote(7, {5, 5}, 1);
    Remote(-3, {6, 6}, 1);
    ui.Frame();
    auto* targeting = own->GetObject().GetComponent<QELT::Input::ShipTargetingSystem>();
    ASSERT_NE(targeting, nullptr);
    targeting->SetTargetById(-3);
    // A target with a negative id resolves to 0, the same as no target, so the hotkey would open
    // the player's own profile.
    EXPECT_EQ(0, minimap->ResolveTargetId()) << "an NPC has no profile";
    targeting->SetTargetById(7);
    ui.Frame();
    EXPECT_EQ(7, minimap->ResolveTargetId());
    ui.PressKey(key);
    EXPECT_TRUE(minimap->IsProfileOpen());
    EXPECT_EQ(7, profile->RemoteId());
    ui.PressKey(key);
    EXPECT_FALSE(minimap->IsProfileOpen());
}

// The fixture's starting level has to lie from 3 to 10 for this test, so that the exit to map 2 is
// open and the one to map 5 shut.
TEST_F(MinimapTest, ExitBarsAndLocksFollowTheLevel) {
    // Map 1: the east exit leads to map 2 (level 3), the north exit to map 5 (level 11).
    ui.Frame();
    engine::Object* open = View("Exit_2");
    engine::Object* shut = View("Exit_5");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(shut, nullptr);
    EXPECT_FLOAT_EQ(MinimapController::Gold.r, open->GetComponent<engine::ui::Image>()->GetColor().r);
    EXPECT_FLOAT_EQ(MinimapController::Dim.r, shut->GetComponent<engine::ui::Image>()->GetColor().r);
    // A shut exit gets a lock and no tutorial anchor, and an open one gets an anchor whose id ends
    // in the number of the map it leads to. A tutorial can therefore not point at an exit the
    // player may not use.
    ASSERT_NE(View("Lock_5"), nullptr);
    EXPECT_EQ(View("ExitAnchor_5"), nullptr);
    engine::Object* anchor = View("ExitAnchor_2");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ("minimap.exit.2", anchor->GetComponent<QELT::Guidance::TutorialAnchor>()->Id());
    // The east bar: one pixel inside the edge, 2 wide, 4 pixels shorter than its stretch.
    const auto* bar = open->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(215.0f, bar->AnchoredPosition().x);
    EXPECT_FLOAT_EQ(2.0f, bar->SizeDelta().x);
    EXPECT_GT(bar->SizeDelta().y, 0.0f);
    const auto* lock = View("Lock_5")->GetComponent<RectTransform>();
    // The lock's centre hangs 8.5 pixels below the north edge, at 207.5.
    EXPECT_FLOAT_EQ(216.0f - 8.5f, lock->AnchoredPosition().y);

    // Level 11 is exactly what map 5 requires, so this also shows that the requirement is
    // inclusive.
    QELT::State::LocalPlayerCache::ApplyProgression(0, 11, {}, 0, 0);
    ui.Frame();
    // Looked up afresh: the pointer in shut belongs to the earlier drawing.
    ASSERT_NE(View("Exit_5"), nullptr);
    EXPECT_FLOAT_EQ(MinimapController::Gold.r, View("Exit_5")->GetComponent<engine::ui::Image>()->GetColor().r);
    EXPECT_NE(View("ExitAnchor_5"), nullptr);
    EXPECT_EQ(View("Lock_5"), nullptr);
}

TEST_F(MinimapTest, StartZonesOnlyOnTheirMap) {
    // The markers are set for map 3 while map 1 is drawn. They are kept until their map is loaded.
    QELT::Maps::IslandBattleZone::ShowRespawnMarkers(3, 0);
    ui.Frame();
    EXPECT_EQ(View("ZoneOwn"), nullptr) << "markers of another map";
    Map(3);
    engine::Object* own = View("ZoneOwn");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(View("ZoneEnemyRim"), nullptr);
    const auto* rt = own->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(216.0f, rt->AnchoredPosition().x) << "side 0: own zone in the bottom-right corner";
    EXPECT_FLOAT_EQ(0.0f, rt->AnchoredPosition().y);
    // The zone is 40 units wide, 36 pixels at 0.9 a unit.
    EXPECT_FLOAT_EQ(216.0f / 240.0f * 40.0f, rt->SizeDelta().x);
    EXPECT_FLOAT_EQ(0.3f, own->GetComponent<engine::ui::Image>()->GetColor().a);
    // The markers belong to IslandBattleZone and not to this minimap, so the test removes them
    // itself.
    QELT::Maps::IslandBattleZone::ClearMarkers();
}

TEST_F(MinimapTest, APulseGrowsFadesAndRestsOnTheFakeClock) {
    RectTransform* ring = minimap->CreateMarker("Pulse", nullptr, nullptr, 14, MinimapController::Gold);
    ring->GetObject().SetActive(false);
    MinimapController::MapPulse pulse(ring);
    struct Step {
        double advance;
        float size;
        float alpha;
    };
    // size 14 + 22.4 e with e = 1 - (1 - t)^2, alpha 0.9 (1 - t^2), t = phase / 1.6, phase = time mod 1.85.
    const auto at = [](float t) { return Step{0.0, 14.0f + 22.4f * (1 - (1 - t) * (1 - t)), 0.9f * (1 - t * t)}; };
    // Worked through: at 0.8 s t = 0.5 and e = 0.75, so the size is 30.8 and alpha 0.675. At 1.5 s
    // the ring is nearly full size, about 36.3, and almost gone. From 1.6 to 1.85 s it rests at
    // size and alpha 0. At 1.9 s the phase has wrapped to 0.05 and a new pulse has begun.
    Step steps[] = {at(0.0f), at(0.5f), at(0.9375f), {0, 0.0f, 0.0f}, at(0.05f / 1.6f)};
    const double advances[] = {0.0, 0.8, 0.7, 0.2, 0.2};  // 0, 0.8, 1.5, 1.7 (resting), 1.9 s
    double t = 0.0;
    for (int i = 0; i < 5; ++i) {
        t += advances[i];
        eng.Step(advances[i]);
        pulse.Tick(true);
        EXPECT_NEAR(steps[i].size, ring->SizeDelta().x, 1e-3f) << t;
        EXPECT_NEAR(steps[i].alpha, ring->GetObject().GetComponent<engine::ui::Image>()->GetColor().a, 1e-3f) << t;
    }
    // An inactive pulse switches its ring object off altogether, unlike the rest between two
    // pulses.
    pulse.Tick(false);
    EXPECT_FALSE(ring->GetObject().ActiveSelf());
}

TEST_F(MinimapTest, GridLabelsHangInsideTheChart) {
    ASSERT_EQ(5u, minimap->GridColumnLabels().size());
    ASSERT_EQ(5u, minimap->GridRowLabelRects().size());
    // Column 50 on a 216-pixel chart: 213.9 clamped to 216 - 9 - 2.
    EXPECT_FLOAT_EQ(205.0f, minimap->GridColumnLabels()[4]->AnchoredPosition().x);
    // The first label is for column 10, centred in its cell: 10.5 of 51 columns, about 44.5
    // pixels. It is far enough from the edges that no clamp applies.
    EXPECT_NEAR(216.0f * 10.5f / 51.0f, minimap->GridColumnLabels()[0]->AnchoredPosition().x, 1e-3f);
    EXPECT_FLOAT_EQ(214.0f, minimap->GridColumnLabels()[0]->AnchoredPosition().y);
    EXPECT_FLOAT_EQ(2.0f, minimap->GridRowLabelRects()[0]->AnchoredPosition().x);
    // Chart y grows upwards while rows are counted downwards, so the first row label has the
    // largest y and the last the smallest, both 8 pixels from their edge.
    EXPECT_FLOAT_EQ(216.0f - 8.0f, minimap->GridRowLabelRects()[0]->AnchoredPosition().y) << "row 0 at the top";
    EXPECT_FLOAT_EQ(8.0f, minimap->GridRowLabelRects()[4]->AnchoredPosition().y);
    EXPECT_EQ("Grid_" + QELT::Maps::MapGrid::ColCode(50), minimap->GridColumnLabels()[4]->GetObject().Name());
}

TEST_F(MinimapTest, RedrawsOnEachListedChange) {
    // The count is compared exactly after a change, so a missing redraw and a needless second one
    // both fail.
    int redraws = minimap->RedrawCount();
    Packets::WorldMapOwners owners;
    owners.Islands = {{3, 0, 0, "", 0}};
    Receive(PacketType::WorldMapOwners, owners);
    ui.Frame();
    EXPECT_EQ(++redraws, minimap->RedrawCount()) << "island owners";
    QELT::Maps::IslandBattleZone::ShowRespawnMarkers(1, 0);
    ui.Frame();
    EXPECT_EQ(++redraws, minimap->RedrawCount()) << "zone markers";
    QELT::Maps::IslandBattleZone::ClearMarkers();
    ui.Frame();
    // The redraw for clearing the markers is counted here but checked together with the map's
    // below: the two steps must add up to exactly two.
    ++redraws;
    Map(2);
    EXPECT_EQ(++redraws, minimap->RedrawCount()) << "map loaded";
    // A live event on the drawn map redraws within a second while any event is held.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    Packets::WorldMapLiveEvents live;
    // The event ends ten minutes from now, so it cannot run out during the wait below and cause a
    // redraw of its own.
    live.Events = {{2, 3, 0, 0, now + 600000}};
    Receive(PacketType::WorldMapLiveEvents, live);
    ui.Frame();
    EXPECT_EQ(++redraws, minimap->RedrawCount());
    // Longer than the one-second check, so that check has run at least once and found nothing new
    // to draw.
    Wait(1.5);
    EXPECT_EQ(redraws, minimap->RedrawCount()) << "the drawn state already shows it";
    const auto states = minimap->_chart->GetMaterial()->GetVectorArray("_RoomState");
    // States are in table order, so index 1 is room 2, the map just loaded. Its w component says
    // that it is live.
    EXPECT_EQ(1.0f, states[1].w);
    EXPECT_EQ(0.0f, states[1].z) << "no room is current on the minimap";
}

}  // namespace
