/*
 * Routes hit records to the handler held in the shared context.
 */
#include "protocol/handlers/CombatHandlers.h"

#include "engine/Log.h"
#include "protocol/CombatPackets.h"
#include "world/HitEventHandler.h"

namespace QELT::Network::Handlers {

void HitEventPacketHandler::Handle(engine::transport::ByteReader& reader) {
    // Decoded before the lookup, so a malformed body throws even with no scene bound.
    const auto hit = ReadRecord<Packets::HitEvent>(reader);
    // Resolved per packet, because scenes are bound and cleared during this object's lifetime.
    World::HitEventHandler* handler = _context.HitEventHandler.Get();
    if (!handler) {
        engine::Log::Warning("[NetworkClient] HitEventHandler not found");
        return;
    }
    handler->Handle(hit);
}

void RegisterCombatHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::HitEvent, std::make_unique<HitEventPacketHandler>(context));
}

}  // namespace QELT::Network::Handlers
