// The key rows of the settings window, made from the program's row template:
// which input a capture takes (keys before buttons, the forward and back
// buttons by their codes), what ends a capture instead of binding, who owns
// Escape in the frame it cancels, the conflict question, and the suppression
// of the captured input until it is released.
#include <gtest/gtest.h>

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
#include "engine/input/InputScript.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/UiTestDriver.h"
#include "input/KeybindManager.h"
#include "input/settings/SettingsKeybindRow.h"
#include "input/settings/SettingsMenuController.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTypography.h"

namespace {

using engine::Key;
using engine::MouseButton;
using QELT::Input::GameAction;
using QELT::Input::InputBinding;
using QELT::Input::KeybindManager;
using QELT::Settings::SettingsKeybindRow;
using QELT::UI::ConfirmDialog;

// Reads the Escape ownership in the frame Escape goes down, before or after the rows.
struct EscapeReader : engine::Component {
    // Gets one entry for each frame in which Escape goes down, so its length also shows how many
    // presses were seen.
    std::vector<bool> seen;
    void Update() override {
        const engine::Keyboard* k = engine::Keyboard::Current();
        if (k && k->WasPressedThisFrame(Key::Escape)) seen.push_back(SettingsKeybindRow::OwnsEscapeThisFrame());
    }
};
struct EarlyEscapeReader : EscapeReader {
    // The lower number updates earlier, so together with the reader at 500 this one brackets the
    // rows' own update.
    static constexpr int ExecutionOrder = -500;
    std::string_view TypeName() const override { return "EarlyEscapeReader"; }
};
struct LateEscapeReader : EscapeReader {
    static constexpr int ExecutionOrder = 500;
    std::string_view TypeName() const override { return "LateEscapeReader"; }
};

// Builds enough of the program to run real rows: English texts, a KeybindManager, the UIManager
// with its layers, and the registered templates. Rows made by the helper report captures into a
// list instead of rebinding, so a test can see exactly what was taken while the manager's bindings
// stay as they were.
class KeyRowTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
    KeybindManager* keys = nullptr;
    engine::Object* layer = nullptr;
    std::vector<std::pair<GameAction, InputBinding>> captured;

    void SetUp() override {
        engine::Preferences::SetInstance(prefs);
        // The capturing row is kept in static state, so one left over from an earlier test would
        // still count as listening.
        SettingsKeybindRow::ResetStaticState();
        ConfirmDialog::ResetForTests();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        keys = engine::Object::Create("Keys")->AddComponent<KeybindManager>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterAllTemplates();
        // Needs the UIManager created above, since the layer is reached through its instance.
        layer = QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Modal);
        ui.Events();
        ui.Frame();
    }
    void TearDown() override {
        // The rows go before the static state is cleared, so anything they do on destruction
        // cannot leave a mark in it.
        engine::Engine::DestroyAllObjects();
        SettingsKeybindRow::ResetStaticState();
        ConfirmDialog::ResetForTests();
        engine::Preferences::SetInstance(nullptr);
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    // Makes the row from the same template path that the settings window uses, so its label and
    // button come from the template. The offset keeps two rows in one test from lying on top of
    // each other.
    SettingsKeybindRow* Row(GameAction action, float y = 0) {
        auto t = engine::Resources::LoadTemplate(QELT::UI::SettingsMenuController::KeybindRowPath);
        engine::Object* o = engine::Instantiate(*t, layer);
        o->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, y});
        auto* row = o->GetComponent<SettingsKeybindRow>();
        row->Bind(action, "Name", "unbound", nullptr,
                  [this](GameAction a, InputBinding b) { captured.emplace_back(a, b); });
        return row;
    }
    // One frame with these inputs.
    void Frame(const std::function<void(engine::InputScriptStep&)>& script) {
        // The inputs are written into the step for the coming frame, so the script has to be
        // filled before the engine advances.
        engine::InputScriptStep step = engine::InputScript::Next();
        script(step);
        eng.Step();
    }
    std::string KeyText(const SettingsKeybindRow* row) const { return row->keyLabel->GetText(); }
};

