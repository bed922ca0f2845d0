/*
 * Tracks one island battle from teleport through freeze time and combat to its results, and
 * answers the travel and HUD questions that follow from it. Handlers write into a single static
 * MatchState; match data bumps a version for readers that poll, while changes to the phase or
 * panel raise TravelLockChanged. The match, the panel and the results are cleared by separate
 * operations, because results must outlive the match. OnEnd depends on this: it stores the results
 * window, announces, resets the match and then requests the scoreboard.
 */
#include "state/IslandBattleMatchClientState.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "hud/IslandBattleHudController.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "session/ClientSessionCoordinator.h"
#include "net/NetworkTime.h"
#include "state/IslandBattleReasonText.h"
#include "state/StoreNetwork.h"
#include "ui/Loc.h"

namespace QELT::Network {

using Packets::IbPanelMode;

namespace {

struct MatchState {
    bool inMatch = false;
    std::int32_t matchMapId = 0;
    std::uint8_t mySide = 0;
    std::int64_t combatStartsAtMs = 0;
    std::int64_t endsAtMs = 0;
    bool combatStarted = false;
    std::int64_t attackerScore = 0;
    std::int64_t defenderScore = 0;
    std::int64_t myKillPoints = 0;
    std::int64_t myBastionPoints = 0;
    Packets::IslandBattleStandings standings;
    std::array<std::int32_t, IslandBattleMatchClientState::RingSize> bastionHp{};
    std::array<std::int32_t, IslandBattleMatchClientState::RingSize> bastionMaxHp{};
    bool bastionsKnown = false;
    // Bumped by changes to the match fields, standings and bastions. Panel and last-result changes
    // do not bump it; they have events instead.
    State::DataVersion version;
    Packets::IslandBattleLastResultResponse lastResult;
    std::int64_t resultsExpireAtMs = 0;
    bool resultsPersisted = false;
    bool lastResultPending = false;
    double lastResultSentAt = 0.0;  // real time since start-up
    Packets::IslandBattlePanelState panel;
    // The panel's ReachMapIds as a set for lookups, rebuilt with each panel message so that the
    // two agree.
    std::set<std::int32_t> reach;
    std::int64_t validMinScore = 0;
};

MatchState& S() {
    static MatchState state;
    return state;
}

// The outcome's key: void for a void result or a winner that is no side.
std::string_view OutcomeKey(std::uint8_t winnerSide, bool isVoid, std::uint8_t mySide) {
    // Sides are 0 and 1. With mySide 1, a winner of 1 gives won, 0 gives lost and 2 gives void.
    if (isVoid || winnerSide >= 2) return "ib.hud.void";
    return winnerSide == mySide ? "ib.hud.won" : "ib.hud.lost";
}

// Takes mySide as an argument and must be called before the match is cleared, since clearing sets
// the side to 0 and could turn a win into a loss. Without a chat controller the messages are
// dropped, not queued.
void AnnounceOutcome(std::uint8_t winnerSide, bool isVoid, bool captured, std::uint8_t mySide) {
    Hud::ChatController* chat = Hud::ChatController::Instance();
    if (!chat) return;
    chat->ShowSystemMessage(UI::Loc::L(OutcomeKey(winnerSide, isVoid, mySide)));
    if (captured) chat->ShowSystemMessage(UI::Loc::L("ib.hud.island_captured"));
}

// Clears the match only. The panel, reachable maps, last result, its expiry and validMinScore
// stay, because the results view needs them after the match is gone.
void ClearMatchState() {
    MatchState& s = S();
    s.inMatch = false;
    s.combatStarted = false;
    s.matchMapId = 0;
    s.mySide = 0;
    s.endsAtMs = 0;
    s.combatStartsAtMs = 0;
    s.myBastionPoints = 0;
    s.myKillPoints = 0;
    s.defenderScore = 0;
    s.attackerScore = 0;
    s.standings = {};
    s.bastionHp.fill(0);
    s.bastionMaxHp.fill(0);
    s.bastionsKnown = false;
    s.version.Bump();
    // Raised last, so listeners that call IsTravelLocked already see the match as over.
    IslandBattleMatchClientState::TravelLockChanged.Raise();
}

// Reset without the finale: the start zone and the markers go, then the match state.
void LeaveMatch() {
    Maps::IslandBattleZone::Deactivate();
    Maps::IslandBattleZone::ClearMarkers();
    ClearMatchState();
}

}  // namespace

bool IslandBattleMatchClientState::InMatch() {
    return S().inMatch;
}
std::int32_t IslandBattleMatchClientState::MatchMapId() {
    return S().matchMapId;
}
std::uint8_t IslandBattleMatchClientState::MySide() {
    return S().mySide;
}
std::int64_t IslandBattleMatchClientState::CombatStartsAtMs() {
    return S().combatStartsAtMs;
}
std::int64_t IslandBattleMatchClientState::EndsAtMs() {
    return S().endsAtMs;
}
bool IslandBattleMatchClientState::CombatStarted() {
    return S().combatStarted;
}
std::int64_t IslandBattleMatchClientState::AttackerScore() {
    return S().attackerScore;
}
std::int64_t IslandBattleMatchClientState::DefenderScore() {
    return S().defenderScore;
}
std::int64_t IslandBattleMatchClientState::MyKillPoints() {
    return S().myKillPoints;
}
std::int64_t IslandBattleMatchClientState::MyBastionPoints() {
    return S().myBastionPoints;
}
const Packets::IslandBattleStandings& IslandBattleMatchClientState::Standings() {
    return S().standings;
}
const std::array<std::int32_t, IslandBattleMatchClientState::RingSize>& IslandBattleMatchClientState::BastionHp() {
    return S().bastionHp;
}
const std::array<std::int32_t, IslandBattleMatchClientState::RingSize>& IslandBattleMatchClientState::BastionMaxHp() {
    return S().bastionMaxHp;
}
bool IslandBattleMatchClientState::BastionsKnown() {
    return S().bastionsKnown;
}
std::int64_t IslandBattleMatchClientState::ValidMinScore() {
    return S().validMinScore;
}
const State::DataVersion& IslandBattleMatchClientState::DataVersion() {
    return S().version;
}
const Packets::IslandBattleLastResultResponse& IslandBattleMatchClientState::LastResult() {
    return S().lastResult;
}
std::int64_t IslandBattleMatchClientState::ResultsExpireAtMs() {
    return S().resultsExpireAtMs;
}
bool IslandBattleMatchClientState::ResultsPersisted() {
    return S().resultsPersisted;
}
bool IslandBattleMatchClientState::IsLastResultPending() {
    return S().lastResultPending;
}
const Packets::IslandBattlePanelState& IslandBattleMatchClientState::Panel() {
    return S().panel;
}
IbPanelMode IslandBattleMatchClientState::PanelMode() {
    return static_cast<IbPanelMode>(S().panel.Mode);
}

// Reads only the panel mode, not inMatch, so a player in Leaving mode still counts as in battle.
bool IslandBattleMatchClientState::LocalInBattle() {
    const IbPanelMode mode = PanelMode();
    return mode == IbPanelMode::InBattle || mode == IbPanelMode::Leaving;
}

bool IslandBattleMatchClientState::InFreezetime() {
    return S().inMatch && !S().combatStarted;
}

std::int64_t IslandBattleMatchClientState::ResultsWindowEndsAtMs() {
    // The panel's expiry takes precedence over the one stored from the end message, but an expiry
    // of 0 counts as not set and falls back to it.
    if (PanelMode() == IbPanelMode::Results && S().panel.ResultsExpireAtMs != 0) return S().panel.ResultsExpireAtMs;
    return S().resultsExpireAtMs;
}

bool IslandBattleMatchClientState::HasFreshResult() {
    // The window is open strictly before its end: with an end of 5000, a server time of 4999 is
    // fresh and 5000 is not. An end of 0 therefore gives false for any current server time.
    return S().lastResult.HasResult && NetworkTime::ServerNowMs() < ResultsWindowEndsAtMs();
}

void IslandBattleMatchClientState::OnTeleport(const Packets::IslandBattleMatchTeleport& teleport) {
    MatchState& s = S();
    s.inMatch = true;
    s.matchMapId = teleport.MapId;
    // A teleport into a battle already being fought carries true here, which skips the freeze time
    // and its travel lock.
    s.combatStarted = teleport.CombatStarted;
    s.mySide = teleport.Side;
    s.combatStartsAtMs = teleport.CombatStartsAtMs;
    s.endsAtMs = teleport.EndsAtMs;
    s.version.Bump();
    // Standings and bastions of an earlier match were cleared when it ended.
    s.myBastionPoints = 0;
    s.myKillPoints = 0;
    s.defenderScore = 0;
    s.attackerScore = 0;
    TravelLockChanged.Raise();
    // Runs after inMatch is set, because EnsureHudIfActive checks it when the panel is still
    // Hidden.
    EnsureHudIfActive();
}

void IslandBattleMatchClientState::OnCombatStart(std::int64_t endsAtMs) {
    MatchState& s = S();
    s.combatStarted = true;
    // The end time from the start message replaces the one given at teleport.
    s.endsAtMs = endsAtMs;
    s.version.Bump();
    TravelLockChanged.Raise();
}

void IslandBattleMatchClientState::ForceCombatStarted() {
    MatchState& s = S();
    // Does nothing outside a match or once combat runs, so a late or repeated call raises no
    // event. Unlike OnCombatStart it has no new end time and keeps the one from the teleport.
    if (!s.inMatch || s.combatStarted) return;
    s.combatStarted = true;
    s.version.Bump();
    TravelLockChanged.Raise();
}

void IslandBattleMatchClientState::OnScore(const Packets::IslandBattleScoreUpdate& update) {
    MatchState& s = S();
    s.version.Bump();
    s.attackerScore = update.AttackerScore;
    s.defenderScore = update.DefenderScore;
    s.myKillPoints = update.MyKillPoints;
    s.myBastionPoints = update.MyBastionPoints;
}

void IslandBattleMatchClientState::OnStandings(const Packets::IslandBattleStandings& standings) {
    MatchState& s = S();
    s.standings = standings;
    // A message without a positive threshold keeps the last known one: 500 followed by 0 stays
    // 500.
    if (standings.ValidMinScore > 0) s.validMinScore = standings.ValidMinScore;
    s.version.Bump();
}

void IslandBattleMatchClientState::OnBastions(const std::vector<Packets::IbBastionEntry>& bastions) {
    MatchState& s = S();
    // Only the hit points are zeroed, not the maxima. A slot missing from this message then reads
    // as 0 of its earlier maximum, for example 0 of 1000.
    s.bastionHp.fill(0);
    for (const auto& entry : bastions) {
        if (entry.Index >= RingSize) continue;  // slots 0 to 4 only
        // Clamped so that an Hp of -20 is stored as 0.
        s.bastionHp[entry.Index] = std::max(0, entry.Hp);
        s.bastionMaxHp[entry.Index] = std::max(1, entry.MaxHp);  // readers divide by it
    }
    s.bastionsKnown = true;
    s.version.Bump();
}

void IslandBattleMatchClientState::OnEnd(const Packets::IslandBattleMatchEnd& end) {
    MatchState& s = S();
    // Stored before Reset, which leaves both results fields alone, so HasFreshResult has its
    // window when the scoreboard arrives.
    s.resultsExpireAtMs = end.ResultsExpireAtMs;
    s.resultsPersisted = end.ResultsPersisted;
    engine::Log::Info(engine::Format(
        "[IslandBattle] Match end: winner={0} void={1} captured={2} atk={3} def={4} resultsUntil={5} persisted={6}",
        end.WinnerSide, end.Void, end.IslandCaptured, end.AttackerScore, end.DefenderScore, end.ResultsExpireAtMs,
        end.ResultsPersisted));
    // Must precede Reset, which clears mySide.
    AnnounceOutcome(end.WinnerSide, end.Void, end.IslandCaptured, s.mySide);
    Reset();
    RequestLastResult();
}

void IslandBattleMatchClientState::OnExit() {
    // Clears zone, markers and match but, unlike Reset, does not end the finale sequence; no
    // outcome is announced and no scoreboard requested.
    LeaveMatch();
}

void IslandBattleMatchClientState::EndLocal(std::uint8_t winnerSide) {
    // A local battle is neither void nor a capture, so only a won or lost message can appear for a
    // valid side. No scoreboard request follows.
    AnnounceOutcome(winnerSide, false, false, S().mySide);
    Reset();
}

void IslandBattleMatchClientState::OnPanelState(const Packets::IslandBattlePanelState& panel) {
    MatchState& s = S();
    s.panel = panel;
    s.reach.clear();
    s.reach.insert(panel.ReachMapIds.begin(), panel.ReachMapIds.end());
    // Raised only after both panel and reach are replaced, since IsTravelLocked reads the two
    // together.
    TravelLockChanged.Raise();
    EnsureHudIfActive();
    if (static_cast<IbPanelMode>(panel.Mode) != IbPanelMode::Results || panel.ResultsExpireAtMs == 0) return;
    // This window's result is already here.
    if (s.lastResult.HasResult && panel.ResultsExpireAtMs == s.resultsExpireAtMs) return;
    s.resultsExpireAtMs = panel.ResultsExpireAtMs;
    RequestLastResult();
}

void IslandBattleMatchClientState::OnEntryResult(std::uint8_t action, bool success, std::uint8_t reasonCode) {
    // Raised for refusals as well as successes, so a listener waiting on the action is released
    // either way. Only a refusal adds a chat message.
    OnEntryAck.Raise(static_cast<Packets::IbEntryAction>(action));
    if (success) return;
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) {
        chat->ShowSystemMessage(UI::Loc::L(IslandBattleReasonText::KeyFor(reasonCode)));
    }
}

