#pragma once
// The user's preferences: display and graphics, camera, targeting, chat
// visibility, tooltips, audio volumes and muted sounds, the on-screen joystick.
//
// Kept in the preference store under "Sett_" keys. Load reads them (clamped to
// this platform's limits), Save writes them all back, Apply pushes the display
// settings into the engine. The graphics settings applier loads and applies the
// store once at start; the settings window saves and applies.
//
// Plain setters only store: they neither save nor raise an event. The Set...
// operations named as change operations below compare, store, save and notify.
// Main thread only.
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "input/audio/SfxId.h"

namespace engine {
class IPreferenceStore;
}

namespace QELT::Settings {

class SettingsData {
public:
    SettingsData() = delete;

    enum class Preset : int { Low = 0, Medium = 1, High = 2, Custom = 3 };
    enum class JoystickTarget : int { Ship = 0, Camera = 1 };

    struct PresetValues {
        int Antialiasing = 0;
        int RenderScaleIndex = 0;
        int SalvoCount = 0;
        bool Bloom = false;
        bool Shadows = false;
        bool ExtraVfx = false;
        friend bool operator==(const PresetValues&, const PresetValues&) = default;
    };

    // Limits and defaults.
    static constexpr float CamPanSpeedDefault = 32.0f;
    static constexpr float CamPanSpeedMin = 6.0f;
    static constexpr float CamPanSpeedMax = 60.0f;
    static constexpr int CamZoomDefault = 10;
    static constexpr int CamZoomMin = 1;
    static constexpr int CamZoomMax = 20;
    static constexpr int RenderScaleDefaultIndex = 2;
    static constexpr int FpsDefault = 60;
    static constexpr int SalvoMin = 1;
    static constexpr int SalvoMax = 6;
    static constexpr int SalvoDefault = 4;
    static constexpr int VolumeMax = 100;
    static constexpr int JoystickStepUnits = 25;
    static constexpr int JoystickBaseX = 150;
    static constexpr int JoystickBaseY = 135;
    static constexpr int JoystickPosXMin = 0;
    static constexpr int JoystickPosXMax = 10;
    static constexpr int JoystickPosXDefault = 4;
    static constexpr int JoystickPosYMin = 0;
    static constexpr int JoystickPosYMax = 8;
    static constexpr int JoystickPosYDefault = 3;

    // The keys.
    static constexpr std::string_view K_VSYNC = "Sett_VSync";
    static constexpr std::string_view K_FPS = "Sett_FPS";
    static constexpr std::string_view K_RES_W = "Sett_ResW";
    static constexpr std::string_view K_RES_H = "Sett_ResH";
    static constexpr std::string_view K_WIN = "Sett_Window";
    static constexpr std::string_view K_LANG = "Sett_Lang";
    static constexpr std::string_view K_CAM_PAN_SPEED = "Sett_CamPanSpeed";
    static constexpr std::string_view K_CAM_ZOOM = "Sett_CamZoom";
    static constexpr std::string_view K_SHIP_BOBBING = "Sett_ShipBobbing";
    static constexpr std::string_view K_AOI_FOG = "Sett_AoiFog";
    static constexpr std::string_view K_TARGET_MARKER_PULSE = "Sett_TargetMarkerPulse";
    static constexpr std::string_view K_SELF_MARKER_PULSE = "Sett_SelfMarkerPulse";
    static constexpr std::string_view K_UI_SCALE = "Sett_UiScale";
    static constexpr std::string_view K_QUALITY = "Sett_Quality";
    static constexpr std::string_view K_AA = "Sett_AA";
    static constexpr std::string_view K_RSCALE = "Sett_RenderScale";
    static constexpr std::string_view K_BLOOM = "Sett_Bloom";
    static constexpr std::string_view K_SHADOWS = "Sett_Shadows";
    static constexpr std::string_view K_EXTRA_VFX = "Sett_ExtraVfx";
    static constexpr std::string_view K_SALVO = "Sett_Salvo";
    static constexpr std::string_view K_TARGET_ENEMIES_ONLY = "Sett_TargetEnemiesOnly";
    static constexpr std::string_view K_ALLOW_BOT_TARGETING = "Sett_AllowBotTargeting";
    static constexpr std::string_view K_HIDE_BATTLE_PARTICIPANTS = "Sett_HideBattleParticipants";
    static constexpr std::string_view K_CHAT_SHOW_GLOBAL = "Sett_ChatShowGlobal";
    static constexpr std::string_view K_CHAT_SHOW_FACTION = "Sett_ChatShowFaction";
    static constexpr std::string_view K_CHAT_SHOW_GUILD = "Sett_ChatShowGuild";
    static constexpr std::string_view K_CHAT_GHOST = "Sett_ChatGhost";
    static constexpr std::string_view K_SHOW_TOOLTIPS = "Sett_ShowTooltips";
    static constexpr std::string_view K_VOL_PREFIX = "Sett_Vol_";
    static constexpr std::string_view K_MUTE_BACKGROUND = "Sett_MuteInBackground";
    static constexpr std::string_view K_SFX_MUTED = "Sett_SfxMuted";
    static constexpr std::string_view K_JOYSTICK_MODE = "Sett_JoystickMode";
    static constexpr std::string_view K_JOYSTICK_POS_X = "Sett_JoystickPosX";
    static constexpr std::string_view K_JOYSTICK_POS_Y = "Sett_JoystickPosY";