// Any key beats any button, and among keys the lower key number wins: with M and B down together,
// B is taken although M was named first. Among buttons back beats forward, although its code 10004
// is the higher one.
TEST_F(KeyRowTest, ACaptureTakesTheFirstKeyElseTheFirstButtonInItsOrder) {
    struct Case {
        const char* name;
        std::function<void(engine::InputScriptStep&)> input;
        // Keys keep their own number, while mouse buttons are numbered from 10000 for left to
        // 10004 for back.
        std::int32_t code;
    };
    const Case cases[] = {
        {"a key", [](auto& s) { s.KeyDown(Key::K); }, static_cast<std::int32_t>(Key::K)},
        {"keys in key-number order", [](auto& s) { s.KeyDown(Key::M).KeyDown(Key::B); }, static_cast<std::int32_t>(Key::B)},
        {"a key before a button", [](auto& s) { s.PressMouse(MouseButton::Right).KeyDown(Key::F5); },
         static_cast<std::int32_t>(Key::F5)},
        {"right", [](auto& s) { s.PressMouse(MouseButton::Right); }, 10001},
        {"middle", [](auto& s) { s.PressMouse(MouseButton::Middle); }, 10002},
        {"forward", [](auto& s) { s.PressMouse(MouseButton::Forward); }, 10003},
        {"back", [](auto& s) { s.PressMouse(MouseButton::Back); }, 10004},
        {"back before forward", [](auto& s) { s.PressMouse(MouseButton::Forward).PressMouse(MouseButton::Back); }, 10004},
        {"left on empty space", [](auto& s) { s.MoveMouse({30, 30}).PressMouse(MouseButton::Left); }, 10000},
    };
    SettingsKeybindRow* row = Row(GameAction::Repair);
    for (const Case& c : cases) {
        captured.clear();
        // Parks the pointer over empty space one frame early, because a left press on a control
        // would cancel the capture instead of binding.
        Frame([](auto& s) { s.MoveMouse({30, 30}); });
        row->StartListening();
        EXPECT_TRUE(keys->IsRebinding) << c.name;
        Frame(c.input);
        // Stops the test here if nothing was captured, since the next lines index the first entry.
        ASSERT_EQ(captured.size(), 1u) << c.name;
        EXPECT_EQ(captured[0].first, GameAction::Repair);
        EXPECT_EQ(captured[0].second.Code, c.code) << c.name;
        EXPECT_FALSE(row->IsListening()) << c.name;
        EXPECT_FALSE(keys->IsRebinding) << c.name;
        EXPECT_EQ(SettingsKeybindRow::Capturing(), nullptr);
        // Let go of everything before the next case.
        Frame([](auto& s) {
            // Scripted keys and buttons stay down until released, so without this frame the next
            // case would begin with old input held.
            for (Key k : {Key::K, Key::M, Key::B, Key::F5}) s.KeyUp(k);
            for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle, MouseButton::Forward,
                                  MouseButton::Back})
                s.ReleaseMouse(b);
        });
    }
}

// Three ways to end a capture in turn: Escape, a click on another control, and starting a second
// row. Each must restore the key text, report nothing and leave the binding alone.
TEST_F(KeyRowTest, EscapeALeftPressOnAControlAndAnotherRowEndTheCaptureWithoutBinding) {
    SettingsKeybindRow* row = Row(GameAction::Repair, 100);
    SettingsKeybindRow* other = Row(GameAction::SpeedBoost, -100);
    engine::ui::Button* control = QELT::UI::Parts::Button(layer, "SomeButton", {500, 300}, {120, 40}, "Go");
    ui.Frame();
    const std::string before = KeyText(row);

    row->StartListening();
    eng.Step();
    EXPECT_EQ(KeyText(row), "•");
    Frame([](auto& s) { s.KeyDown(Key::Escape); });
    EXPECT_FALSE(row->IsListening());
    EXPECT_EQ(KeyText(row), before);

    Frame([](auto& s) { s.KeyUp(Key::Escape); });
    row->StartListening();
    const engine::Vector2 over = engine::ui::UiTestDriver::CenterOf(control->GetObject());
    // The same button that binds as 10000 over empty space only ends the capture here, because the
    // pointer is over a control.
    Frame([&](auto& s) { s.MoveMouse(over).PressMouse(MouseButton::Left); });
    EXPECT_FALSE(row->IsListening());
    Frame([](auto& s) { s.ReleaseMouse(MouseButton::Left); });

    row->StartListening();
    // The first row gives up at once, with no frame in between, so two rows are never listening
    // together.
    other->StartListening();
    EXPECT_FALSE(row->IsListening());
    EXPECT_EQ(KeyText(row), before);
    EXPECT_EQ(SettingsKeybindRow::Capturing(), other);
    // Hiding the capturing row must also free the shared state; otherwise the manager would go on
    // believing that a rebind is under way.
    other->GetObject().SetActive(false);  // its tab is hidden
    EXPECT_EQ(SettingsKeybindRow::Capturing(), nullptr);
    EXPECT_FALSE(keys->IsRebinding);

    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(keys->GetBinding(GameAction::Repair), InputBinding::FromKey(Key::C));
}

