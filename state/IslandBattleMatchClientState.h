#pragma once
// IslandBattleMatchClientState: the island battle that the player is in or
// has just finished, and the one source of whether the player is in one.
// Static store; its state lives for the run of the program.
//
// Two things are independent here: the match phase, set by the teleport in
// and the end or exit messages (InMatch, freeze time, fighting), and the
// panel, which is always the server's last panel message and decides whether
// the player counts as in battle for travel (LocalInBattle). The results of
// the latest battle are asked for once per results window, at most once per
// 10 s of real time while unanswered.
//
// Fed by the island-battle handlers and by the offline first battle, which
// plays a local battle through the same operations.
#include <array>
#include <cstdint>
#include <set>

#include "engine/Event.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "state/StoreConventions.h"

namespace QELT::Network {

class IslandBattleMatchClientState {
public:
    IslandBattleMatchClientState() = delete;

    static constexpr std::int32_t RingSize = 5;  // bastion slots
    // Seconds of real time before an unanswered scoreboard request may be repeated.
    static constexpr double LastResultTimeoutSec = 10.0;

    // The maps that may be entered may have changed.
    static inline engine::Event<> TravelLockChanged;
    // LastResult was stored.
    static inline engine::Event<> OnLastResult;
    // The action of every entry result.
    static inline engine::Event<Packets::IbEntryAction> OnEntryAck;

    // --- the match ---
    static bool InMatch();
    static std::int32_t MatchMapId();
    static std::uint8_t MySide();
    static std::int64_t CombatStartsAtMs();
    static std::int64_t EndsAtMs();
    static bool CombatStarted();
    static std::int64_t AttackerScore();
    static std::int64_t DefenderScore();
    static std::int64_t MyKillPoints();
    static std::int64_t MyBastionPoints();
    static const Packets::IslandBattleStandings& Standings();
    static const std::array<std::int32_t, RingSize>& BastionHp();
    static const std::array<std::int32_t, RingSize>& BastionMaxHp();
    static bool BastionsKnown();
    // The last positive validity threshold of the standings (0 until one arrives
    // and again once the battle's result is forgotten).
    static std::int64_t ValidMinScore();
    static const State::DataVersion& DataVersion();

    // --- results ---
    static const Packets::IslandBattleLastResultResponse& LastResult();
    static std::int64_t ResultsExpireAtMs();
    static bool ResultsPersisted();
    static bool IsLastResultPending();

    // --- the panel ---
    static const Packets::IslandBattlePanelState& Panel();
    static Packets::IbPanelMode PanelMode();

    // --- derived ---
    // The panel says InBattle or Leaving.
    static bool LocalInBattle();
    // In a match and the freeze time not over.
    static bool InFreezetime();
    // The panel's results expiry in Results mode (when set), else the stored one.
    static std::int64_t ResultsWindowEndsAtMs();
    // A result is stored and its window has not ended by the server clock.
    static bool HasFreshResult();

    // --- fed by the handlers ---
    static void OnTeleport(const Packets::IslandBattleMatchTeleport& teleport);
    static void OnCombatStart(std::int64_t endsAtMs);
    static void OnScore(const Packets::IslandBattleScoreUpdate& update);
    static void OnBastions(const std::vector<Packets::IbBastionEntry>& bastions);
    static void OnStandings(const Packets::IslandBattleStandings& standings);
    // Announces the outcome, resets the match and asks for the scoreboard.
    static void OnEnd(const Packets::IslandBattleMatchEnd& end);
    // The player left before the end.
    static void OnExit();
    static void OnPanelState(const Packets::IslandBattlePanelState& panel);
    static void OnEntryResult(std::uint8_t action, bool success, std::uint8_t reasonCode);
    // Stored only while this store waits for its own scoreboard answer.
    static void SetLastResult(const Packets::IslandBattleLastResultResponse& result);
    // The awaited answer went to the history view: stop waiting.
    static void OnForeignResult();

    // --- for other callers ---
    static void SendEntryAction(Packets::IbEntryAction action);
    // Asks for the latest scoreboard (event id 0); throttled to one per 10 s while unanswered.
    static void RequestLastResult();
    // The start zone's deadline passed without the start message.
    static void ForceCombatStarted();
    // The offline first battle's end: announces the outcome and resets, without the server.
    static void EndLocal(std::uint8_t winnerSide);
    // Creates the island-battle HUD when the panel shows or a match runs, in the world.
    static void EnsureHudIfActive();
    static bool IsTravelLocked(std::int32_t mapId);
    static bool OpensAfterFreezetime(std::int32_t mapId);
    // Whether the island battle holds the event HUD slot at that server time.
    static bool OwnsHudSlot(std::int64_t serverNowMs);

    // Ends the finale and the start zone and clears the match state (the
    // coordinator on transport disconnect, the HUD when it is destroyed).
    static void Reset();
    // The panel back to Hidden, with no reachable maps.
    static void ClearPanel();
    // Forgets the stored result, its battle's validity threshold, and stops waiting for one.
    static void ClearLastResult();
};

}  // namespace QELT::Network
