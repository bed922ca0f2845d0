// Key bindings: loading from partial stores, the compatible pair, conflicts,
// rebinding, suppression and capture, labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneGraph.h"
#include "engine/input/InputScript.h"
#include "input/KeybindManager.h"

namespace {

using engine::Key;
using engine::MouseButton;
using QELT::Input::GameAction;
using QELT::Input::InputBinding;
using QELT::Input::KeybindManager;

// Runs a key binding manager against a preference store held in memory, so that its loading and
// saving can be counted and read back. A test first fills the store, then calls Make, and from
// there changes bindings through the manager or feeds scripted input and steps the engine.
// Bindings are plain integer codes: 0 is unbound, and mouse buttons start at 10000. The store is
// installed globally before any manager exists and removed after the managers are destroyed.
class KeybindTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();

    void SetUp() override { engine::Preferences::SetInstance(prefs); }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Preferences::SetInstance(nullptr);
    }

    // Steps one frame so that the manager has started up before a test uses it. Whatever it should
    // load must be in the store before this call.
    KeybindManager* Make() {
        KeybindManager* keys = engine::Object::Create("Keys")->AddComponent<KeybindManager>();
        eng.Step();
        return keys;
    }
    // Picks out the entries of the bindings by their prefix, so other preferences don't disturb
    // the counts.
    std::vector<std::string> KbKeys() const {
        std::vector<std::string> out;
        for (const std::string& key : prefs->Keys())
            if (key.starts_with("KB_")) out.push_back(key);
        return out;
    }
};