// The early reader asks while the row is still listening, the late one after it has already
// stopped. Both must hear that Escape is taken, so that the press which cancels a capture does not
// close something else as well.
TEST_F(KeyRowTest, TheEscapeThatCancelsACaptureIsOwnedInThatFrameWhicheverReadsFirst) {
    SettingsKeybindRow* row = Row(GameAction::Repair);
    auto* early = engine::Object::Create("Early")->AddComponent<EarlyEscapeReader>();
    auto* late = engine::Object::Create("Late")->AddComponent<LateEscapeReader>();
    eng.Step();
    row->StartListening();
    Frame([](auto& s) { s.KeyDown(Key::Escape); });
    EXPECT_EQ(early->seen, std::vector<bool>{true});
    EXPECT_EQ(late->seen, std::vector<bool>{true});
    EXPECT_FALSE(row->IsListening());
    // The next Escape is nobody's.
    Frame([](auto& s) { s.KeyUp(Key::Escape); });
    Frame([](auto& s) { s.KeyDown(Key::Escape); });
    EXPECT_EQ(early->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(late->seen, (std::vector<bool>{true, false}));
}

TEST_F(KeyRowTest, TheCapturedKeyFiresNothingUntilItIsReleased) {
    SettingsKeybindRow* row = Row(GameAction::Repair);
    // Replaces the recording callback with one that really rebinds, so the captured key becomes
    // live while it is still held down.
    row->Bind(GameAction::Repair, "Repair", "unbound", nullptr, [this](GameAction a, InputBinding b) {
        keys->Rebind(a, b);
    });
    row->StartListening();
    Frame([](auto& s) { s.KeyDown(Key::F11); });
    EXPECT_EQ(keys->GetBinding(GameAction::Repair), InputBinding::FromKey(Key::F11));
    EXPECT_EQ(KeyText(row), KeybindManager::KeyLabel(InputBinding::FromKey(Key::F11)));
    // F11 went down in this very frame and is now bound to the action, yet the press belongs to
    // the capture and must not trigger it.
    EXPECT_FALSE(keys->IsKeyDown(GameAction::Repair));
    eng.Step();
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::Repair));  // still held from the capture
    // The release lifts the suppression, so the next press counts as a normal one.
    Frame([](auto& s) { s.KeyUp(Key::F11); });
    Frame([](auto& s) { s.KeyDown(Key::F11); });
    EXPECT_TRUE(keys->IsKeyDown(GameAction::Repair));
}

TEST_F(KeyRowTest, UnbindingShowsTheMutedTextAndHidesTheButton) {
    SettingsKeybindRow* row = Row(GameAction::Repair);
    EXPECT_TRUE(row->unbindButton->GetObject().ActiveSelf());
    // The click changes the manager's binding directly; the row's callback in this test only
    // records, so it could not have cleared it.
    ui.Click(row->unbindButton->GetObject());
    EXPECT_TRUE(keys->GetBinding(GameAction::Repair).IsNone());
    EXPECT_EQ(KeyText(row), SettingsKeybindRow::Quiet("unbound"));
    EXPECT_EQ(SettingsKeybindRow::Quiet("unbound"),
              "<size=72%><i><color=#" + QELT::UI::UiTypography::MutedHexOn(QELT::UI::UiSurface::Dark) +
                  ">unbound</color></i></size>");
    EXPECT_EQ(SettingsKeybindRow::Quiet(""), "");
    // With no binding left there is nothing to remove, so the button disappears until a key is
    // bound again.
    EXPECT_FALSE(row->unbindButton->GetObject().ActiveSelf());
}

}  // namespace
