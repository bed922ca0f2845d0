// The settings window as the program makes it (its template on the Modal
// layer, the shipped English texts), driven through its rows: graphics changes
// pending against the applied state, the Custom quality, which changes reach
// the preference store at once and which on closing, the tab rules, Escape,
// the key rows' conflicts, and confirmations that cannot be shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/device/Display.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UiTestDriver.h"
#include "input/KeybindManager.h"
#include "input/settings/SettingsData.h"
#include "input/settings/SettingsKeybindRow.h"
#include "input/settings/SettingsMenuController.h"
#include "input/settings/SettingsRows.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/UiScale.h"
#include "ui/UiTypography.h"
#include "ui/WindowFrameView.h"
#include "ui/WindowNavigator.h"

namespace {

using engine::Key;
using QELT::Input::GameAction;
using QELT::Input::InputBinding;
using QELT::Input::KeybindManager;
using QELT::Settings::SettingsData;
using QELT::Settings::SettingsDropdownRow;
using QELT::Settings::SettingsKeybindRow;
using QELT::Settings::SettingsSliderRow;
using QELT::Settings::SettingsToggleRow;
using QELT::UI::ConfirmDialog;
using QELT::UI::Loc;
using QELT::UI::SettingsMenuController;
using Tab = SettingsMenuController::Tab;

// Opens the window from inside a frame when asked, before the window's own update.
struct Opener : engine::Component {
    // Puts this Update ahead of the window's in the same frame, which the last part of the Escape
    // test depends on.
    static constexpr int ExecutionOrder = -500;
    std::string_view TypeName() const override { return "Opener"; }
    SettingsMenuController* window = nullptr;
    // A request for one opening: Update clears it each time it runs, even when no window is set.
    bool open = false;
    void Update() override {
        if (open && window) window->Show();
        open = false;
    }
};

// The settings, the confirm dialog, the navigator and the exclusive windows keep static state, so
// it is reset both before and after each test. Rows are driven through their controls, and results
// are read from three places: the window, SettingsData and the preference store.
class SettingsWindowTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    // Shared with engine::Preferences, so a test can look directly at what was written. FreshStore
    // replaces it, so read it through the member and don't keep a copy of the pointer.
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
    // This and the next two pointers belong to the engine's scene and are gone after
    // DestroyAllObjects.
    KeybindManager* keys = nullptr;
    Opener* opener = nullptr;
    SettingsMenuController* window = nullptr;
    // Read by the in-world source at each call, so a test can change it between two openings.
    bool inWorld = false;

