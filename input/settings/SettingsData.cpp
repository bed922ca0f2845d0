/*
 * Holds the player's preferences in one static state and moves them between the preference store
 * and the engine. Load fills the state with stored values or defaults and must run before Save or
 * Apply, since Save writes the whole state, including values never loaded. Save stores without
 * changing the engine, and Apply pushes the values to the display, the interface scale, the render
 * pipeline and the shaders without storing them. The plain setters change memory only, while some
 * switches save and raise their event themselves.
 */
#include "input/settings/SettingsData.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/device/Device.h"
#include "engine/device/Display.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/GraphicsSettingsManager.h"
#include "ui/UiScale.h"

namespace QELT::Settings {

namespace {

using Audio::AudioCategory;
using Audio::SfxId;

// The four chat switches as one value, so that Save can tell with a single comparison whether any
// of them changed.
struct ChatVisibility {
    bool global = false;
    bool faction = false;
    bool guild = false;
    bool ghost = false;
    friend bool operator==(const ChatVisibility&, const ChatVisibility&) = default;
};

// Before Load: every switch off and every number 0 but the two switches below.
struct State {
    bool vSync = false;
    int fpsLimit = 0;
    int resW = 0;
    int resH = 0;
    int windowMode = 0;
    std::string language;
    float cameraPanSpeed = 0.0f;
    int cameraZoomLevel = 0;
    bool shipBobbing = false;
    bool aoiFog = false;
    bool targetMarkerPulse = true;
    bool selfMarkerPulse = false;
    int uiScaleIndex = 0;
    SettingsData::Preset quality = SettingsData::Preset::Low;
    int antialiasing = 0;
    int renderScaleIndex = 0;
    bool bloom = false;
    bool shadows = false;
    bool extraVfx = false;
    int salvo = 0;
    bool targetEnemiesOnly = false;
    bool allowBotTargeting = false;
    bool hideBattleParticipants = false;
    bool chatShowGlobal = false;
    bool chatShowFaction = false;
    bool chatShowGuild = false;
    bool chatGhost = false;
    bool showTooltips = true;
    std::array<int, Audio::AudioCategoryCount> volumes = SettingsData::VolumeDefaults;
    bool muteInBackground = false;
    std::set<SfxId> mutedSfx;
    SettingsData::JoystickTarget joystickMode = SettingsData::JoystickTarget::Ship;
    int joystickPosX = 0;
    int joystickPosY = 0;

    // The chat switches as of the last load or save, which Save compares with the current ones.
    ChatVisibility savedChat;

