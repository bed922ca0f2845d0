/*
 * Registers the tutorial hint handler, which is built without the shared context.
 */
#include "handlers/TutorialHandlers.h"

namespace QELT::Network::Handlers {

void RegisterTutorialHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::TutorialHint, std::make_unique<TutorialHintHandler>());
}

}  // namespace QELT::Network::Handlers