    void SetUp() override {
        // Installed before any component exists, so nothing they read or write while waking goes
        // to an earlier store.
        engine::Preferences::SetInstance(prefs);
        SettingsData::ResetForTests();
        SettingsKeybindRow::ResetStaticState();
        ConfirmDialog::ResetForTests();
        QELT::UI::WindowNavigator::ResetForTests();
        QELT::UI::ExclusiveWindows::ResetForTests();
        // The source captures the fixture, so TearDown has to replace it before the fixture goes
        // away.
        SettingsMenuController::SetInWorldSource([this] { return inWorld; });
        // English is set explicitly because tests compare shown texts such as "Settings".
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        opener = engine::Object::Create("Opener")->AddComponent<Opener>();
        keys = engine::Object::Create("Keys")->AddComponent<KeybindManager>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        // Has to run before LoadTemplate, which finds the window's template among the registered
        // ones.
        QELT::Content::RegisterAllTemplates();
        auto t = engine::Resources::LoadTemplate(SettingsMenuController::TemplatePath);
        ASSERT_TRUE(t);
        window = QELT::UI::UIManager::Instance()->ShowPrefab<SettingsMenuController>(t.get(), QELT::UI::UILayer::Modal);
        ASSERT_NE(window, nullptr);
        window->Init();
        opener->window = window;
        ui.Frame();
        // Whatever starting the window wrote goes away with the old store, so a key found later
        // was written during the test. The log is emptied for the same reason.
        FreshStore();
        log.Clear();
    }
    void TearDown() override {
        // Objects go first, while the store and the static state are still in place for any code
        // that runs as they are destroyed.
        engine::Engine::DestroyAllObjects();
        SettingsMenuController::SetInWorldSource(nullptr);
        SettingsKeybindRow::ResetStaticState();
        ConfirmDialog::ResetForTests();
        QELT::UI::WindowNavigator::ResetForTests();
        QELT::UI::ExclusiveWindows::ResetForTests();
        SettingsData::ResetForTests();
        engine::Preferences::SetInstance(nullptr);
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    // Replaces the store only. SettingsData keeps its values in memory: the saving test still
    // reads volume 30 after later cases have swapped the store.
    void FreshStore() {
        prefs = std::make_shared<engine::MemoryPreferenceStore>();
        engine::Preferences::SetInstance(prefs);
    }
    // Show starts on Graphics, so another tab needs a second step. The navigator may turn the
    // request down, as it does for Account outside the world, so the tab asked for is not certain
    // to be the active one.
    void Open(Tab tab = Tab::Graphics) {
        window->Show();
        if (tab != Tab::Graphics) QELT::UI::WindowNavigator::Go(window, static_cast<int>(tab), true);
        ui.Frame();
    }
    void Click(const engine::Ref<SettingsToggleRow>& row) { ui.Click(row->toggle->GetObject()); }
    // Pick and Move write to the inner control and not to the row. A row's own SetValue is silent,
    // so the window would never hear of the change.
    static void Pick(const engine::Ref<SettingsDropdownRow>& row, int option) { row->Dropdown()->SetValue(option); }
    static void Move(const engine::Ref<SettingsSliderRow>& row, float value) { row->slider->SetValue(value); }
    bool ApplyEnabled() const { return window->applyButton->Button()->Interactable(); }
    // Gives an empty string when the note is hidden, whatever text it still holds, so "" in a test
    // means that nothing is shown.
    std::string PendingNote() const {
        const auto& meta = window->tabHeaders[static_cast<int>(Tab::Graphics)]->_meta;
        return meta->GetObject().ActiveSelf() ? meta->GetText() : std::string();
    }
    void PressEscape() {
        engine::InputScript::Next().KeyDown(Key::Escape);
        eng.Step();
        engine::InputScript::Next().KeyUp(Key::Escape);
        eng.Step();
    }
    // The check guards the use of Live(). When it fails it leaves only this helper; the calling
    // test goes on with its next line.
    void Confirm() {
        ASSERT_TRUE(ConfirmDialog::IsOpen());
        ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    }
    void Cancel() {
        ASSERT_TRUE(ConfirmDialog::IsOpen());
        ui.Click(ConfirmDialog::Live()->cancelButton->GetObject());
    }
    // Takes away both the registered template and the dialog's static state, so that a later
    // question has nothing to be shown with.
    void WithoutConfirmDialog() {
        engine::Resources::Unregister(ConfirmDialog::ResourcePath);
        ConfirmDialog::ResetForTests();
    }
};

TEST_F(SettingsWindowTest, GraphicsChangesWaitForApplyAndChangingBackLeavesNothingPending) {
    Open();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(PendingNote(), "");

    // Kept to prove that the click changes the row and not the setting.
    const bool vsync = SettingsData::VSync();
    Click(window->vsyncRow);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(PendingNote(), "<color=#EDD18C>" + Loc::L("settings.graphics_pending") + "</color>");
    EXPECT_EQ(SettingsData::VSync(), vsync);  // nothing applied yet
    // Clicking back must clear the note and the button, so pending means a difference from the
    // applied state and not merely that a row was touched.
    Click(window->vsyncRow);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(PendingNote(), "");

    // A pending change survives Show on the open window, which goes back to the Graphics tab.
    Pick(window->fpsRow, 2);  // 120
    // Moves away from Graphics first, so that being back there afterwards is the work of Show.
    QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Audio), true);
    window->Show();
    EXPECT_EQ(window->ActiveTab(), Tab::Graphics);
    EXPECT_EQ(window->fpsRow->Value(), 2);
    EXPECT_TRUE(ApplyEnabled());

    // Closing drops it unwritten; the next opening shows the applied value.
    window->Hide();
    // The key may be absent or hold another value; only a stored 120, the dropped choice, fails.
    EXPECT_FALSE(prefs->HasKey(SettingsData::K_FPS) && prefs->GetInt(SettingsData::K_FPS) == 120);
    Open();
    EXPECT_EQ(window->fpsRow->Value(), 1);  // 60
    EXPECT_FALSE(ApplyEnabled());

    Pick(window->fpsRow, 2);
    // Apply carries the choice to SettingsData and to the store. The rows then equal the applied
    // state, so the button and the note go back to rest.
    ui.Click(window->applyButton->GetObject());
    EXPECT_EQ(SettingsData::FpsLimit(), 120);
    EXPECT_EQ(prefs->GetInt(SettingsData::K_FPS), 120);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(PendingNote(), "");
}