void IslandBattleMatchClientState::SetLastResult(const Packets::IslandBattleLastResultResponse& result) {
    MatchState& s = S();
    // The flag is what separates this store's answer from others: it is set by RequestLastResult
    // and cleared here, so a second answer to the same request is ignored.
    if (!s.lastResultPending) return;  // nobody here waits for it
    s.lastResultPending = false;
    s.lastResult = result;
    // An answer without a result still replaces lastResult and raises the event, but keeps the
    // persisted flag taken from the end message.
    if (result.HasResult) s.resultsPersisted = result.ResultsPersisted;
    OnLastResult.Raise();
}

void IslandBattleMatchClientState::OnForeignResult() {
    // Also lifts the throttle, so the next RequestLastResult sends at once instead of waiting out
    // the timeout.
    S().lastResultPending = false;
}

void IslandBattleMatchClientState::SendEntryAction(Packets::IbEntryAction action) {
    State::SendToServer(PacketType::IslandBattleEntryAction,
                        Packets::IslandBattleEntryAction{static_cast<std::uint8_t>(action)});
}

void IslandBattleMatchClientState::RequestLastResult() {
    MatchState& s = S();
    const double now = engine::Time::RealtimeAsDouble();
    // With a request sent at 50.0, another at 59.9 is dropped and one at 60.0 is sent. Once
    // answered, the flag is false and elapsed time no longer matters.
    if (s.lastResultPending && now - s.lastResultSentAt < LastResultTimeoutSec) return;
    s.lastResultPending = true;
    s.lastResultSentAt = now;
    State::SendToServer(PacketType::IslandBattleLastResultRequest, Packets::IslandBattleLastResultRequest{0});
}

