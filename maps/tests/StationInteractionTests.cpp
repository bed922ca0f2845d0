// The haven stations' managers on the fake clock, with the gameplay scene's
// managers, map 1's station props and the real windows where they exist: a
// click toggles a window at rest in range, sails the ship 4.8 units short of a
// far station and opens on arrival, ends in the too-far line when the ship
// stops short, and the window follows the 6/7 range; a new click elsewhere
// drops a running approach silently; each manager is on only where its
// station is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/StationManagers.h"
#include "content/TemplateList.h"
#include "economy/BankMenuController.h"
#include "economy/RunesMenuController.h"
#include "economy/SkillTreeMenuController.h"
#include "economy/TimedEventInstanceHud.h"
#include "economy/TimedEventLobbyWindow.h"
#include "economy/WorkshopMenuController.h"
#include "effects/TimedEventLavaView.h"
#include "engine/Localisation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "guidance/LevelUpBonusMenu.h"
#include "hud/ChatController.h"
#include "input/interaction/HavenPadView.h"
#include "input/tests/ClickRig.h"
#include "maps/stations/BankInteractionManager.h"
#include "maps/stations/PlatformInteractionManager.h"
#include "maps/stations/RuneShrineInteractionManager.h"
#include "maps/stations/SkillTreeInteractionManager.h"
#include "maps/stations/TimedEventLobbyInteractionManager.h"
#include "maps/stations/WorkshopInteractionManager.h"
#include "content/MapScene.h"
#include "state/TimedEventClientState.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace {

using engine::Vector3;
using QELT::Interaction::HavenStation;
using QELT::Maps::HavenStationInteraction;
using QELT::UI::Loc;
using State = HavenStationInteraction::State;

