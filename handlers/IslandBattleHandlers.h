#pragma once
// The receive handlers of the island-battle family. Most turn their message
// into one call on a store: the meta store (events, registration, signup,
// rosters, challenges), the match store (panel, phases, scores, bastions,
// standings, entry results), the history store and the rankings. Three move
// the own ship and switch the start zone (the teleport in, the end, the exit),
// one routes the scoreboard answer between the history view and the match
// store, one plays the finale, and the spawn-buff handler feeds the own status
// and the ships.
//
// Every handler but the spawn buff's is built without arguments and keeps no state.
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "handlers/HandlerSupport.h"
#include "state/IbHistoryClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/RankingClientState.h"

namespace QELT::Network::Handlers {

// Decodes an empty-bodied notice, then calls Notify.
template <class Record, void (*Notify)()>
class DecodeAndNotify : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override {
        ReadRecord<Record>(reader);
        Notify();
    }
};

// --- the organisational half ---

// 92 -> IslandBattleMetaClientState::HandleState.
class IslandBattleStateResponseHandler final
    : public DecodeAndApply<Packets::IslandBattleStateResponse, &IslandBattleMetaClientState::HandleState> {};

// 94 -> IslandBattleMetaClientState::HandleRegisterResult.
class IslandBattleRegisterResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 96 -> RankingClientState::HandleRanking.
class IslandBattleRankingResponseHandler final
    : public DecodeAndApply<Packets::IslandBattleRankingResponse, &State::RankingClientState::HandleRanking> {};

// 103 -> IslandBattleMetaClientState::HandleSignupResult.
class IslandBattleSignupResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 105 -> IslandBattleMetaClientState::HandleRoster.
class IslandBattleRosterResponseHandler final
    : public DecodeAndApply<Packets::IslandBattleRosterResponse, &IslandBattleMetaClientState::HandleRoster> {};

// 107 -> IslandBattleMetaClientState::HandleRosterResult.
class IslandBattleRosterResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 155 -> IslandBattleMetaClientState::HandleStateStale.
class IslandBattleStateStaleHandler final
    : public DecodeAndNotify<Packets::IslandBattleStateStale, &IslandBattleMetaClientState::HandleStateStale> {};

// 216 -> IslandBattleMetaClientState::HandleChallenges.
class IbChallengeListResponseHandler final
    : public DecodeAndApply<Packets::IbChallengeListResponse, &IslandBattleMetaClientState::HandleChallenges> {};

// 220 -> IslandBattleMetaClientState::HandleChallengeResult.
class IbChallengeResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 221 -> IslandBattleMetaClientState::HandleChallengesStale.
class IbChallengeNotifyHandler final
    : public DecodeAndNotify<Packets::IbChallengeNotify, &IslandBattleMetaClientState::HandleChallengesStale> {};

// --- the match ---

// 133: the own ship into the battle, the match store, the respawn markers,
// and the start zone while combat has not started.
class IslandBattleMatchTeleportHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 134: IslandBattleMatchClientState::OnCombatStart, then the start zone lifts.
class IslandBattleMatchStartHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 135 -> IslandBattleMatchClientState::OnScore.
class IslandBattleScoreUpdateHandler final
    : public DecodeAndApply<Packets::IslandBattleScoreUpdate, &IslandBattleMatchClientState::OnScore> {};

// 136 -> IslandBattleMatchClientState::OnBastions.
class IslandBattleBastionStateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 137: the start zone lifts, the own ship goes to the exit point, then the
// match store ends the match (so that listeners of its reset already see the
// ship on the exit map).
class IslandBattleMatchEndHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 139: a scoreboard, to the history store in every case, and to the match
// store unless the history view had asked for that battle.
class IslandBattleLastResultResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 140 -> IslandBattleMatchClientState::OnStandings.
class IslandBattleStandingsHandler final
    : public DecodeAndApply<Packets::IslandBattleStandings, &IslandBattleMatchClientState::OnStandings> {};

// 147 -> IslandBattleMatchClientState::OnPanelState.
class IslandBattlePanelStateHandler final
    : public DecodeAndApply<Packets::IslandBattlePanelState, &IslandBattleMatchClientState::OnPanelState> {};

// 149 -> IslandBattleMatchClientState::OnEntryResult.
class IslandBattleEntryResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 150: the player leaves before the end: the start zone lifts, the own ship
// goes to the exit point, the match store leaves the match.
class IslandBattleExitTeleportHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 154 -> IbHistoryClientState::HandleHistory.
class IslandBattleHistoryResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 178: the spawn buff of a ship. For the own ship it plays the buff sound when
// a buff begins (not on every refresh) and sets the own status; every ship in
// the area of interest shows it.
class IbSpawnBuffStateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;

private:
    // The last message for the own ship had a buff running; never reset.
    bool _localHadBuff = false;
};

// 245 -> IslandBattleFinaleSequence::Play.
class IslandBattleFinaleHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above and hands each to sink.
void RegisterIslandBattleHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