TEST_F(SettingsWindowTest, PresetsFillTheQualityRowsAndAnyOfThemTurnsTheChoiceToCustom) {
    Open();
    // Positions in the quality drop-down; Custom comes after the real presets.
    constexpr int Low = 0, High = 2, Custom = 3;
    // High goes first so that Low is a real change even if the window opened on Low.
    Pick(window->qualityRow, High);
    Pick(window->qualityRow, Low);
    SettingsData::PresetValues low;
    ASSERT_TRUE(SettingsData::TryGetPreset(SettingsData::Preset::Low, low));
    EXPECT_EQ(window->qualityRow->Value(), Low);
    EXPECT_EQ(window->aaRow->Value(), low.Antialiasing);
    EXPECT_EQ(window->renderScaleRow->Value(), low.RenderScaleIndex);
    EXPECT_EQ(window->bloomRow->Value(), low.Bloom);
    EXPECT_EQ(window->shadowsRow->Value(), low.Shadows);
    EXPECT_EQ(window->extraVfxRow->Value(), low.ExtraVfx);
    EXPECT_EQ(static_cast<int>(window->salvoRow->Value()), low.SalvoCount);

    // Custom changes no other row.
    const auto before = window->CaptureGraphics();
    Pick(window->qualityRow, Custom);
    auto after = window->CaptureGraphics();
    // The preset is the one field expected to differ. It is made equal so that Same judges only
    // the others.
    after.Preset = before.Preset;
    EXPECT_TRUE(SettingsMenuController::GraphicsState::Same(before, after));

    // Each of the six rows marks Custom.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"anti-aliasing", [&] { Pick(window->aaRow, window->aaRow->Value() == 0 ? 1 : 0); }},
        {"render scale", [&] { Pick(window->renderScaleRow, window->renderScaleRow->Value() == 0 ? 1 : 0); }},
        {"bloom", [&] { Click(window->bloomRow); }},
        {"shadows", [&] { Click(window->shadowsRow); }},
        {"extra effects", [&] { Click(window->extraVfxRow); }},
        {"salvo", [&] { Move(window->salvoRow, window->salvoRow->Value() == 1 ? 2 : 1); }},
    };
    for (const auto& [name, change] : changes) {
        // Goes back to High in each round. Otherwise the row would still read Custom from the
        // round before, and the check would pass without the change doing anything.
        Pick(window->qualityRow, High);
        change();
        EXPECT_EQ(window->qualityRow->Value(), Custom) << name;
    }
}

TEST_F(SettingsWindowTest, SomeChangesAreSavedAtOnceAndTheRestWhenTheWindowCloses) {
    struct Case {
        const char* name;
        Tab tab;
        std::function<void()> change;
        // Reads the store and not SettingsData, which already holds the new value before it is
        // saved.
        std::function<std::string()> stored;
        std::string expected;
        // True when the value must be in the store before the window closes, false when it must
        // not be there until then.
        bool atOnce;
    };
    // Goes through this, so it reads whichever store FreshStore installed last. The fallback -1
    // matches no expected value, so a missing key can't pass for a saved one. The key is held as a
    // view, so it must be a constant or a literal that outlives the cases.
    const auto num = [this](std::string_view key) { return [this, key] { return std::to_string(prefs->GetInt(key, -1)); }; };
    const std::vector<Case> cases = {
        {"ship bobbing", Tab::Advanced, [&] { Click(window->shipBobbingRow); }, num(SettingsData::K_SHIP_BOBBING), "0", true},
        {"guild chat", Tab::Advanced, [&] { Click(window->chatGuildRow); }, num(SettingsData::K_CHAT_SHOW_GUILD), "0", true},
        {"enemies only", Tab::Advanced, [&] { Click(window->enemiesOnlyRow); }, num(SettingsData::K_TARGET_ENEMIES_ONLY),
         "0", true},
        {"joystick mode", Tab::Controls, [&] { Pick(window->joystickModeRow, 0); }, num(SettingsData::K_JOYSTICK_MODE), "0",
         true},
        {"language", Tab::Language, [&] { Pick(window->languageRow, 5); },
         [this] { return prefs->GetString(SettingsData::K_LANG); }, "pl", true},
        {"master volume", Tab::Audio, [&] { Move(window->volumeRows[0], 30); }, num("Sett_Vol_Master"), "30", false},
        {"mute in background", Tab::Audio, [&] { Click(window->muteBackgroundRow); }, num(SettingsData::K_MUTE_BACKGROUND),
         "1", false},
        {"zoom", Tab::Camera, [&] { Move(window->zoomRow, 17); }, num(SettingsData::K_CAM_ZOOM), "17", false},
        {"pan speed", Tab::Camera, [&] { Move(window->panSpeedRow, 12); },
         [this] { return std::to_string(static_cast<int>(prefs->GetFloat(SettingsData::K_CAM_PAN_SPEED, -1))); }, "12",
         false},
        {"joystick x", Tab::Controls, [&] { Move(window->joystickXRow, 9); }, num(SettingsData::K_JOYSTICK_POS_X), "9",
         false},
    };
    for (const Case& c : cases) {
        // A new store for each case, so the value found can't come from an earlier one.
        FreshStore();
        Open(c.tab);
        c.change();
        // One comparison covers both kinds: a value saved at once must match already, the others
        // must not match yet. For the master volume, an unwritten key reads "-1" here and "30"
        // after Hide.
        EXPECT_EQ(c.stored() == c.expected, c.atOnce) << c.name << ": " << c.stored();
        window->Hide();
        EXPECT_EQ(c.stored(), c.expected) << c.name;
    }
    // The game followed each at once.
    EXPECT_EQ(SettingsData::Volumes()[0], 30);
    EXPECT_EQ(SettingsData::CameraZoomLevel(), 17);
    EXPECT_EQ(engine::Localisation::Instance().SelectedLocale(), "pl");
}

