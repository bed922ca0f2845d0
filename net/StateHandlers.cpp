/*
 * Turns received packets into client state. A Handle call reads one record from the reader and
 * passes it, or its mask, to a store; RegisterStateHandlers builds the handlers and gives each to
 * the sink under its packet type. Only the ship data handler has several targets, and it reaches
 * two of them through a context it holds by reference, so the context must outlive that handler.
 */
#include "net/StateHandlers.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/LocalPlayerSetup.h"
#include "net/SessionSignals.h"
#include "state/AccountClientState.h"
#include "state/ActionResultHub.h"
#include "state/AdminCheatClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/ProgressionHandlers.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network::Handlers {
namespace {

// Callers name Record explicitly, as it cannot be deduced from the reader. If Deserialize throws,
// the exception leaves Handle before any store has been touched.
template <class Record>
Record ReadRecord(engine::transport::ByteReader& reader) {
    Record record;
    record.Deserialize(reader);
    return record;
}

}  // namespace

void AccountInfoResponseHandler::Handle(engine::transport::ByteReader& reader) {
    State::AccountClientState::OnInfo(ReadRecord<Packets::AccountInfoResponse>(reader));
}

void NicknameChangeResponseHandler::Handle(engine::transport::ByteReader& reader) {
    State::AccountClientState::OnNicknameResult(ReadRecord<Packets::NicknameChangeResponse>(reader));
}

void PasswordChangeResponseHandler::Handle(engine::transport::ByteReader& reader) {
    State::AccountClientState::OnPasswordResult(ReadRecord<Packets::PasswordChangeResponse>(reader));
}

void ActionResultHandler::Handle(engine::transport::ByteReader& reader) {
    State::ActionResultHub::Apply(ReadRecord<Packets::ActionResult>(reader));
}

void AdminCheatStateHandler::Handle(engine::transport::ByteReader& reader) {
    State::AdminCheatClientState::Apply(ReadRecord<Packets::AdminCheatState>(reader).Mask);
}

void PlayerShipDataResponseHandler::Handle(engine::transport::ByteReader& reader) {
    const auto data = ReadRecord<Packets::PlayerShipDataResponse>(reader);
    engine::Log::Info(engine::Format("[PlayerShipDataResponseHandler] MaxHP={0}, CurrentHP={1}, ", data.MaxHP,
                                     data.CurrentHP) +
                      engine::Format("Level={0}, DefaultSpeed={1}, MapId={2}", data.Level, data.DefaultSpeed,
                                     data.MapId));
    // The context may carry no signals; the cache and the ship are still updated then.
    if (_context.Signals) _context.Signals->ShipData = data;
    // Runs whether or not the scene has an own ship, so the data is kept even when the steps below
    // find nothing to apply it to.
    State::LocalPlayerCache::Apply(data);
    if (World::NetworkEntityManager* entities = _context.EntityManager.Get()) {
        if (World::NetworkShipController* ship = entities->LocalPlayer()) LocalPlayerSetup::Apply(ship, data);
    }
}

void RegisterStateHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::PlayerShipDataResponse, std::make_unique<PlayerShipDataResponseHandler>(context));
    sink(PacketType::AccountInfoResponse, std::make_unique<AccountInfoResponseHandler>());
    sink(PacketType::NicknameChangeResponse, std::make_unique<NicknameChangeResponseHandler>());
    sink(PacketType::PasswordChangeResponse, std::make_unique<PasswordChangeResponseHandler>());
    sink(PacketType::ActionResult, std::make_unique<ActionResultHandler>());
    sink(PacketType::AdminCheatState, std::make_unique<AdminCheatStateHandler>());
    // Goes to the same sink, so these handlers land in the same table as those above.
    RegisterProgressionHandlers(sink);
}

}  // namespace QELT::Network::Handlers
