/*
 * Decodes session and account packets and passes each to the static store or cache that owns the
 * data. Own ship data takes the longest path: log, login signal, player cache, then the live ship
 * if one has spawned. That last step goes through a function installed from outside with
 * SetOwnShipApplier and shared by all instances of the handler.
 */
#include "handlers/AccountHandlers.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/SessionSignals.h"
#include "state/AdminCheatClientState.h"
#include "state/LocalPlayerCache.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network::Handlers {

void AdminCheatStateHandler::Handle(engine::transport::ByteReader& reader) {
    State::AdminCheatClientState::Apply(ReadRecord<Packets::AdminCheatState>(reader).Mask);
}

// The function-local static is built on first use, so an applier can be installed during start-up
// regardless of initialisation order between source files. The reference lets the setter and
// Handle work on the same object.
PlayerShipDataResponseHandler::OwnShipApplier& PlayerShipDataResponseHandler::Applier() {
    static OwnShipApplier applier;
    return applier;
}

void PlayerShipDataResponseHandler::SetOwnShipApplier(OwnShipApplier applier) {
    Applier() = std::move(applier);
}

void PlayerShipDataResponseHandler::Handle(engine::transport::ByteReader& reader) {
    const auto data = ReadRecord<Packets::PlayerShipDataResponse>(reader);
    engine::Log::Info(
        engine::Format("[PlayerShipDataResponseHandler] MaxHP={0}, CurrentHP={1}, ", data.MaxHP, data.CurrentHP) +
        engine::Format("Level={0}, DefaultSpeed={1}, MapId={2}", data.Level, data.DefaultSpeed, data.MapId));
    // The signal and the cache are written before the ship is looked up, so the data is kept even
    // when no scene or ship exists yet.
    if (_context.Signals) _context.Signals->ShipData = data;
    State::LocalPlayerCache::Apply(data);
    if (World::NetworkEntityManager* entities = _context.EntityManager.Get()) {
        // Calling an empty std::function throws, hence the test of Applier() as well as of the
        // ship.
        if (World::NetworkShipController* ship = entities->LocalPlayer(); ship && Applier()) Applier()(ship, data);
    }
}

void RegisterAccountHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::PlayerShipDataResponse, std::make_unique<PlayerShipDataResponseHandler>(context));
    sink(PacketType::AccountInfoResponse, std::make_unique<AccountInfoResponseHandler>());
    sink(PacketType::NicknameChangeResponse, std::make_unique<NicknameChangeResponseHandler>());
    sink(PacketType::PasswordChangeResponse, std::make_unique<PasswordChangeResponseHandler>());
    sink(PacketType::ActionResult, std::make_unique<ActionResultHandler>());
    sink(PacketType::AdminCheatState, std::make_unique<AdminCheatStateHandler>());
}

}  // namespace QELT::Network::Handlers
