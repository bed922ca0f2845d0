// The menu bar of the HUD the program builds, on the fake clock: the idle
// logout after exactly 300 s of real time without game activity (restarted by
// activity and by a dismissed logout screen, off before login), the restricted
// mode's hidden buttons and ignored hotkeys, and Escape on desktop and phone.
#include <string>

#include "content/GuidanceTemplates.h"
#include "engine/device/Device.h"
#include "engine/input/Key.h"
#include "hud/CalendarController.h"
#include "hud/HudMenuBarController.h"
#include "hud/tests/HudTestSupport.h"
#include "input/settings/SettingsMenuController.h"
#include "state/CombatClientState.h"
#include "ui/ExclusiveWindows.h"

namespace {

using namespace hudtest;
using QELT::Hud::HudMenuBarController;
using QELT::Hud::HudRestriction;
using QELT::Input::GameAction;

class MenuBarTest : public HudTest {
protected:
    HudMenuBarController* menu = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        if (HasFatalFailure()) return;
        QELT::UI::ExclusiveWindows::ResetForTests();
        menu = hud->GetObject().GetComponentInChildren<HudMenuBarController>(true);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->LogoutScreen(), nullptr) << "made on first use only";
        ASSERT_NE(menu->logoutTemplate, nullptr);
        engine::Resources::RegisterTemplate("Test/Settings", [](engine::Object& root) {
            root.AddComponent<QELT::UI::SettingsMenuController>();
        });
        engine::Resources::RegisterTemplate("Test/Calendar", [](engine::Object& root) {
            root.AddComponent<QELT::UI::CalendarController>();
        });
        // The missions panel makes itself from the program's own template.
        QELT::Content::RegisterGuidanceTemplates();
        menu->settingsTemplate = engine::Resources::LoadTemplate("Test/Settings");
        menu->calendarTemplate = engine::Resources::LoadTemplate("Test/Calendar");
    }
    void TearDown() override {
        QELT::UI::ExclusiveWindows::ResetForTests();
        HudTest::TearDown();
    }
    void Wait(double seconds) {
        eng.Clock().Advance(seconds - Frame);
        ui.Frame();
    }
    engine::Object* Button(const char* name) const { return menu->GetObject().FindInDescendants(name); }
};

TEST_F(MenuBarTest, AnIdlePlayerIsLoggedOutAfterExactly300SecondsOfRealTime) {
    ASSERT_TRUE(client->IsAuthenticated());
    engine::Time::SetTimeScale(0.0f);  // a paused game counts too
    Wait(299.5);
    EXPECT_FALSE(menu->IsLogoutOpen());
    Wait(0.5);
    EXPECT_TRUE(menu->IsLogoutOpen());
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(MenuBarTest, GameActivityAndADismissedLogoutRestartTheWaitButTypingDoesNot) {
    Wait(200.0);
    QELT::State::CombatClientState::SendInvisibility(Packets::InvisibilityCommand::Activate);
    Wait(250.0);
    EXPECT_FALSE(menu->IsLogoutOpen()) << "the command restarted the 300 s";
    ui.TypeText("hello");  // typing is no game activity
    Wait(50.0);
    ASSERT_TRUE(menu->IsLogoutOpen());

    // Cancelling the logout screen starts the wait again.
    ui.Click(menu->LogoutScreen()->cancelButton->GetObject());
    ASSERT_FALSE(menu->IsLogoutOpen());
    Wait(299.0);
    EXPECT_FALSE(menu->IsLogoutOpen());
    Wait(1.0);
    EXPECT_TRUE(menu->IsLogoutOpen());
}

TEST_F(MenuBarTest, TheIdleCheckIsOffBeforeLogin) {
    // A client that has not logged in.
    engine::Destroy(client->GetObject());
    ui.Frame();
    client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
    ASSERT_FALSE(client->IsAuthenticated());
    Wait(400.0);
    EXPECT_FALSE(menu->IsLogoutOpen());
    // The wait runs from the bar's waking; logged in, the check runs at once.
    LogIn();
    ui.Frame();
    EXPECT_TRUE(menu->IsLogoutOpen());
}

TEST_F(MenuBarTest, TheRestrictedModeHidesFiveButtonsAndFourHotkeys) {
    const char* hidden[] = {"Btn_Profile", "Btn_Guild", "Btn_Shop", "Btn_Trophy", "Btn_Journal"};
    const char* kept[] = {"Btn_Settings", "Btn_Logout"};
    // Panels open before the mode comes on close with it.
    Press(GameAction::OpenCalendar);
    Press(GameAction::OpenMissions);
    ASSERT_TRUE(menu->IsCalendarOpen());
    ASSERT_TRUE(menu->IsMissionsOpen());

    HudRestriction::Set(true);
    for (const char* name : hidden) EXPECT_FALSE(Button(name)->ActiveSelf()) << name;
    for (const char* name : kept) EXPECT_TRUE(Button(name)->ActiveSelf()) << name;
    EXPECT_FALSE(menu->IsCalendarOpen());
    EXPECT_FALSE(menu->IsMissionsOpen());
    for (GameAction action :
         {GameAction::OpenCalendar, GameAction::OpenMissions, GameAction::OpenRanking, GameAction::OpenJournal}) {
        Press(action);
    }
    EXPECT_FALSE(menu->IsCalendarOpen());
    EXPECT_FALSE(menu->IsMissionsOpen());
    // Settings keep their key.
    Press(GameAction::OpenSettings);
    EXPECT_TRUE(menu->IsSettingsOpen());

    HudRestriction::Set(false);
    for (const char* name : hidden) EXPECT_TRUE(Button(name)->ActiveSelf()) << name;
    Press(GameAction::OpenCalendar);
    EXPECT_TRUE(menu->IsCalendarOpen());
}

TEST_F(MenuBarTest, EscapeTogglesTheSettingsOnDesktopOnly) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        bool toggles;
    };
    QELT::Input::KeybindManager* keys = QELT::Input::KeybindManager::Instance();
    // The cases that must not open it run while it is closed: once open, the window closes on its own Escape.
    const Case cases[] = {
        {"a key rebind runs", [keys] { keys->BeginRebindCapture(); }, [keys] { keys->EndRebindCapture(); }, false},
        {"phone", [] { engine::Device::SetMobile(true); }, [] { engine::Device::SetMobile(false); }, false},
        {"desktop", [] {}, [] {}, true},
        {"a dialog took Escape", [] { QELT::UI::ConfirmDialog::Show("?", [] {}); },
         [] { QELT::UI::ConfirmDialog::Close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = menu->IsSettingsOpen();
        c.arrange();
        ui.PressKey(engine::Key::Escape);
        EXPECT_EQ(menu->IsSettingsOpen(), c.toggles ? !before : before);
        c.undo();
        ui.Frame();
    }
    // Escape again on desktop closes what it opened.
    ASSERT_TRUE(menu->IsSettingsOpen());
    ui.PressKey(engine::Key::Escape);
    EXPECT_FALSE(menu->IsSettingsOpen());
}

TEST_F(MenuBarTest, AToggleWithoutItsTemplateIsLoggedAndDoesNothing) {
    menu->calendarTemplate.reset();
    Press(GameAction::OpenCalendar);
    EXPECT_FALSE(menu->IsCalendarOpen());
    EXPECT_NE(log.AllText().find("[HudMenuBar] The HUD template sets no calendarTemplate"), std::string::npos);
}

}  // namespace
