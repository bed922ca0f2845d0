// The island-battle start zone: its safety deadline, its refusals of maps the
// world does not know, the clamp of move orders, the swap of the sea's click
// collider and its undoing, and the two sides' corners on the sea.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AssetsDir.h"
#include "content/IslandBattleTemplates.h"
#include "content/MapScene.h"
#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "maps/MapTileLoader.h"
#include "world/AoiFogController.h"
#include "world/CloudBackdropController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "testing/ChatReads.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"

namespace {

using QELT::Maps::IslandBattleFinaleSequence;
using QELT::Maps::IslandBattleZone;
using Match = QELT::Network::IslandBattleMatchClientState;

// The match store, the zone and the finale are reached through static calls, so their state would
// carry over from test to test. Both SetUp and TearDown therefore reset them.
class IslandBattleZoneTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    void SetUp() override {
        // A step of zero length runs a frame without moving the clock.
        eng.Step(0.0);
        Match::Reset();
        IslandBattleFinaleSequence::EndNow();
    }
    void TearDown() override {
        Match::Reset();
        IslandBattleFinaleSequence::EndNow();
        engine::Engine::DestroyAllObjects();
    }
    // The store and the zone each get the map, the side and the freeze time on their own. The
    // values must agree, as the tests ask one for the match phase and the other for the hold on
    // movement.
    static void EnterFreeze() {
        Match::OnTeleport({7, 0.0f, 0.0f, 0, 0, 0, false, 20000});
        IslandBattleZone::Activate(7, 0, 20000);
    }
};

// When the start message is lost, the zone lifts itself 10 s after the
// freeze time and combat counts as started.
TEST_F(IslandBattleZoneTest, LostStartMessageLiftsTheZoneAfterTheMargin) {
    // The chat has to exist before the zone lifts, or the system line would have nowhere to
    // arrive.
    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    EnterFreeze();
    // A freeze of 20 s plus the margin of 10 s puts the deadline at 30 s; the steps end at 29.9
    // and 30.1 s, on either side of it.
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
    // The whole list is compared, so a second unlock line would fail too. The expected text goes
    // through the same lookup as the real one, which keeps the test independent of the language
    // loaded.
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat), (std::vector<std::string>{QELT::UI::Loc::L("ib.zone.unlocked")}));
}

