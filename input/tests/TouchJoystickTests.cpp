// Taps on the world from the touch screen, and the virtual joystick's value,
// spring and shader state, driven by scripted touches through the event system.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/MobileHudTemplates.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Display.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "input/WorldActionInput.h"
#include "input/mobile/TouchWorldInput.h"
#include "input/mobile/VirtualJoystick.h"
#include "input/settings/SettingsData.h"
#include "ui/UiInputPriority.h"

namespace {

using engine::InputScript;
using engine::Vector2;
using QELT::Input::WorldActionInput;
using QELT::Mobile::TouchWorldInput;
using QELT::Mobile::VirtualJoystick;
using QELT::Settings::SettingsData;

// Seconds per engine step. A touch scripted for a set time takes effect in the step that reaches
// that time, so holds are judged to about one frame.
constexpr double Frame = 0.02;

// Reads the world pointer in the ordinary part of the frame, as click-to-move does.
class TapProbe : public engine::Component {
public:
    std::string_view TypeName() const override { return "TapProbe"; }
    // One entry for each update in which a tap is reported and its position can be read; tests
    // clear the list before they reuse the probe.
    std::vector<Vector2> taps;
    void Update() override {
        Vector2 p;
        if (WorldActionInput::IsTapThisFrame() && WorldActionInput::TryGetPointerPosition(p)) taps.push_back(p);
    }
};

// Builds a small mobile scene with an event system, a raycasting canvas, the touch reader and the
// probe. The joystick fixture extends it, so a change here reaches both groups of tests.
class TouchTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::Canvas* canvas = nullptr;
    TouchWorldInput* touch = nullptr;
    TapProbe* probe = nullptr;

    void SetUp() override {
        // The platform must be mobile before the touch component exists, because on a desktop that
        // component switches itself off and no tap would ever reach the probe.
        engine::Device::SetMobile(true);
        engine::ui::Screen::SetSize(1280, 720);
        SettingsData::ResetForTests();
        WorldActionInput::ResetForTests();
        engine::Object::Create("Events")->AddComponent<engine::ui::EventSystem>();
        canvas = engine::Object::Create("Canvas")->AddComponent<engine::ui::Canvas>();
        canvas->GetObject().AddComponent<engine::ui::GraphicRaycaster>();
        touch = engine::Object::Create("Touch")->AddComponent<TouchWorldInput>();
        probe = engine::Object::Create("Probe")->AddComponent<TapProbe>();
        // One empty frame lets the new components start before a test scripts its first touch.
        eng.Step(Frame);
    }
    void TearDown() override {
        // Objects go first, while the settings and input state they may still use are intact. The
        // calls below restore process-wide state that would otherwise leak into the next test; a
        // dpi of 0 means none is reported.
        engine::Engine::DestroyAllObjects();
        engine::Display::SetDpi(0.0f);
        engine::Device::SetMobile(false);
        WorldActionInput::ResetForTests();
        SettingsData::ResetForTests();
        engine::ui::Screen::ResetForTests();
    }
    // A panel that takes pointer hits: the lower-left 400 x 200 pixels.
    void Panel() {
        engine::Object* panel = engine::ui::CreateUiObject("Panel", &canvas->GetObject());
        auto* rect = panel->GetComponent<engine::ui::RectTransform>();
        // Both anchors meet in the canvas corner, so the size delta below is the panel's full size
        // and not an addition to a stretched one.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({400, 200});
        panel->AddComponent<engine::ui::Image>();
        eng.Step(Frame);
    }
};

