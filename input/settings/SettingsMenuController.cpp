/*
 * Fills the settings window's rows from SettingsData, writes the player's changes back and keeps
 * texts, tabs and key rows current. Init wires the handlers and hides the window; EnsureVisible
 * subscribes to outside changes and reloads the rows if the window was closed; HideInternal
 * unsubscribes and saves. Graphics rows are staged: their state is compared with the snapshot in
 * _applied, and OnApplyClicked writes it to SettingsData. The remaining rows act as soon as they
 * change. A captured key goes to OnKeybindCaptured, which rebinds at once or asks first. Template
 * parts may be missing, so the helpers skip empty references.
 */
#include "input/settings/SettingsMenuController.h"

#include <algorithm>
#include <cctype>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Rounding.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/device/Display.h"
#include "engine/input/Keyboard.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/AccountSettingsPanel.h"
#include "input/settings/SettingsData.h"
#include "input/settings/SettingsKeybindRow.h"
#include "input/settings/SettingsRows.h"
#include "state/SkillTreeClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiScale.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI {

namespace {

using Input::GameAction;
using Input::InputBinding;
using Input::KeybindManager;
using Settings::SettingsData;
using Tab = SettingsMenuController::Tab;

// Indexed by the numeric value of Tab, like tabButtons, tabHeaders and tabContents. A new or moved
// tab must take the same position in all of them, or a button opens the wrong page.
constexpr std::array<std::string_view, SettingsMenuController::TabCount> TabKeys{
    "settings_tab_graphics", "settings_tab_controls", "settings_tab_language", "settings_tab_camera",
    "settings_tab_advanced", "settings_tab_account",  "settings_tab_audio"};

// A function-local static is built on first use, so the source can be set at any point of startup.
// It stays empty until SetInWorldSource is called, and InWorld then answers false.
std::function<bool()>& InWorldSource() {
    static std::function<bool()> source;
    return source;
}

template <class R>
R* Get(const engine::Ref<R>& ref) {
    return ref.Get();
}

// An empty descKey clears the description instead of looking up an empty key.
void Label(const engine::Ref<Settings::SettingsToggleRow>& row, std::string_view key, std::string_view descKey = {}) {
    if (Settings::SettingsToggleRow* r = row.Get()) {
        r->SetLabel(Loc::L(key));
        r->SetDescription(descKey.empty() ? std::string() : Loc::L(descKey));
    }
}

void Label(const engine::Ref<Settings::SettingsDropdownRow>& row, std::string_view key) {
    if (Settings::SettingsDropdownRow* r = row.Get()) r->SetLabel(Loc::L(key));
}

void Label(const engine::Ref<Settings::SettingsSliderRow>& row, std::string_view key) {
    if (Settings::SettingsSliderRow* r = row.Get()) r->SetLabel(Loc::L(key));
}

void Title(const engine::Ref<UiHeaderView>& header, std::string_view key) {
    if (UiHeaderView* h = header.Get()) h->SetTitle(Loc::L(key));
}

// These setters let the loading code run straight through a template that lacks some of the rows.
void SetToggle(const engine::Ref<Settings::SettingsToggleRow>& row, bool on) {
    if (Settings::SettingsToggleRow* r = row.Get()) r->SetValue(on);
}

void SetDropdown(const engine::Ref<Settings::SettingsDropdownRow>& row, int index) {
    if (Settings::SettingsDropdownRow* r = row.Get()) r->SetValue(index);
}

void SetSlider(const engine::Ref<Settings::SettingsSliderRow>& row, float value) {
    if (Settings::SettingsSliderRow* r = row.Get()) r->SetValue(value);
}

void Options(const engine::Ref<Settings::SettingsDropdownRow>& row, const std::vector<std::string>& options) {
    if (Settings::SettingsDropdownRow* r = row.Get()) r->SetOptions(options);
}

// The row kinds pass different value types to OnChanged (bool, int or float), so the handler is a
// template parameter. The subscription token is dropped: these handlers stay for the row's
// lifetime, and WireRuntime must add them once.
template <class R, class F>
void OnChange(const engine::Ref<R>& row, F handler) {
    if (R* r = row.Get()) r->OnChanged.Subscribe(std::move(handler));
}

// A missing toggle reads as off, and a missing dropdown or slider as 0. That is harmless when two
// snapshots are compared, since both hold the same fallback, but code that stores a value has to
// test the row first, as OnApplyClicked does.
bool ToggleValue(const engine::Ref<Settings::SettingsToggleRow>& row) {
    const Settings::SettingsToggleRow* r = row.Get();
    return r && r->Value();
}

int DropdownValue(const engine::Ref<Settings::SettingsDropdownRow>& row) {
    const Settings::SettingsDropdownRow* r = row.Get();
    return r ? r->Value() : 0;
}

// Rounds instead of truncating, so that a slider resting at 2.9999 gives 3 and not 2.
int SliderWhole(const engine::Ref<Settings::SettingsSliderRow>& row) {
    const Settings::SettingsSliderRow* r = row.Get();
    return r ? static_cast<int>(engine::Rounding::HalfToEvenToInt64(r->Value())) : 0;
}

// A view can exist without its button, so both are tested before subscribing.
void OnClick(const engine::Ref<RectButtonView>& view, std::function<void()> handler) {
    if (RectButtonView* v = view.Get(); v && v->Button()) v->Button()->Clicked.Subscribe(std::move(handler));
}

void ButtonText(const engine::Ref<RectButtonView>& view, std::string_view key) {
    if (RectButtonView* v = view.Get()) v->SetLabel(Loc::L(key));
}

void Note(const engine::Ref<engine::ui::Text>& text, std::string_view key) {
    if (engine::ui::Text* t = text.Get()) t->SetText(Loc::L(key));
}

// "settings_sfx_" + the id's name in lower case with an underscore before every inner capital.
std::string SfxLabelKey(Audio::SfxId id) {
    std::string key = "settings_sfx_";
    const std::string_view name = EnumName(id);
    for (std::size_t i = 0; i < name.size(); ++i) {
        // std::isupper and std::tolower are undefined for negative values, which a plain char can
        // hold; hence the unsigned type.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The first letter gets no underscore because the prefix already ends in one. Neighbouring
        // capitals are split one by one: "AbcDef" ends up as "abc_def", and "ABc" as "a_bc".
        if (i > 0 && std::isupper(c)) key += '_';
        key += static_cast<char>(std::tolower(c));
    }
    return key;
}

}  // namespace

