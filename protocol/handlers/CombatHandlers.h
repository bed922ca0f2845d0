#pragma once
// The receive handlers of the combat family: hit events, to the gameplay
// scene's hit-event handler.
#include "protocol/handlers/HandlerSupport.h"

namespace QELT::Network::Handlers {

// HitEvent -> HitEventHandler::Handle of the bound scene; without one the hit
// is dropped with a warning.
class HitEventPacketHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above and hands each to sink.
void RegisterCombatHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
