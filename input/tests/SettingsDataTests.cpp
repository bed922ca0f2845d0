// The preference store: load rules on desktop and mobile, saving, presets,
// change operations and events, and what Apply pushes into the engine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/device/Device.h"
#include "engine/device/Display.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "input/settings/SettingsData.h"
#include "ui/UiScale.h"

namespace {

using QELT::Audio::SfxId;
using QELT::Settings::SettingsData;
using Preset = SettingsData::Preset;

// Puts an in-memory store in place of the real preferences, so each test starts with no stored
// keys and can count saves. SettingsData and UiScale keep their values in static state, which
// outlives a test; both are reset before and after, or one test's settings would become the next
// one's starting values.
class SettingsDataTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();

    void SetUp() override {
        engine::Preferences::SetInstance(prefs);
        SettingsData::ResetForTests();
        QELT::UI::UiScale::ResetForTests();
    }
    void TearDown() override {
        // Phone limits change what Load accepts and what Apply does, so a test that switched to
        // mobile must not leave it on.
        engine::Device::SetMobile(false);
        SettingsData::ResetForTests();
        QELT::UI::UiScale::ResetForTests();
        // Comes last, so that the resets above still run with this test's store in place.
        engine::Preferences::SetInstance(nullptr);
    }
    // The rate becomes a whole numerator over 1 and a fraction is cut off by the cast; a rate such
    // as 119.88 Hz has to be set directly as 119880 over 1000.
    static void Phone(double refreshHz) {
        engine::Device::SetMobile(true);
        engine::Display::SetDisplayMode({1080, 2400, {static_cast<std::uint32_t>(refreshHz), 1}});
    }
};

