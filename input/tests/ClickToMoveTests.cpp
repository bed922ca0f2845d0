// Click-to-move on the gameplay scene's click path: one left click is a
// selection before it can be a move, the routing by what was picked and by
// MoveToPosition, taps while the joystick steers, the move cooldown with its
// red marker on the fake clock, and the movement plane the ray hits. Moves
// are read from the movement commands the own ship sends.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/UsableObject.h"
#include "input/interaction/WreckLootController.h"
#include "input/tests/ClickRig.h"
#include "world/MoveTargetMarkerView.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::Input::GameAction;
using QELT::Input::InputBinding;
using QELT::Input::KeybindManager;
using QELT::Interaction::ApproachInteraction;
using QELT::Network::PacketType;
using QELT::Settings::SettingsData;
namespace Packets = QELT::Network::Packets;

constexpr std::int32_t Sloop = 1;
constexpr std::int32_t Bastion = 100000;
constexpr std::int32_t Wreck = 100001;
constexpr std::int32_t Chest = 100007;

class ClickToMoveTest : public QELT::Testing::ClickRig {
protected:
    // Where the ray through a screen point meets the sea (y = 0).
    Vector3 SeaUnder(Vector2 screen) const {
        const engine::Ray ray = camera->ScreenPointToRay(screen);
        const float t = -ray.origin.y / ray.direction.y;
        return ray.origin + ray.direction * t;
    }
    // Every accepted move stamps a new command; without a connection none is sent,
    // so a move is read from the stamp and the ship's destination.
    std::uint64_t Stamp() const { return own->LastPredictedCommandMs(); }
    std::optional<Vector2> MovedTo(std::uint64_t before) const {
        if (Stamp() == before) return std::nullopt;
        const Vector3 to = own->GetTargetPosition();
        return Vector2{to.x, to.z};
    }
    QELT::Interaction::WreckLootController* WreckLoot() const {
        return own->GetComponent<QELT::Interaction::WreckLootController>();
    }
    QELT::Interaction::TreasureOpenController* ChestOpen() const {
        return own->GetComponent<QELT::Interaction::TreasureOpenController>();
    }
    engine::Object* Prop(Vector3 at) {
        engine::Object* prop = engine::Object::Create("Prop");
        prop->SetPosition(at);
        prop->AddComponent<QELT::Interaction::UsableObject>();
        prop->AddComponent<engine::BoxCollider>()->SetSize({3.0f, 2.0f, 3.0f});
        return prop;
    }
};

void ExpectAt(const std::optional<Vector2>& moved, Vector3 expected) {
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->x, expected.x, 0.05f);
    EXPECT_NEAR(moved->y, expected.z, 0.05f);
}