// --- state and its comparisons --------------------------------------------------------------------

bool SettingsMenuController::GraphicsState::Same(const GraphicsState& a, const GraphicsState& b) {
    // Whole numbers and flags, so exact comparison is enough. A field added to GraphicsState must
    // be added here and in CaptureGraphics too, or a change to it would not light up the apply
    // button.
    return a.VSync == b.VSync && a.Bloom == b.Bloom && a.Shadows == b.Shadows && a.ExtraVfx == b.ExtraVfx &&
           a.Fps == b.Fps && a.Res == b.Res && a.Win == b.Win && a.Preset == b.Preset && a.Aa == b.Aa &&
           a.RenderScale == b.RenderScale && a.Salvo == b.Salvo && a.UiScale == b.UiScale;
}

// Reads what the rows show, not what SettingsData holds. Pending edits exist nowhere else until
// they are applied.
SettingsMenuController::GraphicsState SettingsMenuController::CaptureGraphics() const {
    GraphicsState s;
    s.VSync = ToggleValue(vsyncRow);
    s.Bloom = ToggleValue(bloomRow);
    s.Shadows = ToggleValue(shadowsRow);
    s.ExtraVfx = ToggleValue(extraVfxRow);
    s.Fps = DropdownValue(fpsRow);
    s.Res = DropdownValue(resRow);
    s.Win = DropdownValue(windowRow);
    s.Preset = DropdownValue(qualityRow);
    s.Aa = DropdownValue(aaRow);
    s.RenderScale = DropdownValue(renderScaleRow);
    s.Salvo = SliderWhole(salvoRow);
    s.UiScale = SliderWhole(uiScaleRow);
    return s;
}

void SettingsMenuController::SetInWorldSource(std::function<bool()> source) {
    InWorldSource() = std::move(source);
}

// Both an unset source and a source answering false count as outside the world, which hides the
// account tab and the swap row.
bool SettingsMenuController::InWorld() {
    const auto& source = InWorldSource();
    return source && source();
}

// The slider holds an index into the scale steps, not the scale itself. The pattern prints at most
// two decimals and drops trailing zeros: a scale of 1.25 becomes "x1.25", or "x1,25" in a culture
// with a decimal comma, and 1.5 becomes "x1.5".
std::string SettingsMenuController::UiScaleText(float step) {
    const float scale = UiScale::ValueAt(static_cast<int>(engine::Rounding::HalfToEvenToInt64(step)));
    return "x" + engine::FormatWithCulture(engine::Localisation::Instance().SelectedCulture(), "{0:0.##}", scale);
}

// Joins the localised names with ", " and gives an empty string for an empty list. The texts are
// looked up on each call, so they follow the current language.
std::string SettingsMenuController::ActionNames(const std::vector<GameAction>& actions) {
    std::string names;
    for (GameAction a : actions) {
        if (!names.empty()) names += ", ";
        names += Loc::L(KeybindManager::LocalizationKey(a));
    }
    return names;
}

// Kept after the first non-empty answer, because the fps dropdown stores a position in this list.
// ApplyLocalization, RefreshControls and OnApplyClicked must see the same order for that position
// to mean the same limit.
const std::vector<int>& SettingsMenuController::FpsChoices() {
    if (_fpsChoices.empty()) _fpsChoices = SettingsData::FpsChoices();
    return _fpsChoices;
}

// Without a separate root the component's own object is the window, and closing it deactivates
// this component's object as well.
engine::Object& SettingsMenuController::Root() const {
    return root ? *root.Get() : GetObject();
}

// --- what the owner calls ---------------------------------------------------------------------------

void SettingsMenuController::Init() {
    // The rows are wired and labelled while the window is still active; hiding comes last. The
    // object is switched off directly and not through HideInternal, because nothing has been
    // subscribed or changed yet that would need undoing or saving.
    WireRuntime();
    ApplyLocalization();
    WindowNavigator::Register(this);
    engine::Object& r = Root();
    if (r.ActiveSelf()) r.SetActive(false);
}

bool SettingsMenuController::IsVisible() const {
    // The root's own flag alone is not enough: it can stay set while a parent of this object is
    // inactive.
    return Root().ActiveSelf() && GetObject().ActiveInHierarchy();
}

void SettingsMenuController::Show() {
    // Goes through the navigator, as the tab buttons do, whereas ShowTab acts on the window
    // directly.
    WindowNavigator::Go(this, static_cast<int>(Tab::Graphics), true);
}

void SettingsMenuController::Hide() {
    HideByUser();
}

void SettingsMenuController::ShowTab(int tab) {
    // The window must be visible first: EnsureVisible updates the account button and loads the
    // rows before a page is switched on.
    EnsureVisible();
    SelectTab(tab);
}

// --- wiring ---------------------------------------------------------------------------------------------

