// The mobile HUD's components: the desktop leaving everything alone, the
// joystick placed clear of the chat and the approach slot, the drawer's rows
// mirroring the desktop buttons with the HUD restriction and the tutorial
// anchors, the approach button's arming, and the battery's colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/MobileHudTemplates.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "guidance/TutorialAnchor.h"
#include "hud/HudRestriction.h"
#include "input/KeybindManager.h"
#include "input/WorldActionInput.h"
#include "hud/SkillBadges.h"
#include "input/mobile/MobileHud.h"
#include "input/settings/SettingsData.h"

namespace {

using engine::Vector2;
using engine::ui::RectTransform;
using QELT::Mobile::MobileHudController;
using QELT::Mobile::MobileSideMenuController;
using QELT::Settings::SettingsData;

// Publishes one tap first in the next frame, as the touch layer does.
class TapOnce : public engine::Component {
public:
    // The low order puts this Update ahead of components with a higher one, so a tap published
    // here can be seen by them within the same frame.
    static constexpr int ExecutionOrder = -300;
    std::string_view TypeName() const override { return "TapOnce"; }
    bool pending = false;
    void Update() override {
        if (pending) QELT::Input::WorldActionInput::PublishTap({400, 300});
        // Cleared on every update, so setting the flag once gives exactly one tap.
        pending = false;
    }
};

// Gives each test a mobile device, a 1280 x 720 screen and a canvas. The tests build their
// controls under an inactive object, fill in the component's fields and only then activate it,
// because the components do their set-up on activation. Settings, the HUD restriction, world taps,
// battery and platform are static, so they are reset around each test.
class MobileHudTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Object* canvas = nullptr;

    void SetUp() override {
        // Set before any object exists, because the components choose between mobile and desktop
        // behaviour when they become active. The desktop test overrides it before it builds
        // anything.
        engine::Device::SetMobile(true);
        engine::ui::Screen::SetSize(1280, 720);
        // Also reset in TearDown; doing it here as well makes a test independent of whatever ran
        // before it in the process.
        SettingsData::ResetForTests();
        QELT::Hud::HudRestriction::ResetForTests();
        QELT::Input::WorldActionInput::ResetForTests();
        canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        eng.Step();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Hud::HudRestriction::ResetForTests();
        QELT::Input::WorldActionInput::ResetForTests();
        SettingsData::ResetForTests();
        engine::ui::Screen::ResetForTests();
        engine::Device::ResetForTests();
        // Comes after the device reset, so the platform is left as desktop whatever the reset
        // chooses.
        engine::Device::SetMobile(false);
    }
    RectTransform* Rect(engine::Object* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 at, Vector2 size) {
        engine::Object* o = engine::ui::CreateUiObject(name, parent);
        auto* rect = o->GetComponent<RectTransform>();
        // Both anchors are the same point, so the size delta is the element's actual size and the
        // position runs from that point to the pivot.
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(size);
        return rect;
    }
    engine::ui::Button* ButtonUnder(engine::Object* parent, const char* name) {
        return engine::ui::CreateUiObject(name, parent)->AddComponent<engine::ui::Button>();
    }
};

// Activation alone settles everything here, with no frame stepped. The HUD object switches itself
// off again, while the side menu hides its button and drawer, disables itself and leaves the
// toolbar as it was.
TEST_F(MobileHudTest, OnDesktopTheMobileHudSleepsAndTheToolbarStays) {
    engine::Device::SetMobile(false);
    engine::Object* hud = engine::ui::CreateUiObject("MobileHud", canvas);
    hud->SetActive(false);
    hud->AddComponent<MobileHudController>();
    engine::Object* toolbar = engine::ui::CreateUiObject("Toolbar", canvas);
    engine::Object* side = engine::ui::CreateUiObject("Side", canvas);
    side->SetActive(false);
    auto* menu = side->AddComponent<MobileSideMenuController>();
    menu->pcButtons = toolbar;
    menu->menuButton = ButtonUnder(canvas, "MenuButton");
    menu->drawer = engine::ui::CreateUiObject("Drawer", canvas);
    hud->SetActive(true);
    side->SetActive(true);
    EXPECT_FALSE(hud->ActiveSelf());
    EXPECT_TRUE(toolbar->ActiveSelf());
    EXPECT_FALSE(menu->menuButton->GetObject().ActiveSelf());
    EXPECT_FALSE(menu->drawer->ActiveSelf());
    EXPECT_FALSE(menu->Enabled());
}