TEST_F(ClickToMoveTest, ALeftClickOnAShipSelectsItInTheSameFrameAndMovesOnlyWithMoveToPositionHeld) {
    struct Case {
        std::int32_t id;
        Vector3 at;
        bool forcedGoesToShip;  // a forced click on a player sails to it, on a computer ship to the sea under it
    };
    const Case cases[] = {{-5, {8.0f, 0.0f, 6.0f}, false}, {12, {-8.0f, 0.0f, 6.0f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QELT::World::NetworkShipController* ship = Enter(c.id, Sloop, c.at);
        ASSERT_NE(ship, nullptr);
        const std::uint64_t before = Stamp();
        ClickOn(c.at);
        EXPECT_EQ(targeting->TargetId(), c.id);
        EXPECT_EQ(targeting->GetCurrentTarget(), ship);
        EXPECT_FALSE(MovedTo(before).has_value());
        EXPECT_FALSE(own->IsMoving());

        eng.Step(0.5);
        const Vector2 screen = ScreenOf(c.at);
        HoldKey(engine::Key::LeftCtrl, true);
        ClickAt(screen);
        HoldKey(engine::Key::LeftCtrl, false);
        eng.Step(0.0);
        ExpectAt(MovedTo(before), c.forcedGoesToShip ? c.at : SeaUnder(screen));
        EXPECT_EQ(targeting->TargetId(), c.id);  // a forced move selects nothing new
        targeting->ClearTarget();
        own->SetDestination(own->GetObject().Position());
        eng.Step(0.5);
    }
}

TEST_F(ClickToMoveTest, EachPickKindGoesWhereItBelongsWithAndWithoutMoveToPosition) {
    // SelectTarget on a key of its own: a plain left click on a ship is no selection.
    KeybindManager::Instance()->Rebind(GameAction::SelectTarget, InputBinding::FromKey(engine::Key::T));
    const Vector3 wreckAt{15.0f, 0.0f, 0.0f}, chestAt{-15.0f, 0.0f, 0.0f}, npcAt{0.0f, 0.0f, 14.0f},
        playerAt{7.0f, 0.0f, -10.0f}, bastionAt{15.0f, 0.0f, 14.0f}, propAt{-14.0f, 0.0f, 14.0f},
        seaAt{-9.0f, 0.0f, -9.0f};
    Enter(-20, Wreck, wreckAt);
    Enter(-21, Chest, chestAt);
    Enter(-5, Sloop, npcAt);
    Enter(12, Sloop, playerAt);
    Enter(-30, Bastion, bastionAt, /*attackable=*/false);  // no guild: an inert bastion
    Prop(propAt);
    eng.Step(0.0);

    enum class Outcome { SeaUnderPointer, ShipPosition, WreckApproach, ChestApproach, Nothing };
    struct Case {
        const char* what;
        Vector3 at;
        bool forced;
        Outcome outcome;
    };
    const Case cases[] = {
        {"sea", seaAt, false, Outcome::SeaUnderPointer},         {"sea", seaAt, true, Outcome::SeaUnderPointer},
        {"npc", npcAt, false, Outcome::SeaUnderPointer},         {"npc", npcAt, true, Outcome::SeaUnderPointer},
        {"player", playerAt, false, Outcome::ShipPosition},      {"player", playerAt, true, Outcome::ShipPosition},
        {"wreck", wreckAt, false, Outcome::WreckApproach},       {"wreck", wreckAt, true, Outcome::SeaUnderPointer},
        {"chest", chestAt, false, Outcome::ChestApproach},       {"chest", chestAt, true, Outcome::SeaUnderPointer},
        {"prop", propAt, false, Outcome::Nothing},               {"prop", propAt, true, Outcome::SeaUnderPointer},
        {"inert bastion", bastionAt, false, Outcome::SeaUnderPointer},
        {"inert bastion", bastionAt, true, Outcome::SeaUnderPointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.forced ? " forced" : " plain"));
        const std::uint64_t before = Stamp();
        const Vector2 screen = ScreenOf(c.at);
        if (c.forced) HoldKey(engine::Key::LeftCtrl, true);
        ClickAt(screen);
        if (c.forced) HoldKey(engine::Key::LeftCtrl, false);
        eng.Step(0.0);
        const std::optional<Vector2> moved = MovedTo(before);
        switch (c.outcome) {
            case Outcome::SeaUnderPointer:
                ExpectAt(moved, SeaUnder(screen));
                break;
            case Outcome::ShipPosition:
                ExpectAt(moved, c.at);
                break;
            case Outcome::WreckApproach:
                EXPECT_EQ(WreckLoot()->GetState(), ApproachInteraction::State::Approaching);
                EXPECT_EQ(WreckLoot()->TargetId(), -20);
                break;
            case Outcome::ChestApproach:
                EXPECT_EQ(ChestOpen()->GetState(), ApproachInteraction::State::Approaching);
                EXPECT_EQ(ChestOpen()->TargetId(), -21);
                break;
            case Outcome::Nothing:
                EXPECT_FALSE(moved.has_value());
                break;
        }
        EXPECT_EQ(targeting->TargetId(), 0);
        // The approaches steer the ship themselves; a later move order cancels them.
        if (c.outcome != Outcome::WreckApproach) EXPECT_EQ(WreckLoot()->GetState(), ApproachInteraction::State::Idle);
        WreckLoot()->Abort();
        ChestOpen()->Abort();
        own->SetDestination(own->GetObject().Position());
        eng.Step(0.5);
    }
}

TEST_F(ClickToMoveTest, TapsOnOpenSeaMoveOnlyWhileTheJoystickDrivesTheCamera) {
    const Vector3 wreckAt{15.0f, 0.0f, 0.0f}, npcAt{0.0f, 0.0f, 14.0f}, seaAt{-9.0f, 0.0f, -9.0f};
    Enter(-20, Wreck, wreckAt);
    Enter(-5, Sloop, npcAt);
    struct Case {
        SettingsData::JoystickTarget joystick;
        Vector3 at;
        bool sails;
        bool approaches;
        std::int32_t selects;
    };
    const Case cases[] = {
        {SettingsData::JoystickTarget::Ship, seaAt, false, false, 0},
        {SettingsData::JoystickTarget::Ship, wreckAt, true, true, 0},  // the approach sails there
        {SettingsData::JoystickTarget::Ship, npcAt, false, false, -5},
        {SettingsData::JoystickTarget::Camera, seaAt, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.joystick) << " at " << c.at.x << "," << c.at.z);
        SettingsData::SetJoystickMode(c.joystick);
        const std::uint64_t before = Stamp();
        TapOn(c.at);
        eng.Step(0.0);
        EXPECT_EQ(MovedTo(before).has_value(), c.sails);
        EXPECT_EQ(WreckLoot()->GetState() != ApproachInteraction::State::Idle, c.approaches);
        EXPECT_EQ(targeting->TargetId(), c.selects);
        WreckLoot()->Abort();
        targeting->ClearTarget();
        own->SetDestination(own->GetObject().Position());
        eng.Step(0.5);
    }
}

