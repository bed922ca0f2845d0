#pragma once
// The stage every developer lab scene stands on: the main camera (orthographic,
// looking down at 45 degrees), the sea with its sun, the scene's day-night cycle
// on the sun, and a status label along the bottom of the screen. No network
// object: a lab runs without a server. The lab's own component is added by the
// scene that builds the stage.
#include <array>
#include <string_view>

namespace engine {
class Camera;
class Object;
namespace ui {
class Text;
}
}  // namespace engine

namespace QELT {
namespace World {
class DayNightCycle;
}

namespace Content {

struct LabStage {
    engine::Object* root = nullptr;
    engine::Camera* camera = nullptr;
    World::DayNightCycle* dayNight = nullptr;
    engine::ui::Text* label = nullptr;
};

LabStage BuildLabStage(std::string_view rootName);

// The lab scenes' names.
inline constexpr std::string_view WreckLabSceneName = "WreckLab";
inline constexpr std::string_view TreasureLabSceneName = "TreasureLab";
inline constexpr std::string_view SpeedLabSceneName = "SpeedLab";
inline constexpr std::string_view ProjectileLabSceneName = "ProjectileLab";
inline constexpr std::string_view HavenStationLabSceneName = "HavenStationLab";
inline constexpr std::string_view VfxGallerySceneName = "VfxGallery";
inline constexpr std::string_view BastionLabSceneName = "BastionLab";
inline constexpr std::string_view SkillEffectsLabSceneName = "SkillEffectsLab";
inline constexpr std::array<std::string_view, 8> LabSceneNames{
    WreckLabSceneName,        TreasureLabSceneName, SpeedLabSceneName,   ProjectileLabSceneName,
    HavenStationLabSceneName, VfxGallerySceneName,  BastionLabSceneName, SkillEffectsLabSceneName};

// Registers the developer lab scenes by name (content/LabScenes.cpp). None is
// one of the client's scenes: they are opened by hand (scripts, tests).
void RegisterLabScenes();

}  // namespace Content
}  // namespace QELT