TEST_F(TouchTest, ATapIsShortStillAndOffTheInterfaceAtBothEnds) {
    Panel();
    const Vector2 water{800, 500};
    const Vector2 onPanel{100, 100};
    struct Case {
        const char* what;
        float dpi;
        double seconds;
        Vector2 from, to;
        bool tap;
    };
    // 0.12 inch is 24 pixels at 200 dpi and 19.2 at the fallback 160.
    const std::vector<Case> cases = {
        {"0.3 s, 0.1 inch, on open water", 200, 0.3, water, water + Vector2{20, 0}, true},
        {"held 0.4 s", 200, 0.4, water, water + Vector2{20, 0}, false},
        {"moved 0.2 inch", 200, 0.3, water, water + Vector2{40, 0}, false},
        {"moved 0.2 inch at 400 dpi is 0.1 inch", 400, 0.3, water, water + Vector2{40, 0}, true},
        {"no dpi reported: 20 px is beyond 0.12 inch at 160 dpi", 0, 0.3, water, water + Vector2{20, 0}, false},
        {"no dpi reported: 19 px is within", 0, 0.3, water, water + Vector2{19, 0}, true},
        {"begun on a panel", 200, 0.2, onPanel, onPanel + Vector2{0, 5}, false},
        {"ended on a panel", 200, 0.2, Vector2{410, 100}, Vector2{395, 100}, false},
    };
    // Each case uses a new finger id, so nothing kept from an earlier touch can decide a later
    // case.
    int id = 1;
    for (const Case& c : cases) {
        engine::Display::SetDpi(c.dpi);
        probe->taps.clear();
        // The touch starts one frame ahead, never in the past. In the last case the finger moves
        // only 15 pixels, within the 24 allowed, but crosses the panel's edge at x = 400, so the
        // end position alone rules it out.
        const double start = engine::Time::UnscaledTimeAsDouble() + Frame;
        InputScript::At(start).BeginTouch(id, c.from);
        InputScript::At(start + c.seconds).EndTouch(id, c.to);
        // 40 steps are 0.8 s, which covers the longest case: one frame of lead plus a 0.4 s hold.
        for (int i = 0; i < 40; ++i) eng.Step(Frame);
        // A fatal check, because the lines below read the first entry.
        ASSERT_EQ(probe->taps.size(), c.tap ? 1u : 0u) << c.what;
        if (c.tap) {
            // The tap is reported where the finger lifted, not where it went down.
            EXPECT_FLOAT_EQ(probe->taps[0].x, c.to.x) << c.what;
            EXPECT_FLOAT_EQ(probe->taps[0].y, c.to.y) << c.what;
        }
        // A touch is forgotten once it ends, whether it counted as a tap or was refused.
        EXPECT_EQ(touch->Watched(), 0u) << c.what;
        ++id;
    }
}

TEST_F(TouchTest, OneTapAFrameAndTouchesBegunWhileOffAreIgnored) {
    // Two fingers lifted in the same frame: the first qualifying one wins.
    InputScript::Next().BeginTouch(1, {600, 400}).BeginTouch(2, {900, 300});
    eng.Step(Frame);
    InputScript::Next().EndTouch(1, {601, 400}).EndTouch(2, {900, 301});
    eng.Step(Frame);
    ASSERT_EQ(probe->taps.size(), 1u);
    // The probe can add only one entry per frame, so the count alone does not tell which finger
    // won. The x of 601 does: it is the lift position of finger 1.
    EXPECT_FLOAT_EQ(probe->taps[0].x, 601.0f);

    // A touch that began while the component was off yields nothing, and a cancelled one is forgotten.
    probe->taps.clear();
    // Finger 3 goes down unseen and lifts after the component is on again, so its end has no known
    // beginning. Finger 4 begins in that same frame and accounts for the single watched touch.
    touch->SetEnabled(false);
    InputScript::Next().BeginTouch(3, {600, 400});
    eng.Step(Frame);
    touch->SetEnabled(true);
    InputScript::Next().EndTouch(3, {600, 400}).BeginTouch(4, {700, 400});
    eng.Step(Frame);
    EXPECT_EQ(touch->Watched(), 1u);
    InputScript::Next().CancelTouch(4);
    eng.Step(Frame);
    EXPECT_TRUE(probe->taps.empty());
    EXPECT_EQ(touch->Watched(), 0u);
}