TEST_F(ClickToMoveTest, AClickWithinTheCooldownShowsOnlyTheRedMarkerForThreeSeconds) {
    const Vector3 first{-9.0f, 0.0f, -9.0f}, second{9.0f, 0.0f, -9.0f};
    const std::uint64_t before = Stamp();
    ClickOn(first, 0.025);  // pressed, then released 0.025 s later
    ASSERT_TRUE(MovedTo(before).has_value());
    const std::uint64_t firstMove = Stamp();
    QELT::World::MoveTargetMarkerView* green = click->GreenMarker();
    ASSERT_NE(green, nullptr);
    EXPECT_TRUE(green->IsShown());
    EXPECT_EQ(green->GetObject().Name(), "MoveTargetMarker");

    ClickOn(second, 0.025);  // pressed 0.05 s after the first
    EXPECT_EQ(Stamp(), firstMove);
    QELT::World::MoveTargetMarkerView* red = click->RedMarker();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->IsShown());
    EXPECT_EQ(red->GetObject().Name(), "MoveTargetMarkerRed");
    EXPECT_NEAR(red->GetObject().Position().x, second.x, 0.5f);
    EXPECT_TRUE(green->IsShown());  // the ship still sails to the first point

    eng.Step(2.8);
    EXPECT_TRUE(red->IsShown());
    eng.Step(0.3);
    EXPECT_FALSE(red->IsShown());

    // Holding the button does not repeat the move; the ship arrives and the green marker goes.
    engine::InputScript::Next().MoveMouse(ScreenOf(second)).PressMouse(engine::MouseButton::Left);
    eng.Step(0.05);
    EXPECT_NE(Stamp(), firstMove);
    const std::uint64_t held = Stamp();
    for (int i = 0; i < 10; ++i) eng.Step(0.05);
    EXPECT_EQ(Stamp(), held);
    engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
    eng.Step(0.05);
    for (int i = 0; i < 120 && own->IsMoving(); ++i) eng.Step(0.1);
    ASSERT_FALSE(own->IsMoving());
    eng.Step(0.0);
    EXPECT_FALSE(green->IsShown());
}

TEST_F(ClickToMoveTest, ClicksWhileLockedOrOnARemoteShipMoveNothing) {
    const Vector3 seaAt{-9.0f, 0.0f, -9.0f};
    const int owner = 0;
    QELT::State::LocalMovementLock::Acquire(&owner);
    std::uint64_t before = Stamp();
    ClickOn(seaAt);
    EXPECT_FALSE(MovedTo(before).has_value());
    QELT::State::LocalMovementLock::Release(&owner);
    eng.Step(0.5);
    ClickOn(seaAt);
    EXPECT_TRUE(MovedTo(before).has_value());

    // A remote ship's copy is switched off when it starts.
    QELT::World::NetworkShipController* remote = Enter(-5, Sloop, {0.0f, 0.0f, 14.0f});
    auto* remoteClick = remote->GetComponent<QELT::Input::ClickToMove>();
    ASSERT_NE(remoteClick, nullptr);
    EXPECT_FALSE(remoteClick->Enabled());
    EXPECT_TRUE(click->Enabled());
}

TEST_F(ClickToMoveTest, TheMovementPlaneIsAnUpwardQuadOnTheGroundLayerAtItsHeight) {
    engine::Object* ground = engine::FindObject("MovementPlane");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->Layer(), engine::LayerMask::NameToLayer("Ground"));
    auto* plane = ground->GetComponent<QELT::Input::MovementPlane>();
    ASSERT_NE(plane->GeneratedMesh(), nullptr);
    EXPECT_EQ(plane->GeneratedMesh()->Name(), "MovementPlaneMesh");
    EXPECT_FALSE(ground->GetComponent<engine::MeshRenderer>()->Enabled());  // no fill material
    // Scaled twelve times, the 10-unit quad takes a click 55 units out and none 65 out.
    const int mask = engine::LayerMask::GetMask({"Ground"});
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({{55.0f, 5.0f, -55.0f}, {0.0f, -1.0f, 0.0f}}, hit, 100.0f, mask));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_FALSE(engine::Physics::Raycast({{65.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, hit, 100.0f, mask));

    // Its own defaults lift it to height 10; an unknown layer keeps the object's layer with a warning.
    plane->height = 10.0f;
    plane->movementLayerName = "NoSuchLayer";
    plane->Configure();
    EXPECT_NEAR(ground->Position().y, 10.0f, 1e-5f);
    EXPECT_EQ(ground->Layer(), engine::LayerMask::NameToLayer("Ground"));
    EXPECT_TRUE(log.Contains("MovementPlane: Nie znaleziono warstwy 'NoSuchLayer'. Pozostawiam bieżącą warstwę."));
}

}  // namespace