TEST_F(SettingsWindowTest, TheAccountTabExistsOnlyInTheWorld) {
    // Asking for Account outside the world has to end on Graphics, with the tab's button hidden
    // and the Graphics content shown.
    Open(Tab::Account);
    EXPECT_EQ(window->ActiveTab(), Tab::Graphics);
    EXPECT_FALSE(window->tabButtons[static_cast<int>(Tab::Account)]->GetObject().ActiveSelf());
    EXPECT_TRUE(window->tabContents[static_cast<int>(Tab::Graphics)]->ActiveSelf());
    EXPECT_FALSE(window->swapSlotsRow->GetObject().ActiveSelf());
    window->Hide();

    // The same window is opened again without being rebuilt, so the in-world state has to be asked
    // for anew and not remembered from the first opening.
    inWorld = true;
    Open(Tab::Account);
    EXPECT_EQ(window->ActiveTab(), Tab::Account);
    EXPECT_TRUE(window->tabButtons[static_cast<int>(Tab::Account)]->GetObject().ActiveSelf());
    EXPECT_TRUE(window->tabContents[static_cast<int>(Tab::Account)]->ActiveSelf());
    EXPECT_FALSE(window->tabContents[static_cast<int>(Tab::Graphics)]->ActiveSelf());
}

TEST_F(SettingsWindowTest, EscapeClosesTheWindowUnlessSomethingElseOwnsIt) {
    struct Case {
        const char* name;
        // Sets up the other owner of the key; the empty one is the control case, in which Escape
        // has to close the window.
        std::function<void()> before;  // with the window open
        bool staysOpen;
    };
    const std::vector<Case> cases = {
        {"nothing else", [] {}, false},
        {"a confirm dialog", [] { ConfirmDialog::Show("Sure?", [] {}); }, true},
        {"a key capture", [this] { window->KeybindRows().at(2)->StartListening(); }, true},
    };
    for (const Case& c : cases) {
        Open(Tab::Controls);
        c.before();
        engine::InputScript::Next().KeyDown(Key::Escape);
        eng.Step();
        // Checked right after the frame with the key press. The dialog or the key capture uses
        // Escape in that same frame, and the window must not act on the same press as well.
        EXPECT_EQ(window->IsVisible(), c.staysOpen) << c.name;
        engine::InputScript::Next().KeyUp(Key::Escape);
        eng.Step();
        // Runs in every round, so that no dialog is left to own Escape in the next case.
        ConfirmDialog::Close();
        if (window->IsVisible()) window->Hide();
    }

    // Escape in the frame the window opens in leaves it open.
    opener->open = true;
    engine::InputScript::Next().KeyDown(Key::Escape);
    eng.Step();
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(SettingsWindowTest, AConflictingKeyIsAssignedOnlyAfterTheYesAndBothRowsWarn) {
    Open(Tab::Controls);
    const auto& rows = window->KeybindRows();
    // One row for each bindable action, which the lookup below builds on.
    ASSERT_EQ(rows.size(), KeybindManager::BindableActions.size());
    // Finds a row by its action and not by position, so the test does not depend on the order of
    // the list. It gives null for an action without a row.
    auto rowOf = [&](GameAction action) {
        for (const auto& r : rows)
            if (r->Action() == action) return r.Get();
        // The cast gives both returns the same type; a bare nullptr would not let the compiler
        // deduce one for the lambda.
        return static_cast<SettingsKeybindRow*>(nullptr);
    };
    SettingsKeybindRow* repair = rowOf(GameAction::Repair);
    SettingsKeybindRow* boost = rowOf(GameAction::SpeedBoost);
    // A copy, so it still names the wanted key after the bindings change.
    const InputBinding boostKey = keys->GetBinding(GameAction::SpeedBoost);

    // Calls the handler directly with the binding, so no key has to be captured through a row
    // first.
    window->OnKeybindCaptured(GameAction::Repair, boostKey);
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    EXPECT_EQ(ConfirmDialog::Live()->messageText->GetText(),
              Loc::L("kb_conflict_confirm", KeybindManager::KeyLabel(boostKey), Loc::L("kb_speed_boost")));
    Cancel();
    // Declining must leave Repair on the key it had.
    EXPECT_NE(keys->GetBinding(GameAction::Repair), boostKey);

    window->OnKeybindCaptured(GameAction::Repair, boostKey);
    Confirm();
    EXPECT_EQ(keys->GetBinding(GameAction::Repair), boostKey);
    // The yes adds the key to Repair without taking it from SpeedBoost. Both actions then share
    // it, which is why both rows have to warn.
    EXPECT_EQ(keys->GetBinding(GameAction::SpeedBoost), boostKey);
    // The warning is a colour tag put in front of the key's text, so the test looks only at how
    // the label begins.
    const std::string warn = "<color=#" + QELT::UI::UiTypography::WarningHexOn(QELT::UI::UiSurface::Dark) + ">";
    EXPECT_TRUE(repair->keyLabel->GetText().starts_with(warn)) << repair->keyLabel->GetText();
    EXPECT_TRUE(boost->keyLabel->GetText().starts_with(warn));
    // Each row's tooltip names the other action: the one for SpeedBoost speaks of Repair.
    EXPECT_EQ(*boost->ConflictTooltip(), Loc::L("kb_conflict_tooltip", Loc::L("kb_repair")));

    // Move and SelectTarget share the left button without a question or a warning.
    window->OnKeybindCaptured(GameAction::SelectTarget, keys->GetBinding(GameAction::Move));
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_FALSE(rowOf(GameAction::Move)->ConflictTooltip().has_value());
}

// A question that cannot be put to the player counts as declined.
TEST_F(SettingsWindowTest, WithoutTheConfirmDialogNoResetRunsAndNoConflictingKeyIsAssigned) {
    Open(Tab::Audio);
    // A value from the player's side that the reset would overwrite; the data and the row must
    // both still show it after the click.
    Move(window->volumeRows[1], 3);
    WithoutConfirmDialog();

    ui.Click(window->audioResetButton->GetObject());
    EXPECT_EQ(SettingsData::Volumes()[1], 3);
    EXPECT_EQ(static_cast<int>(window->volumeRows[1]->Value()), 3);

    SettingsData::SetShipBobbingEnabled(false);
    // Calls the handler directly, so the Advanced tab need not be open.
    window->OnAdvancedResetClicked();
    EXPECT_FALSE(SettingsData::ShipBobbingEnabled());

    // Serves both checks that follow: restoring the defaults or assigning the conflicting key
    // would each replace F9.
    keys->Rebind(GameAction::Repair, InputBinding::FromKey(Key::F9));
    window->OnRestoreDefaultsClicked();
    EXPECT_EQ(keys->GetBinding(GameAction::Repair), InputBinding::FromKey(Key::F9));

    const InputBinding boostKey = keys->GetBinding(GameAction::SpeedBoost);
    window->OnKeybindCaptured(GameAction::Repair, boostKey);
    EXPECT_EQ(keys->GetBinding(GameAction::Repair), InputBinding::FromKey(Key::F9));
    EXPECT_FALSE(ConfirmDialog::IsOpen());
}

TEST_F(SettingsWindowTest, ResetsRunAfterTheYes) {
    Open(Tab::Audio);
    Move(window->volumeRows[1], 3);
    Click(window->muteBackgroundRow);
    // The click only asks; the reset itself runs from the dialog's yes button.
    ui.Click(window->audioResetButton->GetObject());
    Confirm();
    EXPECT_EQ(SettingsData::Volumes()[1], SettingsData::VolumeDefaults[1]);
    // The data and the slider are checked apart, as a reset that forgot to refresh the rows would
    // leave the old number on screen.
    EXPECT_EQ(static_cast<int>(window->volumeRows[1]->Value()), SettingsData::VolumeDefaults[1]);
    EXPECT_FALSE(window->muteBackgroundRow->Value());

    QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Advanced), true);
    Click(window->shipBobbingRow);
    // Turning this off disables the row for allowing bots, so the reset has to bring back both the
    // setting and the dependent row.
    Click(window->enemiesOnlyRow);
    EXPECT_FALSE(window->allowBotsRow->toggle->Interactable());
    ui.Click(window->advancedResetButton->GetObject());
    Confirm();
    EXPECT_TRUE(SettingsData::ShipBobbingEnabled());
    EXPECT_TRUE(window->shipBobbingRow->Value());
    EXPECT_TRUE(SettingsData::TargetEnemiesOnly());
    EXPECT_TRUE(window->allowBotsRow->toggle->Interactable());
    // The window is still open here, so the reset value was saved without waiting for the close.
    EXPECT_EQ(prefs->GetInt(SettingsData::K_SHIP_BOBBING), 1);
}