// Each test has the same shape: place the ship, click through the rig's pointer, step the clock,
// then read the manager's state, its window and the chat. The engine, camera and own ship come
// from ClickRig; this class adds map 1 and the station managers.
class StationInteractionTest : public QELT::Testing::ClickRig {
protected:
    QELT::Maps::MapTileLoader* loader = nullptr;
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        // The rig goes first: the clock stepped below and the own ship the managers look for come
        // from it.
        ClickRig::SetUp();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Content::RegisterAllTemplates();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
        engine::Object* root = engine::Object::Create("Gameplay");
        loader = QELT::Content::BuildMapScene(*root);
        QELT::Content::BuildStationManagers(*root);
        loader->LoadMapTile(1);
        eng.Step(0.02);
        // Counted only after the frame above, so that what loading the map wrote to the chat falls
        // before the mark and Lines() starts empty.
        _linesBefore = QELT::Testing::SystemTexts(*chat).size();
    }
    // The prefabs, menus, event status and texts reset here are reached through statics, not
    // through this fixture's objects, so without the resets they could carry over into the next
    // test.
    void TearDown() override {
        CloseAll();
        QELT::Network::TimedEventClientState::ApplyStatus(false, "");
        ClickRig::TearDown();
        QELT::UI::TimedEvent::TimedEventLobbyWindow::SetPrefab(nullptr);
        QELT::Economy::BankMenuController::SetPrefab(nullptr);
        QELT::Guidance::LevelUpBonusMenu::ResetForTests();
        QELT::UI::TimedEvent::TimedEventInstanceHud::ResetForTests();
        QELT::Effects::TimedEventLavaView::ResetForTests();
        engine::Localisation::Instance().Clear();
    }
    static void CloseAll() {
        QELT::Economy::BankMenuController::Close();
        QELT::Guidance::LevelUpBonusMenu::Close();
    }

    // Finds a manager by its dynamic type; the first match wins. A null reference stays null
    // through the cast and is skipped. The result is null when no such manager is listed.
    template <class M>
    static M* Manager() {
        for (const auto& ref : HavenStationInteraction::All())
            if (auto* m = dynamic_cast<M*>(ref.Get())) return m;
        return nullptr;
    }
    // Looks the prop up on the map loaded at the time of the call, so a position must be read
    // again after a map change. A missing prop is recorded as a failure and the origin returned;
    // ASSERT cannot be used in a function that returns a value.
    template <class T>
    Vector3 StationAt() const {
        T* station = nullptr;
        EXPECT_TRUE(loader->TryGetProp(station));
        return station ? station->GetObject().Position() : Vector3{};
    }
    // The own ship at rest at a planar distance from a point, to its south.
    void PlaceShip(Vector3 station, float distance) {
        own->TeleportTo({station.x, 0.0f, station.z - distance});
        // A destination at the ship's own position replaces an order left over from earlier steps,
        // so the ship does not sail on from the spot.
        own->SetDestination(own->GetObject().Position());
        eng.Step(0.02);
    }
    float ShipDistance(Vector3 station) const {
        const Vector3 p = own->GetObject().Position();
        return std::hypot(p.x - station.x, p.z - station.z);
    }
    // A left click on a station, the camera right above it.
    void ClickStation(Vector3 station) {
        // As far south as it is high, so the view falls at 45 degrees with the station on its
        // axis.
        camera->GetObject().SetPosition(station + Vector3{0.0f, 40.0f, -40.0f});
        camera->GetObject().LookAt(station);
        // The camera has just jumped, so a pick cached for the former view must not answer this
        // click.
        QELT::Input::EntityPickService::ResetCache();
        ClickOn(station);
    }
    // Gives up after maxSeconds without failing, so a test has to check for itself where the ship
    // ended. A ship already at rest costs no step.
    void SailUntilStill(double maxSeconds = 20.0) {
        for (double t = 0.0; t < maxSeconds && own->IsMoving(); t += 0.05) eng.Step(0.05);
    }
    // The system lines since the map's own notice.
    std::vector<std::string> Lines() const {
        const std::vector<std::string> all = QELT::Testing::SystemTexts(*chat);
        // The min keeps the start within the list: should the chat hold fewer lines than at the
        // mark, the result is empty instead of an invalid range.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(_linesBefore, all.size())), all.end()};
    }
    std::size_t _linesBefore = 0;

    // One row per station kind: its manager and where its station stands.
    struct Kind {
        const char* name;
        // Both lookups are functions so that they run when a test calls them, against the managers
        // and the map of that moment, not when the table is built.
        std::function<HavenStationInteraction*()> manager;
        std::function<Vector3()> station;
    };
    // Ties a manager type to its station type. The station's lambda captures this, so a Kind must
    // not outlive the fixture.
    template <class M, class T>
    Kind KindOf(const char* name) const {
        return {name, [] { return static_cast<HavenStationInteraction*>(Manager<M>()); },
                [this] { return StationAt<T>(); }};
    }
    // The portal's manager is off while no timed event is open, so a test that walks the whole
    // table has to open one first.
    std::vector<Kind> Kinds() const {
        using namespace QELT::Maps;
        using namespace QELT::Interaction;
        return {KindOf<BankInteractionManager, BankStation>("bank"),
                KindOf<PlatformInteractionManager, UpgradePlatform>("platform"),
                KindOf<RuneShrineInteractionManager, RuneShrine>("rune shrine"),
                KindOf<SkillTreeInteractionManager, SkillTreeStation>("skill tree"),
                KindOf<WorkshopInteractionManager, WorkshopStation>("workshop"),
                KindOf<TimedEventLobbyInteractionManager, TimedEventPortalStation>("portal")};
    }
};

}  // namespace