void SettingsMenuController::WireRuntime() {
    // Called from Init and again on each opening. The flag keeps a second call from subscribing
    // the handlers twice, which would run each click and change twice.
    if (_wired) return;
    _wired = true;
    if (WindowFrameView* f = frame.Get()) f->SetHelpTopic(NavId);
    // The frame's own close button wins; closeButton is the fallback for a template without a
    // frame or whose frame has no such button. One of the two is wired, not both.
    engine::ui::Button* close = frame && frame->CloseButton() ? frame->CloseButton() : closeButton.Get();
    if (close) close->Clicked.Subscribe([this] { HideByUser(); });

    OnClick(applyButton, [this] { OnApplyClicked(); });
    OnClick(restoreDefaultsButton, [this] { OnRestoreDefaultsClicked(); });
    OnClick(audioResetButton, [this] { OnAudioResetClicked(); });
    OnClick(advancedResetButton, [this] { OnAdvancedResetClicked(); });
    // The index is captured by value, since the loop variable is gone by the time of a click. The
    // click asks the navigator for the tab instead of calling SelectTab.
    for (int i = 0; i < TabCount; ++i) OnClick(tabButtons[static_cast<std::size_t>(i)], [this, i] { WindowNavigator::Go(this, i, true); });

    // Ranges, all in whole steps.
    const auto configure = [](const engine::Ref<Settings::SettingsSliderRow>& row, float min, float max) {
        if (Settings::SettingsSliderRow* r = row.Get()) r->Configure(min, max, true);
    };
    configure(joystickXRow, SettingsData::JoystickPosXMin, SettingsData::JoystickPosXMax);
    configure(joystickYRow, SettingsData::JoystickPosYMin, SettingsData::JoystickPosYMax);
    configure(salvoRow, SettingsData::SalvoMin, SettingsData::SalvoMax);
    configure(panSpeedRow, SettingsData::CamPanSpeedMin, SettingsData::CamPanSpeedMax);
    configure(zoomRow, SettingsData::CamZoomMin, SettingsData::CamZoomMax);
    // The slider runs over scale indexes, from 0 to the largest one that fits this screen.
    configure(uiScaleRow, 0, static_cast<float>(UiScale::MaxIndexForScreen()));
    for (const auto& row : volumeRows) {
        configure(row, 0, SettingsData::VolumeMax);
        if (Settings::SettingsSliderRow* r = row.Get()) {
            // Volumes are stored as whole percentages, so the number needs no conversion: 80 is
            // shown as "80%".
            r->SetValueFormatter([](float v) { return std::to_string(engine::Rounding::HalfToEvenToInt64(v)) + "%"; });
        }
    }
    if (Settings::SettingsSliderRow* r = uiScaleRow.Get()) r->SetValueFormatter(&UiScaleText);

    // Quality rows: the Custom marking first, then the pending state.
    const auto quality = [this](auto& row) {
        // The value is ignored and the rows are read again, so the same lambda serves toggles,
        // dropdowns and sliders alike.
        OnChange(row, [this](auto) {
            // The preset is part of the compared state. Marking it Custom after RefreshApplyState
            // would leave the button and the pending note based on the old preset.
            MarkCustom();
            RefreshApplyState();
        });
    };
    quality(aaRow);
    quality(renderScaleRow);
    quality(bloomRow);
    quality(shadowsRow);
    quality(extraVfxRow);
    quality(salvoRow);
    OnChange(qualityRow, [this](int option) {
        // The preset fills the other quality rows before the comparison, so that the pending state
        // covers the complete new set.
        OnQualityChanged(option);
        RefreshApplyState();
    });
    const auto pending = [this](auto& row) { OnChange(row, [this](auto) { RefreshApplyState(); }); };
    pending(vsyncRow);
    pending(fpsRow);
    pending(resRow);
    pending(windowRow);
    pending(uiScaleRow);

    // Advanced: saved at once.
    OnChange(enemiesOnlyRow, [this](bool on) {
        SettingsData::SetTargetEnemiesOnly(on);
        // The bot toggle depends on this one, so its interactable state has to follow at once.
        SyncAllowBots();
    });
    OnChange(hideBattleRow, [](bool on) { SettingsData::SetHideBattleParticipants(on); });
    OnChange(selfPulseRow, [](bool on) { SettingsData::SetSelfMarkerPulse(on); });
    // Pairs a row with a plain setter and writes the settings straight after it. The setter is
    // captured by value because the handler outlives this call.
    const auto saved = [](const engine::Ref<Settings::SettingsToggleRow>& row, void (*set)(bool)) {
        OnChange(row, [set](bool on) {
            set(on);
            SettingsData::Save();
        });
    };
    saved(allowBotsRow, &SettingsData::SetAllowBotTargeting);
    saved(shipBobbingRow, &SettingsData::SetShipBobbingEnabled);
    saved(aoiFogRow, &SettingsData::SetAoiFogEnabled);
    saved(targetPulseRow, &SettingsData::SetTargetMarkerPulse);
    saved(chatGlobalRow, &SettingsData::SetChatShowGlobal);
    saved(chatFactionRow, &SettingsData::SetChatShowFaction);
    saved(chatGuildRow, &SettingsData::SetChatShowGuild);
    saved(chatGhostRow, &SettingsData::SetChatGhostEnabled);
    saved(showTooltipsRow, &SettingsData::SetShowTooltips);

    OnChange(languageRow, [this](int option) { OnLanguageChanged(option); });
    // Camera: acts at once, saved on close.
    OnChange(panSpeedRow, [](float v) {
        SettingsData::SetCameraPanSpeed(std::clamp(v, SettingsData::CamPanSpeedMin, SettingsData::CamPanSpeedMax));
    });
    OnChange(zoomRow, [](float v) {
        SettingsData::SetCameraZoomLevel(std::clamp(static_cast<int>(engine::Rounding::HalfToEvenToInt64(v)),
                                                    SettingsData::CamZoomMin, SettingsData::CamZoomMax));
    });
    // Audio: acts at once, saved on close.
    const std::size_t volumes = std::min(volumeRows.size(), SettingsData::Volumes().size());
    for (std::size_t i = 0; i < volumes; ++i) {
        OnChange(volumeRows[i], [i](float v) {
            SettingsData::Volumes()[i] =
                std::clamp(static_cast<int>(engine::Rounding::HalfToEvenToInt64(v)), 0, SettingsData::VolumeMax);
        });
    }
    OnChange(muteBackgroundRow, [](bool on) { SettingsData::SetMuteInBackground(on); });
    const std::size_t sounds = std::min(sfxRows.size(), SettingsData::MutableSfx.size());
    for (std::size_t i = 0; i < sounds; ++i) {
        const Audio::SfxId id = SettingsData::MutableSfx[i];
        // The row means "sound on" while the store holds "muted", hence the negation: switching
        // the row on calls SetSfxMuted(id, false). RefreshAudioRows negates the other way.
        OnChange(sfxRows[i], [id](bool on) { SettingsData::SetSfxMuted(id, !on); });
    }
    // Controls.
    OnChange(joystickModeRow, [](int option) {
        // Option 1 is Camera and anything else is Ship, matching the order of the option texts in
        // ApplyLocalization. RefreshControls uses the enum's number as the option index, so the
        // enum has to keep that order too.
        SettingsData::SetJoystickMode(option == 1 ? SettingsData::JoystickTarget::Camera
                                                  : SettingsData::JoystickTarget::Ship);
    });
    OnChange(joystickXRow, [](float v) {
        // The setter takes both axes together, so the axis that did not move is read back from the
        // settings and passed on unchanged.
        SettingsData::SetJoystickPosition(static_cast<int>(engine::Rounding::HalfToEvenToInt64(v)), SettingsData::JoystickPosY());
    });
    OnChange(joystickYRow, [](float v) {
        SettingsData::SetJoystickPosition(SettingsData::JoystickPosX(), static_cast<int>(engine::Rounding::HalfToEvenToInt64(v)));
    });
    OnChange(swapSlotsRow, [](bool on) { State::SkillTreeClientState::SetSlotsSwapped(on); });
}

