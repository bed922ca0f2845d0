#pragma once
// The client's two scenes as registered builders:
// - "LoginScene": the persistent network object carrying NetworkClient and
//   ClientSessionCoordinator, and the persistent loading overlay (made once).
// - "MainScene": the gameplay scene with its GameplaySceneContext and the
//   objects the network layer binds: entity manager, hit-event handler,
//   area-zone manager, death screen, chat, map tile loader, map transition.
#include <string_view>

namespace QELT {

inline constexpr std::string_view LoginSceneName = "LoginScene";
inline constexpr std::string_view MainSceneName = "MainScene";
// Template of every networked ship (registered when absent).
inline constexpr std::string_view ShipTemplatePath = "Ships/NetworkShip";
// The ring under the own ship and the target.
inline constexpr std::string_view RingTemplatePath = "Ships/EntityRing";
// Shot visuals of every ship until its design brings its own (registered when absent).
inline constexpr std::string_view CannonballTemplatePath = "Projectiles/Cannonball";
inline constexpr std::string_view HitSparkTemplatePath = "Effects/HitSpark";
inline constexpr std::string_view ShipExplosionTemplatePath = "Effects/ShipExplosion";
// Template of the area-zone decal (registered when absent).
inline constexpr std::string_view ZoneDecalTemplatePath = "World/AoeZoneDecal";
// Names of the scene objects.
inline constexpr std::string_view NetworkObjectName = "NetworkManager";
inline constexpr std::string_view LoadingOverlayObjectName = "LoadingScreen";
inline constexpr std::string_view GameplayRootName = "Gameplay";

// Registers both scenes (and the ship template when none is registered).
void RegisterScenes();
// Whether "LoginScene" carries the login screen (with its interface manager and
// event system). The program switches it on; tests of the session that drive the
// coordinator themselves leave it off, so nothing else answers the session's
// notices.
void SetLoginScreenEnabled(bool enabled);
bool LoginScreenEnabled();

}  // namespace QELT
