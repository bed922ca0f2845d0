/*
 * Registers the handlers for the own player's progression, wallet, entitlements and missions; none
 * is built with the shared context, so that parameter stays unnamed.
 */
#include "handlers/ProgressionHandlers.h"

namespace QELT::Network::Handlers {

void RegisterProgressionHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::PlayerProgressionUpdate, std::make_unique<PlayerProgressionUpdateHandler>());
    sink(PacketType::WalletUpdate, std::make_unique<WalletUpdateHandler>());
    sink(PacketType::EntitlementSnapshot, std::make_unique<EntitlementSnapshotHandler>());
    sink(PacketType::MissionState, std::make_unique<MissionStateHandler>());
}

}  // namespace QELT::Network::Handlers
