#pragma once
// The receive handlers of the guild family. Each reads its whole record and
// hands it to GuildClientState or GuildFactionVoteClientState; only the
// faction-and-tag push needs the shared context.
#include "protocol/GuildPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"

namespace QELT::Network::Handlers {

// 70 -> GuildClientState::HandleCreateResult.
class GuildCreateResultHandler final
    : public DecodeAndApply<Packets::GuildCreateResult, &State::GuildClientState::HandleCreateResult> {};

// 75 -> GuildClientState::HandleApplicationNotify.
class GuildApplicationNotifyHandler final
    : public DecodeAndApply<Packets::GuildApplicationNotify, &State::GuildClientState::HandleApplicationNotify> {};

// 84, and a second instance for the roster push 89 (same body) ->
// GuildClientState::HandleMemberList.
class GuildMemberListResponseHandler final
    : public DecodeAndApply<Packets::GuildMemberListResponse, &State::GuildClientState::HandleMemberList> {};

// 86 -> GuildClientState::HandleInviteList.
class GuildInviteListResponseHandler final
    : public DecodeAndApply<Packets::GuildInviteListResponse, &State::GuildClientState::HandleInviteList> {};

// 87 -> GuildClientState::HandleActionResult.
class GuildActionResultHandler final
    : public DecodeAndApply<Packets::GuildActionResult, &State::GuildClientState::HandleActionResult> {};

// 98 -> GuildClientState::HandleSentInviteList.
class GuildSentInviteListResponseHandler final
    : public DecodeAndApply<Packets::GuildSentInviteListResponse, &State::GuildClientState::HandleSentInviteList> {};

// 110 -> GuildClientState::HandleApplicationList.
class GuildApplicationListResponseHandler final
    : public DecodeAndApply<Packets::GuildApplicationListResponse, &State::GuildClientState::HandleApplicationList> {};

// 113 -> GuildClientState::HandleMyApplicationList.
class GuildMyApplicationListResponseHandler final
    : public DecodeAndApply<Packets::GuildMyApplicationListResponse,
                            &State::GuildClientState::HandleMyApplicationList> {};

// 130 -> GuildClientState::HandlePublicInfo.
class GuildPublicInfoResponseHandler final
    : public DecodeAndApply<Packets::GuildPublicInfoResponse, &State::GuildClientState::HandlePublicInfo> {};

// 162 -> GuildFactionVoteClientState::HandleState.
class GuildFactionVoteStateHandler final
    : public DecodeAndApply<Packets::GuildFactionVoteState, &State::GuildFactionVoteClientState::HandleState> {};

// 199 -> GuildClientState::HandleMemberPresence.
class GuildMemberPresenceHandler final
    : public DecodeAndApply<Packets::GuildMemberPresence, &State::GuildClientState::HandleMemberPresence> {};

// 210 -> GuildClientState::HandleCreateInfo.
class GuildCreateInfoResponseHandler final
    : public DecodeAndApply<Packets::GuildCreateInfoResponse, &State::GuildClientState::HandleCreateInfo> {};

// 88: the own entity's push goes to GuildClientState, any other ship's to the
// entity manager when the scene has one; otherwise it is dropped silently.
class FactionGuildUpdateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above (two member-list handlers: 84 and 89) and hands
// each to sink with its packet type.
void RegisterGuildHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