    // The events live beside the values, but loading assigns the values one by one and so keeps
    // the subscribers.
    engine::Event<> selfMarkerPulseChanged;
    engine::Event<> targetEnemiesOnlyChanged;
    engine::Event<> hideBattleParticipantsChanged;
    engine::Event<> chatVisibilityChanged;
    engine::Event<> joystickModeChanged;
    engine::Event<> joystickLayoutChanged;
};

// Built on the first call, so it can be used from other static initialisers whatever their order.
State& S() {
    static State state;
    return state;
}

ChatVisibility CurrentChat() {
    const State& s = S();
    return {s.chatShowGlobal, s.chatShowFaction, s.chatShowGuild, s.chatGhost};
}

// Only a stored 1 means on; any other stored number, such as 2 or -1, reads as off whatever the
// default is.
bool ReadSwitch(const engine::IPreferenceStore& store, std::string_view key, bool defaultOn) {
    return store.GetInt(key, defaultOn ? 1 : 0) == 1;
}

// The key uses the category's name and not its number, so reordering the categories keeps the
// stored volumes while renaming one loses its value.
std::string VolumeKey(int category) {
    return std::string(SettingsData::K_VOL_PREFIX) + std::string(Audio::EnumName(static_cast<AudioCategory>(category)));
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsMutable(SfxId id) {
    return std::find(SettingsData::MutableSfx.begin(), SettingsData::MutableSfx.end(), id) !=
           SettingsData::MutableSfx.end();
}

// Reads a comma-separated list of sound names, with blanks allowed around each. Unknown names and
// sounds outside MutableSfx are dropped one by one without spoiling the rest, and a name listed
// twice counts once.
std::set<SfxId> ParseMuted(std::string_view text) {
    std::set<SfxId> muted;
    while (true) {
        const size_t comma = text.find(',');
        // With no comma left, the count is npos and substr takes the whole rest, so the last name
        // needs no separate handling.
        const std::string_view piece = Trim(text.substr(0, comma));
        if (const auto id = Audio::ParseSfxId(piece); id && IsMutable(*id)) muted.insert(*id);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return muted;
}

// The counterpart of ParseMuted. The set is ordered, so the same sounds give the same text in
// whatever order they were muted.
std::string JoinMuted(const std::set<SfxId>& muted) {
    std::string out;
    for (SfxId id : muted) {
        if (!out.empty()) out += ',';
        out += Audio::EnumName(id);
    }
    return out;
}

engine::FullScreenMode ToFullScreenMode(int windowMode) {
    switch (windowMode) {
    case 1:
        return engine::FullScreenMode::ExclusiveFullScreen;
    case 2:
        return engine::FullScreenMode::FullScreenWindow;
    // The window mode is not range-checked when loaded, so an unknown number ends up here as
    // windowed.
    default:
        return engine::FullScreenMode::Windowed;
    }
}

}  // namespace

int SettingsData::MaxAntialiasing() {
    // Mode 2 is left out on mobile; this limit applies both to loaded values and to presets.
    return Mobile::PlatformHud::IsMobile() ? 1 : 2;
}

// The highest index into RenderScaleValues that the platform may use, not a scale itself. On
// mobile it is 2, so the table needs at least three entries.
int SettingsData::MaxRenderScaleIndex() {
    return Mobile::PlatformHud::IsMobile() ? 2 : static_cast<int>(RenderScaleValues.size()) - 1;
}

bool SettingsData::ShadowsDefault() {
    return !Mobile::PlatformHud::IsMobile();
}

std::vector<int> SettingsData::FpsChoices() {
    if (!Mobile::PlatformHud::IsMobile()) return {30, 60, 120, -1};
    // The limit is 119 and not 120 because displays sold as 120 Hz often report slightly less,
    // such as 119.88.
    if (engine::Display::CurrentResolution().refreshRate.Hz() >= 119.0) return {30, 60, 120};
    return {30, 60};
}

float SettingsData::RenderScale() {
    const int last = static_cast<int>(RenderScaleValues.size()) - 1;
    // Clamped here too, because the setter accepts any index and an index outside the table would
    // read past its ends.
    return RenderScaleValues[static_cast<size_t>(std::clamp(S().renderScaleIndex, 0, last))];
}

engine::Vector2 SettingsData::JoystickAnchoredPosition() {
    // The stored position counts steps, not units: 0 lies at the base, and each step moves the
    // stick by JoystickStepUnits.
    return {static_cast<float>(JoystickBaseX + JoystickStepUnits * S().joystickPosX),
            static_cast<float>(JoystickBaseY + JoystickStepUnits * S().joystickPosY)};
}

// Plain properties.
bool SettingsData::VSync() {
    return S().vSync;
}
// Like the other plain setters that follow, this one checks no range, saves nothing and raises no
// event. The value reaches the store at the next Save, and display values reach the engine at the
// next Apply.
void SettingsData::SetVSync(bool on) {
    S().vSync = on;
}
int SettingsData::FpsLimit() {
    return S().fpsLimit;
}
void SettingsData::SetFpsLimit(int fps) {
    S().fpsLimit = fps;
}
int SettingsData::ResW() {
    return S().resW;
}
void SettingsData::SetResW(int width) {
    S().resW = width;
}
int SettingsData::ResH() {
    return S().resH;
}
void SettingsData::SetResH(int height) {
    S().resH = height;
}
int SettingsData::WindowMode() {
    return S().windowMode;
}
void SettingsData::SetWindowMode(int mode) {
    S().windowMode = mode;
}
// Refers to the stored string itself, so a caller that needs the old value across SetLanguage must
// copy it.
const std::string& SettingsData::Language() {
    return S().language;
}
void SettingsData::SetLanguage(std::string language) {
    S().language = std::move(language);
}
int SettingsData::UiScaleIndex() {
    return S().uiScaleIndex;
}
void SettingsData::SetUiScaleIndex(int index) {
    S().uiScaleIndex = index;
}
SettingsData::Preset SettingsData::QualityPreset() {
    return S().quality;
}
void SettingsData::SetQualityPreset(Preset preset) {
    S().quality = preset;
}
int SettingsData::Antialiasing() {
    return S().antialiasing;
}
void SettingsData::SetAntialiasing(int mode) {
    S().antialiasing = mode;
}
int SettingsData::RenderScaleIndex() {
    return S().renderScaleIndex;
}
void SettingsData::SetRenderScaleIndex(int index) {
    S().renderScaleIndex = index;
}
bool SettingsData::BloomEnabled() {
    return S().bloom;
}
void SettingsData::SetBloomEnabled(bool on) {
    S().bloom = on;
}
bool SettingsData::ShadowsEnabled() {
    return S().shadows;
}
void SettingsData::SetShadowsEnabled(bool on) {
    S().shadows = on;
}
bool SettingsData::ExtraVfxEnabled() {
    return S().extraVfx;
}
void SettingsData::SetExtraVfxEnabled(bool on) {
    S().extraVfx = on;
}
int SettingsData::SalvoCount() {
    return S().salvo;
}
void SettingsData::SetSalvoCount(int count) {
    S().salvo = count;
}
bool SettingsData::ShipBobbingEnabled() {
    return S().shipBobbing;
}
void SettingsData::SetShipBobbingEnabled(bool on) {
    S().shipBobbing = on;
}
bool SettingsData::AoiFogEnabled() {
    return S().aoiFog;
}
void SettingsData::SetAoiFogEnabled(bool on) {
    S().aoiFog = on;
}
float SettingsData::CameraPanSpeed() {
    return S().cameraPanSpeed;
}
void SettingsData::SetCameraPanSpeed(float speed) {
    S().cameraPanSpeed = speed;
}
int SettingsData::CameraZoomLevel() {
    return S().cameraZoomLevel;
}
void SettingsData::SetCameraZoomLevel(int level) {
    S().cameraZoomLevel = level;
}
bool SettingsData::TargetMarkerPulse() {
    return S().targetMarkerPulse;
}
void SettingsData::SetTargetMarkerPulse(bool on) {
    S().targetMarkerPulse = on;
}
bool SettingsData::SelfMarkerPulse() {
    return S().selfMarkerPulse;
}
bool SettingsData::TargetEnemiesOnly() {
    return S().targetEnemiesOnly;
}
bool SettingsData::AllowBotTargeting() {
    return S().allowBotTargeting;
}
void SettingsData::SetAllowBotTargeting(bool on) {
    S().allowBotTargeting = on;
}
bool SettingsData::HideBattleParticipants() {
    return S().hideBattleParticipants;
}
bool SettingsData::ChatShowGlobal() {
    return S().chatShowGlobal;
}
// The chat setters raise nothing themselves. Save raises one ChatVisibilityChanged for all four,
// so several can be changed together.
void SettingsData::SetChatShowGlobal(bool on) {
    S().chatShowGlobal = on;
}
bool SettingsData::ChatShowFaction() {
    return S().chatShowFaction;
}
void SettingsData::SetChatShowFaction(bool on) {
    S().chatShowFaction = on;
}
bool SettingsData::ChatShowGuild() {
    return S().chatShowGuild;
}
void SettingsData::SetChatShowGuild(bool on) {
    S().chatShowGuild = on;
}
bool SettingsData::ChatGhostEnabled() {
    return S().chatGhost;
}
void SettingsData::SetChatGhostEnabled(bool on) {
    S().chatGhost = on;
}
bool SettingsData::ShowTooltips() {
    return S().showTooltips;
}
void SettingsData::SetShowTooltips(bool show) {
    S().showTooltips = show;
}
// Gives write access to the stored volumes. Values written through it are not clamped until they
// are next loaded.
std::array<int, Audio::AudioCategoryCount>& SettingsData::Volumes() {
    return S().volumes;
}
bool SettingsData::MuteInBackground() {
    return S().muteInBackground;
}
void SettingsData::SetMuteInBackground(bool on) {
    S().muteInBackground = on;
}
const std::set<SfxId>& SettingsData::MutedSfx() {
    return S().mutedSfx;
}
SettingsData::JoystickTarget SettingsData::JoystickMode() {
    return S().joystickMode;
}
int SettingsData::JoystickPosX() {
    return S().joystickPosX;
}
// Sets one axis without clamping or an event; SetJoystickPosition does both and moves the two axes
// together.
void SettingsData::SetJoystickPosX(int x) {
    S().joystickPosX = x;
}
int SettingsData::JoystickPosY() {
    return S().joystickPosY;
}
void SettingsData::SetJoystickPosY(int y) {
    S().joystickPosY = y;
}

// Change operations.
void SettingsData::SetSelfMarkerPulse(bool on) {
    // Setting the current value again neither writes the store nor wakes the subscribers. The
    // three setters below follow the same pattern.
    if (S().selfMarkerPulse == on) return;
    S().selfMarkerPulse = on;
    // Saved before the event, so a subscriber that reads the store finds the new value. Save
    // writes the whole state, so pending changes from plain setters are stored with it.
    Save();
    S().selfMarkerPulseChanged.Raise();
}

void SettingsData::SetTargetEnemiesOnly(bool on) {
    if (S().targetEnemiesOnly == on) return;
    S().targetEnemiesOnly = on;
    Save();
    S().targetEnemiesOnlyChanged.Raise();
}

void SettingsData::SetHideBattleParticipants(bool hide) {
    if (S().hideBattleParticipants == hide) return;
    S().hideBattleParticipants = hide;
    Save();
    S().hideBattleParticipantsChanged.Raise();
}

void SettingsData::SetJoystickMode(JoystickTarget mode) {
    if (S().joystickMode == mode) return;
    S().joystickMode = mode;
    Save();
    S().joystickModeChanged.Raise();
}

void SettingsData::SetJoystickPosition(int x, int y) {
    // Clamped before the comparison, so pushing further against a limit already reached counts as
    // no change and raises nothing.
    x = std::clamp(x, JoystickPosXMin, JoystickPosXMax);
    y = std::clamp(y, JoystickPosYMin, JoystickPosYMax);
    if (x == S().joystickPosX && y == S().joystickPosY) return;
    S().joystickPosX = x;
    S().joystickPosY = y;
    // Raised without a Save, so subscribers can follow the stick while it moves; the position is
    // stored by the next Save from elsewhere.
    S().joystickLayoutChanged.Raise();
}

bool SettingsData::IsSfxMuted(SfxId id) {
    return !S().mutedSfx.empty() && S().mutedSfx.contains(id);
}

// Changes memory only. Muting a muted sound or unmuting an audible one has no effect.
void SettingsData::SetSfxMuted(SfxId id, bool muted) {
    if (muted)
        S().mutedSfx.insert(id);
    else
        S().mutedSfx.erase(id);
}

void SettingsData::ResetAudioToDefaults() {
    S().volumes = VolumeDefaults;
    S().muteInBackground = false;
    S().mutedSfx.clear();
    // Unlike the single audio setters this stores at once, and with it every other unsaved
    // setting.
    Save();
}

// Only fills in the values of a preset and changes no setting. For a preset without values it
// returns false and hands back default values, so the caller must check the result before using
// them.
bool SettingsData::TryGetPreset(Preset preset, PresetValues& values) {
    switch (preset) {
    case Preset::Low:
        values = ClampPreset({0, 1, 1, false, false, false});
        return true;
    case Preset::Medium:
        // Medium takes the platform's default for shadows and so leaves them off on mobile, while
        // High turns them on there too.
        values = ClampPreset({1, 2, 4, true, ShadowsDefault(), true});
        return true;
    case Preset::High:
        values = ClampPreset({2, 3, 6, true, true, true});
        return true;
    default:
        values = PresetValues{};
        return false;
    }
}

// Lowers only what exceeds the platform's limits: on mobile an antialiasing of 2 becomes 1 and a
// render scale index of 3 becomes 2. Values below the limits, negative ones included, pass
// unchanged.
SettingsData::PresetValues SettingsData::ClampPreset(PresetValues values) {
    values.Antialiasing = std::min(values.Antialiasing, MaxAntialiasing());
    values.RenderScaleIndex = std::min(values.RenderScaleIndex, MaxRenderScaleIndex());
    return values;
}

engine::Event<>& SettingsData::SelfMarkerPulseChanged() {
    return S().selfMarkerPulseChanged;
}
engine::Event<>& SettingsData::TargetEnemiesOnlyChanged() {
    return S().targetEnemiesOnlyChanged;
}
engine::Event<>& SettingsData::HideBattleParticipantsChanged() {
    return S().hideBattleParticipantsChanged;
}
engine::Event<>& SettingsData::ChatVisibilityChanged() {
    return S().chatVisibilityChanged;
}
engine::Event<>& SettingsData::JoystickModeChanged() {
    return S().joystickModeChanged;
}
engine::Event<>& SettingsData::JoystickLayoutChanged() {
    return S().joystickLayoutChanged;
}

void SettingsData::Load() {
    LoadFrom(engine::Preferences::Instance());
}

// Replaces every setting, unsaved changes included, and raises no event. A subscriber that mirrors
// a value has to read it again after a load.
void SettingsData::LoadFrom(const engine::IPreferenceStore& p) {
    State& s = S();
    const engine::Resolution current = engine::Display::CurrentResolution();
    const int uiScaleLast = static_cast<int>(UI::UiScale::Values.size()) - 1;

    s.vSync = ReadSwitch(p, K_VSYNC, true);
    s.fpsLimit = p.GetInt(K_FPS, FpsDefault);
    // Without a stored size the display's current one is used, and the next Save then stores it as
    // if it had been chosen.
    s.resW = p.GetInt(K_RES_W, current.width);
    s.resH = p.GetInt(K_RES_H, current.height);
    s.windowMode = p.GetInt(K_WIN, 0);
    s.language = p.GetString(K_LANG, DetectSystemLanguage());
    // Numbers are clamped as they are read, so a stored value from outside the allowed range ends
    // at the nearest limit and does not fall back to the default.
    s.cameraPanSpeed = std::clamp(p.GetFloat(K_CAM_PAN_SPEED, CamPanSpeedDefault), CamPanSpeedMin, CamPanSpeedMax);
    s.cameraZoomLevel = std::clamp(p.GetInt(K_CAM_ZOOM, CamZoomDefault), CamZoomMin, CamZoomMax);
    s.shipBobbing = ReadSwitch(p, K_SHIP_BOBBING, true);
    s.aoiFog = ReadSwitch(p, K_AOI_FOG, true);
    s.targetMarkerPulse = ReadSwitch(p, K_TARGET_MARKER_PULSE, true);
    s.selfMarkerPulse = ReadSwitch(p, K_SELF_MARKER_PULSE, false);
    s.uiScaleIndex = std::clamp(p.GetInt(K_UI_SCALE, UI::UiScale::DefaultIndex), 0, uiScaleLast);
    // The number is cast unchecked and may match no named preset; TryGetPreset answers false for
    // such a value.
    s.quality = static_cast<Preset>(p.GetInt(K_QUALITY, static_cast<int>(Preset::Medium)));
    s.antialiasing = p.GetInt(K_AA, 1);
    s.renderScaleIndex = p.GetInt(K_RSCALE, RenderScaleDefaultIndex);
    s.bloom = ReadSwitch(p, K_BLOOM, true);
    s.shadows = ReadSwitch(p, K_SHADOWS, ShadowsDefault());
    s.extraVfx = ReadSwitch(p, K_EXTRA_VFX, true);
    s.salvo = std::clamp(p.GetInt(K_SALVO, SalvoDefault), SalvoMin, SalvoMax);
    s.targetEnemiesOnly = ReadSwitch(p, K_TARGET_ENEMIES_ONLY, true);
    s.allowBotTargeting = ReadSwitch(p, K_ALLOW_BOT_TARGETING, true);
    s.hideBattleParticipants = ReadSwitch(p, K_HIDE_BATTLE_PARTICIPANTS, false);
    s.chatShowGlobal = ReadSwitch(p, K_CHAT_SHOW_GLOBAL, true);
    s.chatShowFaction = ReadSwitch(p, K_CHAT_SHOW_FACTION, true);
    s.chatShowGuild = ReadSwitch(p, K_CHAT_SHOW_GUILD, true);
    s.chatGhost = ReadSwitch(p, K_CHAT_GHOST, true);
    // Must follow the four chat switches. Otherwise the first Save would see a difference and
    // raise the chat event although nothing was changed.
    s.savedChat = CurrentChat();
    s.showTooltips = ReadSwitch(p, K_SHOW_TOOLTIPS, true);
    for (int c = 0; c < Audio::AudioCategoryCount; ++c)
        s.volumes[static_cast<size_t>(c)] =
            std::clamp(p.GetInt(VolumeKey(c), VolumeDefaults[static_cast<size_t>(c)]), 0, VolumeMax);
    s.muteInBackground = ReadSwitch(p, K_MUTE_BACKGROUND, false);
    s.mutedSfx = ParseMuted(p.GetString(K_SFX_MUTED, ""));
    // Any stored number but 0 means the camera, and so does a missing key, although the state
    // starts out as Ship before loading.
    s.joystickMode = p.GetInt(K_JOYSTICK_MODE, 1) != 0 ? JoystickTarget::Camera : JoystickTarget::Ship;
    s.joystickPosX = std::clamp(p.GetInt(K_JOYSTICK_POS_X, JoystickPosXDefault), JoystickPosXMin, JoystickPosXMax);
    s.joystickPosY = std::clamp(p.GetInt(K_JOYSTICK_POS_Y, JoystickPosYDefault), JoystickPosYMin, JoystickPosYMax);
    // Comes last because it corrects the antialiasing, render scale and frame limit read above
    // without a range check.
    ClampForPlatform();
}

void SettingsData::Save() {
    const State& s = S();
    engine::IPreferenceStore& p = engine::Preferences::Instance();
    const auto flag = [](bool on) { return on ? 1 : 0; };
    p.SetInt(K_VSYNC, flag(s.vSync));
    p.SetInt(K_FPS, s.fpsLimit);
    p.SetInt(K_RES_W, s.resW);
    p.SetInt(K_RES_H, s.resH);
    p.SetInt(K_WIN, s.windowMode);
    p.SetString(K_LANG, s.language);
    p.SetFloat(K_CAM_PAN_SPEED, s.cameraPanSpeed);
    p.SetInt(K_CAM_ZOOM, s.cameraZoomLevel);
    p.SetInt(K_SHIP_BOBBING, flag(s.shipBobbing));
    p.SetInt(K_AOI_FOG, flag(s.aoiFog));
    p.SetInt(K_TARGET_MARKER_PULSE, flag(s.targetMarkerPulse));
    p.SetInt(K_SELF_MARKER_PULSE, flag(s.selfMarkerPulse));
    p.SetInt(K_UI_SCALE, s.uiScaleIndex);
    p.SetInt(K_QUALITY, static_cast<int>(s.quality));
    p.SetInt(K_AA, s.antialiasing);
    p.SetInt(K_RSCALE, s.renderScaleIndex);
    p.SetInt(K_BLOOM, flag(s.bloom));
    p.SetInt(K_SHADOWS, flag(s.shadows));
    p.SetInt(K_EXTRA_VFX, flag(s.extraVfx));
    p.SetInt(K_SALVO, s.salvo);
    p.SetInt(K_TARGET_ENEMIES_ONLY, flag(s.targetEnemiesOnly));
    p.SetInt(K_ALLOW_BOT_TARGETING, flag(s.allowBotTargeting));
    p.SetInt(K_HIDE_BATTLE_PARTICIPANTS, flag(s.hideBattleParticipants));
    p.SetInt(K_CHAT_SHOW_GLOBAL, flag(s.chatShowGlobal));
    p.SetInt(K_CHAT_SHOW_FACTION, flag(s.chatShowFaction));
    p.SetInt(K_CHAT_SHOW_GUILD, flag(s.chatShowGuild));
    p.SetInt(K_CHAT_GHOST, flag(s.chatGhost));
    p.SetInt(K_SHOW_TOOLTIPS, flag(s.showTooltips));
    for (int c = 0; c < Audio::AudioCategoryCount; ++c) p.SetInt(VolumeKey(c), s.volumes[static_cast<size_t>(c)]);
    p.SetInt(K_MUTE_BACKGROUND, flag(s.muteInBackground));
    // The muted sounds share one key as a joined list, which an empty set overwrites with an empty
    // text, so unmuting everything is stored too.
    p.SetString(K_SFX_MUTED, JoinMuted(s.mutedSfx));
    p.SetInt(K_JOYSTICK_MODE, static_cast<int>(s.joystickMode));
    p.SetInt(K_JOYSTICK_POS_X, s.joystickPosX);
    p.SetInt(K_JOYSTICK_POS_Y, s.joystickPosY);
    p.Save();

    const ChatVisibility now = CurrentChat();
    // Compares with the last saved switches and not with each change, so a switch turned off and
    // on again between two saves raises nothing.
    if (now != S().savedChat) {
        // Updated before the event. A subscriber that calls Save then finds no difference, where
        // the old snapshot would raise the event again without end.
        S().savedChat = now;
        S().chatVisibilityChanged.Raise();
    }
}

void SettingsData::ClampForPlatform() {
    State& s = S();
    s.antialiasing = std::clamp(s.antialiasing, 0, MaxAntialiasing());
    s.renderScaleIndex = std::clamp(s.renderScaleIndex, 0, MaxRenderScaleIndex());
    const std::vector<int> choices = FpsChoices();
    // The frame limit must be one of the choices, not just lie between them: 45 falls back to the
    // default, and so does a stored 120 on a 60 Hz phone.
    if (std::find(choices.begin(), choices.end(), s.fpsLimit) == choices.end()) s.fpsLimit = FpsDefault;
}

void SettingsData::Apply() {
    const State& s = S();
    engine::Application::SetTargetFrameRate(s.fpsLimit);
    if (Mobile::PlatformHud::IsMobile()) {
        // On mobile the stored vertical sync, size and window mode are ignored but stay in the
        // state, so Save keeps them.
        engine::Display::SetVSyncCount(0);
        engine::Display::SetFullScreen(true);
    } else {
        engine::Display::SetVSyncCount(s.vSync ? 1 : 0);
        // A stored size the display cannot show (none, negative, beyond its mode) gives the current one.
        const engine::Resolution current = engine::Display::CurrentResolution();
        int width = s.resW;
        int height = s.resH;
        if (width < 1 || height < 1 || width > current.width || height > current.height) {
            // Both sides are replaced even if one would fit: 1280x2000 on a 1920x1080 display
            // becomes 1920x1080, not 1280x1080. The stored size stays as it was.
            width = current.width;
            height = current.height;
        }
        engine::Display::SetResolution(width, height, ToFullScreenMode(s.windowMode));
    }
    UI::UiScale::Set(UI::UiScale::ValueAt(s.uiScaleIndex));
    // Without an active pipeline asset the scale is skipped, and it takes effect only when Apply
    // runs again.
    if (const auto& asset = engine::RenderPipeline::ActiveAsset()) asset->SetRenderScale(RenderScale());
    // The keyword selects the low variant, so its sense is reversed: extra effects on means
    // keyword off. It is set in both cases because a keyword enabled by an earlier Apply would
    // otherwise remain.
    if (s.extraVfx)
        engine::Shader::DisableKeyword(UiFxLowKeyword);
    else
        engine::Shader::EnableKeyword(UiFxLowKeyword);
    Input::GraphicsSettingsManager::ApplyRuntime();
}

// Returns the device's language only if it equals one of these codes exactly. Everything else,
// English included, gives "en", so the result is never empty.
std::string SettingsData::DetectSystemLanguage() {
    const std::string& language = engine::Device::SystemLanguage();
    for (const char* spoken : {"fr", "de", "it", "pl", "pt", "es", "tr"})
        if (language == spoken) return language;
    return "en";
}

void SettingsData::ResetForTests() {
    State& s = S();
    // Subscribers are removed one event at a time because LoadFrom resets values only and would
    // leave them attached for the next test.
    s.selfMarkerPulseChanged.Clear();
    s.targetEnemiesOnlyChanged.Clear();
    s.hideBattleParticipantsChanged.Clear();
    s.chatVisibilityChanged.Clear();
    s.joystickModeChanged.Clear();
    s.joystickLayoutChanged.Clear();
    // A new memory store holds no keys, so every setting takes its default, still adjusted to the
    // platform and the current display. The player's own store is not touched.
    LoadFrom(engine::MemoryPreferenceStore());
}

}  // namespace QELT::Settings