// Stands outside the fixture, whose setup would make the platform mobile.
TEST(TouchWorldInputDesktop, SwitchesItselfOffOnADesktopPlatform) {
    engine::TestEngine eng;
    engine::Device::SetMobile(false);
    auto* touch = engine::Object::Create("Touch")->AddComponent<TouchWorldInput>();
    eng.Step(Frame);
    EXPECT_FALSE(touch->Enabled());
    EXPECT_FALSE(engine::Touchscreen::Tracking());
    engine::Engine::DestroyAllObjects();
}

// --- the joystick -----------------------------------------------------------------------------

class JoystickTest : public TouchTest {
protected:
    // With this width the half size is 100 pixels, the base radius 87.5, and the knob's travel
    // 87.5 * 0.62 = 54.25 pixels.
    static constexpr float Width = 200.0f;
    // The program's material values: base radius 0.875, knob radius 0.38.
    static constexpr float Travel = Width * 0.5f * 0.875f * (1.0f - 0.38f);
    // The rect spans 200 to 400 pixels on both axes.
    const Vector2 centre{300, 300};
    VirtualJoystick* stick = nullptr;
    engine::ui::Image* image = nullptr;
    int released = 0;

    void SetUp() override {
        TouchTest::SetUp();
        touch->SetEnabled(false);
        // The shader must be registered before the material below looks it up by name.
        QELT::Content::RegisterJoystickShader();
        engine::Object* o = engine::ui::CreateUiObject("Joystick", &canvas->GetObject());
        auto* rect = o->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta({Width, Width});
        image = o->AddComponent<engine::ui::Image>();
        image->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find(QELT::Content::JoystickShaderName),
                                                              "Stick"));
        // The image must be set before the joystick wakes, as in a template.
        o->SetActive(false);
        stick = o->AddComponent<VirtualJoystick>();
        stick->stickImage = image;
        o->SetActive(true);
        // The handler keeps a pointer to the fixture, which outlives the stick because the
        // teardown destroys all objects first.
        stick->Released.Subscribe([this] { ++released; });
        eng.Step(Frame);
    }
    // Screen point at a fraction of the knob's travel, not of the rect's half width, with degrees
    // counted from the right towards up. At(1, 90) is (300, 354.25).
    Vector2 At(float fraction, float degrees) const {
        const float rad = degrees * engine::Mathf::Deg2Rad;
        return centre + Vector2{std::cos(rad), std::sin(rad)} * (Travel * fraction);
    }
    // The vector last sent to the shader, as opposed to the stick's own knob position. The tests
    // below read z as 1 while held and 0 after release, and w as 0 in ship mode and 1 in camera
    // mode.
    engine::Vector4 Knob() const { return stick->MaterialInstance()->GetVector(VirtualJoystick::KnobId()); }
};

