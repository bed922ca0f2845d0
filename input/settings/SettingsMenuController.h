#pragma once
// The settings window: every preference the player changes, in seven tabs
// (graphics, controls, language, camera, advanced, account, audio), built from
// its template on the Modal layer by the screen that owns its button (the
// login screen, the gameplay HUD's menu bar). The owner calls Init once, then
// toggles it with IsVisible, Show and Hide.
//
// How a change lands:
// - graphics rows stay pending in the rows until Apply, which stores, applies
//   and saves them; closing leaves the applied preferences as they were and the
//   next opening reloads the rows from them;
// - advanced toggles, the language, the joystick mode and key bindings are
//   saved at once;
// - volumes, muting, pan speed, zoom and the joystick position act at once and
//   reach the preference store when the window closes.
//
// It is one of the exclusive windows and navigable as "settings". Escape
// closes it unless a confirm dialog is open, a key row owns this frame's
// Escape, or the window opened in this frame. The Account tab exists only in
// the world (SetInWorldSource: the session installs the test). Every template
// reference may be missing. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "input/GameAction.h"
#include "input/InputBinding.h"
#include "ui/ExclusiveWindows.h"
#include "ui/WindowNavigator.h"

namespace QELT::Settings {
class AccountSettingsPanel;
class SettingsDropdownRow;
class SettingsKeybindRow;
class SettingsSliderRow;
class SettingsToggleRow;
}  // namespace QELT::Settings

namespace QELT::UI {

class RectButtonView;
class UiHeaderView;
class WindowFrameView;

class SettingsMenuController : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    enum class Tab : int { Graphics = 0, Controls = 1, Language = 2, Camera = 3, Advanced = 4, Account = 5, Audio = 6 };
    static constexpr int TabCount = 7;
    static constexpr std::string_view NavId = "settings";
    static constexpr std::string_view TemplatePath = "UI/SettingsWindow";
    static constexpr std::string_view KeybindRowPath = "UI/SettingsKeybindRow";

    // The graphics choices as the rows show them (option indices, whole slider values).
    struct GraphicsState {
        bool VSync = false, Bloom = false, Shadows = false, ExtraVfx = false;
        int Fps = 0, Res = 0, Win = 0, Preset = 0, Aa = 0, RenderScale = 0, Salvo = 0, UiScale = 0;
        static bool Same(const GraphicsState& a, const GraphicsState& b);
    };