TEST_F(MobileHudTest, TheJoystickKeepsClearOfTheChatAndTheApproachSlot) {
    engine::Object* hud = engine::ui::CreateUiObject("MobileHud", canvas);
    // Stretched over the whole canvas, so the positions of its children can be read as canvas
    // units from the lower left corner.
    hud->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    hud->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    hud->SetActive(false);
    auto* controller = hud->AddComponent<MobileHudController>();
    // Centred on its pivot and 220 wide, the joystick reaches 110 to each side; the chat slot
    // starts at x 420 and the approach slot reaches 44 from its centre.
    controller->joystick = Rect(hud, "Joystick", {0, 0}, {0.5f, 0.5f}, {}, {220, 220});
    controller->chatSlot = Rect(hud, "ChatSlot", {0, 0}, {0, 0}, {420, 16}, {520, 220});
    RectTransform* approach = Rect(hud, "ApproachSlot", {0, 0}, {0.5f, 0.5f}, {1100, 600}, {88, 88});
    controller->approachSlot = approach;
    // The preference is set before activation, so the first placement already uses it.
    SettingsData::SetJoystickPosition(0, 0);
    hud->SetActive(true);
    eng.Step();
    // With the preference at (0, 0) it sits at (150, 135).
    EXPECT_EQ(controller->joystick->AnchoredPosition(), (Vector2{150, 135}));

    // The right limit: 16 units left of the chat slot's left edge, never left of 150.
    const float maxX = 420.0f - 16.0f - 110.0f;
    struct Case {
        const char* what;
        Vector2 wanted;
        Vector2 approachAt;
        Vector2 placed;
    };
    // The least distance between the two centres: the joystick's 110, the approach slot's 44 and a
    // gap of 16 make 170.
    const float a = 110.0f + 44.0f + 16.0f;
    // The right limit is 294. In the fourth case the centres are 50 apart, so the joystick is
    // pushed left to 250 - 170 = 80; the push is not held to 150. In the fifth, 600 is first cut
    // to 294, 44 from the approach centre; pushing on to the right would pass the limit, so it
    // goes up by the root of 170² - 44², about 164.2, to y 299.2. The last case has no direction
    // to push in, takes up and right, and ends at the same point.
    const std::vector<Case> cases = {
        {"far from both", {200, 135}, {1100, 600}, {200, 135}},
        {"would reach the chat", {600, 135}, {1100, 600}, {maxX, 135}},
        {"left of 150", {100, 300}, {1100, 600}, {150, 300}},
        {"pushed out along the line between the centres", {200, 135}, {250, 135}, {250.0f - a, 135}},
        {"pushed up where the line crosses the right limit", {600, 135}, {250, 135},
         {maxX, 135.0f + std::sqrt(a * a - (maxX - 250.0f) * (maxX - 250.0f))}},
        {"on the approach's centre: up and right", {250, 135}, {250, 135}, {maxX, 135.0f + std::sqrt(a * a - 44.0f * 44.0f)}},
    };
    for (const Case& c : cases) {
        approach->SetAnchoredPosition(c.approachAt);
        // The result is checked as returned, without going through the joystick's own position.
        const Vector2 got = controller->PlaceJoystick(c.wanted);
        EXPECT_NEAR(got.x, c.placed.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.placed.y, 1e-3f) << c.what;
    }

    // A preference change moves it at once: 150 + 25 x 2, 135 + 25 x 3.
    approach->SetAnchoredPosition({1100, 600});
    SettingsData::SetJoystickPosition(2, 3);
    // No frame runs between the change and this check, so the controller must react to the setting
    // itself and not poll for it.
    EXPECT_EQ(controller->joystick->AnchoredPosition(), (Vector2{200, 210}));
}