TEST_F(StationInteractionTest, AClickAtRestWithinRangeOpensTheWindowAndASecondClosesIt) {
    QELT::Network::TimedEventClientState::ApplyStatus(true, "volcano");
    eng.Step(0.02);
    for (const Kind& k : Kinds()) {
        HavenStationInteraction* m = k.manager();
        ASSERT_NE(m, nullptr) << k.name;
        ASSERT_TRUE(m->Enabled()) << k.name;
        const Vector3 at = k.station();
        // 5 units is inside the 6 at which a station comes into range, so the click needs no
        // approach and the state stays Idle.
        PlaceShip(at, 5.0f);
        EXPECT_TRUE(m->InRange()) << k.name;
        ASSERT_NE(m->PadView(), nullptr) << k.name;
        EXPECT_TRUE(m->PadView()->Lit()) << k.name;
        ClickStation(at);
        EXPECT_TRUE(m->IsWindowOpen()) << k.name;
        EXPECT_EQ(m->GetState(), State::Idle) << k.name;
        EXPECT_FALSE(own->IsMoving()) << k.name;
        eng.Step(0.5);
        ClickStation(at);
        EXPECT_FALSE(m->IsWindowOpen()) << k.name;
        eng.Step(0.5);
    }
    // Six windows opened and closed without a system line: a click in range never ends in the
    // too-far text.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(StationInteractionTest, TheWindowStaysOpenToSevenUnitsAndClosesBeyond) {
    struct Case {
        float drift;
        bool open;
    };
    // All three start from 5 units, in range. 6.5 lies between the two limits and keeps the
    // window, 7.0 shows that the outer limit is inclusive, and 7.05 is just past it.
    const Case cases[] = {{6.5f, true}, {7.0f, true}, {7.05f, false}};
    auto* m = Manager<QELT::Maps::RuneShrineInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::RuneShrine>();
    for (const Case& c : cases) {
        PlaceShip(at, 5.0f);
        ClickStation(at);
        ASSERT_TRUE(m->IsWindowOpen()) << c.drift;
        own->TeleportTo({at.x, 0.0f, at.z - c.drift});
        eng.Step(0.02);
        EXPECT_EQ(m->IsWindowOpen(), c.open) << c.drift;
        EXPECT_EQ(m->InRange(), c.open) << c.drift;
        EXPECT_EQ(m->PadView()->Lit(), c.open) << c.drift;
        // In the first two cases the window is still open here, and the next case's click would
        // toggle it shut instead of opening it.
        QELT::UI::Runes::RunesMenuController::Close();
        eng.Step(0.5);
    }
    // Out of range the pad stays dark until 6 units.
    PlaceShip(at, 6.5f);
    // The same 6.5 units that kept the window open in the first case: the last case left the ship
    // out of range, and between 6 and 7 the former answer stands.
    EXPECT_FALSE(m->InRange());
    // The inner limit is inclusive as well.
    PlaceShip(at, 6.0f);
    EXPECT_TRUE(m->InRange());
}

