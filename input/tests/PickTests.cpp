// The world pointer and the pick under it: taps as presses, the pointer's
// screen bounds, the pick's tiers and screen-distance rule, click-through by
// preference and nameplate, and the per-frame cache. Ships come from the
// program's ship template with their designs applied; the camera looks down on
// the sea as the gameplay camera does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "input/tests/TestShips.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "hud/EntityNameplate.h"
#include "input/BastionInteractable.h"
#include "input/EntityPickService.h"
#include "input/KeybindManager.h"
#include "input/WorldActionInput.h"
#include "input/interaction/UsableObject.h"
#include "input/settings/SettingsData.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::Input::EntityPickService;
using QELT::Input::GameAction;
using QELT::Input::PickKind;
using QELT::Input::PickResult;
using QELT::Input::WorldActionInput;
using QELT::Settings::SettingsData;
using QELT::World::NetworkShipController;

// Designs as MakeShip takes them. The design, not the id, makes a wreck or a chest: the kinds test
// gives negative ids to those and to a computer-controlled ship alike.
constexpr std::int32_t Sloop = 1;
constexpr std::int32_t Wreck = 100001;
constexpr std::int32_t Chest = 100007;

// Puts one camera over the sea and gives the player a faction. The settings, the pick cache and
// the tap are static, so they are reset at both ends of a test.
class PickTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // Owned by its scene object and gone after TearDown.
    engine::Camera* camera = nullptr;

    void SetUp() override {
        SettingsData::ResetForTests();
        EntityPickService::ResetCache();
        WorldActionInput::ResetForTests();
        // The pointer's bounds are tested against this size, and the projection in ScreenOf rests
        // on it too.
        engine::ui::Screen::SetSize(1280, 720);
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        // As high as it is far back, the camera looks down at 45 degrees. A point with a larger z
        // lies farther away and higher on the screen.
        cam->SetPosition({0.0f, 40.0f, -40.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f});
        QELT::Network::Packets::PlayerShipDataResponse own;
        // The faction the nameplates are compared with: a plate of faction 1 is an ally.
        own.FactionId = 1;
        QELT::State::GuildClientState::ApplyShipData(own);
        eng.Step();
    }
    void TearDown() override {
        QELT::State::GuildClientState::Reset();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        SettingsData::ResetForTests();
        EntityPickService::ResetCache();
        WorldActionInput::ResetForTests();
    }

    NetworkShipController* Ship(std::int32_t id, std::int32_t design, Vector3 at, bool local = false) {
        return QELT::Testing::MakeShip(id, design, at, local);
    }
    // The collider sits on a child and the UsableObject on its parent, so a pick has to find its
    // way from the collider that was hit up to the prop. The box is twice the radius wide and deep
    // but only 1 high.
    engine::Object* Prop(Vector3 at, float radius) {
        engine::Object* prop = engine::Object::Create("Prop");
        prop->SetPosition(at);
        prop->AddComponent<QELT::Interaction::UsableObject>();
        engine::Object* hit = engine::Object::Create("Hit", prop);
        hit->AddComponent<engine::BoxCollider>()->SetSize({radius * 2, 1.0f, radius * 2});
        return prop;
    }
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Aims at a point in the world through its place on the screen. The cache is cleared first, so
    // a second pick in the same frame sees what has changed since the first.
    PickResult PickAt(Vector3 world) {
        EntityPickService::ResetCache();
        return EntityPickService::Pick(*camera, ScreenOf(world));
    }
};

// One ship at a time stands at the origin. A positive id is a player and a negative one a
// computer-controlled ship, unless the design says wreck or chest; the own ship gives nothing.
TEST_F(PickTest, KindsOfShipsUnderThePointer) {
    struct Case {
        const char* what;
        std::int32_t id;
        std::int32_t design;
        bool local;
        PickKind expected;
    };
    const Case cases[] = {
        {"another player", 7, Sloop, false, PickKind::Player},
        {"a computer-controlled ship", -5, Sloop, false, PickKind::Npc},
        {"a wreck", -6, Wreck, false, PickKind::Wreck},
        {"a treasure wreck", -7, 100002, false, PickKind::Wreck},
        {"a chest", -8, Chest, false, PickKind::Chest},
        {"the own ship", 1, Sloop, true, PickKind::None},
    };
    for (const Case& c : cases) {
        NetworkShipController* ship = Ship(c.id, c.design, {0.0f, 0.0f, 0.0f}, c.local);
        eng.Step();
        const PickResult pick = PickAt({0.0f, 1.0f, 0.0f});
        EXPECT_EQ(pick.Kind, c.expected) << c.what;
        if (c.expected != PickKind::None) EXPECT_EQ(pick.Ship, ship) << c.what;
        // The ship has to be gone before the next row, which puts its own in the same place; the
        // step lets the destruction take effect.
        engine::Destroy(ship->GetObject());
        eng.Step();
    }
}