TEST_F(IslandBattleZoneTest, FreezeTimeIsClampedToFiveMinutes) {
    // One hour is cut to 300 s, and the margin of 10 s is added after the cut: the zone still
    // stands at 309.9 s and is gone at 310.1 s.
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
    // The callback writes to a local variable by reference, while MarkersChanged is static and
    // outlives the test. That is why the token is kept and handed back at the end.
    const auto t = IslandBattleZone::MarkersChanged.Subscribe([&] { ++changes; });
    // These ids lie just outside the known ones: maps 16 and 50 are accepted further down, 17 and
    // 51 are not. A marker map id of 0 stands for no markers, so 0 cannot be a map either.
    for (const std::int32_t map : {0, 17, 51}) {
        IslandBattleZone::Activate(map, 0, 1000);
        IslandBattleZone::ShowRespawnMarkers(map, 0);
        EXPECT_FALSE(IslandBattleZone::IsActive()) << map;
        EXPECT_EQ(IslandBattleZone::MarkerMapId(), 0) << map;
    }
    EXPECT_EQ(changes, 3);  // each refused show still clears what was shown
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[IslandBattleZone] Nieznana mapa 17 — strefa startowa nieaktywna."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleZone] Nieznana mapa 51 — znaczniki respawnu nieaktywne."));
    IslandBattleZone::ShowRespawnMarkers(16, 1);
    IslandBattleZone::ClearMarkers();
    // One accepted show and one clear add three to the count. That fits a show that first clears
    // what was there and then announces its own markers, followed by the clear itself.
    EXPECT_EQ(changes, 6);
    // The first battle's local room is a map the layout knows.
    IslandBattleZone::ShowRespawnMarkers(50, 1);
    EXPECT_EQ(IslandBattleZone::MarkerMapId(), 50);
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
    // A corner lies at half the map's width and half its height, and the maps are partly oblong:
    // map 8 gives 120 by 60, map 14 gives 180 by 120. Side 2 on map 12 checks that a side other
    // than 0 lands on the left.
    const Case cases[] = {
        {7, 0, {120.0f, 0.0f, -120.0f}},  {7, 1, {-120.0f, 0.0f, -120.0f}}, {8, 0, {120.0f, 0.0f, -60.0f}},
        {12, 2, {-60.0f, 0.0f, -120.0f}}, {14, 0, {180.0f, 0.0f, -120.0f}}, {16, 1, {-180.0f, 0.0f, -180.0f}},
    };
    for (const Case& c : cases) {
        // Each pass activates a new zone on top of the one before it, without a Deactivate in
        // between, so the corner must follow the newest call.
        IslandBattleZone::Activate(c.map, c.side, 20000);
        ASSERT_TRUE(IslandBattleZone::IsActive()) << c.map;
        EXPECT_EQ(IslandBattleZone::Corner(), c.corner) << c.map << " side " << int(c.side);
        // An order towards the map's centre from the corner stops half a unit inside the zone.
        const engine::Vector3 clamped = IslandBattleZone::ClampDestination(c.corner, {0.0f, 0.0f, 0.0f});
        // Starting from the corner itself the path to the centre is a radius, so wherever the
        // centre lies, the clamped point must be exactly ClampRadius away.
        EXPECT_NEAR(engine::Vector3::Distance(clamped, c.corner), IslandBattleZone::ClampRadius, 1e-3f) << c.map;
        // An order inside the corner's circle is left as it is.
        const engine::Vector3 near{c.corner.x + (c.side == 0 ? -5.0f : 5.0f), 0.0f, c.corner.z + 5.0f};
        EXPECT_EQ(IslandBattleZone::ClampDestination(c.corner, near), near) << c.map;
    }
    IslandBattleZone::Deactivate();
}

}  // namespace

namespace {

using engine::Vector3;

// Order clamping in the corner's own frame: offsets for side 0's right-hand
// corner, mirrored in x for the left-hand one. Worked out by hand.
TEST(IslandBattleZoneClampTest, OrdersAreHeldInsideTheCornerOnEveryMapAndSide) {
    struct Case {
        const char* what;
        Vector3 from, to, expected;
    };
    // From (-10, 0) straight up, the path leaves the circle at z = sqrt(19.5² - 10²) = 16.7407.
    // From (-19, 0) towards (-25, 20) the exit is about 1.54 units ahead and is used as it is.
    // Towards (-30, 5) it is under 1 unit ahead, so the target, 30.41 from the corner, is scaled
    // by 19.5 / 30.41 to (-19.2347, 3.2058).
    const Case cases[] = {
        {"inside the circle", {0, 0, 0}, {-10, 0, 10}, {-10, 0, 10}},
        {"exactly on 19.5", {0, 0, 0}, {-19.5f, 0, 0}, {-19.5f, 0, 0}},
        {"just past 19.5", {0, 0, 0}, {-19.6f, 0, 0}, {-19.5f, 0, 0}},
        {"exit point of the path", {-10, 0, 0}, {-10, 0, 30}, {-10, 0, 16.7407f}},
        {"exit point at a shallow angle", {-19, 0, 0}, {-25, 0, 20}, {-19.4438f, 0, 1.4793f}},
        {"exit under 1 ahead: radial", {-19, 0, 0}, {-30, 0, 5}, {-19.2347f, 0, 3.2058f}},
        {"straight out from the edge: radial", {-19, 0, 0}, {-40, 0, 0}, {-19.5f, 0, 0}},
        {"ship outside: radial", {-30, 0, 0}, {-40, 0, 10}, {-18.9178f, 0, 4.7294f}},
        {"the height is the target's", {0, 5, 0}, {-40, 3, 0}, {-19.5f, 3, 0}},
    };
    struct Zone {
        std::int32_t map;
        std::uint8_t side;
        Vector3 corner;
    };
    engine::TestEngine eng;
    // The same offsets are run at corners 120 and 60 units out, which shows that the clamp depends
    // on the distance from the corner and not on the size of the map.
    for (const Zone zone : {Zone{7, 0, {120, 0, -120}}, Zone{7, 1, {-120, 0, -120}}, Zone{50, 0, {60, 0, -60}},
                            Zone{50, 1, {-60, 0, -60}}}) {
        // The offsets are written for the right-hand corner, where inward is negative x; for the
        // left-hand one the sign of x is turned round.
        const float mirror = IslandBattleZone::SpawnsOnRight(zone.side) ? 1.0f : -1.0f;
        // For side 1 on map 7 the offset (-10, 0, 30) becomes x = -120 + 10 = -110 and z = -90.
        // The height is taken over as it is and not counted from the corner.
        const auto place = [&](Vector3 offset) {
            return Vector3{zone.corner.x + mirror * offset.x, offset.y, zone.corner.z + offset.z};
        };
        IslandBattleZone::Activate(zone.map, zone.side, 30000);
        // The expected points are built from this corner, so a wrong one would make all the
        // comparisons below meaningless; hence the assert.
        ASSERT_EQ(IslandBattleZone::Corner(), zone.corner);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on map " + std::to_string(zone.map) + " side " +
                         std::to_string(zone.side));
            const Vector3 got = IslandBattleZone::ClampDestination(place(c.from), place(c.to));
            const Vector3 want = place(c.expected);
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            // The height is passed through and not computed, so it gets a much tighter tolerance
            // than x and z.
            EXPECT_NEAR(got.y, want.y, 1e-6f);
            EXPECT_NEAR(got.z, want.z, 1e-3f);
        }
        IslandBattleZone::Deactivate();
        // Without an active zone the same orders must come back untouched, including those far
        // outside the circle.
        for (const Case& c : cases)
            EXPECT_EQ(IslandBattleZone::ClampDestination(place(c.from), place(c.to)), place(c.to));
    }
}