// --- opening and tabs --------------------------------------------------------------------------------

void SettingsMenuController::EnsureVisible() {
    engine::Object& r = Root();
    // Taken before anything below activates the root; afterwards a fresh opening could not be told
    // from a call on an open window.
    const bool wasOpen = r.ActiveSelf();
    WireRuntime();
    // Runs on an open window too. Subscribe drops the old subscriptions first, so repeated calls
    // do not pile up handlers.
    Subscribe();
    GetObject().SetAsLastSibling();
    // Announced before the root becomes active, so that the other windows hear of it before this
    // one shows.
    ExclusiveWindows::NotifyOpening(this);
    if (!r.ActiveSelf()) r.SetActive(true);
    if (RectButtonView* account = tabButtons[static_cast<std::size_t>(Tab::Account)].Get()) {
        SetActiveIfChanged(&account->GetObject(), InWorld());
    }
    SyncSwapRow();
    // On a window that was already open the rows stay as they are. Reloading them here would throw
    // away graphics edits not yet applied, for instance when the player just changes tabs.
    if (wasOpen) return;
    // Update compares this with the current frame, so an Escape press that opened the window does
    // not close it again in the same frame.
    _openedFrame = engine::Time::FrameCount();
    // The order matters. The dropdowns need their option lists before RefreshControls can select
    // an index in them, and the snapshot has to be taken from the loaded rows.
    ApplyLocalization();
    RefreshControls();
    // Taken from the rows and not from SettingsData. A stored value that had to be clamped or
    // replaced by a fallback for display therefore does not count as a pending change on opening.
    _applied = CaptureGraphics();
    RefreshApplyState();
    RebuildKeybindList();
}

void SettingsMenuController::SelectTab(int tab) {
    // An index outside the tabs, such as -1 or TabCount, falls back to Graphics.
    if (tab < 0 || tab >= TabCount) tab = static_cast<int>(Tab::Graphics);
    // The account page needs a player in the world. The hidden button alone would not stop a
    // caller of ShowTab from reaching it.
    if (tab == static_cast<int>(Tab::Account) && !InWorld()) tab = static_cast<int>(Tab::Graphics);
    _activeTab = static_cast<Tab>(tab);
    // Visits all tabs, not just the old and the new one, so one page is on and the others off
    // whatever the template had active.
    for (int i = 0; i < TabCount; ++i) {
        const bool on = i == tab;
        SetActiveIfChanged(tabContents[static_cast<std::size_t>(i)].Get(), on);
        if (RectButtonView* b = tabButtons[static_cast<std::size_t>(i)].Get()) b->SetSelected(on);
    }
}

// --- subscriptions --------------------------------------------------------------------------------------

void SettingsMenuController::Subscribe() {
    // Makes the method repeatable: the tokens below are overwritten, and a handler whose old token
    // was lost could no longer be removed.
    Unsubscribe();
    _subscribed = true;
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        ApplyLocalization();
    });
    if (KeybindManager* kb = KeybindManager::Instance()) {
        // Remembers which manager the token belongs to. Instance() may return another one, or
        // none, by the time Unsubscribe runs.
        _bindingsSource = kb;
        _bindingsToken = kb->OnBindingsChanged.Subscribe([this] { RefreshKeybindLabels(); });
    }
    // The setting can also change outside this window; the row and the bot toggle that depends on
    // it then follow.
    _enemiesToken = SettingsData::TargetEnemiesOnlyChanged().Subscribe([this] {
        SetToggle(enemiesOnlyRow, SettingsData::TargetEnemiesOnly());
        SyncAllowBots();
    });
    _skillTreeToken = State::SkillTreeClientState::Changed.Subscribe([this] { SyncSwapRow(); });
}

void SettingsMenuController::Unsubscribe() {
    // Lets HideInternal, OnDestroy and Subscribe call this without knowing the current state, and
    // keeps stale tokens from being used twice.
    if (!_subscribed) return;
    _subscribed = false;
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    // The reference is held under a base type, hence the cast. It gives null when no manager was
    // subscribed to, and the step is skipped.
    if (auto* kb = dynamic_cast<KeybindManager*>(_bindingsSource.Get())) kb->OnBindingsChanged.Unsubscribe(_bindingsToken);
    _bindingsSource = nullptr;
    SettingsData::TargetEnemiesOnlyChanged().Unsubscribe(_enemiesToken);
    State::SkillTreeClientState::Changed.Unsubscribe(_skillTreeToken);
}

// --- closing ------------------------------------------------------------------------------------------------

void SettingsMenuController::HideInternal() {
    Unsubscribe();
    // Persists the camera, audio and joystick values, whose handlers change SettingsData without
    // saving. Graphics edits that were not applied never reached SettingsData, so they are
    // dropped, and the next opening reloads the rows.
    SettingsData::Save();
    ExclusiveWindows::NotifyClosed(this);
    engine::Object& r = Root();
    if (r.ActiveSelf()) r.SetActive(false);
}

// The close button, Escape and Hide end here. HideInternal alone closes the window but leaves the
// navigator's state untouched.
void SettingsMenuController::HideByUser() {
    HideInternal();
    WindowNavigator::Reset();
}

void SettingsMenuController::OnDestroy() {
    // The handlers capture this object, so they have to go before it does, even if the window is
    // destroyed while open.
    Unsubscribe();
    WindowNavigator::Unregister(this);
}

void SettingsMenuController::Update() {
    if (!Root().ActiveInHierarchy()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Escape)) return;
    // A confirmation dialog or a key capture uses the same Escape press. Without this test,
    // cancelling either would close the settings window along with it.
    if (ConfirmDialog::IsOpen() || Settings::SettingsKeybindRow::OwnsEscapeThisFrame()) return;
    if (engine::Time::FrameCount() == _openedFrame) return;
    HideByUser();
}