TEST_F(PickTest, ADeadSinkingShipIsNeverPicked) {
    NetworkShipController* ship = Ship(7, Sloop, {0.0f, 0.0f, 0.0f});
    eng.Step();
    ASSERT_TRUE(PickAt({0.0f, 1.0f, 0.0f}).Is(PickKind::Player));
    // No step follows, so the ship is still there with its collider: the pick itself turns it down
    // for having no HP left.
    ship->SetHPFromServer(100, 0);
    EXPECT_TRUE(PickAt({0.0f, 1.0f, 0.0f}).Is(PickKind::None));
}

// The order shown is usable, ship, bastion. Distance on the screen decides only between candidates
// of the same tier.
TEST_F(PickTest, TiersAndScreenDistanceDecide) {
    // A prop beats a ship whose centre lies nearer the pointer.
    NetworkShipController* player = Ship(7, Sloop, {0.0f, 0.0f, 0.0f});
    // The box reaches from x = -3 to 9 and so covers the pointer at 0.5. The ship's centre is 0.5
    // away and the prop's 2.5, yet the prop wins by its tier.
    engine::Object* prop = Prop({3.0f, 0.0f, 0.0f}, 6.0f);
    eng.Step();
    PickResult pick = PickAt({0.5f, 1.0f, 0.0f});
    EXPECT_TRUE(pick.Is(PickKind::Usable));
    EXPECT_EQ(pick.UsableRoot, prop);
    EXPECT_EQ(pick.Ship, nullptr);
    engine::Destroy(prop);

    // A ship beats a bastion; of two ships the nearer centre on screen wins, whatever the depth.
    NetworkShipController* bastion = Ship(-9, Sloop, {0.0f, 0.0f, 1.0f});
    // A bastion is an ordinary ship with this component added; the component puts it in the lower
    // tier.
    bastion->GetObject().AddComponent<QELT::Input::BastionInteractable>();
    eng.Step();
    // Aimed half way between the player at z = 0 and the bastion at z = 1, so neither has a clear
    // lead in distance and the tier settles it.
    pick = PickAt({0.0f, 1.0f, 0.5f});
    EXPECT_TRUE(pick.Is(PickKind::Player));
    EXPECT_EQ(pick.Ship, player);

    NetworkShipController* other = Ship(8, Sloop, {0.0f, 0.0f, 2.0f});
    eng.Step();
    // At z = 1.8 the ship at z = 2 is the nearer on the screen, although the player at z = 0 is
    // closer to the camera. At 0.2 it is the other way round. The bastion between them at z = 1
    // changes neither answer.
    EXPECT_EQ(PickAt({0.0f, 1.5f, 1.8f}).Ship, other);
    EXPECT_EQ(PickAt({0.0f, 1.5f, 0.2f}).Ship, player);

    // Alone under the pointer, the bastion is picked.
    engine::Destroy(player->GetObject());
    // Both ships must go, as either would beat the bastion by tier.
    engine::Destroy(other->GetObject());
    eng.Step();
    pick = PickAt({0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(pick.Is(PickKind::Bastion));
    EXPECT_EQ(pick.Ship, bastion);
}

// The bot setting matters only while enemies only is on: with that preference off, a bot is picked
// even though bots are not allowed. The player is in no battle, so a fighter with a side is an
// outsider's target only when the preference is off.
TEST_F(PickTest, ClicksPassThroughWhatThePlayerChoseNotToTarget) {
    struct Case {
        const char* what;
        bool enemiesOnly;
        bool bots;
        std::int32_t id;
        bool ally;
        std::uint8_t ibSide;  // 255: in no island battle
        PickKind expected;
    };
    const Case cases[] = {
        {"bot, preference off", false, false, -5, false, 255, PickKind::Npc},
        {"bot, enemies only, no bots", true, false, -5, false, 255, PickKind::None},
        {"bot, enemies only, bots allowed", true, true, -5, false, 255, PickKind::Npc},
        {"ally, preference off", false, false, 7, true, 255, PickKind::Player},
        {"ally, enemies only", true, false, 7, true, 255, PickKind::None},
        {"enemy, enemies only", true, false, 7, false, 255, PickKind::Player},
        {"a battle's fighter seen from outside, enemies only", true, false, 7, false, 1, PickKind::None},
        {"a battle's fighter seen from outside, preference off", false, false, 7, false, 1, PickKind::Player},
    };
    for (const Case& c : cases) {
        // Both settings are written for each row, so none carries over from the row before.
        SettingsData::SetTargetEnemiesOnly(c.enemiesOnly);
        SettingsData::SetAllowBotTargeting(c.bots);
        NetworkShipController* ship = Ship(c.id, Sloop, {0.0f, 0.0f, 0.0f});
        // The ship may already have a nameplate; it is used again so that the ship does not end up
        // with two.
        auto* plate = ship->GetComponent<QELT::Hud::EntityNameplate>();
        if (!plate) plate = ship->GetObject().AddComponent<QELT::Hud::EntityNameplate>();
        // The own faction is 1: an ally sails under it, the others under 2.
        plate->Setup("Ship", 100, 100, false, c.id < 0, c.ally ? 1 : 2, "", true, true, c.ibSide, Sloop, 0, 0);
        eng.Step();
        EXPECT_EQ(PickAt({0.0f, 1.0f, 0.0f}).Kind, c.expected) << c.what;
        // The ship is alone under the pointer, so a pick of None must come from the click-through
        // rule, and the two answers have to agree.
        EXPECT_EQ(EntityPickService::IsClickThrough(ship), c.expected == PickKind::None) << c.what;
        engine::Destroy(ship->GetObject());
        eng.Step();
    }
    // A wreck is never clicked through.
    SettingsData::SetTargetEnemiesOnly(true);
    // Its negative id is like a bot's, and bots are still not allowed from the last row, but the
    // wreck is picked all the same.
    NetworkShipController* wreck = Ship(-6, Wreck, {0.0f, 0.0f, 0.0f});
    eng.Step();
    EXPECT_TRUE(PickAt({0.0f, 0.5f, 0.0f}).Is(PickKind::Wreck));
    EXPECT_FALSE(EntityPickService::IsClickThrough(wreck));
}

// A result is kept for one frame and one ray. The counter only grows, so the checks compare it
// with its value at the start: one cast for two equal picks, a second for another ray, a third in
// the next frame.
TEST_F(PickTest, OneCastPerFrameAndRay) {
    Ship(7, Sloop, {0.0f, 0.0f, 0.0f});
    eng.Step();
    EntityPickService::ResetCache();
    const Vector2 at = ScreenOf({0.0f, 1.0f, 0.0f});
    const auto casts = EntityPickService::CastCount();
    const PickResult first = EntityPickService::Pick(*camera, at);
    const PickResult second = EntityPickService::Pick(*camera, at);
    EXPECT_EQ(EntityPickService::CastCount(), casts + 1);
    // The second answer comes from the cache and still names the same ship.
    EXPECT_EQ(second.Ship, first.Ship);
    // Another ray in the same frame casts and replaces the kept result.
    EXPECT_TRUE(EntityPickService::Pick(*camera, {5.0f, 5.0f}).Is(PickKind::None));
    // A ray that hits nothing costs a cast like any other.
    EXPECT_EQ(EntityPickService::CastCount(), casts + 2);
    // The next frame casts again.
    eng.Step();
    EXPECT_TRUE(EntityPickService::Pick(*camera, at).Is(PickKind::Player));
    EXPECT_EQ(EntityPickService::CastCount(), casts + 3);
}

TEST_F(PickTest, ATapPressesMoveAndSelectTargetForItsFrameOnly) {
    engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
    // The mouse rests away from the tap, so the position read below tells which of the two the
    // pointer came from.
    engine::InputScript::Next().Attach(engine::InputDevice::Mouse).MoveMouse({100.0f, 100.0f});
    eng.Step();
    // Published after the step, so the tap belongs to the frame that is now running and lasts
    // until the next step.
    WorldActionInput::PublishTap({640.0f, 300.0f});
    EXPECT_TRUE(WorldActionInput::IsTapThisFrame());
    EXPECT_TRUE(WorldActionInput::IsDown(GameAction::Move));
    EXPECT_TRUE(WorldActionInput::IsDown(GameAction::SelectTarget));
    // A tap stands for two actions, not for any press: clearing the target is not among them.
    EXPECT_FALSE(WorldActionInput::IsDown(GameAction::ClearTarget));
    EXPECT_FALSE(WorldActionInput::IsPointerOverUi());
    Vector2 p;
    ASSERT_TRUE(WorldActionInput::TryGetPointerPosition(p));
    EXPECT_EQ(p.x, 640.0f);
    EXPECT_EQ(p.y, 300.0f);
    eng.Step();
    EXPECT_FALSE(WorldActionInput::IsTapThisFrame());
    EXPECT_FALSE(WorldActionInput::IsDown(GameAction::Move));
    ASSERT_TRUE(WorldActionInput::TryGetPointerPosition(p));
    // With the tap over, the pointer falls back to the mouse, which has not moved from 100.
    EXPECT_EQ(p.x, 100.0f);
}

// Both ends of the range count as inside, so 0 and 1280 by 720 give a pointer, while one pixel
// beyond, at -1 or 721, gives none.
TEST_F(PickTest, ThePointerLiesOnTheScreenEdgesIncluded) {
    struct Case {
        Vector2 mouse;
        bool inside;
    };
    const Case cases[] = {
        {{1280.0f, 720.0f}, true}, {{0.0f, 0.0f}, true}, {{-1.0f, 10.0f}, false}, {{10.0f, 721.0f}, false}};
    engine::InputScript::Next().Attach(engine::InputDevice::Mouse);
    eng.Step();
    for (const Case& c : cases) {
        engine::InputScript::Next().MoveMouse(c.mouse);
        // The scripted move reaches the input with this step; before it the pointer would still be
        // at the last row's place.
        eng.Step();
        Vector2 p;
        EXPECT_EQ(WorldActionInput::TryGetPointerPosition(p), c.inside) << c.mouse.x << "," << c.mouse.y;
    }
    // A tap that is not finite gives no pointer.
    WorldActionInput::PublishTap({std::numeric_limits<float>::quiet_NaN(), 1.0f});
    Vector2 p;
    EXPECT_FALSE(WorldActionInput::TryGetPointerPosition(p));
}

}  // namespace