// With no stored binding at all, the manager uses the defaults and leaves the store empty, without
// a single save. Move and SelectTarget share the left button, code 10000, and this is no error
// because they are the compatible pair.
TEST_F(KeybindTest, FirstStartFollowsTheDefaultsAndWritesNothing) {
    KeybindManager* keys = Make();
    EXPECT_EQ(keys->GetBinding(GameAction::AutoAttackOn), InputBinding::FromKey(Key::E));
    EXPECT_EQ(keys->GetBinding(GameAction::OpenChat), InputBinding(2));
    EXPECT_EQ(keys->GetBinding(GameAction::Move).Code, 10000);
    EXPECT_EQ(keys->GetBinding(GameAction::SelectTarget).Code, 10000);
    EXPECT_EQ(keys->GetBinding(GameAction::ClearTarget).Code, 10001);
    EXPECT_EQ(keys->GetBinding(GameAction::Emote), InputBinding(34));
    // An action outside the table answers with an empty binding instead of failing.
    EXPECT_TRUE(keys->GetBinding(GameAction::RetiredOpenInventory).IsNone());
    EXPECT_TRUE(keys->GetBinding(GameAction::None).IsNone());
    EXPECT_TRUE(KbKeys().empty());
    EXPECT_EQ(prefs->SaveCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.AllText();  // the defaults pass their own check
}

// One stored binding is enough to leave the first-start path: the manager then completes the table
// and saves it. Stored codes win over defaults. With Repair stored as 19, which is E, AutoAttackOn
// can't have its own default E and is written back as 0.
TEST_F(KeybindTest, PartialStoresFillTheRestAndWriteItBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<std::pair<GameAction, int>> expected;
        size_t keysAfter;
    };
    const std::vector<Case> cases = {
        // One saved key: every other action of the table is written back (31 in all).
        {"only Move", {{"KB_Move", 10000}}, {{GameAction::Repair, 17}, {GameAction::SelectTarget, 10000}}, 31},
        // A missing action whose default another action already holds loads unbound.
        {"E taken by Repair", {{"KB_Repair", 19}}, {{GameAction::AutoAttackOn, 0}, {GameAction::Repair, 19}}, 31},
        // The compatible partner still gets the shared left button.
        {"SelectTarget missing",
         {{"KB_Move", 10000}, {"KB_ClearTarget", 10001}},
         {{GameAction::SelectTarget, 10000}},
         31},
        // Stored codes stay as they are, valid or not.
        {"odd codes kept",
         {{"KB_Emote", 10007}, {"KB_Repair", 500}, {"KB_OpenChat", -3}},
         {{GameAction::Emote, 10007}, {GameAction::Repair, 500}, {GameAction::OpenChat, -3}},
         31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so the 31 entries at the end are the stored ones
        // plus those the manager added.
        prefs->DeleteAll();
        for (const auto& [key, value] : c.stored) prefs->SetInt(key, value);
        // Taken after the store is filled, so the count covers the manager's work alone: one save
        // for the whole batch, not one per entry.
        const int savesBefore = prefs->SaveCount();
        KeybindManager* keys = Make();
        for (const auto& [action, code] : c.expected) EXPECT_EQ(keys->GetBinding(action).Code, code);
        EXPECT_EQ(KbKeys().size(), c.keysAfter);
        EXPECT_EQ(prefs->SaveCount(), savesBefore + 1);
        // The fallback -99 is none of the expected codes, so an entry that was not written fails
        // here even where 0 is expected.
        for (const auto& [action, code] : c.expected)
            EXPECT_EQ(prefs->GetInt("KB_" + std::string(QELT::Input::EnumName(action)), -99), code);
        // The old manager has to be gone before the next case, because a second one beside it
        // would remove itself.
        engine::Engine::DestroyAllObjects();
        eng.Step();
    }
}

TEST_F(KeybindTest, ConflictsListOthersInSettingsOrderButNotTheCompatiblePartner) {
    KeybindManager* keys = Make();
    // Filled beforehand to show that GetConflicts empties the list instead of appending to it.
    std::vector<GameAction> out{GameAction::Emote};
    keys->GetConflicts(GameAction::Move, InputBinding::FromMouse(MouseButton::Left), out);
    EXPECT_TRUE(out.empty());
    // ClearTarget is compatible with neither holder of the left button, so both are listed. The
    // query before it, made for Move, leaves out Move itself and its partner.
    keys->GetConflicts(GameAction::ClearTarget, InputBinding::FromMouse(MouseButton::Left), out);
    EXPECT_EQ(out, (std::vector<GameAction>{GameAction::Move, GameAction::SelectTarget}));
    // Unbound is not an input that two actions could share, so it conflicts with nothing.
    keys->GetConflicts(GameAction::ClearTarget, InputBinding::None, out);
    EXPECT_TRUE(out.empty());
    // A shared key after a confirmed rebind: both answer and both are listed.
    keys->Rebind(GameAction::OpenJournal, InputBinding::FromKey(Key::E));
    keys->GetConflicts(GameAction::Repair, InputBinding::FromKey(Key::E), out);
    EXPECT_EQ(out, (std::vector<GameAction>{GameAction::AutoAttackOn, GameAction::OpenJournal}));
    EXPECT_TRUE(KeybindManager::AreCompatible(GameAction::SelectTarget, GameAction::Move));
    EXPECT_FALSE(KeybindManager::AreCompatible(GameAction::Move, GameAction::ClearTarget));
}

TEST_F(KeybindTest, RebindUnbindAndRestoreSaveAndNotifyOnlyOnChange) {
    KeybindManager* keys = Make();
    int changes = 0;
    // Subscribed after start-up, so only the calls below are counted.
    keys->OnBindingsChanged.Subscribe([&] { ++changes; });
    keys->Rebind(GameAction::Repair, InputBinding::FromKey(Key::C));  // same input
    keys->Rebind(GameAction::None, InputBinding::FromKey(Key::Y));
    // An empty binding is ignored here; clearing an action goes through Unbind.
    keys->Rebind(GameAction::Repair, InputBinding::None);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(KbKeys().empty());

    // The first real change fills the empty store with the whole table, not just with Repair. From
    // then on a start loads stored codes.
    keys->Rebind(GameAction::Repair, InputBinding::FromKey(Key::Y));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(KbKeys().size(), 31u);  // every entry is saved
    EXPECT_EQ(prefs->GetInt("KB_Repair"), 39);

    // Unbinding stores 0 and keeps the entry, so the action stays unbound after a restart instead
    // of getting its default back. The fallback -1 below tells a stored 0 from a missing entry.
    // The second call changes nothing and notifies nobody.
    keys->Unbind(GameAction::Repair);
    keys->Unbind(GameAction::Repair);  // already unbound
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(prefs->GetInt("KB_Repair", -1), 0);

    // Counts as one change however many actions it resets, and the store then holds Repair's
    // default, 17, which is C.
    keys->RestoreDefaults();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(prefs->GetInt("KB_Repair"), 17);
}

// Scripted input is queued for the next step, so each press or release below takes effect only
// after eng.Step.
TEST_F(KeybindTest, ACapturedKeyStaysSilentUntilReleased) {
    KeybindManager* keys = Make();
    engine::InputScript::Next().KeyDown(Key::E);
    eng.Step();
    ASSERT_TRUE(keys->IsKeyDown(GameAction::AutoAttackOn));
    // Works within the same frame: the press that was just reported is silent from here on.
    // Without this, the key a player picks for a binding would also trigger its action.
    keys->SuppressUntilReleased(InputBinding::FromKey(Key::E));
    EXPECT_FALSE(keys->IsKeyDown(GameAction::AutoAttackOn));
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::AutoAttackOn));
    eng.StepFrames(3);  // still held: still suppressed
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::AutoAttackOn));
    // The release gets a frame of its own, so the manager sees the key up and lifts the
    // suppression before the new press arrives.
    engine::InputScript::Next().KeyUp(Key::E);
    eng.Step();
    engine::InputScript::Next().KeyDown(Key::E);
    eng.Step();
    EXPECT_TRUE(keys->IsKeyDown(GameAction::AutoAttackOn));
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::AutoAttackOn));
    eng.Step();
    EXPECT_FALSE(keys->IsKeyDown(GameAction::AutoAttackOn));  // down only in its frame
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::AutoAttackOn));
}