    // Fixed tables.
    static constexpr std::array<float, 5> RenderScaleValues = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    // Percent by AudioCategory.
    static constexpr std::array<int, Audio::AudioCategoryCount> VolumeDefaults = {100, 25, 20, 50, 50, 40, 85};
    // The only sounds the player may mute.
    static constexpr std::array<Audio::SfxId, 4> MutableSfx = {Audio::SfxId::RegenTick, Audio::SfxId::MapEdge,
                                                               Audio::SfxId::CourseClick, Audio::SfxId::ChatMsg};
    // Global shader keyword on while the extra effects are off.
    static constexpr std::string_view UiFxLowKeyword = "QELT_UI_FX_LOW";

    // Platform limits (computed on every call).
    static int MaxAntialiasing();
    static int MaxRenderScaleIndex();
    static bool ShadowsDefault();
    // 30, 60, 120, -1 (unlimited) on desktop; on mobile 30, 60 and 120 only on a display of at least 119 Hz.
    static std::vector<int> FpsChoices();
    static float RenderScale();
    // Reference-canvas units.
    static engine::Vector2 JoystickAnchoredPosition();

    // Display and graphics.
    static bool VSync();
    static void SetVSync(bool on);
    // Frames per second; -1 unlimited.
    static int FpsLimit();
    static void SetFpsLimit(int fps);
    static int ResW();
    static void SetResW(int width);
    static int ResH();
    static void SetResH(int height);
    // 0 windowed, 1 exclusive full screen, 2 full-screen window.
    static int WindowMode();
    static void SetWindowMode(int mode);
    // A language code such as "en".
    static const std::string& Language();
    static void SetLanguage(std::string language);
    static int UiScaleIndex();
    static void SetUiScaleIndex(int index);
    static Preset QualityPreset();
    static void SetQualityPreset(Preset preset);
    // 0 off, 1 FXAA, 2 SMAA.
    static int Antialiasing();
    static void SetAntialiasing(int mode);
    static int RenderScaleIndex();
    static void SetRenderScaleIndex(int index);
    static bool BloomEnabled();
    static void SetBloomEnabled(bool on);
    static bool ShadowsEnabled();
    static void SetShadowsEnabled(bool on);
    // Extra effects such as wakes, frost flakes and sink foam.
    static bool ExtraVfxEnabled();
    static void SetExtraVfxEnabled(bool on);
    // Balls a ship fires per shot.
    static int SalvoCount();
    static void SetSalvoCount(int count);
    static bool ShipBobbingEnabled();
    static void SetShipBobbingEnabled(bool on);
    // The area-of-interest fog.
    static bool AoiFogEnabled();
    static void SetAoiFogEnabled(bool on);