TEST_F(JoystickTest, TheValueIsDeadZonedAndRescaledToTheRim) {
    struct Case {
        const char* what;
        float fraction;
        float degrees;
        float length;
    };
    // The dead zone ends at 0.15 and the rest is stretched to 0..1: (0.575 - 0.15) / (1 - 0.15) =
    // 0.5. Beyond the rim the length stays 1.
    const std::vector<Case> cases = {
        {"10 % of the travel is inside the dead zone", 0.10f, 30.0f, 0.0f},
        {"at the dead zone's edge", 0.15f, 200.0f, 0.0f},
        {"57.5 % of the travel is half way", 0.575f, 45.0f, 0.5f},
        {"at the rim", 1.0f, 120.0f, 1.0f},
        {"dragged far outside the circle", 3.0f, -60.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The press lands near the centre because the far case, 3 * 54.25 = 162.75 pixels out,
        // would miss the circle. Once held, the stick follows the finger outside it.
        InputScript::Next().BeginTouch(7, At(0.05f, c.degrees));
        eng.Step(Frame);
        ASSERT_TRUE(stick->IsHeld()) << c.what;
        InputScript::Next().MoveTouch(7, At(c.fraction, c.degrees));
        eng.Step(Frame);
        const Vector2 v = stick->Value();
        EXPECT_NEAR(v.Magnitude(), c.length, 1e-3f) << c.what;
        // A zero vector has no direction to compare. atan2 answers within -180 to 180 degrees, so
        // a case with a nonzero length must give its angle in that range; the 200 degree case has
        // length 0.
        if (c.length > 0.0f) {
            EXPECT_NEAR(std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg, c.degrees, 0.05f) << c.what;
        }
        InputScript::Next().EndTouch(7, At(c.fraction, c.degrees));
        eng.Step(Frame);
        EXPECT_FALSE(stick->IsHeld()) << c.what;
    }
}

TEST_F(JoystickTest, OnlyTheCircleTakesHitsAndASecondFingerChangesNothing) {
    // The rect's corner lies outside the inscribed circle: the stick leaves it alone.
    InputScript::Next().BeginTouch(1, centre + Vector2{95, 95});
    eng.Step(Frame);
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_TRUE(QELT::UI::UiInputPriority::Claims(centre + Vector2{0, 95}));
    EXPECT_FALSE(QELT::UI::UiInputPriority::Claims(centre + Vector2{95, 95}));
    InputScript::Next().EndTouch(1, centre + Vector2{95, 95});
    eng.Step(Frame);

    // The value is measured from the stick's centre, not from where the finger landed, so this
    // press alone already gives 0.5.
    InputScript::Next().BeginTouch(2, At(0.575f, 0.0f));
    eng.Step(Frame);
    // Finger 3 also lands inside the circle. Were it followed, the value would turn up and then
    // left, and its lift would release the stick.
    InputScript::Next().BeginTouch(3, At(1.0f, 90.0f));
    eng.Step(Frame);
    InputScript::Next().MoveTouch(3, At(1.0f, 180.0f));
    eng.Step(Frame);
    EXPECT_NEAR(stick->Value().x, 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Value().y, 0.0f, 1e-3f);
    InputScript::Next().EndTouch(3, At(1.0f, 180.0f));
    eng.Step(Frame);
    EXPECT_TRUE(stick->IsHeld());
    EXPECT_EQ(released, 0);
}

TEST_F(JoystickTest, ReleaseZeroesTheValueAtOnceWhileTheKnobSpringsBack) {
    // The stick draws through its own copy of the material, so the values it writes do not reach
    // the material the image was given.
    EXPECT_EQ(stick->MaterialInstance()->Name(), "Stick (joystick)");
    EXPECT_EQ(image->GetMaterial(), stick->MaterialInstance());
    InputScript::Next().BeginTouch(1, At(0.05f, 0.0f));
    eng.Step(Frame);
    InputScript::Next().MoveTouch(1, At(1.0f, 0.0f));
    // 0.6 s is enough for the knob to catch up with the finger.
    for (int i = 0; i < 30; ++i) eng.Step(Frame);
    // Held and settled at the finger, arrow to the right.
    EXPECT_FALSE(stick->Animating());
    EXPECT_NEAR(stick->Knob().x, 1.0f, 1e-4f);
    EXPECT_NEAR(stick->DirAngle(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Knob().z, 1.0f);

    InputScript::Next().EndTouch(1, At(1.0f, 0.0f));
    eng.Step(Frame);
    // Steering stops in the frame of the lift, while the drawn knob is still on its way back.
    EXPECT_EQ(stick->Value().SqrMagnitude(), 0.0f);
    EXPECT_EQ(released, 1);
    EXPECT_FLOAT_EQ(Knob().z, 0.0f);
    EXPECT_TRUE(stick->Animating());
    EXPECT_GT(stick->Knob().x, 0.05f) << "the knob does not jump back";
    // Starts at 1 because the step that delivered the lift has already run. The limit of 200 ends
    // the loop if the spring never comes to rest.
    int frames = 1;
    float lowest = stick->Knob().x;
    while (stick->Animating() && frames < 200) {
        eng.Step(Frame);
        lowest = std::min(lowest, stick->Knob().x);
        EXPECT_EQ(stick->Value().SqrMagnitude(), 0.0f) << "the animation never changes the value";
        ++frames;
    }
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 200);
    EXPECT_LT(lowest, 0.0f) << "the soft spring overshoots the centre";
    // Exactly zero, not merely near it: the animation ends by settling on the centre. The arrow
    // returns to 90 degrees, whose direction has a y of 1.
    EXPECT_EQ(stick->Knob().SqrMagnitude(), 0.0f);
    EXPECT_FLOAT_EQ(stick->DirAngle(), 90.0f);
    EXPECT_NEAR(stick->MaterialInstance()->GetVector(VirtualJoystick::DirId()).y, 1.0f, 1e-6f);
    // Coming to rest does not raise the event a second time.
    EXPECT_EQ(released, 1);
}

TEST_F(JoystickTest, TheStiffSpringStaysStableAtAnyFrameLength) {
    // From a fast display to a quarter-second hitch, where a simple explicit spring step could
    // overshoot or diverge.
    for (double frame : {1.0 / 240.0, 1.0 / 30.0, 0.25}) {
        InputScript::Next().BeginTouch(1, At(1.0f, 90.0f));
        eng.Step(frame);
        for (int i = 0; i < 200 && stick->Animating(); ++i) {
            eng.Step(frame);
            // Towards a held finger the knob must not pass the rim, unlike the springy return
            // after release; the margin only allows for rounding.
            ASSERT_LE(stick->Knob().Magnitude(), 1.0f + 1e-5f) << frame;
        }
        EXPECT_FALSE(stick->Animating()) << frame;
        EXPECT_NEAR(stick->Knob().y, 1.0f, 1e-4f) << frame;
        InputScript::Next().EndTouch(1, At(1.0f, 90.0f));
        // The held check is needed because the knob is already at rest when the lift is scripted.
        // On the animation alone the loop would end before a single step delivered it.
        for (int i = 0; i < 400 && (stick->IsHeld() || stick->Animating()); ++i) eng.Step(frame);
        EXPECT_FALSE(stick->Animating()) << frame;
    }
}

TEST_F(JoystickTest, PauseAndDisablingReleaseAndTheModeShowsInTheShader) {
    InputScript::Next().BeginTouch(1, At(0.8f, 0.0f));
    eng.Step(Frame);
    ASSERT_TRUE(stick->IsHeld());
    engine::Application::SetPaused(true);
    // The release happens inside the pause call, with no frame in between.
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Value().SqrMagnitude(), 0.0f);
    EXPECT_EQ(released, 1);
    engine::Application::SetPaused(false);
    // The finger is still down in the script. Its late lift must not count as another release,
    // which the total of 2 further down confirms.
    InputScript::Next().EndTouch(1, At(0.8f, 0.0f));
    eng.Step(Frame);

    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
    // A mode change reaches the shader at once, without a step.
    EXPECT_FLOAT_EQ(Knob().w, 0.0f);
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Camera);
    EXPECT_FLOAT_EQ(Knob().w, 1.0f);

    InputScript::Next().BeginTouch(2, At(0.8f, 0.0f));
    eng.Step(Frame);
    // Disabling releases like a pause but also puts the knob straight back at the centre, since no
    // further update would animate it. The stick stops claiming its area too.
    stick->SetEnabled(false);
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(stick->Animating());
    EXPECT_EQ(stick->Knob().SqrMagnitude(), 0.0f);
    EXPECT_FALSE(QELT::UI::UiInputPriority::Claims(centre));
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
    EXPECT_FLOAT_EQ(Knob().w, 1.0f) << "unsubscribed while disabled";
    stick->SetEnabled(true);
    EXPECT_FLOAT_EQ(Knob().w, 0.0f) << "sent again when enabled";
}

}  // namespace