// The gameplay scene's map objects with map 7 loaded: the zone darkens the sea
// outside its circle and takes the clicks on the sea in place of the plane.
class IslandBattleZoneSceneTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* root = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        // The scene is empty and is loaded, with a frame run after it, before the map objects are
        // created, so that the load cannot sweep them away.
        engine::SceneManager::RegisterScene("ZoneTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ZoneTest");
        eng.Step(0.0);
        QELT::Content::RegisterIslandBattleTemplates();
        root = engine::Object::Create("Gameplay");
        loader = QELT::Content::BuildMapScene(*root);
        // Map 7 is the one the scene tests activate their zones on, so its tile must be loaded
        // before the first of them.
        loader->LoadMapTile(7);
        eng.Step(0.0);
        Match::Reset();
    }
    void TearDown() override {
        Match::Reset();
        // The objects go first, while the resources and controllers they use still exist; the
        // shared state is cleared after them.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::World::AoiFogController::ResetForTests();
        QELT::World::CloudBackdropController::ResetForTests();
        engine::Localisation::Instance().Clear();
    }

    // The plane is looked up again on each call and is expected to exist, so this helper must not
    // be used once a test has destroyed the root.
    engine::Collider* PlaneCollider() const {
        return root->FindChild("MovementPlane")->GetComponent<engine::Collider>();
    }
    // The vector holds the corner's x and z, the radius and 0. A renderer that has never been
    // given a property block reads as all zeros, the same as a mask that has been cleared.
    engine::Vector4 Mask() const {
        const auto* mask = root->FindChild("MovementBlockedMask")->GetComponent<engine::Renderer>();
        return mask->PropertyBlock() ? mask->PropertyBlock()->GetVector("_Zone") : engine::Vector4{};
    }
    // What a click ray straight down on the sea at (x, z) lands on, on the ground layer.
    static std::string ClickLandsOn(float x, float z) {
        engine::RaycastHit hit;
        const engine::Ray ray({x, 50.0f, z}, {0.0f, -1.0f, 0.0f});
        if (!engine::Physics::Raycast(ray, hit, 100.0f, engine::LayerMask::GetMask({"Ground"}))) return "nothing";
        return hit.GetObject()->Name();
    }
    // The free state means all of this together: the plane takes clicks again, the zone's collider
    // is gone, the mask is empty and an order from the corner to the centre passes unchanged.
    void ExpectFree() {
        EXPECT_FALSE(IslandBattleZone::IsActive());
        EXPECT_TRUE(PlaneCollider()->Enabled());
        EXPECT_EQ(engine::FindObject(IslandBattleZone::ColliderName), nullptr);
        EXPECT_EQ(Mask(), (engine::Vector4{0, 0, 0, 0}));
        EXPECT_EQ(ClickLandsOn(0.0f, 0.0f), "MovementPlane");
        EXPECT_EQ(IslandBattleZone::ClampDestination({110, 0, -110}, {0, 0, 0}), (Vector3{0, 0, 0}));
    }
};