TEST_F(MobileHudTest, BindingMovesElementsIntoSlotsAndDropsTheirKeyBadges) {
    engine::Object* hud = engine::ui::CreateUiObject("MobileHud", canvas);
    // The HUD stays inactive until the bindings and the hide list are filled, since it is
    // activation that applies them.
    hud->SetActive(false);
    auto* controller = hud->AddComponent<MobileHudController>();
    RectTransform* slot = Rect(canvas, "Slot", {0, 0}, {0, 0}, {10, 10}, {96, 96});
    RectTransform* wide = Rect(canvas, "WideSlot", {0, 0}, {0, 0}, {10, 200}, {300, 40});
    // Anchored to the top right with an offset, so that the zero position expected later shows the
    // binding has replaced the authored placement.
    RectTransform* skill = Rect(canvas, "Skill", {1, 1}, {1, 1}, {-5, -5}, {64, 64});
    engine::Object* badge = engine::ui::CreateUiObject("KeyBadge", &skill->GetObject());
    badge->SetActive(false);
    badge->AddComponent<QELT::Hud::SkillKeybindBadge>();
    // The badge is active before the binding runs, so finding it inactive afterwards is the
    // binding's doing.
    badge->SetActive(true);
    RectTransform* bar = Rect(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 10});
    controller->bindings = {{skill, slot, MobileHudController::FitMode::ScaleToSlot, {}},
                            {bar, wide, MobileHudController::FitMode::Stretch, {}}};
    engine::Object* desktopOnly = engine::ui::CreateUiObject("KeyHints", canvas);
    controller->hideOnMobile = {engine::Ref<engine::Object>(desktopOnly)};
    hud->SetActive(true);
    EXPECT_EQ(skill->GetObject().Parent(), &slot->GetObject());
    // Fitting by scale keeps the element's own size of 64 and enlarges it by 96 / 64 = 1.5, so
    // everything inside grows with it.
    EXPECT_FLOAT_EQ(skill->GetObject().LocalScale().x, 96.0f / 64.0f);
    EXPECT_EQ(skill->SizeDelta(), (Vector2{64, 64}));
    EXPECT_EQ(skill->AnchoredPosition(), (Vector2{0, 0}));
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ(bar->GetObject().Parent(), &wide->GetObject());
    // Stretching works the other way: the bar takes the slot's width of 300 in place of its own
    // 100.
    EXPECT_EQ(bar->GetRect().width, 300.0f);
    EXPECT_FALSE(desktopOnly->ActiveSelf());
}

// Builds a side menu over a toolbar of three desktop buttons with different parts to play: the
// first is plain, the second carries a tutorial anchor and the third is registered with the HUD
// restriction. The menu creates one row for each entry when its object is activated, and the tests
// then work through the rows, the menu button and the drawer.
class SideMenuTest : public MobileHudTest {
protected:
    MobileSideMenuController* menu = nullptr;
    engine::Object* toolbar = nullptr;
    std::vector<engine::ui::Button*> desktop;
    // Counts the clicks that reach each desktop button, by its index in the toolbar.
    std::vector<int> clicks = std::vector<int>(3, 0);

    void SetUp() override {
        MobileHudTest::SetUp();
        // The templates have to be registered before the row template is loaded further down.
        QELT::Content::RegisterMobileTemplates();
        toolbar = engine::ui::CreateUiObject("Toolbar", canvas);
        for (const char* name : {"Btn_Profile", "Btn_Guild", "Btn_Shop"}) {
            desktop.push_back(ButtonUnder(toolbar, name));
        }
        // The index is captured by value, so each handler keeps its own counter.
        for (int i = 0; i < 3; ++i) desktop[i]->Clicked.Subscribe([this, i] { ++clicks[i]; });
        QELT::Guidance::TutorialAnchor::Ensure(&desktop[1]->GetObject(), "hud.guild", true);
        QELT::Hud::HudRestriction::Register(&desktop[2]->GetObject());

        engine::Object* side = engine::ui::CreateUiObject("Side", canvas);
        side->SetActive(false);
        menu = side->AddComponent<MobileSideMenuController>();
        menu->pcButtons = toolbar;
        menu->menuButton = ButtonUnder(side, "MenuButton");
        menu->drawer = engine::ui::CreateUiObject("Drawer", side);
        menu->closeButton = ButtonUnder(menu->drawer.Get(), "Close");
        menu->list = Rect(menu->drawer.Get(), "List", {0, 0}, {0, 0}, {}, {300, 400});
        menu->rowTemplate = engine::Resources::LoadTemplate(QELT::Content::MenuRowPath);
        for (int i = 0; i < 3; ++i) menu->entries.push_back({desktop[i], nullptr, ""});
        // Activated last, with the anchor, the restriction and the entries in place, since the
        // rows are built from them.
        side->SetActive(true);
        eng.Step();
    }
    engine::ui::Button* Row(int i) const { return menu->Rows()[i].first->GetComponent<engine::ui::Button>(); }
};

