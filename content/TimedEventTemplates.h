#pragma once
// The timed event's templates: the area-field decal (also the zone decal of
// the area-zone manager), the boss's lava pool and lava shot, the lobby window
// with its room row, and the instance HUD with its top bar.
#include <memory>
#include <string_view>

namespace engine {
class Object;
class Sprite;
}  // namespace engine

namespace QELT::Content {

inline constexpr std::string_view LavaPoolPath = "World/LavaPool";
inline constexpr std::string_view LavaShotPath = "Projectiles/LavaShot";
inline constexpr std::string_view TimedEventLobbyPath = "UI/TimedEventLobby";
inline constexpr std::string_view TimedEventLobbyRowPath = "UI/TimedEventLobbyRow";
inline constexpr std::string_view TimedEventInstanceHudPath = "UI/TimedEventInstanceHud";

// A decal of one area field: the disc, the ring, the ice and the heal layer,
// with its SlowFieldZoneView.
void BuildAreaFieldDecal(engine::Object& root);

// The disc of an area field: radius 1 in sprite units, soft at the rim.
std::shared_ptr<engine::Sprite> AreaFieldDiscSprite();

// Registers each of them that is not registered yet.
void RegisterTimedEventTemplates();

}  // namespace QELT::Content