// --- texts ----------------------------------------------------------------------------------------------------

void SettingsMenuController::ApplyLocalization() {
    // Sets the texts and option lists again from the current language. Runs from Init, on each
    // fresh opening and on a language change while the window is open, so nothing here may discard
    // what the player has chosen.
    const std::string title = Loc::L("settings_title");
    // The frame's title takes precedence; titleText is used when there is no frame or the frame
    // has no title.
    if (frame && frame->Title()) {
        frame->Title()->SetText(title);
    } else if (engine::ui::Text* t = titleText.Get()) {
        t->SetText(title);
    }
    for (std::size_t i = 0; i < TabCount; ++i) {
        if (RectButtonView* b = tabButtons[i].Get()) b->SetLabel(Loc::L(TabKeys[i]));
        Title(tabHeaders[i], TabKeys[i]);
    }
    Title(screenSection, "settings.section.screen");
    Title(qualitySection, "settings.section.quality");
    Title(targetingSection, "settings.section.targeting");
    Title(shipSection, "settings.section.ship");
    Title(chatSection, "settings.section.chat");
    Title(interfaceSection, "settings.section.interface");
    Title(joystickSection, "settings.section.joystick");
    Title(keyboardSection, "settings.section.keyboard");
    Note(graphicsNote, "settings.graphics_note");
    Note(chatNote, "settings_chat_show_desc");
    Note(keyboardNote, "settings.keyboard_note");

    Label(uiScaleRow, "settings_ui_scale");
    Label(vsyncRow, "settings_vsync");
    Label(fpsRow, "settings_fps");
    Label(resRow, "settings_res");
    Label(windowRow, "settings_window");
    Label(qualityRow, "settings_quality");
    Label(aaRow, "settings_aa");
    Label(renderScaleRow, "settings_render_scale");
    Label(bloomRow, "settings_bloom");
    Label(shadowsRow, "settings_shadows");
    Label(extraVfxRow, "settings_extra_vfx", "settings_extra_vfx_desc");
    Label(salvoRow, "settings_salvo_count");
    ButtonText(applyButton, "settings_apply");

    Label(enemiesOnlyRow, "settings_enemies_only");
    Label(allowBotsRow, "settings_allow_bots", "settings_allow_bots_desc");
    Label(hideBattleRow, "settings_hide_battle_players", "settings_hide_battle_players_desc");
    Label(shipBobbingRow, "settings_ship_bobbing");
    Label(aoiFogRow, "settings_aoi_fog");
    Label(targetPulseRow, "settings_target_marker_pulse");
    Label(selfPulseRow, "settings_self_marker_pulse");
    Label(chatGlobalRow, "settings_chat_show_global");
    Label(chatFactionRow, "settings_chat_show_faction");
    Label(chatGuildRow, "settings_chat_show_guild");
    Label(chatGhostRow, "settings_chat_ghost", "settings_chat_ghost_desc");
    Label(showTooltipsRow, "settings_show_tooltips", "settings_show_tooltips_desc");
    Label(languageRow, "settings_lang");
    Label(panSpeedRow, "settings_pan_speed");
    Label(zoomRow, "settings_zoom");
    for (std::size_t i = 0; i < volumeRows.size() && i < VolumeLabelKeys.size(); ++i) Label(volumeRows[i], VolumeLabelKeys[i]);
    Label(muteBackgroundRow, "settings_mute_background", "settings_mute_background_desc");
    for (std::size_t i = 0; i < sfxRows.size() && i < SettingsData::MutableSfx.size(); ++i) {
        // The key is a temporary string passed as a view. It lives until the end of this
        // statement, which is long enough because Label looks the text up before returning.
        Label(sfxRows[i], SfxLabelKey(SettingsData::MutableSfx[i]));
    }
    Label(joystickModeRow, "settings_joystick_mode");
    Label(joystickXRow, "settings_joystick_pos_x");
    Label(joystickYRow, "settings_joystick_pos_y");
    ButtonText(restoreDefaultsButton, "settings_restore_defaults");
    ButtonText(audioResetButton, "settings_restore_defaults");
    ButtonText(advancedResetButton, "settings_restore_defaults");

    // The option lists, each keeping its choice.
    Options(qualityRow, {Loc::L("quality_low"), Loc::L("quality_medium"), Loc::L("quality_high"), Loc::L("quality_custom")});
    std::vector<std::string> aa{Loc::L("aa_off"), "FXAA", "SMAA"};
    // Cuts the list to the modes offered here: a maximum of 1 leaves "off" and FXAA, a maximum of
    // 2 keeps the three entries. The position in the list is the stored value, so entries can be
    // dropped from the end but not from the middle.
    aa.resize(static_cast<std::size_t>(SettingsData::MaxAntialiasing()) + 1);
    Options(aaRow, aa);
    std::vector<std::string> scales;
    for (int i = 0; i <= SettingsData::MaxRenderScaleIndex(); ++i) {
        // Rounding absorbs float error. A float 0.7 lies slightly below 0.7, so the product is
        // about 69.999999; it gives "70%", where truncation would give "69%".
        scales.push_back(std::to_string(engine::Rounding::HalfToEvenToInt64(
                             static_cast<double>(SettingsData::RenderScaleValues[static_cast<std::size_t>(i)]) * 100.0)) +
                         "%");
    }
    Options(renderScaleRow, scales);
    std::vector<std::string> fps;
    // -1 stands for no limit and gets a word instead of a number.
    for (int choice : FpsChoices()) fps.push_back(choice == -1 ? Loc::L("fps_unlimited") : std::to_string(choice));
    Options(fpsRow, fps);
    std::vector<std::string> res;
    for (const auto& [w, h] : ResPresets) res.push_back(std::to_string(w) + "×" + std::to_string(h));
    // Comes after the presets, so its index lies just past theirs. OnApplyClicked treats an index
    // outside the presets as the current resolution.
    res.push_back(Loc::L("res_current"));
    Options(resRow, res);
    Options(windowRow, {Loc::L("win_windowed"), Loc::L("win_fullscreen"), Loc::L("win_borderless")});
    Options(languageRow, std::vector<std::string>(LangNames.begin(), LangNames.end()));
    Options(joystickModeRow, {Loc::L("settings_joystick_ship"), Loc::L("settings_joystick_camera")});
    // The decimal sign depends on the culture, so the formatter is handed over again with the
    // other texts.
    if (Settings::SettingsSliderRow* r = uiScaleRow.Get()) r->SetValueFormatter(&UiScaleText);
    SyncSwapRow();
    BindKeybindRows();
    // The pending note in the graphics header is localised as well and has to be rebuilt in the
    // new language.
    RefreshApplyState();
}