TEST_F(SideMenuTest, RowsMirrorTheDesktopButtonsAndFollowTheRestriction) {
    // On mobile the toolbar is hidden and the rows stand in for it.
    EXPECT_FALSE(toolbar->ActiveSelf());
    ASSERT_EQ(menu->Rows().size(), 3u);
    // A row takes its name from the desktop button it stands for.
    EXPECT_EQ(menu->Rows()[0].first->Name(), "Row_Btn_Profile");
    EXPECT_FALSE(menu->IsOpen());

    menu->menuButton->Clicked.Raise();
    ASSERT_TRUE(menu->IsOpen());
    // The row passes its click on to the desktop button, and this works although that button sits
    // in the inactive toolbar.
    Row(1)->Clicked.Raise();
    EXPECT_FALSE(menu->IsOpen()) << "a row closes the drawer";
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0})) << "and clicks the desktop button";

    menu->menuButton->Clicked.Raise();
    menu->closeButton->Clicked.Raise();
    EXPECT_FALSE(menu->IsOpen());

    // Restricted: the registered button's row hides and an open drawer closes.
    menu->Toggle();
    ASSERT_TRUE(menu->IsOpen());
    // Both effects follow at once, without a frame: the drawer closes, and the third row hides
    // while the first stays.
    QELT::Hud::HudRestriction::Set(true);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(menu->Rows()[0].first->ActiveSelf());
    EXPECT_FALSE(menu->Rows()[2].first->ActiveSelf());
    QELT::Hud::HudRestriction::Set(false);
    EXPECT_TRUE(menu->Rows()[2].first->ActiveSelf());
}

TEST_F(SideMenuTest, ATutorialStepOnAToolbarButtonPointsAtTheMenuOrTheRow) {
    // Only the second button has an anchor, so there is one proxy for three rows.
    ASSERT_EQ(menu->AnchorProxies().size(), 1u);
    engine::Object* proxy = menu->AnchorProxies()[0].Get();
    EXPECT_EQ(proxy->Name(), "TutorialAnchor_hud.guild");
    // The proxy sits under the menu button, because that is the control to press while the row is
    // still out of sight in the closed drawer.
    EXPECT_EQ(proxy->Parent(), &menu->menuButton->GetObject());
    auto* rowAnchor = menu->Rows()[1].first->GetComponent<QELT::Guidance::TutorialAnchor>();
    ASSERT_NE(rowAnchor, nullptr);
    EXPECT_EQ(rowAnchor->id, "hud.guild");
    // The row and the proxy share an id, but only the proxy pulses.
    EXPECT_FALSE(rowAnchor->pulse);
    EXPECT_TRUE(proxy->GetComponent<QELT::Guidance::TutorialAnchor>()->pulse);
    EXPECT_TRUE(proxy->ActiveSelf()) << "closed: the menu button";
    menu->SetOpen(true);
    // The proxy is active only while the drawer is closed, so the shared id leads to the menu
    // button first and to the row after opening.
    EXPECT_FALSE(proxy->ActiveSelf()) << "open: the row";
    EXPECT_EQ(menu->Rows()[0].first->GetComponent<QELT::Guidance::TutorialAnchor>(), nullptr);
}

TEST_F(MobileHudTest, ApproachArmsMoveToPositionUntilTheNextTap) {
    auto* keys = engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
    engine::Object* o = engine::ui::CreateUiObject("Actions", canvas);
    o->SetActive(false);
    auto* actions = o->AddComponent<QELT::Mobile::MobileActionButtons>();
    actions->approachButton = ButtonUnder(o, "Approach");
    actions->cancelTargetButton = ButtonUnder(o, "Cancel");
    o->SetActive(true);
    eng.Step();
    using QELT::Input::GameAction;
    actions->approachButton->Clicked.Raise();
    EXPECT_TRUE(actions->ApproachArmed());
    // While armed, the action counts as pressed although no key is down, so code that asks the
    // keybind manager needs no separate path for touch.
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::MoveToPosition));
    eng.Step();
    EXPECT_TRUE(actions->ApproachArmed()) << "no tap yet";
    auto* taps = engine::Object::Create("Taps")->AddComponent<TapOnce>();
    taps->pending = true;
    // The tap is published and the button disarms within this one frame; the held action is
    // released with it.
    eng.Step();
    EXPECT_FALSE(actions->ApproachArmed());
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::MoveToPosition));
    // Twice without a tap disarms; the cancel button without a ship does nothing.
    actions->approachButton->Clicked.Raise();
    actions->approachButton->Clicked.Raise();
    EXPECT_FALSE(actions->ApproachArmed());
    // The approach is disarmed at this point, so the single press that follows arms it again.
    actions->cancelTargetButton->Clicked.Raise();
    actions->approachButton->Clicked.Raise();
    o->SetActive(false);
    // Without this release the action would stay pressed after the buttons were gone, with nothing
    // left on screen to end it.
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::MoveToPosition)) << "going away disarms";
}