TEST_F(IslandBattleZoneSceneTest, FreezeTakesTheSeaClicksAndEveryWayOutGivesThemBack) {
    // The four ways out must end in the same state. The deadline case steps 31 s, past the 20 s of
    // freeze and the 10 s of margin; the reset case never calls the zone itself and relies on the
    // zone following the store.
    const std::pair<const char*, std::function<void()>> waysOut[] = {
        {"the combat start", [] { IslandBattleZone::Deactivate(); }},
        {"the safety deadline", [this] { eng.Step(31.0); }},
        {"the match store's reset", [] { Match::Reset(); }},
        {"a new zone, then its end",
         [this] {
             // This runs while the zone of side 0 is still up, so the second activation has to
             // replace the first and not stack on it.
             IslandBattleZone::Activate(7, 1, 30000);
             int colliders = 0;
             // The colliders are counted over all loaded objects, because a search by name would
             // return one and hide a leftover from the first zone.
             engine::ForEachLoadedObject([&](engine::Object& o) {
                 colliders += o.Name() == IslandBattleZone::ColliderName;
                 return false;
             });
             EXPECT_EQ(colliders, 1);
             // The plane was already off when the second zone took over. It must stay off now and
             // still come back on after the Deactivate below, which would fail if the second zone
             // had taken the disabled plane for its normal state.
             EXPECT_FALSE(PlaneCollider()->Enabled());
             EXPECT_EQ(ClickLandsOn(-110.0f, -110.0f), IslandBattleZone::ColliderName);
             // The old corner on the right must no longer catch clicks, and with the plane off
             // nothing else does.
             EXPECT_EQ(ClickLandsOn(110.0f, -110.0f), "nothing");
             IslandBattleZone::Deactivate();
         }},
    };
    // The free state is checked once before the first zone, so that a later match means a real
    // return to the start.
    ExpectFree();
    for (const auto& [what, leave] : waysOut) {
        SCOPED_TRACE(what);
        IslandBattleZone::Activate(7, 0, 20000);
        ASSERT_TRUE(IslandBattleZone::IsActive());
        // The mask is drawn with radius 20, half a unit more than the clamp radius of 19.5, so
        // ships stop just before the visible edge.
        EXPECT_EQ(Mask(), (engine::Vector4{120, -120, 20, 0}));
        EXPECT_FALSE(PlaneCollider()->Enabled());
        engine::Object* zone = engine::FindObject(IslandBattleZone::ColliderName);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->Layer(), IslandBattleZone::GroundLayer);
        // Inside the quarter disc the click lands on the zone; outside it, and in
        // the disc's other three quarters (off the map), on nothing.
        EXPECT_EQ(ClickLandsOn(110.0f, -110.0f), IslandBattleZone::ColliderName);
        // This point is 19 units left of the corner and 1 above it, about 19.03 away: it is near
        // the rim and close to the map's edge, but still inside.
        EXPECT_EQ(ClickLandsOn(101.0f, -119.0f), IslandBattleZone::ColliderName);
        EXPECT_EQ(ClickLandsOn(100.0f, -100.0f), "nothing");  // 28 units out
        EXPECT_EQ(ClickLandsOn(0.0f, 0.0f), "nothing");
        // Only about 11.2 units from the corner and thus within the radius, but 5 units past the
        // map's right edge. It tells a quarter disc from a full one.
        EXPECT_EQ(ClickLandsOn(125.0f, -110.0f), "nothing");
        leave();
        ExpectFree();
    }
    // With the whole scene in place none of the four rounds may complain about the plane.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "MovementPlane"));
}