    // Camera.
    static float CameraPanSpeed();
    static void SetCameraPanSpeed(float speed);
    static int CameraZoomLevel();
    static void SetCameraZoomLevel(int level);

    // Targeting and markers.
    static bool TargetMarkerPulse();
    static void SetTargetMarkerPulse(bool on);
    static bool SelfMarkerPulse();
    // Change operation: stores, saves, raises SelfMarkerPulseChanged.
    static void SetSelfMarkerPulse(bool on);
    static bool TargetEnemiesOnly();
    // Change operation: stores, saves, raises TargetEnemiesOnlyChanged.
    static void SetTargetEnemiesOnly(bool on);
    static bool AllowBotTargeting();
    static void SetAllowBotTargeting(bool on);
    static bool HideBattleParticipants();
    // Change operation: stores, saves, raises HideBattleParticipantsChanged.
    static void SetHideBattleParticipants(bool hide);

    // Chat and tooltips.
    static bool ChatShowGlobal();
    static void SetChatShowGlobal(bool on);
    static bool ChatShowFaction();
    static void SetChatShowFaction(bool on);
    static bool ChatShowGuild();
    static void SetChatShowGuild(bool on);
    // Faded chat lines while the chat is closed.
    static bool ChatGhostEnabled();
    static void SetChatGhostEnabled(bool on);
    static bool ShowTooltips();
    static void SetShowTooltips(bool show);

    // Audio. Volumes are percent by AudioCategory, written directly while a slider moves.
    static std::array<int, Audio::AudioCategoryCount>& Volumes();
    static bool MuteInBackground();
    static void SetMuteInBackground(bool on);
    static const std::set<Audio::SfxId>& MutedSfx();
    static bool IsSfxMuted(Audio::SfxId id);
    // Adds or removes the id (any id; no save).
    static void SetSfxMuted(Audio::SfxId id, bool muted);
    // Default volumes, no muting in the background, nothing muted; then Save.
    static void ResetAudioToDefaults();

    // The on-screen joystick.
    static JoystickTarget JoystickMode();
    // Change operation: stores, saves, raises JoystickModeChanged.
    static void SetJoystickMode(JoystickTarget mode);
    static int JoystickPosX();
    static void SetJoystickPosX(int x);
    static int JoystickPosY();
    static void SetJoystickPosY(int y);
    // Clamps to 0..10 and 0..8; on a change stores both and raises JoystickLayoutChanged (no save).
    static void SetJoystickPosition(int x, int y);

    // Presets: true with the values for Low, Medium and High (clamped to the
    // platform); false with all fields zero otherwise.
    static bool TryGetPreset(Preset preset, PresetValues& values);
    static PresetValues ClampPreset(PresetValues values);

    static engine::Event<>& SelfMarkerPulseChanged();
    static engine::Event<>& TargetEnemiesOnlyChanged();
    static engine::Event<>& HideBattleParticipantsChanged();
    // Raised by Save when any of the four chat flags differs from the last loaded or saved.
    static engine::Event<>& ChatVisibilityChanged();
    static engine::Event<>& JoystickModeChanged();
    static engine::Event<>& JoystickLayoutChanged();

    // Reads every preference from the store, then ClampForPlatform.
    static void Load();
    // Writes every preference and flushes the store; then raises ChatVisibilityChanged on a change.
    static void Save();
    static void ClampForPlatform();
    // Frame rate, vertical sync, resolution and window mode, UI scale, render
    // scale, the extra-effects keyword, then the cameras' graphics settings.
    static void Apply();
    // The device's language when it is one the client speaks, else "en".
    static std::string DetectSystemLanguage();

    // The values an empty store loads, subscribers dropped (tests).
    static void ResetForTests();

private:
    static void LoadFrom(const engine::IPreferenceStore& store);
};

}  // namespace QELT::Settings