TEST_F(MobileHudTest, TheBatteryShowsItsChargeInItsColours) {
    using engine::BatteryStatus;
    using QELT::Mobile::BatteryIndicator;
    engine::Object* o = engine::ui::CreateUiObject("Battery", canvas);
    o->SetActive(false);
    auto* battery = o->AddComponent<BatteryIndicator>();
    battery->fill = engine::ui::CreateUiObject("Fill", o)->AddComponent<engine::ui::Image>();
    battery->chargingIcon = engine::ui::CreateUiObject("Bolt", o)->AddComponent<engine::ui::Image>();
    battery->percentText = engine::ui::CreateUiObject("Text", o)->AddComponent<engine::ui::Text>();
    engine::Object* shell = engine::ui::CreateUiObject("Shell", o);
    battery->visuals = {engine::Ref<engine::Object>(shell)};
    struct Case {
        float level;
        BatteryStatus status;
        const char* text;
        engine::Color colour;
        bool icon;
    };
    // Charging takes precedence over low: 15 % is drawn in the low colour on battery but in the
    // charging colour on power. A full battery keeps the charging colour and loses the icon. 20 %
    // is already normal, and 12.5 % is shown as 12, not rounded up.
    const std::vector<Case> cases = {
        {0.57f, BatteryStatus::Discharging, "57%", BatteryIndicator::DefaultNormal, false},
        {0.15f, BatteryStatus::Discharging, "15%", BatteryIndicator::DefaultLow, false},
        {0.15f, BatteryStatus::Charging, "15%", BatteryIndicator::DefaultCharging, true},
        {1.0f, BatteryStatus::Full, "100%", BatteryIndicator::DefaultCharging, false},
        {0.2f, BatteryStatus::NotCharging, "20%", BatteryIndicator::DefaultNormal, false},
        {0.125f, BatteryStatus::Discharging, "12%", BatteryIndicator::DefaultLow, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        engine::Device::SetBattery(c.level, c.status);
        if (first) {
            // The first reading is shown on activation, without waiting for the poll interval.
            o->SetActive(true);
            first = false;
        } else {
            eng.Step(BatteryIndicator::PollInterval);
            // A second short frame carries the time past the interval, so the check does not hang
            // on landing exactly on it.
            eng.Step(0.01);
        }
        EXPECT_TRUE(shell->ActiveSelf()) << c.text;
        EXPECT_EQ(battery->percentText->GetText(), c.text);
        EXPECT_EQ(battery->percentText->GetColor(), c.colour) << c.text;
        EXPECT_EQ(battery->fill->GetColor(), c.colour) << c.text;
        // The conversion stops at the percent sign, so the expected fill comes from the shown
        // number: 0.12 for the last case and not 0.125.
        EXPECT_NEAR(battery->fill->FillAmount(), std::stof(c.text) / 100.0f, 1e-6f) << c.text;
        EXPECT_EQ(battery->chargingIcon->Enabled(), c.icon) << c.text;
    }
    // No reading: the visuals hide; the poll waits for its interval.
    engine::Device::SetBattery(-1.0f, BatteryStatus::Unknown);
    // One second is shorter than the poll interval, so the lost reading has not been noticed yet.
    eng.Step(1.0);
    EXPECT_TRUE(shell->ActiveSelf());
    eng.Step(BatteryIndicator::PollInterval);
    EXPECT_FALSE(shell->ActiveSelf());
    // -1 stands for no reading, which keeps it apart from an empty battery at 0.
    EXPECT_EQ(battery->ShownPercent(), -1);
}

}  // namespace