TEST_F(SettingsWindowTest, StoredValuesWithoutAnOptionShowTheFallbackOption) {
    // Stored before Open, because the rows are filled from SettingsData as the window opens. No
    // row has an option for this size, for a limit of 75 or for the language "xx".
    SettingsData::SetResW(1111);
    SettingsData::SetResH(777);
    SettingsData::SetFpsLimit(75);
    SettingsData::SetLanguage("xx");
    SettingsData::SetUiScaleIndex(9);
    Open();
    EXPECT_EQ(window->resRow->Value(), SettingsMenuController::ResCurrentOption);
    EXPECT_EQ(window->resRow->Dropdown()->CaptionText()->GetText(), Loc::L("res_current"));
    EXPECT_EQ(window->fpsRow->Dropdown()->CaptionText()->GetText(), "60");
    EXPECT_EQ(window->languageRow->Value(), 0);
    // The stored index 9 is held to what the screen allows, so the expected value is computed and
    // not fixed.
    EXPECT_EQ(static_cast<int>(window->uiScaleRow->Value()),
              std::min(9, QELT::UI::UiScale::MaxIndexForScreen()));
    EXPECT_EQ(SettingsData::Language(), "xx");  // untouched until the player picks one

    Click(window->vsyncRow);  // something to apply
    ui.Click(window->applyButton->GetObject());
    const engine::Resolution current = engine::Display::CurrentResolution();
    // Applying the "current" option stores the display's actual size in place of 1111 by 777. The
    // fallback values on the rows are written only now, by the apply, and not by opening the
    // window.
    EXPECT_EQ(SettingsData::ResW(), current.width);
    EXPECT_EQ(SettingsData::ResH(), current.height);
    // The held scale index replaces the stored 9 in the same way when the screen allows less.
    EXPECT_EQ(SettingsData::UiScaleIndex(), std::min(9, QELT::UI::UiScale::MaxIndexForScreen()));
}

TEST_F(SettingsWindowTest, PickingALanguageSwitchesTheTextsAtOnce) {
    Open(Tab::Language);
    EXPECT_EQ(window->frame->Title()->GetText(), "Settings");
    // Option 5 stands for "pl". The window stays open, so its title and tab labels have to be
    // refreshed in place.
    Pick(window->languageRow, 5);
    EXPECT_EQ(engine::Localisation::Instance().SelectedLocale(), "pl");
    EXPECT_EQ(window->frame->Title()->GetText(), "Ustawienia");
    EXPECT_EQ(window->tabButtons[static_cast<int>(Tab::Audio)]->Label()->GetText(), "Dźwięk");
    // Refreshing the texts must not move the choice in the language row itself.
    EXPECT_EQ(window->languageRow->Value(), 5);
    // A language without texts here is stored but changes nothing on screen.
    Pick(window->languageRow, 1);
    // The stored language and the active locale can therefore differ: here the choice is "de"
    // while the texts stay Polish.
    EXPECT_EQ(SettingsData::Language(), "de");
    EXPECT_EQ(engine::Localisation::Instance().SelectedLocale(), "pl");
}

}  // namespace