// --- loading the rows ------------------------------------------------------------------------------------

void SettingsMenuController::RefreshControls() {
    // Loads the rows from SettingsData, replacing edits that were not applied. EnsureVisible calls
    // it on a fresh opening, after the option lists are filled.
    SetToggle(enemiesOnlyRow, SettingsData::TargetEnemiesOnly());
    SetToggle(allowBotsRow, SettingsData::AllowBotTargeting());
    SetToggle(hideBattleRow, SettingsData::HideBattleParticipants());
    SetToggle(shipBobbingRow, SettingsData::ShipBobbingEnabled());
    SetToggle(aoiFogRow, SettingsData::AoiFogEnabled());
    SetToggle(targetPulseRow, SettingsData::TargetMarkerPulse());
    SetToggle(selfPulseRow, SettingsData::SelfMarkerPulse());
    SetToggle(chatGlobalRow, SettingsData::ChatShowGlobal());
    SetToggle(chatFactionRow, SettingsData::ChatShowFaction());
    SetToggle(chatGuildRow, SettingsData::ChatShowGuild());
    SetToggle(chatGhostRow, SettingsData::ChatGhostEnabled());
    SetToggle(showTooltipsRow, SettingsData::ShowTooltips());
    SetDropdown(joystickModeRow, static_cast<int>(SettingsData::JoystickMode()));
    SetSlider(joystickXRow, static_cast<float>(SettingsData::JoystickPosX()));
    SetSlider(joystickYRow, static_cast<float>(SettingsData::JoystickPosY()));
    // Reads the enemies-only row, so it has to come after that row is loaded.
    SyncAllowBots();

    SetToggle(vsyncRow, SettingsData::VSync());
    const std::vector<int>& fps = FpsChoices();
    auto at = std::find(fps.begin(), fps.end(), SettingsData::FpsLimit());
    // A stored limit missing from the list falls back to the default limit, and to the first entry
    // if the default is missing too.
    if (at == fps.end()) at = std::find(fps.begin(), fps.end(), SettingsData::FpsDefault);
    SetDropdown(fpsRow, at == fps.end() ? 0 : static_cast<int>(at - fps.begin()));
    // Stays selected unless both width and height match a preset; a match in width alone does not
    // count.
    int res = ResCurrentOption;
    for (std::size_t i = 0; i < ResPresets.size(); ++i) {
        if (ResPresets[i].first == SettingsData::ResW() && ResPresets[i].second == SettingsData::ResH()) {
            res = static_cast<int>(i);
            break;
        }
    }
    SetDropdown(resRow, res);
    SetDropdown(windowRow, SettingsData::WindowMode());
    // Keeps a damaged or unknown stored number within the four options, low to custom.
    SetDropdown(qualityRow, std::clamp(static_cast<int>(SettingsData::QualityPreset()), 0, 3));
    SetDropdown(aaRow, std::clamp(SettingsData::Antialiasing(), 0, Mobile::PlatformHud::IsMobile() ? 1 : 2));
    SetDropdown(renderScaleRow, std::clamp(SettingsData::RenderScaleIndex(), 0, SettingsData::MaxRenderScaleIndex()));
    SetToggle(bloomRow, SettingsData::BloomEnabled());
    SetToggle(shadowsRow, SettingsData::ShadowsEnabled());
    SetToggle(extraVfxRow, SettingsData::ExtraVfxEnabled());
    SetSlider(salvoRow, static_cast<float>(SettingsData::SalvoCount()));
    const auto lang = std::find(LangCodes.begin(), LangCodes.end(), SettingsData::Language());
    // A language code that is not in LangCodes shows the first entry; the stored code is not
    // changed by that.
    SetDropdown(languageRow, lang == LangCodes.end() ? 0 : static_cast<int>(lang - LangCodes.begin()));
    SetSlider(panSpeedRow, SettingsData::CameraPanSpeed());
    SetSlider(zoomRow, static_cast<float>(SettingsData::CameraZoomLevel()));
    RefreshAudioRows();
    // A scale saved on a larger screen can exceed what this one allows. The row shows the largest
    // step that fits, and the stored index changes only when the player applies.
    SetSlider(uiScaleRow, static_cast<float>(std::min(SettingsData::UiScaleIndex(), UiScale::MaxIndexForScreen())));
}

// Separate from RefreshControls so that the audio reset can reload its own rows without touching
// pending graphics edits.
void SettingsMenuController::RefreshAudioRows() {
    const std::size_t volumes = std::min(volumeRows.size(), SettingsData::Volumes().size());
    for (std::size_t i = 0; i < volumes; ++i) SetSlider(volumeRows[i], static_cast<float>(SettingsData::Volumes()[i]));
    SetToggle(muteBackgroundRow, SettingsData::MuteInBackground());
    const std::size_t sounds = std::min(sfxRows.size(), SettingsData::MutableSfx.size());
    for (std::size_t i = 0; i < sounds; ++i) SetToggle(sfxRows[i], !SettingsData::IsSfxMuted(SettingsData::MutableSfx[i]));
}

void SettingsMenuController::SyncAllowBots() {
    // Targeting bots is a choice only while enemies-only is on. Interactability alone changes
    // here; the row's value and the stored setting stay. If the enemies-only row is missing it
    // reads as off, and this row is disabled.
    if (Settings::SettingsToggleRow* r = allowBotsRow.Get()) r->SetInteractable(ToggleValue(enemiesOnlyRow));
}

