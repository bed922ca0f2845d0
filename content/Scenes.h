#pragma once
// The client's two scenes as registered builders:
// - "LoginScene": the persistent network object carrying NetworkClient (and
//   what the session adds to it), and the persistent loading overlay (made once).
// - "MainScene": the gameplay scene with the objects the network layer binds:
//   entity manager, hit-event handler, area-zone manager, death screen, chat,
//   map tile loader, map transition; the session binds them. Then the sea and
//   the main camera with the gameplay camera controller (content/GameplayCamera.h).
// The session registers the scenes with its own parts (session/SessionScenes.h).
#include <functional>
#include <string_view>

#include "content/ShipTemplate.h"
#include "content/WorldTemplates.h"

namespace engine {
class Object;
}

namespace QELT {

namespace World {
class NetworkEntityManager;
class HitEventHandler;
class AoeZoneManager;
}  // namespace World
namespace Hud {
class DeathScreenController;
class ChatController;
}  // namespace Hud
namespace Maps {
class MapTileLoader;
}

inline constexpr std::string_view LoginSceneName = "LoginScene";
inline constexpr std::string_view MainSceneName = "MainScene";
// Names of the scene objects.
inline constexpr std::string_view NetworkObjectName = "NetworkManager";
inline constexpr std::string_view LoadingOverlayObjectName = "LoadingScreen";
inline constexpr std::string_view GameplayRootName = "Gameplay";

namespace Content {

// The gameplay scene's objects, as the session binds them.
struct GameplaySceneObjects {
    World::NetworkEntityManager* entities = nullptr;
    World::HitEventHandler* hits = nullptr;
    Hud::DeathScreenController* death = nullptr;
    World::AoeZoneManager* zones = nullptr;
    Hud::ChatController* chat = nullptr;
    Maps::MapTileLoader* loader = nullptr;
};

// What the session puts into the scenes.
struct SceneSessionParts {
    // Called once on the persistent network object, after its NetworkClient.
    std::function<void(engine::Object& network)> networkObject;
    // Called on the gameplay scene's root with the objects it built.
    std::function<void(engine::Object& root, const GameplaySceneObjects&)> gameplayScene;
    // Shows the login screen when the switch below is on.
    std::function<void()> loginScreen;
};

// Registers every template (content/TemplateList.h) and both scenes.
void RegisterScenes(SceneSessionParts session);

}  // namespace Content

// Whether "LoginScene" carries the login screen (with its interface manager and
// event system). The program switches it on; tests of the session that drive the
// coordinator themselves leave it off, so nothing else answers the session's
// notices.
void SetLoginScreenEnabled(bool enabled);
bool LoginScreenEnabled();

}  // namespace QELT
