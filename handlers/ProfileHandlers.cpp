/*
 * Unpacks progression and profile records into the client-side state classes and registers the
 * family's handlers. The methods written out here pass on chosen fields of a record; the other
 * registered handlers are complete in their declarations. A rank change goes further, as it can
 * touch both the own standing and an entity in the scene.
 */
#include "handlers/ProfileHandlers.h"

#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/RankClientState.h"
#include "state/RuneClientState.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

void LeaderboardResponseHandler::Handle(engine::transport::ByteReader& reader) {
    const auto response = ReadRecord<Packets::LeaderboardResponse>(reader);
    State::LeaderboardClientState::HandleLeaderboard(response.Category, response.Entries);
}

void RuneSnapshotHandler::Handle(engine::transport::ByteReader& reader) {
    // Only the points are passed on; the temporary record lives until OnSnapshot has returned.
    State::RuneClientState::OnSnapshot(ReadRecord<Packets::RuneSnapshot>(reader).Points);
}

void JournalResponseHandler::Handle(engine::transport::ByteReader& reader) {
    const auto response = ReadRecord<Packets::JournalResponse>(reader);
    State::JournalClientState::HandleResponse(response.Category, response.Entries);
}

void PlayerRankChangedHandler::Handle(engine::transport::ByteReader& reader) {
    const auto change = ReadRecord<Packets::PlayerRankChanged>(reader);
    // The own standing is kept also when it comes before the scene is bound.
    if (_context.IsLoginPlayerId(change.PlayerId)) {
        State::RankClientState::SetOwn(change.Tier, change.Bandera);
    }
    // Not an else branch: the own id reaches the manager as well, and without a manager the entity
    // update is skipped.
    if (World::NetworkEntityManager* manager = _context.EntityManager.Get()) {
        manager->UpdateRank(change.PlayerId, change.Tier, change.Bandera);
    }
}

// The context goes only to the rank-change handler, which uses it on later packets, so it must
// outlive that handler.
void RegisterProfileHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::LeaderboardResponse, std::make_unique<LeaderboardResponseHandler>());
    sink(PacketType::PlayerProfileResponse, std::make_unique<PlayerProfileResponseHandler>());
    sink(PacketType::RuneSnapshot, std::make_unique<RuneSnapshotHandler>());
    sink(PacketType::PlayerSearchResponse, std::make_unique<PlayerSearchResponseHandler>());
    sink(PacketType::SkillTreeSnapshot, std::make_unique<SkillTreeSnapshotHandler>());
    sink(PacketType::JournalResponse, std::make_unique<JournalResponseHandler>());
    sink(PacketType::WorkshopSnapshot, std::make_unique<WorkshopSnapshotHandler>());
    sink(PacketType::PlayerRankChanged, std::make_unique<PlayerRankChangedHandler>(context));
    sink(PacketType::RankDetailsResponse, std::make_unique<RankDetailsResponseHandler>());
    sink(PacketType::BanderaDetailsResponse, std::make_unique<BanderaDetailsResponseHandler>());
}

}  // namespace QELT::Network::Handlers