// Each row starts from an emptied store, writes at most one key, loads, and compares one getter
// with the expected value. This pins down, setting by setting, whether a bad value is clamped,
// replaced by a default or kept as it is.
TEST_F(SettingsDataTest, LoadRules) {
    enum class Platform { Desktop, Phone60, Phone120 };
    struct Row {
        const char* name;
        Platform platform;
        // Fills the store before Load; rows for a missing key pass the function that does nothing.
        std::function<void(engine::IPreferenceStore&)> store;
        // Switches, integers and floats are all converted to double here, so one comparison serves
        // every row; an enabled switch reads as 1.
        std::function<double()> read;
        double expected;
    };
    // Returns a writer that holds copies of the key pointer and the number. The pointer stays
    // valid because the rows pass string literals.
    const auto setInt = [](const char* key, int value) {
        return [=](engine::IPreferenceStore& p) { p.SetInt(key, value); };
    };
    const auto nothing = [](engine::IPreferenceStore&) {};
    const auto D = Platform::Desktop;
    const auto P60 = Platform::Phone60;
    const auto P120 = Platform::Phone120;
    // Settings treat bad input differently. Zoom 25 is clamped to 20 and salvo 9 to 6, joystick
    // mode 5 becomes 1, vsync 2 reads as off although a missing vsync reads as on, and quality 7
    // and width -4 are kept as stored. Phones have tighter limits: antialiasing 2 becomes 1,
    // render scale 4 becomes 2, and a frame limit of 120 needs a 120 Hz display, while -1 turns
    // into 60 at either refresh rate. In Volumes, index 1 is Music, 5 is UI and 6 is
    // Notifications.
    const std::vector<Row> rows = {
        {"zoom 0", D, setInt("Sett_CamZoom", 0), [] { return SettingsData::CameraZoomLevel(); }, 1},
        {"zoom 25", D, setInt("Sett_CamZoom", 25), [] { return SettingsData::CameraZoomLevel(); }, 20},
        {"zoom missing", D, nothing, [] { return SettingsData::CameraZoomLevel(); }, 10},
        {"pan 100", D, [](auto& p) { p.SetFloat("Sett_CamPanSpeed", 100.0f); },
         [] { return SettingsData::CameraPanSpeed(); }, 60},
        {"pan 2.5", D, [](auto& p) { p.SetFloat("Sett_CamPanSpeed", 2.5f); },
         [] { return SettingsData::CameraPanSpeed(); }, 6},
        {"pan missing", D, nothing, [] { return SettingsData::CameraPanSpeed(); }, 32},
        {"vsync 2", D, setInt("Sett_VSync", 2), [] { return SettingsData::VSync(); }, 0},
        {"vsync 1", D, setInt("Sett_VSync", 1), [] { return SettingsData::VSync(); }, 1},
        {"vsync missing", D, nothing, [] { return SettingsData::VSync(); }, 1},
        {"joystick mode 5", D, setInt("Sett_JoystickMode", 5), [] { return int(SettingsData::JoystickMode()); }, 1},
        {"joystick mode 0", D, setInt("Sett_JoystickMode", 0), [] { return int(SettingsData::JoystickMode()); }, 0},
        {"joystick x 12", D, setInt("Sett_JoystickPosX", 12), [] { return SettingsData::JoystickPosX(); }, 10},
        {"joystick y -1", D, setInt("Sett_JoystickPosY", -1), [] { return SettingsData::JoystickPosY(); }, 0},
        {"fps -1 desktop", D, setInt("Sett_FPS", -1), [] { return SettingsData::FpsLimit(); }, -1},
        {"fps 45 desktop", D, setInt("Sett_FPS", 45), [] { return SettingsData::FpsLimit(); }, 60},
        {"fps 120 at 60 Hz", P60, setInt("Sett_FPS", 120), [] { return SettingsData::FpsLimit(); }, 60},
        {"fps -1 at 60 Hz", P60, setInt("Sett_FPS", -1), [] { return SettingsData::FpsLimit(); }, 60},
        {"fps 120 at 120 Hz", P120, setInt("Sett_FPS", 120), [] { return SettingsData::FpsLimit(); }, 120},
        {"fps -1 at 120 Hz", P120, setInt("Sett_FPS", -1), [] { return SettingsData::FpsLimit(); }, 60},
        {"aa 2 desktop", D, setInt("Sett_AA", 2), [] { return SettingsData::Antialiasing(); }, 2},
        {"aa 7 desktop", D, setInt("Sett_AA", 7), [] { return SettingsData::Antialiasing(); }, 2},
        {"aa 2 phone", P60, setInt("Sett_AA", 2), [] { return SettingsData::Antialiasing(); }, 1},
        {"aa missing", D, nothing, [] { return SettingsData::Antialiasing(); }, 1},
        {"scale 4 desktop", D, setInt("Sett_RenderScale", 4), [] { return SettingsData::RenderScaleIndex(); }, 4},
        {"scale 4 phone", P60, setInt("Sett_RenderScale", 4), [] { return SettingsData::RenderScaleIndex(); }, 2},
        {"scale -1", D, setInt("Sett_RenderScale", -1), [] { return SettingsData::RenderScaleIndex(); }, 0},
        {"shadows missing desktop", D, nothing, [] { return SettingsData::ShadowsEnabled(); }, 1},
        {"shadows missing phone", P60, nothing, [] { return SettingsData::ShadowsEnabled(); }, 0},
        {"volume UI -5", D, setInt("Sett_Vol_UI", -5), [] { return SettingsData::Volumes()[5]; }, 0},
        {"volume UI 150", D, setInt("Sett_Vol_UI", 150), [] { return SettingsData::Volumes()[5]; }, 100},
        {"volume Music missing", D, nothing, [] { return SettingsData::Volumes()[1]; }, 25},
        {"volume Notifications", D, setInt("Sett_Vol_Notifications", 7), [] { return SettingsData::Volumes()[6]; }, 7},
        {"salvo 0", D, setInt("Sett_Salvo", 0), [] { return SettingsData::SalvoCount(); }, 1},
        {"salvo 9", D, setInt("Sett_Salvo", 9), [] { return SettingsData::SalvoCount(); }, 6},
        {"salvo missing", D, nothing, [] { return SettingsData::SalvoCount(); }, 4},
        {"ui scale 12", D, setInt("Sett_UiScale", 12), [] { return SettingsData::UiScaleIndex(); }, 9},
        {"ui scale missing", D, nothing, [] { return SettingsData::UiScaleIndex(); }, 4},
        {"quality 7 kept", D, setInt("Sett_Quality", 7), [] { return int(SettingsData::QualityPreset()); }, 7},
        {"quality missing", D, nothing, [] { return int(SettingsData::QualityPreset()); }, 1},
        {"width missing", D, nothing, [] { return SettingsData::ResW(); }, 1920},
        {"width kept", D, setInt("Sett_ResW", -4), [] { return SettingsData::ResW(); }, -4},
        {"self pulse missing", D, nothing, [] { return SettingsData::SelfMarkerPulse(); }, 0},
        {"target pulse missing", D, nothing, [] { return SettingsData::TargetMarkerPulse(); }, 1},
        {"hide participants 1", D, setInt("Sett_HideBattleParticipants", 1),
         [] { return SettingsData::HideBattleParticipants(); }, 1},
        {"guild chat 0", D, setInt("Sett_ChatShowGuild", 0), [] { return SettingsData::ChatShowGuild(); }, 0},
        {"ghost lines missing", D, nothing, [] { return SettingsData::ChatGhostEnabled(); }, 1},
        {"a string where a number goes", D, [](auto& p) { p.SetString("Sett_Salvo", "6"); },
         [] { return SettingsData::SalvoCount(); }, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row may have left a phone and its display behind, so each row goes back to
        // desktop before choosing its own platform.
        engine::Device::SetMobile(false);
        engine::Display::ResetForTests();
        if (row.platform == Platform::Phone60) Phone(60);
        if (row.platform == Platform::Phone120) Phone(120);
        // Without this a key from an earlier row would still be stored, and the rows for missing
        // keys would read it instead of the default.
        prefs->DeleteAll();
        row.store(*prefs);
        // The display mode has to be in place before Load, because the frame limit is checked
        // against the refresh rate while loading.
        if (row.platform == Platform::Desktop) engine::Display::SetDisplayMode({1920, 1080, {60, 1}});
        SettingsData::Load();
        EXPECT_DOUBLE_EQ(row.read(), row.expected);
    }
    // Checked after all rows, so even the loads that corrected a value left the correction in
    // memory and did not save it.
    EXPECT_EQ(prefs->SaveCount(), 0) << "loading writes nothing";
}

// Desktop offers 120 and -1 whatever the display; a phone gets 30 and 60, and 120 only when its
// display is fast enough. A 90 Hz display adds no choice of its own.
TEST_F(SettingsDataTest, FrameRateChoicesFollowThePlatform) {
    EXPECT_EQ(SettingsData::FpsChoices(), (std::vector<int>{30, 60, 120, -1}));
    Phone(60);
    EXPECT_EQ(SettingsData::FpsChoices(), (std::vector<int>{30, 60}));
    // The rate is the numerator over the denominator, and 119.88 still earns the 120 choice, so
    // the comparison must leave room for displays slightly under the round number.
    engine::Display::SetDisplayMode({1080, 2400, {119880, 1000}});  // 119.88 Hz
    EXPECT_EQ(SettingsData::FpsChoices(), (std::vector<int>{30, 60, 120}));
    engine::Display::SetDisplayMode({1080, 2400, {90, 1}});
    EXPECT_EQ(SettingsData::FpsChoices(), (std::vector<int>{30, 60}));
}

// The stored text is split at commas and the spaces and tabs around a name are trimmed. Names must
// match exactly, case included, and must belong to a sound the player may mute: Whisper is a real
// id, yet it is dropped on load. Numbers are not taken as ids.
TEST_F(SettingsDataTest, MutedSoundsTakeOnlyExactMutableNames) {
    const std::vector<std::pair<std::string, std::vector<SfxId>>> cases = {
        {"  ChatMsg , Whisper,Thunderclap", {SfxId::ChatMsg}},
        {"chatmsg,CHATMSG", {}},
        {"RegenTick,MapEdge,CourseClick,ChatMsg",
         {SfxId::RegenTick, SfxId::MapEdge, SfxId::CourseClick, SfxId::ChatMsg}},
        {",,\tMapEdge\t,", {SfxId::MapEdge}},
        {"61", {}},
        {"", {}},
    };
    for (const auto& [stored, expected] : cases) {
        prefs->SetString("Sett_SfxMuted", stored);
        // There is no reset between the cases, so each Load has to replace the whole muted set
        // rather than add to it.
        SettingsData::Load();
        EXPECT_EQ(std::vector<SfxId>(SettingsData::MutedSfx().begin(), SettingsData::MutedSfx().end()), expected)
            << stored;
    }
    SettingsData::SetSfxMuted(SfxId::Whisper, true);  // any id may be set by code
    EXPECT_TRUE(SettingsData::IsSfxMuted(SfxId::Whisper));
    SettingsData::SetSfxMuted(SfxId::ChatMsg, true);
    SettingsData::Save();
    // Whisper was muted first but is written second, so the saved text does not follow the order
    // of the calls. It also holds Whisper, a name that Load would drop again.
    EXPECT_EQ(prefs->GetString("Sett_SfxMuted"), "ChatMsg,Whisper");
    SettingsData::ResetAudioToDefaults();
    EXPECT_FALSE(SettingsData::IsSfxMuted(SfxId::ChatMsg));
    // No Save stands between the reset and this read, so the reset writes the store itself. The
    // fallback x would show if the key were missing.
    EXPECT_EQ(prefs->GetString("Sett_SfxMuted", "x"), "");
}

// Save compares the chat switches with the values remembered from the last Load or Save, raises
// the event when they differ, and then remembers the new ones. Raising is therefore tied to Save
// and not to the setters.
TEST_F(SettingsDataTest, ChatVisibilityIsRaisedOncePerChangeBySave) {
    prefs->SetInt("Sett_ChatShowFaction", 0);
    int raised = 0;
    // Subscribed before Load, so that an event raised by loading would be counted too.
    SettingsData::ChatVisibilityChanged().Subscribe([&] { ++raised; });
    SettingsData::Load();  // remembers what it read, raises nothing
    SettingsData::Save();
    EXPECT_EQ(raised, 0);
    SettingsData::SetChatShowGuild(false);
    EXPECT_EQ(raised, 0) << "a plain setter raises nothing";
    SettingsData::Save();
    EXPECT_EQ(raised, 1);
    // Nothing changed since the save above, which already updated the remembered values, so this
    // one stays silent.
    SettingsData::Save();
    EXPECT_EQ(raised, 1);
    // The switch ends where it began, and since the final values are compared rather than the
    // calls, this Save has nothing to report.
    SettingsData::SetChatGhostEnabled(false);
    SettingsData::SetChatGhostEnabled(true);  // back as saved
    SettingsData::Save();
    EXPECT_EQ(raised, 1);
}

// A full round trip: set, save once, forget the values in memory, load, and read back. The values
// are chosen to differ from the defaults where those are known, such as salvo 2 against 4 and pan
// speed 12.5 against 32, so a setting left out of Save or Load shows up.
TEST_F(SettingsDataTest, EverySwitchReadsBackAfterSave) {
    SettingsData::SetExtraVfxEnabled(false);
    SettingsData::SetAoiFogEnabled(false);
    SettingsData::SetShipBobbingEnabled(false);
    SettingsData::SetTargetMarkerPulse(false);
    SettingsData::SetSalvoCount(2);
    SettingsData::SetShowTooltips(false);
    SettingsData::SetBloomEnabled(false);
    SettingsData::SetShadowsEnabled(false);
    SettingsData::SetCameraPanSpeed(12.5f);
    SettingsData::SetLanguage("pl");
    SettingsData::SetFpsLimit(-1);
    SettingsData::SetWindowMode(2);
    SettingsData::SetChatShowGlobal(false);
    SettingsData::SetAllowBotTargeting(false);
    SettingsData::SetMuteInBackground(true);
    // Volumes hands out the stored array itself, so writing through the index changes the setting
    // directly; index 0 is the master volume.
    SettingsData::Volumes()[0] = 70;
    SettingsData::Save();
    // The setters above wrote nothing on their own; a single Save stores them all.
    EXPECT_EQ(prefs->SaveCount(), 1);

    SettingsData::ResetForTests();  // the values of an empty store
    // Shows that the reset really brought the default back. Otherwise the checks after Load would
    // pass even if Load did nothing.
    ASSERT_TRUE(SettingsData::ExtraVfxEnabled());
    SettingsData::Load();
    EXPECT_FALSE(SettingsData::ExtraVfxEnabled());
    EXPECT_FALSE(SettingsData::AoiFogEnabled());
    EXPECT_FALSE(SettingsData::ShipBobbingEnabled());
    EXPECT_FALSE(SettingsData::TargetMarkerPulse());
    EXPECT_EQ(SettingsData::SalvoCount(), 2);
    EXPECT_FALSE(SettingsData::ShowTooltips());
    EXPECT_FALSE(SettingsData::BloomEnabled());
    EXPECT_FALSE(SettingsData::ShadowsEnabled());
    EXPECT_FLOAT_EQ(SettingsData::CameraPanSpeed(), 12.5f);
    EXPECT_EQ(SettingsData::Language(), "pl");
    EXPECT_EQ(SettingsData::FpsLimit(), -1);
    EXPECT_EQ(SettingsData::WindowMode(), 2);
    EXPECT_FALSE(SettingsData::ChatShowGlobal());
    EXPECT_FALSE(SettingsData::AllowBotTargeting());
    EXPECT_TRUE(SettingsData::MuteInBackground());
    EXPECT_EQ(SettingsData::Volumes()[0], 70);
    // The stored forms: switches as 1 and 0, the pan speed as a float, volumes by category name.
    EXPECT_EQ(prefs->GetInt("Sett_ExtraVfx", -1), 0);
    // This setting was not touched in the test, yet it is stored, because Save writes current
    // values whether or not they changed. The fallback of -1 keeps a missing key apart from a
    // stored 0 or 1.
    EXPECT_EQ(prefs->GetInt("Sett_TargetEnemiesOnly", -1), 1);
    EXPECT_FLOAT_EQ(prefs->GetFloat("Sett_CamPanSpeed"), 12.5f);
    EXPECT_EQ(prefs->GetInt("Sett_Vol_Master"), 70);
    // Another untouched value: the ambient volume is written with its default of 20.
    EXPECT_EQ(prefs->GetInt("Sett_Vol_Ambient"), 20);
    EXPECT_EQ(prefs->GetString("Sett_Lang"), "pl");
}

// These setters, unlike the plain ones, save and raise their event by themselves, and do neither
// when the new value equals the current one.
TEST_F(SettingsDataTest, ChangeOperationsSaveAndNotifyOnlyOnChange) {
    struct Op {
        const char* name;
        // A pointer to the static function that returns the event, so the table can name each
        // event without holding a reference to it.
        engine::Event<>& (*event)();
        std::function<void(bool)> set;
        // Must be the value in force before the row runs. If it were not, the first call would
        // count as a change and the checks for silence would fail.
        bool current;
    };
    const std::vector<Op> ops = {
        {"self pulse", SettingsData::SelfMarkerPulseChanged, [](bool on) { SettingsData::SetSelfMarkerPulse(on); },
         false},
        {"enemies only", SettingsData::TargetEnemiesOnlyChanged,
         [](bool on) { SettingsData::SetTargetEnemiesOnly(on); }, true},
        {"hide participants", SettingsData::HideBattleParticipantsChanged,
         [](bool on) { SettingsData::SetHideBattleParticipants(on); }, false},
        {"joystick mode", SettingsData::JoystickModeChanged,
         [](bool on) {
             // Maps the joystick's two targets onto the on and off of the table: Camera is the
             // starting value and Ship the change, stored as 0.
             SettingsData::SetJoystickMode(on ? SettingsData::JoystickTarget::Camera
                                              : SettingsData::JoystickTarget::Ship);
         },
         true},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        int raised = 0;
        op.event().Subscribe([&] { ++raised; });
        // The store counts saves over the whole test, so each row compares with the count at its
        // own start.
        const int saves = prefs->SaveCount();
        op.set(op.current);
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(prefs->SaveCount(), saves);
        op.set(!op.current);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(prefs->SaveCount(), saves + 1);
        // The subscriber refers to a counter that ends with this pass of the loop, so it has to be
        // removed before the event can be raised again.
        op.event().Clear();
    }
    EXPECT_EQ(prefs->GetInt("Sett_SelfMarkerPulse"), 1);
    EXPECT_EQ(prefs->GetInt("Sett_JoystickMode", -1), 0);
}

// The position is clamped first and compared afterwards, and a real change raises the layout event
// but leaves saving to the caller. Here 12 becomes 10 and -1 becomes 0, the same limits that Load
// applies.
TEST_F(SettingsDataTest, JoystickPositionClampsAndNotifiesWithoutSaving) {
    int raised = 0;
    SettingsData::JoystickLayoutChanged().Subscribe([&] { ++raised; });
    SettingsData::SetJoystickPosition(12, -1);
    EXPECT_EQ(SettingsData::JoystickPosX(), 10);
    EXPECT_EQ(SettingsData::JoystickPosY(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(prefs->SaveCount(), 0);
    // 11 clamps to 10, which equals the current place, so no second event follows even though the
    // arguments differ from the first call.
    SettingsData::SetJoystickPosition(11, 0);  // clamps to the same place
    EXPECT_EQ(raised, 1);
    // The position follows from the clamped steps 10 and 0, not from the 12 and -1 that were
    // passed in.
    EXPECT_EQ(SettingsData::JoystickAnchoredPosition(), engine::Vector2(400.0f, 135.0f));
    SettingsData::Save();
    EXPECT_EQ(prefs->GetInt("Sett_JoystickPosX"), 10);
    EXPECT_EQ(prefs->GetInt("Sett_JoystickPosY", -1), 0);
}

// On a phone the first two numbers of High drop from 2 and 3 to 1 and 2 while its third stays 6,
// Medium loses its second switch, and Low is already within the limits. Custom and unknown numbers
// report that no preset was found.
TEST_F(SettingsDataTest, PresetsClampToThePlatform) {
    using V = SettingsData::PresetValues;
    struct Case {
        Preset preset;
        bool mobile;
        bool found;
        V values;
    };
    const std::vector<Case> cases = {
        {Preset::Low, false, true, {0, 1, 1, false, false, false}},
        {Preset::Medium, false, true, {1, 2, 4, true, true, true}},
        {Preset::High, false, true, {2, 3, 6, true, true, true}},
        {Preset::Low, true, true, {0, 1, 1, false, false, false}},
        {Preset::Medium, true, true, {1, 2, 4, true, false, true}},
        {Preset::High, true, true, {1, 2, 6, true, true, true}},
        {Preset::Custom, false, false, {}},
        {static_cast<Preset>(9), true, false, {}},
    };
    for (const Case& c : cases) {
        engine::Device::SetMobile(c.mobile);
        // Starts with values that match none of the rows, so the comparison shows that the output
        // is overwritten completely, even when no preset is found.
        V out{5, 5, 5, true, true, true};
        EXPECT_EQ(SettingsData::TryGetPreset(c.preset, out), c.found) << int(c.preset) << c.mobile;
        EXPECT_EQ(out, c.values) << int(c.preset) << c.mobile;
    }
}

// Follows single settings from the store's memory into the engine: frame rate, vertical sync,
// interface scale, render scale and one shader keyword.
TEST_F(SettingsDataTest, ApplyPushesDisplayScaleAndTheEffectsKeyword) {
    auto asset = std::make_shared<engine::RenderPipelineAsset>();
    engine::RenderPipeline::SetActiveAsset(asset);
    SettingsData::SetExtraVfxEnabled(false);
    SettingsData::SetFpsLimit(120);
    SettingsData::SetVSync(false);
    SettingsData::SetUiScaleIndex(9);
    SettingsData::SetRenderScaleIndex(0);
    SettingsData::Apply();
    // The keyword works the other way round from the setting: it is on while the extra effects are
    // off, and the second Apply has to clear it again.
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("QELT_UI_FX_LOW"));
    EXPECT_EQ(engine::Application::TargetFrameRate(), 120);
    EXPECT_EQ(engine::Display::VSyncCount(), 0);
    // Index 9, the highest that Load accepts, stands for a scale of 1.5, and render scale index 0
    // below stands for half resolution.
    EXPECT_FLOAT_EQ(QELT::UI::UiScale::Requested(), 1.5f);
    EXPECT_FLOAT_EQ(asset->RenderScale(), 0.5f);
    SettingsData::SetExtraVfxEnabled(true);
    SettingsData::Apply();
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("QELT_UI_FX_LOW"));
    // Takes this test's asset out of the global pipeline and at the same time sets up the last
    // case, in which Apply has to manage with no active asset.
    engine::RenderPipeline::SetActiveAsset(nullptr);
    SettingsData::Apply();  // without an asset the render scale is left alone
}

// A size is used only when both sides are above zero and fit the display. If one side fails, both
// are replaced: 1280 by 0 gives 1920 by 1080, not 1280 by 1080. The mode is judged separately, so
// 5000 by 1080 still gets its full screen window, and the unknown mode 7 falls back to windowed.
TEST_F(SettingsDataTest, ApplyFallsBackToTheCurrentResolutionForSizesTheDisplayCannotShow) {
    struct Case {
        int w, h, mode;
        int expectW, expectH;
        engine::FullScreenMode expectMode;
    };
    const std::vector<Case> cases = {
        {1280, 720, 0, 1280, 720, engine::FullScreenMode::Windowed},
        {1600, 900, 1, 1600, 900, engine::FullScreenMode::ExclusiveFullScreen},
        {1920, 1080, 2, 1920, 1080, engine::FullScreenMode::FullScreenWindow},
        {1280, 720, 7, 1280, 720, engine::FullScreenMode::Windowed},
        {0, 0, 0, 1920, 1080, engine::FullScreenMode::Windowed},
        {-5, 600, 0, 1920, 1080, engine::FullScreenMode::Windowed},
        {1280, 0, 0, 1920, 1080, engine::FullScreenMode::Windowed},
        {5000, 1080, 2, 1920, 1080, engine::FullScreenMode::FullScreenWindow},
        {1920, 4000, 0, 1920, 1080, engine::FullScreenMode::Windowed},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh display, so a size left by the case before it cannot pass
        // for the result of this one.
        engine::Display::ResetForTests();
        SettingsData::SetResW(c.w);
        SettingsData::SetResH(c.h);
        SettingsData::SetWindowMode(c.mode);
        SettingsData::SetVSync(true);
        SettingsData::Apply();
        EXPECT_EQ(engine::Display::Width(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Display::Height(), c.expectH) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Display::GetFullScreenMode(), c.expectMode) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Display::VSyncCount(), 1);
    }
    // A phone keeps its screen: full screen, no vertical sync, the size untouched.
    engine::Display::ResetForTests();
    // Comes after the reset, which would otherwise undo the display mode set here.
    Phone(60);
    engine::Display::SetWindowSize(1080, 2400);
    // A size that would be accepted on a desktop, so an unchanged width shows that the phone
    // branch ignores the stored resolution.
    SettingsData::SetResW(640);
    SettingsData::SetResH(480);
    SettingsData::Apply();
    EXPECT_EQ(engine::Display::Width(), 1080);
    EXPECT_TRUE(engine::Display::IsFullScreen());
    // The setting itself is still on from the last case of the loop, so the zero comes from the
    // platform.
    EXPECT_EQ(engine::Display::VSyncCount(), 0);
}

// Codes must match one of the client's languages exactly; ja is not among them and PL differs in
// case, so both become en.
TEST_F(SettingsDataTest, TheLanguageComesFromTheDeviceWhenTheClientSpeaksIt) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"pl", "pl"}, {"de", "de"}, {"tr", "tr"}, {"pt", "pt"}, {"fr", "fr"},
        {"it", "it"}, {"es", "es"}, {"ja", "en"}, {"", "en"},   {"PL", "en"},
    };
    for (const auto& [device, expected] : cases) {
        engine::Device::SetSystemLanguage(device);
        EXPECT_EQ(SettingsData::DetectSystemLanguage(), expected) << device;
    }
    engine::Device::SetSystemLanguage("de");
    // No language is stored yet, so Load falls back to the device's.
    SettingsData::Load();
    EXPECT_EQ(SettingsData::Language(), "de");
    // The device still says de, so reading pl shows that a stored choice wins over detection.
    prefs->SetString("Sett_Lang", "pl");
    SettingsData::Load();
    EXPECT_EQ(SettingsData::Language(), "pl");
}

}  // namespace
