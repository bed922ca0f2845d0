#pragma once
// The receive handlers of the progression and profile family: skill tree,
// runes, workshop, remote profiles, player search, rank changes, rank and
// bandera details, leaderboards and the journal. Each reads its whole record
// before it applies it; none checks anything beyond decoding. Only the
// rank-change handler keeps the shared context.
#include "protocol/ProfilePackets.h"
#include "protocol/SkillPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/BanderaDetailsClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"

namespace QELT::Network::Handlers {

// 116 -> LeaderboardClientState::HandleLeaderboard (category, entries).
class LeaderboardResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 124 -> RemoteProfileClientState::Apply.
class PlayerProfileResponseHandler final
    : public DecodeAndApply<Packets::PlayerProfileResponse, &State::RemoteProfileClientState::Apply> {};

// 190 -> RuneClientState::OnSnapshot (points).
class RuneSnapshotHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 205 -> PlayerSearchClientState::HandleResponse.
class PlayerSearchResponseHandler final
    : public DecodeAndApply<Packets::PlayerSearchResponse, &State::PlayerSearchClientState::HandleResponse> {};

// 222 -> SkillTreeClientState::OnSnapshot.
class SkillTreeSnapshotHandler final
    : public DecodeAndApply<Packets::SkillTreeSnapshot, &State::SkillTreeClientState::OnSnapshot> {};

// 228 -> JournalClientState::HandleResponse (category, entries).
class JournalResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 229 -> WorkshopClientState::OnSnapshot (steps, result, line).
class WorkshopSnapshotHandler final
    : public DecodeAndApply<Packets::WorkshopSnapshot, &State::WorkshopClientState::OnSnapshot> {};

// 231: the own rank into RankClientState first, then the nameplate of the
// player's ship when the scene has an entity manager.
class PlayerRankChangedHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 238 -> RankDetailsClientState::HandleResponse.
class RankDetailsResponseHandler final
    : public DecodeAndApply<Packets::RankDetailsResponse, &State::RankDetailsClientState::HandleResponse> {};

// 240 -> BanderaDetailsClientState::HandleResponse.
class BanderaDetailsResponseHandler final
    : public DecodeAndApply<Packets::BanderaDetailsResponse, &State::BanderaDetailsClientState::HandleResponse> {};

// Builds the handlers above and hands each to sink with its packet type.
void RegisterProfileHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
