/*
 * Routes the faction-and-tag push by whose ship it names, and registers the guild family. The
 * other guild handlers forward their record straight to a static store function, so the push
 * handler is the only one built with the shared context.
 */
#include "handlers/GuildHandlers.h"

#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

void FactionGuildUpdateHandler::Handle(engine::transport::ByteReader& reader) {
    const auto update = ReadRecord<Packets::FactionGuildUpdate>(reader);
    // The own id is tested first and returns, so a push for the own player goes to the guild store
    // alone and never reaches the entity manager from here.
    if (_context.IsOwnPlayerId(update.EntityId)) {
        State::GuildClientState::HandleSelfFactionGuildUpdate(update.FactionId, update.GuildTag);
        return;
    }
    // The manager is fetched anew for each message, since it belongs to the scene and may be
    // absent; then the update is dropped.
    if (World::NetworkEntityManager* manager = _context.EntityManager.Get())
        manager->UpdateFactionGuild(update.EntityId, update.FactionId, update.GuildTag);
}

void RegisterGuildHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::GuildCreateResult, std::make_unique<GuildCreateResultHandler>());
    sink(PacketType::GuildApplicationNotify, std::make_unique<GuildApplicationNotifyHandler>());
    sink(PacketType::GuildMemberListResponse, std::make_unique<GuildMemberListResponseHandler>());
    sink(PacketType::GuildInviteListResponse, std::make_unique<GuildInviteListResponseHandler>());
    sink(PacketType::GuildActionResult, std::make_unique<GuildActionResultHandler>());
    // The handler keeps a reference to the context, not a copy, so the context must outlive it.
    sink(PacketType::FactionGuildUpdate, std::make_unique<FactionGuildUpdateHandler>(context));
    // The roster push has no record of its own: a second member-list handler reads it.
    sink(PacketType::GuildRosterUpdate, std::make_unique<GuildMemberListResponseHandler>());
    sink(PacketType::GuildSentInviteListResponse, std::make_unique<GuildSentInviteListResponseHandler>());
    sink(PacketType::GuildApplicationListResponse, std::make_unique<GuildApplicationListResponseHandler>());
    sink(PacketType::GuildMyApplicationListResponse, std::make_unique<GuildMyApplicationListResponseHandler>());
    sink(PacketType::GuildPublicInfoResponse, std::make_unique<GuildPublicInfoResponseHandler>());
    sink(PacketType::GuildFactionVoteState, std::make_unique<GuildFactionVoteStateHandler>());
    sink(PacketType::GuildMemberPresence, std::make_unique<GuildMemberPresenceHandler>());
    sink(PacketType::GuildCreateInfoResponse, std::make_unique<GuildCreateInfoResponseHandler>());
}

}  // namespace QELT::Network::Handlers