void SettingsMenuController::SyncSwapRow() {
    Settings::SettingsToggleRow* r = swapSlotsRow.Get();
    if (!r) return;
    // The row needs a world and loaded skill tree data. Both can change while the window is open
    // or between openings, so this runs on each opening, on a text refresh and on each skill tree
    // change.
    const bool show = InWorld() && State::SkillTreeClientState::HasData();
    SetActiveIfChanged(&r->GetObject(), show);
    r->SetLabel(Loc::L("settings.swap_slots"));
    r->SetValue(State::SkillTreeClientState::SlotsSwapped());
}

// --- graphics ------------------------------------------------------------------------------------------------

void SettingsMenuController::RefreshApplyState() {
    // Compares values and keeps no "touched" flag, so switching VSync off and on again leaves
    // nothing pending. A quality row differs: turning bloom off and on under the High preset
    // leaves the preset at Custom, which still counts as a change.
    const bool pending = !GraphicsState::Same(CaptureGraphics(), _applied);
    if (RectButtonView* b = applyButton.Get()) RectButtonView::Apply(b->Button(), pending);
    if (UiHeaderView* h = tabHeaders[static_cast<std::size_t>(Tab::Graphics)].Get()) {
        // An empty meta text removes the note once nothing is pending.
        h->SetMeta(pending ? "<color=#" + std::string(PendingHex) + ">" + Loc::L("settings.graphics_pending") + "</color>"
                           : std::string());
    }
}

void SettingsMenuController::OnQualityChanged(int option) {
    SettingsData::PresetValues values;
    // When the option has no preset values, the quality rows keep what they show. Otherwise the
    // rows alone are changed here; SettingsData is written on Apply.
    if (!SettingsData::TryGetPreset(static_cast<SettingsData::Preset>(option), values)) return;
    SetDropdown(aaRow, values.Antialiasing);
    SetDropdown(renderScaleRow, values.RenderScaleIndex);
    SetToggle(bloomRow, values.Bloom);
    SetToggle(shadowsRow, values.Shadows);
    SetToggle(extraVfxRow, values.ExtraVfx);
    SetSlider(salvoRow, static_cast<float>(values.SalvoCount));
}

void SettingsMenuController::MarkCustom() {
    constexpr int Custom = static_cast<int>(SettingsData::Preset::Custom);
    // Leaves a dropdown already at Custom alone, since several quality rows may be changed one
    // after another.
    if (Settings::SettingsDropdownRow* r = qualityRow.Get(); r && r->Value() != Custom) r->SetValue(Custom);
}

void SettingsMenuController::OnApplyClicked() {
    // Each setting is written only if its row exists. The readers return off or 0 for a missing
    // row, and storing that would overwrite a setting the player cannot even see here.
    if (vsyncRow) SettingsData::SetVSync(ToggleValue(vsyncRow));
    if (fpsRow) {
        const std::vector<int>& fps = FpsChoices();
        // With an empty list the upper bound below would be -1, under the lower bound 0, which
        // std::clamp does not allow.
        if (!fps.empty()) {
            SettingsData::SetFpsLimit(fps[static_cast<std::size_t>(
                std::clamp(DropdownValue(fpsRow), 0, static_cast<int>(fps.size()) - 1))]);
        }
    }
    if (resRow) {
        const int option = DropdownValue(resRow);
        if (option >= 0 && option < static_cast<int>(ResPresets.size())) {
            SettingsData::SetResW(ResPresets[static_cast<std::size_t>(option)].first);
            SettingsData::SetResH(ResPresets[static_cast<std::size_t>(option)].second);
        } else {
            // The option past the presets stores the display's resolution at this moment as plain
            // numbers. On the next opening the row may therefore show a preset, if those numbers
            // happen to match one.
            const engine::Resolution current = engine::Display::CurrentResolution();
            SettingsData::SetResW(current.width);
            SettingsData::SetResH(current.height);
        }
    }
    if (windowRow) SettingsData::SetWindowMode(DropdownValue(windowRow));
    if (qualityRow) SettingsData::SetQualityPreset(static_cast<SettingsData::Preset>(DropdownValue(qualityRow)));
    if (aaRow) SettingsData::SetAntialiasing(DropdownValue(aaRow));
    if (renderScaleRow) SettingsData::SetRenderScaleIndex(DropdownValue(renderScaleRow));
    if (bloomRow) SettingsData::SetBloomEnabled(ToggleValue(bloomRow));
    if (shadowsRow) SettingsData::SetShadowsEnabled(ToggleValue(shadowsRow));
    if (extraVfxRow) SettingsData::SetExtraVfxEnabled(ToggleValue(extraVfxRow));
    if (salvoRow) SettingsData::SetSalvoCount(std::clamp(SliderWhole(salvoRow), SettingsData::SalvoMin, SettingsData::SalvoMax));
    if (uiScaleRow) {
        SettingsData::SetUiScaleIndex(std::clamp(SliderWhole(uiScaleRow), 0, static_cast<int>(UiScale::Values.size()) - 1));
    }
    // Runs once after the values above are stored, so that they take effect together and not one
    // by one.
    SettingsData::Apply();
    SettingsData::Save();
    // The applied rows become the new baseline; without it the button would stay lit after a
    // successful apply.
    _applied = CaptureGraphics();
    RefreshApplyState();
}

// --- language and resets ------------------------------------------------------------------------------------

void SettingsMenuController::OnLanguageChanged(int option) {
    // The clamp keeps an index outside the list from reading past LangCodes.
    const std::string code(LangCodes[static_cast<std::size_t>(std::clamp(option, 0, static_cast<int>(LangCodes.size()) - 1))]);
    engine::Localisation& loc = engine::Localisation::Instance();
    // Switches only to a locale that exists, but the chosen code is stored either way. The texts
    // are not set here: they follow through the OnLocaleChanged subscription.
    if (loc.HasLocale(code)) loc.SetSelectedLocale(code);
    SettingsData::SetLanguage(code);
    SettingsData::Save();
}

void SettingsMenuController::OnAudioResetClicked() {
    // The dialog returns at once and the reset runs later, on confirmation. The rows are reloaded
    // inside the callback because they would otherwise go on showing the old volumes.
    ConfirmDialog::Show(Loc::L("settings_reset_audio_confirm"), [this] {
        SettingsData::ResetAudioToDefaults();
        RefreshAudioRows();
    }, Loc::L("common.yes"), Loc::L("common.cancel"));
}