TEST_F(IslandBattleZoneSceneTest, WithoutLoaderOrPlaneTheZoneStillClampsAndSaysWhatIsMissing) {
    // The loader and the plane both hang under the root, so destroying it removes the two at once;
    // the step lets the destruction take effect.
    engine::Destroy(root);
    eng.Step(0.0);
    IslandBattleZone::Activate(50, 0, 20000);
    EXPECT_TRUE(IslandBattleZone::IsActive());
    // The corner comes from the known layout of map 50, so it is right even without a loaded tile.
    EXPECT_EQ(IslandBattleZone::Corner(), (Vector3{60, 0, -60}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleZone] Brak MapTileLoadera — ruch będzie ograniczony do ćwiartki, ale BEZ "
                             "przyciemnienia reszty mapy (gracz nie zobaczy, gdzie jest granica)."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattleZone] Nie znaleziono 'MovementPlane' — nie da "
                             "się ograniczyć ruchu do strefy startowej."));
    // The zone brings its own collider and does not need the plane to catch clicks; this point is
    // about 7.1 units from the corner.
    EXPECT_EQ(ClickLandsOn(55.0f, -55.0f), IslandBattleZone::ColliderName);
    // The ship is 5 units left of the corner and is ordered along the bottom edge, so the path
    // leaves the circle at x = 60 - 19.5 = 40.5.
    EXPECT_NEAR(IslandBattleZone::ClampDestination({55, 0, -60}, {0, 0, -60}).x, 40.5f, 1e-4f);
    IslandBattleZone::Deactivate();
    EXPECT_EQ(engine::FindObject(IslandBattleZone::ColliderName), nullptr);
}

