#pragma once
// Receive handlers of the progression and profile family (skill tree, runes,
// workshop, remote profiles, player search, rank changes, rank and bandera
// details, leaderboards, the journal), and of the two replies their stores
// also wait for: the island-battle guild rankings and the bandera PvP skill.
// Each reads its whole record before it applies it; none checks anything
// beyond decoding. Only the rank-change handler keeps the shared context.
#include <functional>
#include <memory>

#include "engine/transport/ByteReader.h"
#include "net/IPacketHandler.h"
#include "net/NetworkHandlerContext.h"
#include "protocol/PacketType.h"

namespace QELT::Network::Handlers {

// 116 -> LeaderboardClientState::HandleLeaderboard.
class LeaderboardResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 124 -> RemoteProfileClientState::Apply.
class PlayerProfileResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 190 -> RuneClientState::OnSnapshot.
class RuneSnapshotHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 205 -> PlayerSearchClientState::HandleResponse.
class PlayerSearchResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 222 -> SkillTreeClientState::OnSnapshot.
class SkillTreeSnapshotHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 228 -> JournalClientState::HandleResponse.
class JournalResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 229 -> WorkshopClientState::OnSnapshot.
class WorkshopSnapshotHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 231: the own rank into RankClientState first, then the nameplate of the
// player's ship when the scene has an entity manager.
class PlayerRankChangedHandler final : public IPacketHandler {
public:
    explicit PlayerRankChangedHandler(NetworkHandlerContext& context) : _context(context) {}
    void Handle(engine::transport::ByteReader& reader) override;

private:
    NetworkHandlerContext& _context;
};

// 238 -> RankDetailsClientState::HandleResponse.
class RankDetailsResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 240 -> BanderaDetailsClientState::HandleResponse.
class BanderaDetailsResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 96 -> RankingClientState::HandleRanking.
class IslandBattleRankingResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 241 -> BanderaPvpSkillClientState::HandleState.
class BanderaPvpSkillStateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 244: one reason byte -> BanderaPvpSkillClientState::HandleActivateResponse.
class BanderaPvpActivateResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above and hands each to the sink with its packet type.
void RegisterProfileHandlers(NetworkHandlerContext& context,
                             const std::function<void(PacketType, std::unique_ptr<IPacketHandler>)>& sink);

}  // namespace QELT::Network::Handlers