TEST_F(StationInteractionTest, AFarClickSailsFourPointEightShortOfTheStationAndOpensOnArrival) {
    auto* m = Manager<QELT::Maps::WorkshopInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::WorkshopStation>();
    // A 3-4-5 triangle: 18 and 24 units along the axes make 30 in a straight line.
    own->TeleportTo({at.x - 18.0f, 0.0f, at.z - 24.0f});  // 30 units away
    eng.Step(0.02);
    ClickStation(at);
    ASSERT_EQ(m->GetState(), State::Approaching);
    const Vector3 to = own->GetTargetPosition();
    // 4.8 of 30 units is 0.16 of the way, so the ship heads for the point 2.88 west and 3.84 south
    // of the station, on the straight line it already stands on.
    EXPECT_NEAR(to.x, at.x - 18.0f * 0.16f, 1e-3f);
    EXPECT_NEAR(to.z, at.z - 24.0f * 0.16f, 1e-3f);
    eng.Step(0.5);
    // Still under way after half a second: the window waits for the arrival, not for the order.
    EXPECT_FALSE(m->IsWindowOpen());
    SailUntilStill();
    // One more frame after the ship has come to rest, for the manager to see it standing and
    // finish the approach.
    eng.Step(0.02);
    EXPECT_EQ(m->GetState(), State::Idle);
    EXPECT_NEAR(ShipDistance(at), 4.8f, 0.1f);
    EXPECT_TRUE(m->IsWindowOpen());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(StationInteractionTest, AMovingShipInRangeGetsAStopOrderAndOpensOnceItStands) {
    auto* m = Manager<QELT::Maps::SkillTreeInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::SkillTreeStation>();
    PlaceShip(at, 5.0f);
    // The order leads 20 units east, past the station's south side; after one short frame the ship
    // is moving but still within 6 units.
    own->SetDestination({at.x + 20.0f, 0.0f, at.z - 5.0f});
    eng.Step(0.02);
    ASSERT_TRUE(own->IsMoving());
    ClickStation(at);
    // The stop order: the ship stands where it was, within 6, and the window opened.
    EXPECT_FALSE(own->IsMoving());
    EXPECT_EQ(m->GetState(), State::Idle);
    const Vector3 p = own->GetObject().Position();
    // The target is the ship's own place. An approach would have aimed 4.8 units short of the
    // station, about 0.2 away from here, which the tolerance tells apart.
    EXPECT_NEAR(own->GetTargetPosition().x, p.x, 1e-3f);
    EXPECT_NEAR(own->GetTargetPosition().z, p.z, 1e-3f);
    EXPECT_LE(ShipDistance(at), 6.0f);
    EXPECT_TRUE(m->IsWindowOpen());
}

TEST_F(StationInteractionTest, AnApproachThatStopsShortSaysTooFarOnceAndOpensNothing) {
    auto* m = Manager<QELT::Maps::WorkshopInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::WorkshopStation>();
    PlaceShip(at, 30.0f);
    ClickStation(at);
    ASSERT_EQ(m->GetState(), State::Approaching);
    // At most 8 s of sailing. Leaving the loop at 8 units keeps the ship outside the 6 at which
    // the arrival would open the window.
    for (int i = 0; i < 400 && ShipDistance(at) > 8.0f; ++i) eng.Step(0.02);
    // Something holds the ship 8 units away: an order that is not a click.
    own->SetDestination(own->GetObject().Position());
    SailUntilStill();
    // A further second at rest, so that a line repeated every frame would show up in the
    // comparison below.
    eng.Step(1.0);
    EXPECT_EQ(m->GetState(), State::Idle);
    EXPECT_FALSE(m->IsWindowOpen());
    EXPECT_EQ(Lines(), (std::vector<std::string>{Loc::L("workshop_too_far")}));
}

TEST_F(StationInteractionTest, AnotherStationOrAGroundClickDropsTheRunningApproachSilently) {
    auto* bank = Manager<QELT::Maps::BankInteractionManager>();
    auto* shrine = Manager<QELT::Maps::RuneShrineInteractionManager>();
    const Vector3 bankAt = StationAt<QELT::Interaction::BankStation>();
    const Vector3 shrineAt = StationAt<QELT::Interaction::RuneShrine>();
    // From the origin both stations are out of range, as the Approaching checks confirm; a station
    // in range would open at once and leave no approach to drop.
    own->TeleportTo({0.0f, 0.0f, 0.0f});
    eng.Step(0.02);
    ClickStation(bankAt);
    ASSERT_EQ(bank->GetState(), State::Approaching);
    eng.Step(0.5);
    ClickStation(shrineAt);
    // One click does both: it ends the bank's approach and starts the shrine's, so two approaches
    // never compete for the ship's destination.
    EXPECT_EQ(bank->GetState(), State::Idle);
    EXPECT_EQ(shrine->GetState(), State::Approaching);
    // A click on open sea is a new move order: the shrine's approach ends too.
    eng.Step(0.5);
    // 20 units south of the shrine, seen from where the last ClickStation left the camera.
    ClickOn(shrineAt + Vector3{0.0f, 0.0f, -20.0f});
    EXPECT_EQ(shrine->GetState(), State::Idle);
    SailUntilStill();
    // The ship has finished the new order by now; a dropped approach that was still watching it
    // would have written its too-far line or opened a window.
    eng.Step(0.5);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(QELT::Economy::BankMenuController::IsOpen());
    EXPECT_FALSE(QELT::UI::Runes::RunesMenuController::IsOpen());
}

TEST_F(StationInteractionTest, ClicksWithTheForcedMoveHeldOrOverTheInterfaceAreIgnored) {
    auto* events = engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::Object* canvas = engine::Object::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::Object* cover = engine::ui::CreateUiObject("Cover", canvas);
    auto* rect = cover->GetComponent<engine::ui::RectTransform>();
    // Anchors at both corners and no extra size stretch the image over the whole canvas, so a
    // click anywhere meets the interface first.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    cover->AddComponent<engine::ui::Image>();
    const Vector3 at = StationAt<QELT::Interaction::WorkshopStation>();
    PlaceShip(at, 5.0f);
    const std::function<void()> arrangements[] = {
        [&] { cover->SetActive(true); },
        [&] {
            // The cover goes away before the key is held, so in the second round only the key can
            // be the reason the click is ignored. The order of the two entries matters.
            cover->SetActive(false);
            HoldKey(engine::Key::LeftCtrl, true);
        },
    };
    for (const auto& arrange : arrangements) {
        arrange();
        eng.Step(0.02);
        ClickStation(at);
        // Every manager is checked, not just the workshop's, so a click that reached the wrong
        // station would be noticed too.
        for (const auto& ref : HavenStationInteraction::All()) {
            EXPECT_EQ(ref->GetState(), State::Idle) << ref->TypeName();
            EXPECT_FALSE(ref->IsWindowOpen()) << ref->TypeName();
        }
        eng.Step(0.5);
    }
    // The counter-check: with the key up and the cover gone, the same click from the same place
    // opens the window, so the distance was not what held it back.
    HoldKey(engine::Key::LeftCtrl, false);
    eng.Step(0.02);
    ClickStation(at);
    EXPECT_TRUE(Manager<QELT::Maps::WorkshopInteractionManager>()->IsWindowOpen());
    (void)events;
}

TEST_F(StationInteractionTest, EachManagerIsOnOnlyWhereItsStationIs) {
    // These pointers stay in use across the map changes below: the managers remain while their
    // stations come and go.
    auto* bank = Manager<QELT::Maps::BankInteractionManager>();
    auto* lobby = Manager<QELT::Maps::TimedEventLobbyInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::BankStation>();
    PlaceShip(at, 5.0f);
    ClickStation(at);
    ASSERT_TRUE(QELT::Economy::BankMenuController::IsOpen());

    // Map 2 has no stations: every manager sleeps and the bank window closes.
    loader->LoadMapTile(2);
    eng.Step(0.02);
    EXPECT_FALSE(QELT::Economy::BankMenuController::IsOpen());
    for (const auto& ref : HavenStationInteraction::All()) {
        EXPECT_FALSE(ref->Enabled()) << ref->TypeName();
        EXPECT_FALSE(ref->HasStation()) << ref->TypeName();
    }
    loader->LoadMapTile(12);
    eng.Step(0.02);
    // Map 12 has its portal too, as the lookup below shows, but without an open event the lobby's
    // manager alone stays off.
    for (const auto& ref : HavenStationInteraction::All())
        EXPECT_EQ(ref->Enabled(), ref.Get() != lobby) << ref->TypeName();

    // The portal counts only while a timed event is open.
    const Vector3 portal = StationAt<QELT::Interaction::TimedEventPortalStation>();
    QELT::Network::TimedEventClientState::ApplyStatus(true, "volcano");
    eng.Step(0.02);
    ASSERT_TRUE(lobby->Enabled());
    PlaceShip(portal, 4.0f);
    ClickStation(portal);
    ASSERT_TRUE(lobby->IsWindowOpen());
    QELT::Network::TimedEventClientState::ApplyStatus(false, "");
    // No frame passes between the status and these checks: the manager switches off and closes its
    // window within ApplyStatus itself.
    EXPECT_FALSE(lobby->Enabled());
    EXPECT_FALSE(lobby->IsWindowOpen());
    QELT::Network::TimedEventClientState::ApplyStatus(true, "volcano");
    EXPECT_TRUE(lobby->Enabled());
    EXPECT_TRUE(bank->Enabled());
}

TEST_F(StationInteractionTest, WithoutAnOwnShipAClickTogglesTheWindowDirectly) {
    auto* m = Manager<QELT::Maps::BankInteractionManager>();
    const Vector3 at = StationAt<QELT::Interaction::BankStation>();
    camera->GetObject().SetPosition(at + Vector3{0.0f, 40.0f, -40.0f});
    camera->GetObject().LookAt(at);
    // The rig's ship pointer must not be used from here on, which rules out PlaceShip,
    // ShipDistance and SailUntilStill.
    engine::Destroy(own->GetObject());
    eng.Step(0.02);
    EXPECT_EQ(m->PlayerShip(), nullptr);
    // Without a ship the range is never met, yet the click below opens the window: the distance is
    // not asked for.
    EXPECT_FALSE(m->InRange());
    QELT::Input::EntityPickService::ResetCache();
    ClickOn(at);
    EXPECT_TRUE(m->IsWindowOpen());
    EXPECT_EQ(m->GetState(), State::Idle);
    // Two seconds for the range rule to act: it must not shut a window when there is no ship to
    // measure from.
    eng.Step(2.0);
    EXPECT_TRUE(m->IsWindowOpen());
    ClickOn(at);
    EXPECT_FALSE(m->IsWindowOpen());
}