    static constexpr std::array<std::pair<int, int>, 5> ResPresets{
        {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}}};
    static constexpr int ResCurrentOption = 5;
    static constexpr std::array<std::string_view, 8> LangCodes{"en", "de", "es", "fr", "it", "pl", "pt", "tr"};
    static constexpr std::array<std::string_view, 8> LangNames{"English", "Deutsch",   "Español",   "Français",
                                                               "Italiano", "Polski", "Português", "Türkçe"};
    static constexpr std::array<std::string_view, 7> VolumeLabelKeys{
        "settings_vol_master", "settings_vol_music", "settings_vol_ambient", "settings_vol_combat",
        "settings_vol_skills", "settings_vol_ui",     "settings_vol_notifications"};
    static constexpr std::string_view PendingHex = "EDD18C";

    std::string_view TypeName() const override { return "SettingsMenuController"; }

    // --- template parts (each may be missing) ---
    engine::Ref<engine::Object> root;
    engine::Ref<WindowFrameView> frame;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Text> titleText;
    std::array<engine::Ref<RectButtonView>, TabCount> tabButtons;
    std::array<engine::Ref<engine::Object>, TabCount> tabContents;
    std::array<engine::Ref<UiHeaderView>, TabCount> tabHeaders;
    engine::Ref<UiHeaderView> screenSection, qualitySection, targetingSection, shipSection, chatSection,
        interfaceSection, joystickSection, keyboardSection;
    engine::Ref<engine::ui::Text> graphicsNote, chatNote, keyboardNote;
    // Graphics.
    engine::Ref<Settings::SettingsSliderRow> uiScaleRow, salvoRow;
    engine::Ref<Settings::SettingsToggleRow> vsyncRow, bloomRow, shadowsRow, extraVfxRow;
    engine::Ref<Settings::SettingsDropdownRow> fpsRow, resRow, windowRow, qualityRow, aaRow, renderScaleRow;
    engine::Ref<RectButtonView> applyButton;
    // Advanced.
    engine::Ref<Settings::SettingsToggleRow> enemiesOnlyRow, allowBotsRow, hideBattleRow, shipBobbingRow, aoiFogRow,
        targetPulseRow, selfPulseRow, chatGlobalRow, chatFactionRow, chatGuildRow, chatGhostRow, showTooltipsRow;
    engine::Ref<RectButtonView> advancedResetButton;
    // Language and camera.
    engine::Ref<Settings::SettingsDropdownRow> languageRow;
    engine::Ref<Settings::SettingsSliderRow> panSpeedRow, zoomRow;
    // Audio: by AudioCategory, and by SettingsData::MutableSfx.
    std::vector<engine::Ref<Settings::SettingsSliderRow>> volumeRows;
    engine::Ref<Settings::SettingsToggleRow> muteBackgroundRow;
    std::vector<engine::Ref<Settings::SettingsToggleRow>> sfxRows;
    engine::Ref<RectButtonView> audioResetButton;
    // Controls.
    engine::Ref<engine::Object> keybindParent;
    std::shared_ptr<const engine::Template> keybindRowTemplate;
    engine::Ref<RectButtonView> restoreDefaultsButton;
    engine::Ref<Settings::SettingsDropdownRow> joystickModeRow;
    engine::Ref<Settings::SettingsToggleRow> swapSlotsRow;
    engine::Ref<Settings::SettingsSliderRow> joystickXRow, joystickYRow;

    // --- what the owner calls ---
    void Init();
    bool Initialized() const { return _wired; }
    bool IsVisible() const;
    // Opens on the Graphics tab through the navigator.
    void Show();
    // As the close button.
    void Hide();
    std::string WindowId() const override { return std::string(NavId); }
    void ShowTab(int tab) override;
    void CloseExclusive() override { HideInternal(); }

    // Whether the player is in the world (the Account tab and the swap row need it).
    static void SetInWorldSource(std::function<bool()> source);
    static bool InWorld();

    Tab ActiveTab() const { return _activeTab; }
    const GraphicsState& AppliedGraphics() const { return _applied; }
    GraphicsState CaptureGraphics() const;
    const std::vector<engine::Ref<Settings::SettingsKeybindRow>>& KeybindRows() const { return _keybindRows; }
    // The localised names of the actions, joined with ", ".
    static std::string ActionNames(const std::vector<Input::GameAction>& actions);
    // The UI scale step's text: "x" and the scale, "0.##" in the culture.
    static std::string UiScaleText(float step);

    void OnApplyClicked();
    void OnRestoreDefaultsClicked();
    void OnAudioResetClicked();
    void OnAdvancedResetClicked();
    void OnLanguageChanged(int option);
    void OnKeybindCaptured(Input::GameAction action, Input::InputBinding binding);

    void Update() override;
    void OnDestroy() override;

private:
    engine::Object& Root() const;
    void WireRuntime();
    void EnsureVisible();
    void SelectTab(int tab);
    void HideByUser();
    void HideInternal();
    void Subscribe();
    void Unsubscribe();
    void ApplyLocalization();
    void RefreshControls();
    void RefreshAudioRows();
    void RefreshApplyState();
    void OnQualityChanged(int option);
    void MarkCustom();
    void SyncAllowBots();
    void SyncSwapRow();
    void RebuildKeybindList();
    void BindKeybindRows();
    void RefreshKeybindLabels();
    const std::vector<int>& FpsChoices();

    bool _wired = false;
    Tab _activeTab = Tab::Graphics;
    std::vector<engine::Ref<Settings::SettingsKeybindRow>> _keybindRows;
    std::int64_t _openedFrame = -1;
    GraphicsState _applied;
    std::vector<Input::GameAction> _captureConflicts;
    std::vector<int> _fpsChoices;
    bool _subscribed = false;
    engine::EventToken _localeToken = 0, _bindingsToken = 0, _enemiesToken = 0, _skillTreeToken = 0;
    engine::Ref<engine::Component> _bindingsSource;
};

}  // namespace QELT::UI
