// The joystick driver on the gameplay scene's click path: the ship's orders
// as the stick is pushed, held, turned and let go, the map's edge, the
// movement lock, the approaches it aborts, and the camera mode's pan axis.
// Orders are read from the commands the own ship stamps, one a frame at most.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/GameplayCamera.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "input/CameraController.h"
#include "input/interaction/WreckLootController.h"
#include "input/mobile/JoystickDriver.h"
#include "input/mobile/VirtualJoystick.h"
#include "input/tests/ClickRig.h"
#include "maps/MapTileLoader.h"
#include "maps/stations/HavenStationInteraction.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::Mobile::JoystickDriver;
using QELT::Mobile::VirtualJoystick;
using QELT::Settings::SettingsData;

constexpr double Frame = 0.02;

class JoystickDriverTest : public QELT::Testing::ClickRig {
protected:
    VirtualJoystick* stick = nullptr;
    JoystickDriver* driver = nullptr;
    std::uint64_t _stamp = 0;

    void SetUp() override {
        ClickRig::SetUp();
        SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
        engine::Object* canvas = engine::Object::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        engine::Object* o = engine::ui::CreateUiObject("Joystick", canvas);
        auto* rect = o->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetAnchoredPosition({200, 200});
        rect->SetSizeDelta({200, 200});
        stick = o->AddComponent<VirtualJoystick>();
        driver = engine::Object::Create("Driver")->AddComponent<JoystickDriver>();
        driver->joystick = stick;
        eng.Step(Frame);
        _stamp = own->LastPredictedCommandMs();
    }
    // Holds the stick with the value given (the finger's own position does not matter here).
    void Hold(Vector2 value) {
        if (!stick->IsHeld()) {
            engine::ui::PointerEventData e;
            e.pointerId = 3;
            e.position = {200, 200};
            stick->OnPointerDown(e);
        }
        stick->SetValue(value);
    }
    void Let() {
        engine::ui::PointerEventData e;
        e.pointerId = 3;
        stick->OnPointerUp(e);
    }
    // Steps and counts the frames in which the own ship took a new order.
    int Orders(double seconds) {
        int orders = 0;
        for (double t = 0.0; t < seconds - 1e-9; t += Frame) {
            eng.Step(Frame);
            if (own->LastPredictedCommandMs() != _stamp) {
                ++orders;
                _stamp = own->LastPredictedCommandMs();
            }
        }
        return orders;
    }
    Vector3 Destination() const { return own->GetTargetPosition(); }
    static Vector2 Towards(float degrees) {
        const float rad = degrees * engine::Mathf::Deg2Rad;
        return {std::cos(rad), std::sin(rad)};
    }
};

TEST_F(JoystickDriverTest, AFirstPushSendsAtOnceThenOnlyTurnsAndNearingTheDestinationResend) {
    // A running wreck approach: the first order of the stretch aborts it.
    QELT::Interaction::WreckLootController* wreck = own->GetComponent<QELT::Interaction::WreckLootController>();
    ASSERT_NE(wreck, nullptr);
    // Within reach: the salvage request waits for its answer for 3 s.
    QELT::World::NetworkShipController* hulk = Enter(-5, 100001, {3.0f, 0.0f, 0.0f});
    wreck->BeginApproach(hulk);
    eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    ASSERT_EQ(wreck->GetState(), QELT::Interaction::ApproachInteraction::State::Requested);

    // The camera looks north: the stick's up is +z on the water, right is +x.
    Hold(Towards(90.0f));
    EXPECT_EQ(Orders(Frame), 1);
    EXPECT_TRUE(driver->Steering());
    EXPECT_EQ(wreck->GetState(), QELT::Interaction::ApproachInteraction::State::Idle);
    const Vector3 start = own->GetObject().Position();
    EXPECT_NEAR(Destination().x, start.x, 0.05f);
    EXPECT_NEAR(Destination().z, start.z + JoystickDriver::Reach, 0.2f);

    // A still stick, or one turned by 5 degrees, sends nothing while the ship is far from the destination.
    EXPECT_EQ(Orders(0.5), 0);
    Hold(Towards(95.0f));
    EXPECT_EQ(Orders(0.5), 0);
    // 10 degrees from the last order sends once, not before 0.12 s since it.
    Hold(Towards(100.0f));
    EXPECT_EQ(Orders(Frame), 1);
    Hold(Towards(112.0f));
    EXPECT_EQ(Orders(0.1), 0) << "within 0.12 s of the last order";
    EXPECT_EQ(Orders(0.04), 1);

    // Held still: the next order comes once the ship is within 10 units of the destination.
    const Vector3 target = driver->LastTarget();
    int frames = 0;
    while (frames < 1000) {
        eng.Step(Frame);
        ++frames;
        if (own->LastPredictedCommandMs() != _stamp) break;
    }
    _stamp = own->LastPredictedCommandMs();
    const Vector3 at = own->GetObject().Position();
    const float dx = at.x - target.x, dz = at.z - target.z;
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), JoystickDriver::RefreshDistance);
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), JoystickDriver::RefreshDistance - 1.0f);
}

