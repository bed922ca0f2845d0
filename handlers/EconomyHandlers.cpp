/*
 * Turns economy packets into what the player sees: gained resources in a feed at the own ship, and
 * the deposit animation at the bank. Both handlers need a spawned ship and do nothing without one.
 * The purchase and auction replies have no code here beyond being created and registered.
 */
#include "handlers/EconomyHandlers.h"

#include <vector>

#include "effects/ResourceGainFeed.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "input/BankStation.h"
#include "maps/MapTileLoader.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

using engine::transport::ByteReader;

void ResourceGainedHandler::Handle(ByteReader& reader) {
    const auto gained = ReadRecord<Packets::ResourceGained>(reader);
    std::vector<Effects::ResourceGainFeed::Gain> gains;
    gains.reserve(gained.Entries.size());
    for (const Packets::ResourceGainEntry& entry : gained.Entries) {
        // The raw number is checked before the cast to the enum below. An unknown id costs only
        // its own entry: of three entries with one unknown, the other two are still shown.
        if (!Packets::IsResourceId(entry.Resource)) {
            engine::Log::Error(engine::Format(
                "[ResourceGainedHandler] Nieznany zasób {0} (delta {1}) — rozjazd z serwerowym ResourceId",
                entry.Resource, entry.Delta));
            continue;
        }
        gains.emplace_back(static_cast<Packets::ResourceId>(entry.Resource), entry.Delta);
    }
    // Covers both an empty packet and one in which every id was unknown.
    if (gains.empty()) return;
    World::NetworkEntityManager* entities = _context.EntityManager.Get();
    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    // Gains that arrive before the own ship has spawned are not kept for later.
    if (!own) return;
    Effects::ResourceGainFeed::Push(&own->GetObject(), gains);
}

void BankDepositPlayedHandler::Handle(ByteReader& reader) {
    const auto played = ReadRecord<Packets::BankDepositPlayed>(reader);
    World::NetworkEntityManager* entities = _context.EntityManager.Get();
    // Looked up by player id, so the deposits of other players are shown as well.
    World::NetworkShipController* ship = entities ? entities->GetEntity(played.PlayerId) : nullptr;
    if (!ship) return;
    Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
    Input::BankStation* station = nullptr;
    // TryGetProp fills the pointer, whose type says which prop is wanted. A map without a bank
    // station ends the handler here.
    if (!maps || !maps->TryGetProp(station)) return;
    station->PlayDeposit(&ship->GetObject());
}

void RegisterEconomyHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::BuyNowResponse, std::make_unique<BuyNowResponseHandler>());
    sink(PacketType::AuctionState, std::make_unique<AuctionStateHandler>());
    sink(PacketType::AuctionBidResponse, std::make_unique<AuctionBidResponseHandler>());
    sink(PacketType::ResourceGained, std::make_unique<ResourceGainedHandler>(context));
    sink(PacketType::BankDepositPlayed, std::make_unique<BankDepositPlayedHandler>(context));
}

}  // namespace QELT::Network::Handlers
