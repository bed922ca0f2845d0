#pragma once
// The receive handlers of the game-event family: the bounty raid, the grand
// battle, the timed event and the calendar. Each reads its whole record and
// makes one call; only the timed-event teleport moves the own ship. None
// checks the values beyond decoding: the stores and views decide.
#include "effects/TimedEventLavaView.h"
#include "protocol/EventPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/BountyRaidClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/TimedEventClientState.h"

namespace QELT::Network::Handlers {

// 22, 23, 25 -> GrandBattleClientState.
class GrandBattlePanelStateHandler final
    : public DecodeAndApply<Packets::GrandBattlePanelState, &GrandBattleClientState::OnPanelState> {};
class GrandBattleMyScoreHandler final
    : public DecodeAndApply<Packets::GrandBattleMyScore, &GrandBattleClientState::OnMyScore> {};
class GrandBattleResultResponseHandler final
    : public DecodeAndApply<Packets::GrandBattleResultResponse, &GrandBattleClientState::SetResult> {};

// 27, 29 -> TimedEventClientState.
class TimedEventLobbyStateHandler final
    : public DecodeAndApply<Packets::TimedEventLobbyState, &TimedEventClientState::ApplyLobby> {};
class TimedEventInstanceStateHandler final
    : public DecodeAndApply<Packets::TimedEventInstanceState, &TimedEventClientState::ApplyInstance> {};

// 28 -> TimedEventClientState::ApplyStatus with the flag and the key.
class TimedEventStatusHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 38: the own ship into or out of the timed event through LocalPlayerTeleport;
// an own ship that exists gets its movement back.
class TimedEventTeleportHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 39 -> TimedEventLavaView::Apply.
class TimedEventLavaHandler final
    : public DecodeAndApply<Packets::TimedEventLava, &Effects::TimedEventLavaView::Apply> {};

// 152 -> GameEventCalendarClientState::Handle with the entries.
class GameEventCalendarResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 174, 175, 177 -> BountyRaidClientState.
class BountyRaidPanelStateHandler final
    : public DecodeAndApply<Packets::BountyRaidPanelState, &BountyRaidClientState::OnPanelState> {};
class BountyRaidMyScoreHandler final
    : public DecodeAndApply<Packets::BountyRaidMyScore, &BountyRaidClientState::OnMyScore> {};
class BountyRaidResultResponseHandler final
    : public DecodeAndApply<Packets::BountyRaidResultResponse, &BountyRaidClientState::SetResult> {};

// Builds the twelve handlers above and hands each to sink with its packet type.
void RegisterEventHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
