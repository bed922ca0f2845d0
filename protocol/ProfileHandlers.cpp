/*
 * Carries decoded server messages about profiles, ranks, skills and the journal into the client
 * state stores. RegisterProfileHandlers creates the handlers and gives each to the sink under its
 * packet type; later a Handle call receives the reader, has ReadWhole decode one record, and
 * passes the record or some of its fields to a store's static function. The rank change is the
 * exception in shape: it consults the shared context and may update both a store and the entity
 * manager. The other handlers hold no state of their own.
 */
#include "protocol/ProfileHandlers.h"

#include "protocol/AbilityStatePackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/SkillPackets.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RankingClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/RuneClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {
namespace {

using engine::transport::ByteReader;

// The caller names the record type, since it appears only in the return type and cannot be
// deduced. The reader is taken by reference, so decoding advances the caller's position. An
// exception out of Deserialize would leave before any store is called.
template <class Record>
Record ReadWhole(ByteReader& reader) {
    Record record;
    record.Deserialize(reader);
    return record;
}

}  // namespace

// The record is kept in a local because two of its fields are passed on; reading twice would
// decode the following bytes as a second record.
void LeaderboardResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadWhole<Packets::LeaderboardResponse>(reader);
    State::LeaderboardClientState::HandleLeaderboard(response.Category, response.Entries);
}

void PlayerProfileResponseHandler::Handle(ByteReader& reader) {
    State::RemoteProfileClientState::Apply(ReadWhole<Packets::PlayerProfileResponse>(reader));
}

// Only Points leaves this function; the rest of the record ends with the statement.
void RuneSnapshotHandler::Handle(ByteReader& reader) {
    State::RuneClientState::OnSnapshot(ReadWhole<Packets::RuneSnapshot>(reader).Points);
}

void PlayerSearchResponseHandler::Handle(ByteReader& reader) {
    State::PlayerSearchClientState::HandleResponse(ReadWhole<Packets::PlayerSearchResponse>(reader));
}

void SkillTreeSnapshotHandler::Handle(ByteReader& reader) {
    State::SkillTreeClientState::OnSnapshot(ReadWhole<Packets::SkillTreeSnapshot>(reader));
}

void JournalResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadWhole<Packets::JournalResponse>(reader);
    State::JournalClientState::HandleResponse(response.Category, response.Entries);
}

void WorkshopSnapshotHandler::Handle(ByteReader& reader) {
    State::WorkshopClientState::OnSnapshot(ReadWhole<Packets::WorkshopSnapshot>(reader));
}

// Both targets are fed from one decoded change, so the own rank and the ship's rank cannot differ
// within a message.
void PlayerRankChangedHandler::Handle(ByteReader& reader) {
    const auto change = ReadWhole<Packets::PlayerRankChanged>(reader);
    // The id must be above 0 before it is compared. With LocalPlayerId still 0, a change that
    // carries PlayerId 0 would otherwise match and overwrite the own rank.
    if (_context.LocalPlayerId > 0 && change.PlayerId == _context.LocalPlayerId) {
        State::RankClientState::SetOwn(change.Tier, change.Bandera);
    }
    // The manager is fetched anew for each message and may be null; the own rank has been stored
    // by then, so it is kept even without a scene to update.
    if (World::NetworkEntityManager* manager = _context.EntityManager.Get()) {
        manager->UpdateRank(change.PlayerId, change.Tier, change.Bandera);
    }
}

void RankDetailsResponseHandler::Handle(ByteReader& reader) {
    State::RankDetailsClientState::HandleResponse(ReadWhole<Packets::RankDetailsResponse>(reader));
}

void BanderaDetailsResponseHandler::Handle(ByteReader& reader) {
    State::BanderaDetailsClientState::HandleResponse(ReadWhole<Packets::BanderaDetailsResponse>(reader));
}

void IslandBattleRankingResponseHandler::Handle(ByteReader& reader) {
    State::RankingClientState::HandleRanking(ReadWhole<Packets::IslandBattleRankingResponse>(reader));
}

void BanderaPvpSkillStateHandler::Handle(ByteReader& reader) {
    State::BanderaPvpSkillClientState::HandleState(ReadWhole<Packets::BanderaPvpSkillState>(reader));
}

// The temporary record lives until the end of the full statement, so reading Reason from it inside
// the call is valid.
void BanderaPvpActivateResponseHandler::Handle(ByteReader& reader) {
    State::BanderaPvpSkillClientState::HandleActivateResponse(
        ReadWhole<Packets::BanderaPvpActivateResponse>(reader).Reason);
}

// The sink receives ownership of each handler through the unique_ptr. Type and handler are paired
// by hand: a wrong pair still compiles, but the message would be decoded with another record's
// layout.
void RegisterProfileHandlers(NetworkHandlerContext& context,
                             const std::function<void(PacketType, std::unique_ptr<IPacketHandler>)>& sink) {
    sink(PacketType::LeaderboardResponse, std::make_unique<LeaderboardResponseHandler>());
    sink(PacketType::PlayerProfileResponse, std::make_unique<PlayerProfileResponseHandler>());
    sink(PacketType::RuneSnapshot, std::make_unique<RuneSnapshotHandler>());
    sink(PacketType::PlayerSearchResponse, std::make_unique<PlayerSearchResponseHandler>());
    sink(PacketType::SkillTreeSnapshot, std::make_unique<SkillTreeSnapshotHandler>());
    sink(PacketType::JournalResponse, std::make_unique<JournalResponseHandler>());
    sink(PacketType::WorkshopSnapshot, std::make_unique<WorkshopSnapshotHandler>());
    // This handler stores a reference to the context and not a copy, so the context has to outlive
    // it. In return it sees the player id and manager current at each message.
    sink(PacketType::PlayerRankChanged, std::make_unique<PlayerRankChangedHandler>(context));
    sink(PacketType::RankDetailsResponse, std::make_unique<RankDetailsResponseHandler>());
    sink(PacketType::BanderaDetailsResponse, std::make_unique<BanderaDetailsResponseHandler>());
    sink(PacketType::IslandBattleRankingResponse, std::make_unique<IslandBattleRankingResponseHandler>());
    sink(PacketType::BanderaPvpSkillState, std::make_unique<BanderaPvpSkillStateHandler>());
    sink(PacketType::BanderaPvpActivateResponse, std::make_unique<BanderaPvpActivateResponseHandler>());
}

}  // namespace QELT::Network::Handlers
