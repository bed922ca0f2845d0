/*
 * Turns four kinds of server packet into updates of the own player's caches.
 * RegisterProgressionHandlers hands one handler per packet type to the caller's sink; from then on
 * each Handle decodes its record from the reader and passes it to one cache method. The handlers
 * hold no state of their own.
 */
#include "state/ProgressionHandlers.h"

#include "protocol/EconomyPackets.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"

namespace QELT::Network::Handlers {
namespace {

// Decodes a Record from the reader's current position, advancing it. Record needs a default
// constructor and a Deserialize that takes the reader; fields that Deserialize leaves alone keep
// their defaults.
template <class Record>
Record ReadWhole(engine::transport::ByteReader& reader) {
    Record record;
    record.Deserialize(reader);
    return record;
}

}  // namespace

void PlayerProgressionUpdateHandler::Handle(engine::transport::ByteReader& reader) {
    State::LocalPlayerCache::ApplyProgression(ReadWhole<Packets::PlayerProgressionUpdate>(reader));
}

void WalletUpdateHandler::Handle(engine::transport::ByteReader& reader) {
    State::LocalPlayerCache::ApplyWallet(ReadWhole<Packets::WalletUpdate>(reader));
}

void EntitlementSnapshotHandler::Handle(engine::transport::ByteReader& reader) {
    State::LocalPlayerCache::ApplyEntitlementSnapshot(ReadWhole<Packets::EntitlementSnapshot>(reader));
}

void MissionStateHandler::Handle(engine::transport::ByteReader& reader) {
    State::LocalMissionCache::Apply(ReadWhole<Packets::MissionStatePacket>(reader));
}

// Ownership of each handler passes to sink, which is called synchronously, four times, before this
// returns.
void RegisterProgressionHandlers(
    const std::function<void(PacketType type, std::unique_ptr<IPacketHandler> handler)>& sink) {
    sink(PacketType::PlayerProgressionUpdate, std::make_unique<PlayerProgressionUpdateHandler>());
    sink(PacketType::WalletUpdate, std::make_unique<WalletUpdateHandler>());
    sink(PacketType::EntitlementSnapshot, std::make_unique<EntitlementSnapshotHandler>());
    sink(PacketType::MissionState, std::make_unique<MissionStateHandler>());
}

}  // namespace QELT::Network::Handlers