// A virtual hold makes an action count as pressed with no key or button involved. Capture mode
// overrides it as well as real input.
TEST_F(KeybindTest, CaptureModeSilencesEvenAVirtualHold) {
    KeybindManager* keys = Make();
    keys->SetVirtualHeld(GameAction::MoveToPosition, true);
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::MoveToPosition));
    engine::InputScript::Next().PressMouse(MouseButton::Left);
    // Capture begins before the step that delivers the click, so the press arrives while the
    // actions are silent.
    keys->BeginRebindCapture();
    eng.Step();
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::MoveToPosition));
    EXPECT_FALSE(keys->IsKeyDown(GameAction::Move));
    // Capture only hides the input and does not use it up. With no step in between, the click of
    // this same frame answers again for both actions on the left button. A key that must stay
    // silent after capture needs SuppressUntilReleased.
    keys->EndRebindCapture();
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::MoveToPosition));
    EXPECT_TRUE(keys->IsKeyDown(GameAction::Move));
    EXPECT_TRUE(keys->IsKeyDown(GameAction::SelectTarget));
    keys->SetVirtualHeld(GameAction::MoveToPosition, false);
    EXPECT_FALSE(keys->IsKeyPressed(GameAction::MoveToPosition));
}

// Loading keeps odd codes as they are, so the queries have to cope with them: a mouse button
// beyond the known ones, a number without a key, a negative one, and 9999, the last code before
// the mouse range.
TEST_F(KeybindTest, CodesWithoutAControlNeverFire) {
    prefs->SetInt("KB_Emote", 10007);
    prefs->SetInt("KB_Repair", 500);
    prefs->SetInt("KB_OpenChat", -3);
    prefs->SetInt("KB_MapJump", 9999);
    KeybindManager* keys = Make();
    // Real presses are sent along, so a bad code that was mapped to some neighbouring control
    // would show up as a hit.
    engine::InputScript::Next()
        .PressMouse(MouseButton::Back)
        .PressMouse(MouseButton::Forward)
        .KeyDown(Key::MediaForward);
    eng.Step();
    for (GameAction action : {GameAction::Emote, GameAction::Repair, GameAction::OpenChat, GameAction::MapJump}) {
        EXPECT_FALSE(keys->IsKeyDown(action)) << QELT::Input::EnumName(action);
        EXPECT_FALSE(keys->IsKeyPressed(action)) << QELT::Input::EnumName(action);
    }
    // The label still counts up from the code: 10007 - 10000 + 1 = 8.
    EXPECT_EQ(keys->GetKeyLabel(GameAction::Emote), "M8");
    // Forward and back are the mouse's fourth and fifth buttons.
    keys->Rebind(GameAction::Emote, InputBinding(10003));
    keys->Rebind(GameAction::Repair, InputBinding(10004));
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::Emote));
    EXPECT_TRUE(keys->IsKeyPressed(GameAction::Repair));
}

// Labels are short texts for display. Left and right Shift, 51 and 52, share one, and codes
// without a name give an empty text. The two side buttons don't follow the count: 10003 is M5 and
// 10004 is M4.
TEST(KeyLabels, KeysAndMouseButtons) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, ""},          {1, "Space"},   {51, "Shift"}, {52, "Shift"}, {55, "Ctrl"},      {53, "Alt"},
        {60, "Esc"},      {63, "Up"},     {72, "Caps"},  {50, "0"},     {41, "1"},         {80, "NumPlus"},
        {77, "NumEnter"}, {89, "Num5"},   {98, "F5"},    {15, "A"},     {10, "Backslash"}, {10000, "LMB"},
        {10001, "RMB"},   {10002, "MMB"}, {10003, "M5"}, {10004, "M4"}, {10007, "M8"},     {500, ""},
    };
    for (const auto& [code, label] : cases) EXPECT_EQ(KeybindManager::KeyLabel(InputBinding(code)), label) << code;
}