TEST_F(JoystickDriverTest, LettingGoStopsASailingShipWithOneOrderAndAStandingShipWithNone) {
    Hold(Towards(0.0f));
    ASSERT_EQ(Orders(0.5), 1);
    ASSERT_TRUE(own->IsMoving());
    Let();
    EXPECT_EQ(Orders(Frame), 1);
    EXPECT_FALSE(driver->Steering());
    const Vector3 here = own->GetObject().Position();
    EXPECT_NEAR(Destination().x, here.x, 0.2f);
    EXPECT_NEAR(Destination().z, here.z, 0.2f);
    EXPECT_EQ(Orders(0.5), 0);

    // Pushed and let go before the ship ever moved: nothing more to stop.
    for (int i = 0; i < 100 && own->IsMoving(); ++i) eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    ASSERT_FALSE(own->IsMoving());
    Hold(Towards(0.0f));
    stick->SetValue({});
    EXPECT_EQ(Orders(0.2), 0);
}

TEST_F(JoystickDriverTest, TheMapsEdgeHoldsDestinationsAMarginInsideAndAStandingShipAtItGetsNone) {
    engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(8);  // 240 x 120
    struct Case {
        Vector3 point;
        Vector3 clamped;
    };
    const Case cases[] = {
        {{10, 3, 20}, {10, 3, 20}},
        {{500, 0, -10}, {119, 0, -10}},
        {{-130, 0, 1000}, {-119, 0, 59}},
        {{0, 0, -61}, {0, 0, -59}},
    };
    for (const Case& c : cases) {
        const Vector3 got = JoystickDriver::ClampToMap(c.point);
        EXPECT_FLOAT_EQ(got.x, c.clamped.x);
        EXPECT_FLOAT_EQ(got.y, c.clamped.y);
        EXPECT_FLOAT_EQ(got.z, c.clamped.z);
    }

    // Steering north from near the northern edge: the order stops a unit short of it.
    own->SetDestination({0.0f, 0.0f, 50.0f});
    for (int i = 0; i < 500 && own->IsMoving(); ++i) eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    Hold(Towards(90.0f));
    EXPECT_EQ(Orders(Frame), 1);
    EXPECT_NEAR(Destination().z, 59.0f, 0.05f);
    for (int i = 0; i < 500 && own->IsMoving(); ++i) eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    ASSERT_NEAR(own->GetObject().Position().z, 59.0f, 0.3f);
    // Standing at the edge, still steered into it: the clamped point lies within 0.5 of the ship.
    EXPECT_EQ(Orders(1.0), 0);
}

TEST_F(JoystickDriverTest, TheMovementLockSwallowsOrdersAndAbortsNothing) {
    QELT::Interaction::WreckLootController* wreck = own->GetComponent<QELT::Interaction::WreckLootController>();
    QELT::World::NetworkShipController* hulk = Enter(-5, 100001, {3.0f, 0.0f, 0.0f});
    wreck->BeginApproach(hulk);
    eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    const auto state = wreck->GetState();
    ASSERT_EQ(state, QELT::Interaction::ApproachInteraction::State::Requested);
    int owner = 0;
    QELT::State::LocalMovementLock::Acquire(&owner);
    Hold(Towards(45.0f));
    EXPECT_EQ(Orders(0.5), 0);
    EXPECT_FALSE(driver->Steering());
    EXPECT_EQ(wreck->GetState(), state);
    QELT::State::LocalMovementLock::Release(&owner);
    EXPECT_EQ(Orders(Frame), 1);
    EXPECT_EQ(wreck->GetState(), QELT::Interaction::ApproachInteraction::State::Idle);
}

TEST_F(JoystickDriverTest, ModeChangesStopTheShipOrEndThePan) {
    auto* cameraController = camera->GetObject().AddComponent<QELT::Input::CameraController>();
    eng.Step(Frame);
    _stamp = own->LastPredictedCommandMs();
    Hold(Towards(0.0f));
    ASSERT_EQ(Orders(0.3), 1);
    ASSERT_TRUE(own->IsMoving());

    // To the camera: the steering stretch ends with a stop order, and the stick pans.
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Camera);
    EXPECT_EQ(Orders(Frame), 1);
    EXPECT_FALSE(driver->Steering());
    EXPECT_TRUE(driver->CameraPanning());
    EXPECT_FLOAT_EQ(cameraController->ExternalPanAxis().x, 1.0f);
    EXPECT_EQ(Orders(0.3), 0);

    // Back to the ship: the pan ends at once.
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
    EXPECT_FALSE(driver->CameraPanning());
    EXPECT_EQ(cameraController->ExternalPanAxis().SqrMagnitude(), 0.0f);

    // Letting go in camera mode ends the pan.
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Camera);
    Orders(Frame);
    ASSERT_TRUE(driver->CameraPanning());
    Let();
    Orders(Frame);
    EXPECT_FALSE(driver->CameraPanning());
    EXPECT_EQ(cameraController->ExternalPanAxis().SqrMagnitude(), 0.0f);
}

}  // namespace
