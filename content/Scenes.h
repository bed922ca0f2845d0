#pragma once
// The client's two scenes as registered builders:
// - "LoginScene": the persistent network object carrying NetworkClient and
//   ClientSessionCoordinator, and the persistent loading overlay (made once).
// - "MainScene": the gameplay scene with its GameplaySceneContext and the
//   objects the network layer binds: entity manager, hit-event handler,
//   area-zone manager, death screen, chat, map tile loader, map transition.
#include <string_view>

#include "content/ShipTemplate.h"
#include "content/WorldTemplates.h"

namespace QELT {

inline constexpr std::string_view LoginSceneName = "LoginScene";
inline constexpr std::string_view MainSceneName = "MainScene";
// Names of the scene objects.
inline constexpr std::string_view NetworkObjectName = "NetworkManager";
inline constexpr std::string_view LoadingOverlayObjectName = "LoadingScreen";
inline constexpr std::string_view GameplayRootName = "Gameplay";

// Registers every template (content/TemplateList.h) and both scenes.
void RegisterScenes();
// Whether "LoginScene" carries the login screen (with its interface manager and
// event system). The program switches it on; tests of the session that drive the
// coordinator themselves leave it off, so nothing else answers the session's
// notices.
void SetLoginScreenEnabled(bool enabled);
bool LoginScreenEnabled();

}  // namespace QELT