// Unlike the labels, this text tells left from right and writes None for an unbound code.
TEST(InputBindingText, NamesKeysAndButtons) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "None"}, {51, "LeftShift"}, {126, "MediaForward"}, {10000, "MouseLeft"}, {10004, "MouseBack"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(InputBinding(code).ToString(), text) << code;
    EXPECT_TRUE(InputBinding(10000).IsMouse());
    // The button's index is the code less 10000, here 3.
    EXPECT_EQ(InputBinding(10003).MouseButton(), 3);
    // The two kinds are split by range alone: 9999 counts as keyboard although no key answers to
    // it.
    EXPECT_TRUE(InputBinding(9999).IsKeyboard());
    // Asking a mouse binding for its key gives None, not a key with a wrapped or cut-off number.
    EXPECT_EQ(InputBinding(10000).Key(), Key::None);
}

TEST(KeybindTables, LocalisationKeysAndBindableActions) {
    EXPECT_EQ(KeybindManager::LocalizationKey(GameAction::SlowField), "kb_ability_slot_f");
    EXPECT_EQ(KeybindManager::LocalizationKey(GameAction::ToggleAllyTargetBlock), "kb_enemies_only");
    EXPECT_EQ(KeybindManager::LocalizationKey(GameAction::Emote), "kb_emote");
    EXPECT_EQ(KeybindManager::LocalizationKey(GameAction::RetiredOpenInventory), "");
    EXPECT_EQ(KeybindManager::LocalizationKey(GameAction::None), "");
    // An enum can be cast from any such number, so the lookup has to answer values without a text,
    // including a negative one, with an empty string.
    EXPECT_EQ(KeybindManager::LocalizationKey(static_cast<GameAction>(33)), "");
    EXPECT_EQ(KeybindManager::LocalizationKey(static_cast<GameAction>(-1)), "");
    // Every bindable action has a default and a settings row text, and none twice.
    for (size_t i = 0; i < KeybindManager::BindableActions.size(); ++i) {
        const GameAction action = KeybindManager::BindableActions[i];
        EXPECT_FALSE(KeybindManager::LocalizationKey(action).empty());
        bool hasDefault = false;
        // Goes through the whole default table and keeps a hit once found.
        for (const auto& entry : KeybindManager::DefaultBindings) hasDefault |= entry.first == action;
        EXPECT_TRUE(hasDefault) << QELT::Input::EnumName(action);
        // Starting at i + 1 compares each pair once and spares an action the comparison with
        // itself.
        for (size_t j = i + 1; j < KeybindManager::BindableActions.size(); ++j)
            EXPECT_NE(action, KeybindManager::BindableActions[j]);
    }
}

// The check takes a pointer and a count, so it can run on a table made for the test as well as on
// the real one.
TEST(KeybindTables, DuplicateDefaultsAreReportedButTheCompatiblePairIsNot) {
    EXPECT_TRUE(KeybindManager::DuplicateDefaultErrors(KeybindManager::DefaultBindings.data(),
                                                       KeybindManager::DefaultBindings.size())
                    .empty());
    // Two codes occur twice. Move and SelectTarget may share 10000, so only Repair and
    // AutoAttackOn on 19 are reported, in one message that names them in table order.
    const KeybindManager::DefaultEntry bad[] = {
        {GameAction::Move, InputBinding(10000)},
        {GameAction::Repair, InputBinding(19)},
        {GameAction::SelectTarget, InputBinding(10000)},
        {GameAction::AutoAttackOn, InputBinding(19)},
    };
    const auto errors = KeybindManager::DuplicateDefaultErrors(bad, 4);
    ASSERT_EQ(errors.size(), 1u);
    // The whole message is compared, so a change of its wording in the manager has to be repeated
    // here.
    EXPECT_EQ(errors[0],
              "[KeybindManager] Duplikat domyślnego klawisza E: Repair i AutoAttackOn. DefaultBindings musi "
              "mieć unikalne klawisze (wyjątek: pary z AreCompatible).");
}

// The first manager stays the instance, and the later one takes its object with it. Once the first
// is destroyed the instance is null, which leaves room for a new manager.
TEST_F(KeybindTest, ASecondManagerRemovesItself) {
    KeybindManager* first = Make();
    engine::Object* second = engine::Object::Create("Keys2");
    second->AddComponent<KeybindManager>();
    eng.Step();
    EXPECT_EQ(KeybindManager::Instance(), first);
    EXPECT_EQ(engine::FindObject("Keys2"), nullptr);
    engine::Destroy(&first->GetObject());
    eng.Step();
    EXPECT_EQ(KeybindManager::Instance(), nullptr);
}

}  // namespace