void SettingsMenuController::OnAdvancedResetClicked() {
    // Each setting is written together with its row, so the store and the display agree without a
    // full RefreshControls, which would discard pending graphics edits. Language, camera and key
    // bindings are not part of this reset.
    ConfirmDialog::Show(Loc::L("settings_reset_confirm"), [this] {
        SettingsData::SetShipBobbingEnabled(true);
        SetToggle(shipBobbingRow, true);
        SettingsData::SetAoiFogEnabled(true);
        SetToggle(aoiFogRow, true);
        SettingsData::SetTargetMarkerPulse(true);
        SetToggle(targetPulseRow, true);
        SettingsData::SetSelfMarkerPulse(false);
        SetToggle(selfPulseRow, false);
        SettingsData::SetAllowBotTargeting(true);
        SetToggle(allowBotsRow, true);
        SettingsData::SetTargetEnemiesOnly(true);
        SetToggle(enemiesOnlyRow, true);
        // Comes after the enemies-only row is switched on, because it reads that row; the bot
        // toggle becomes usable again.
        SyncAllowBots();
        SettingsData::SetHideBattleParticipants(false);
        SetToggle(hideBattleRow, false);
        SettingsData::SetChatShowGuild(true);
        SetToggle(chatGuildRow, true);
        SettingsData::SetChatShowFaction(true);
        SetToggle(chatFactionRow, true);
        SettingsData::SetChatShowGlobal(true);
        SetToggle(chatGlobalRow, true);
        SettingsData::SetChatGhostEnabled(true);
        SetToggle(chatGhostRow, true);
        SettingsData::SetShowTooltips(true);
        SetToggle(showTooltipsRow, true);
        // One save after the last setter covers the whole reset.
        SettingsData::Save();
    }, Loc::L("common.yes"), Loc::L("common.cancel"));
}

// --- key rows --------------------------------------------------------------------------------------------------

void SettingsMenuController::RebuildKeybindList() {
    engine::Object* parent = keybindParent.Get();
    if (!parent || !keybindRowTemplate) return;
    // The rows are created on the first opening and reused afterwards; later calls just bind them
    // again. Row i belongs to BindableActions[i], and BindKeybindRows relies on that order.
    if (_keybindRows.empty()) {
        for (std::size_t i = 0; i < KeybindManager::BindableActions.size(); ++i) {
            engine::Object* o = engine::Instantiate(*keybindRowTemplate, parent);
            Settings::SettingsKeybindRow* row = o ? o->GetComponent<Settings::SettingsKeybindRow>() : nullptr;
            if (!row) {
                engine::Log::Warning("[SettingsMenuController] The key row template has no SettingsKeybindRow.");
                // The copies share one template, so the next one would lack the component as well.
                // Stopping here gives one warning instead of one per action.
                break;
            }
            _keybindRows.emplace_back(row);
        }
    }
    if (Settings::SettingsToggleRow* swap = swapSlotsRow.Get()) {
        for (const auto& ref : _keybindRows) {
            Settings::SettingsKeybindRow* row = ref.Get();
            if (!row || row->Action() != GameAction::Invisibility) continue;
            swap->GetObject().SetAsLastSibling();
            swap->GetObject().SetSiblingIndex(row->GetObject().SiblingIndex() + 1);
            break;
        }
    }
    BindKeybindRows();
}

// Run again after each text refresh, because a row receives its action name and its "unbound" text
// as finished strings. With no rows created yet the loop does nothing.
void SettingsMenuController::BindKeybindRows() {
    const std::string unbound = Loc::L("kb_unbound");
    for (std::size_t i = 0; i < _keybindRows.size() && i < KeybindManager::BindableActions.size(); ++i) {
        Settings::SettingsKeybindRow* row = _keybindRows[i].Get();
        if (!row) continue;
        const GameAction action = KeybindManager::BindableActions[i];
        // The conflict text is built when the row asks for it, so it uses the language and the
        // conflicts of that moment.
        row->Bind(action, Loc::L(KeybindManager::LocalizationKey(action)), unbound,
                  [](const std::vector<GameAction>& conflicts) { return Loc::L("kb_conflict_tooltip", ActionNames(conflicts)); },
                  [this](GameAction a, InputBinding b) { OnKeybindCaptured(a, b); });
    }
}

// Refreshes the whole list, not just the changed action: a new binding can start or end a conflict
// shown on another row. A row that is capturing skips the refresh itself.
void SettingsMenuController::RefreshKeybindLabels() {
    for (const auto& ref : _keybindRows) {
        if (Settings::SettingsKeybindRow* row = ref.Get()) row->RefreshKeyLabel();
    }
}

// Receives the input a row has captured. Without conflicts it is bound at once; otherwise the
// player decides, and cancelling leaves the bindings as they were. The labels are not updated here
// but through OnBindingsChanged.
void SettingsMenuController::OnKeybindCaptured(GameAction action, InputBinding binding) {
    KeybindManager* kb = KeybindManager::Instance();
    if (!kb) return;
    // The list is a member reused between captures, so conflicts left from an earlier one must go
    // before it is filled again.
    _captureConflicts.clear();
    kb->GetConflicts(action, binding, _captureConflicts);
    if (_captureConflicts.empty()) {
        kb->Rebind(action, binding);
        return;
    }
    ConfirmDialog::Show(Loc::L("kb_conflict_confirm", KeybindManager::KeyLabel(binding), ActionNames(_captureConflicts)),
                        [action, binding] {
                            // Runs after this method has returned, so action and binding are
                            // captured by value and the manager is looked up anew; it may be gone
                            // by then.
                            if (KeybindManager* manager = KeybindManager::Instance()) manager->Rebind(action, binding);
                        },
                        Loc::L("kb_conflict_assign"), Loc::L("common.cancel"));
}

void SettingsMenuController::OnRestoreDefaultsClicked() {
    ConfirmDialog::Show(Loc::L("settings_reset_keybinds_confirm"), [] {
        // The key rows are not touched here. They follow through the bindings subscription that is
        // active while the window is open.
        if (KeybindManager* kb = KeybindManager::Instance()) kb->RestoreDefaults();
    }, Loc::L("common.yes"), Loc::L("common.cancel"));
}

}  // namespace QELT::UI