TEST_F(IslandBattleZoneSceneTest, BothCornersAreDrawnOnTheirBattleMapOnly) {
    struct Expect {
        std::string_view name;
        Vector3 position;
        Vector3 firstArcPoint;  // world position of the arc's start (the outline's point 1)
    };
    // Side 1 on map 7: own corner bottom left (start -90: first towards +z),
    // enemy bottom right (start 180: first towards -x).
    IslandBattleZone::ShowRespawnMarkers(7, 1);
    EXPECT_EQ(IslandBattleZone::MarkerMapId(), 7);
    EXPECT_EQ(IslandBattleZone::MarkerSide(), 1);
    // The borders lie 0.01 above the filled markers, which keeps the lines from sinking into the
    // surfaces. The arc points are 20 units from their corners, for instance z = -120 + 20 = -100
    // for the own one. The markers have no outline, so theirs stay empty and are never read.
    const Expect expects[] = {
        {IslandBattleZone::OwnMarkerName, {-120, -0.05f, -120}, {}},
        {IslandBattleZone::EnemyMarkerName, {120, -0.05f, -120}, {}},
        {IslandBattleZone::OwnBorderName, {-120, -0.04f, -120}, {-120, -0.04f, -100}},
        {IslandBattleZone::EnemyBorderName, {120, -0.04f, -120}, {100, -0.04f, -120}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.name));
        engine::Object* object = engine::FindObject(e.name);
        ASSERT_NE(object, nullptr);
        EXPECT_LT(Vector3::Distance(object->Position(), e.position), 1e-4f);
        // The component decides which checks apply: the borders are drawn as lines, the markers as
        // meshes with a material.
        if (auto* line = object->GetComponent<engine::LineRenderer>()) {
            // Point 0 is the corner itself and the other 33 lie on the arc, which makes 32 pieces
            // of about 2.8 degrees each. Closing the loop draws the two straight edges back to the
            // corner.
            ASSERT_EQ(line->PositionCount(), 34);
            EXPECT_EQ(line->GetPosition(0), Vector3::Zero());
            EXPECT_TRUE(line->Loop());
            // The point is carried into world space before it is compared, so a border with the
            // right shape but turned to the wrong quarter fails here.
            const Vector3 arcStart = object->TransformPoint(line->GetPosition(1));
            EXPECT_LT(Vector3::Distance(arcStart, e.firstArcPoint), 1e-3f);
            const engine::Color colour = line->Style().startColor;
            EXPECT_EQ(colour, e.name == IslandBattleZone::OwnBorderName ? IslandBattleZone::OwnBorderColor
                                                                        : IslandBattleZone::EnemyBorderColor);
        } else {
            const auto* renderer = object->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            ASSERT_NE(renderer->SharedMaterial(), nullptr);
            EXPECT_EQ(renderer->SharedMaterial()->Name(),
                      e.name == IslandBattleZone::OwnMarkerName ? "Ocean_ZoneGreen" : "Ocean_ZoneRed");
        }
    }

    // A marker counts only if it exists and is switched on, so hidden and destroyed ones both
    // lower the number.
    const auto shown = [] {
        int count = 0;
        for (std::string_view name : {IslandBattleZone::OwnMarkerName, IslandBattleZone::EnemyMarkerName,
                                      IslandBattleZone::OwnBorderName, IslandBattleZone::EnemyBorderName}) {
            const engine::Object* object = engine::FindObject(name);
            count += object && object->ActiveSelf();
        }
        return count;
    };
    // Loading another map hides the markers without forgetting them, and coming back to map 7
    // shows all four again with no new call.
    loader->LoadMapTile(8);
    EXPECT_EQ(shown(), 0);
    loader->LoadMapTile(7);
    EXPECT_EQ(shown(), 4);
    // The markers stay through combat; the store's reset takes them away.
    IslandBattleZone::Activate(7, 1, 1000);
    IslandBattleZone::Deactivate();
    EXPECT_EQ(shown(), 4);
    Match::Reset();
    EXPECT_EQ(IslandBattleZone::MarkerMapId(), 0);
    // The reset clears the map id but leaves the last side standing, so it is the id that tells
    // whether markers are shown and not the side.
    EXPECT_EQ(IslandBattleZone::MarkerSide(), 1);
    // Loading the map again must not bring cleared markers back.
    loader->LoadMapTile(7);
    for (std::string_view name : {IslandBattleZone::OwnMarkerName, IslandBattleZone::EnemyBorderName}) {
        EXPECT_EQ(engine::FindObject(name), nullptr);
    }
}

TEST_F(IslandBattleZoneSceneTest, AMissingMaterialLeavesOutOnlyItsMarker) {
    // The templates registered in SetUp are thrown away so that the material lookup fails. The
    // zone is reset as well, because its static state could carry over from an earlier test.
    engine::Resources::ResetForTests();  // no zone materials registered
    IslandBattleZone::ResetForTests();
    IslandBattleZone::ShowRespawnMarkers(7, 0);
    // The fills need the two zone materials and are left out one by one, while the borders are
    // drawn without them and still mark the corners.
    EXPECT_EQ(engine::FindObject(IslandBattleZone::OwnMarkerName), nullptr);
    EXPECT_EQ(engine::FindObject(IslandBattleZone::EnemyMarkerName), nullptr);
    EXPECT_NE(engine::FindObject(IslandBattleZone::OwnBorderName), nullptr);
    EXPECT_NE(engine::FindObject(IslandBattleZone::EnemyBorderName), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[IslandBattleZone] Brak materiału 'Materials/Ocean_ZoneGreen' "
                             "w Resources — znacznik respawnu nie zostanie pokazany."));
    // Tried again on the next show, once the material is there.
    QELT::Content::RegisterIslandBattleTemplates();
    // A failed lookup must not be remembered: the same call succeeds as soon as the materials are
    // registered, without resetting the zone in between.
    IslandBattleZone::ShowRespawnMarkers(7, 0);
    EXPECT_NE(engine::FindObject(IslandBattleZone::OwnMarkerName), nullptr);
    EXPECT_NE(engine::FindObject(IslandBattleZone::EnemyMarkerName), nullptr);
}

}  // namespace
