// NetworkClient: binding the gameplay scene's objects to the handler context,
// and spawning the area-of-interest entries queued before.
#include "engine/Log.h"
#include "net/NetworkClient.h"

namespace QELT::Network {

void NetworkClient::BindGameplayScene(Handlers::IGameplayScene* context) {
    if (!context) {
        engine::Log::Error("[NetworkClient] Cannot bind null GameplaySceneContext");
        return;
    }
    context->PrepareForBinding();
    _handlerContext->Bind(context->SceneObjects());
    engine::Log::Info("[NetworkClient] Gameplay scene context bound");
}

}  // namespace QELT::Network