void IslandBattleMatchClientState::EnsureHudIfActive() {
    // Called on both teleport and panel messages because either may come first; outside the world
    // it creates nothing.
    if ((PanelMode() != IbPanelMode::Hidden || S().inMatch) && ClientSessionCoordinator::IsInWorld()) {
        Hud::IslandBattleHudController::EnsureExists();
    }
}

bool IslandBattleMatchClientState::IsTravelLocked(std::int32_t mapId) {
    // During freeze time only the match map is open, whatever the panel lists. With match map 7,
    // map 7 is free and map 8 is locked even if reachable.
    if (InFreezetime()) return mapId != S().matchMapId;
    // An empty reach set means no restriction, not that every map is closed.
    if (!LocalInBattle() || S().reach.empty()) return false;
    return !S().reach.contains(mapId);
}

bool IslandBattleMatchClientState::OpensAfterFreezetime(std::int32_t mapId) {
    // Picks out maps locked only by the freeze time: with match map 7 and reach {7, 8}, map 8
    // gives true, while 7 (already open) and 9 (not reachable) give false.
    return InFreezetime() && mapId != S().matchMapId && S().reach.contains(mapId);
}

bool IslandBattleMatchClientState::OwnsHudSlot(std::int64_t serverNowMs) {
    if (S().inMatch) return true;
    const IbPanelMode mode = PanelMode();
    if (mode == IbPanelMode::Hidden) return false;
    // Results mode gives up the slot once the server time reaches the panel's expiry; the other
    // visible modes hold it without a time limit.
    return !(mode == IbPanelMode::Results && serverNowMs >= S().panel.ResultsExpireAtMs);
}

void IslandBattleMatchClientState::Reset() {
    // Ends the finale as well, which LeaveMatch leaves alone. Panel and results survive and have
    // their own clear operations.
    Maps::IslandBattleFinaleSequence::EndNow();
    LeaveMatch();
}

// Lifts the panel's travel restriction but not the freeze-time lock, which comes from the match
// state.
void IslandBattleMatchClientState::ClearPanel() {
    S().panel = {};
    S().reach.clear();
    TravelLockChanged.Raise();
}

void IslandBattleMatchClientState::ClearLastResult() {
    MatchState& s = S();
    s.lastResult = {};
    s.resultsExpireAtMs = 0;
    s.resultsPersisted = false;
    // Besides allowing a new request at once, this makes SetLastResult drop an answer still on its
    // way, so the forgotten result cannot come back.
    s.lastResultPending = false;
    // The threshold belongs to the battle whose result is now gone.
    s.validMinScore = 0;
}

}  // namespace QELT::Network
