/*
 * Runs one standing island battle for the local server, from sign-up to stored results, and takes
 * a new event id each time it reopens. Handle reads the clients' requests and answers them, while
 * the match moves through Open, Freeze, Fighting, Finale and Results and back to Open. Enter
 * starts the clock when the first player goes in, Award adds points and wears the bastions down,
 * and Tick does what depends on time, so it has to be called regularly. They share the phase, the
 * participants and the bastions' hit points; scores and winner are worked out from these when
 * needed.
 */
#include "server/LocalServerIslandBattle.h"

#include <algorithm>

#include "engine/Log.h"
#include "maps/battle/IslandBattleZone.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerWorld.h"
#include "state/IslandBattleRules.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using Packets::IbEntryAction;
using Packets::IbPanelMode;
using Reason = Packets::IslandBattleReasonCode;

namespace {

// Sides are 0 for attack and 1 for defence. This value stands for neither: a draw, a void battle,
// a hidden panel or a viewer who did not take part.
constexpr std::uint8_t NoSide = 255;
// Where a side enters the battle's map: inside its start zone (attack bottom
// right, defence bottom left), 10 units from the corner towards the centre.
engine::Vector3 EntryPoint(std::int32_t mapId, std::uint8_t side) {
    engine::Vector3 corner;
    // A map or side without a known corner yields the zero vector, so the ship then enters at the
    // origin.
    if (!Maps::IslandBattleZone::CornerOf(mapId, side, corner)) return {};
    constexpr float Inset = 7.0710678f;  // 10 / sqrt(2) on each axis
    // The x inset points left for a side that spawns on the right and right for the other, while z
    // always grows. A right-hand corner at x 100, z 0 gives about 92.93 and 7.07.
    return {corner.x + (Maps::IslandBattleZone::SpawnsOnRight(side) ? -Inset : Inset), 0.0f, corner.z + Inset};
}

std::string PlayerText(std::int32_t id) {
    return "player " + std::to_string(id);
}

}  // namespace

// The bastions start full here, and Enter refills them whenever a new battle begins.
LocalServerIslandBattle::LocalServerIslandBattle(const LocalServerConfig& config, LocalServerWorld& world,
                                                 ServerOutput& output)
    : _config(config), _world(world), _output(output) {
    _bastionHp.fill(BastionMaxHp);
}

// Returns true for each type of this family, even when the request is dropped without an answer
// because the player is not in the world. False leaves the message to the caller.
bool LocalServerIslandBattle::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::IslandBattleStateRequest:
        HandleState(connection, body);
        return true;
    case PacketType::IslandBattleRegisterRequest:
        HandleRegister(connection, body);
        return true;
    case PacketType::IslandBattleSignupRequest:
        HandleSignup(connection, body);
        return true;
    case PacketType::IslandBattleRosterRequest:
        HandleRosterRequest(connection, body);
        return true;
    case PacketType::IslandBattleRosterSetRequest:
        HandleRosterSet(connection, body);
        return true;
    case PacketType::IslandBattleEntryAction:
        HandleEntry(connection, body);
        return true;
    case PacketType::IslandBattleLastResultRequest:
        HandleLastResult(connection, body);
        return true;
    case PacketType::IslandBattleHistoryRequest: {
        if (!connection.InWorld) return true;
        const auto it = _history.find(connection.PlayerId());
        Packets::IslandBattleHistoryResponse response;
        // A player without history still gets an answer, with an empty list.
        if (it != _history.end()) response.Entries = it->second;
        _output.Send(connection, PacketType::IslandBattleHistoryResponse, response);
        return true;
    }
    case PacketType::IbChallengeListRequest: {
        if (!connection.InWorld) return true;
        Packets::IbChallengeListResponse response;
        response.Rules.SlotStepMinutes = 30;
        response.Rules.MinEligibleMembers = TeamSize;
        response.Rules.DurationMs = _config.IslandBattleDurationMs;
        response.Rules.Maps = {{_config.IslandBattleMapId, TeamSize}};
        _output.Send(connection, PacketType::IbChallengeListResponse, response);
        return true;
    }
    // No guilds here, so there is nobody to challenge.
    case PacketType::IbChallengeCreateRequest: {
        Packets::IbChallengeCreateRequest request;
        // The body is read before the InWorld test, here and in the other handlers that take one,
        // so a malformed request fails in the same way whether or not the player is in the world.
        request.Deserialize(body);
        if (!connection.InWorld) return true;
        _output.Send(connection, PacketType::IbChallengeResult,
                     Packets::IbChallengeResult{static_cast<std::uint8_t>(Packets::IbChallengeAction::Create),
                                                static_cast<std::uint8_t>(Reason::ChallengeTargetNotFound)});
        return true;
    }
    case PacketType::IbChallengeRespondRequest: {
        Packets::IbChallengeRespondRequest request;
        request.Deserialize(body);
        if (!connection.InWorld) return true;
        // The answer names the action the client tried, so the one result packet serves accept and
        // decline alike.
        const auto action = request.Accept ? Packets::IbChallengeAction::Accept : Packets::IbChallengeAction::Decline;
        _output.Send(connection, PacketType::IbChallengeResult,
                     Packets::IbChallengeResult{static_cast<std::uint8_t>(action),
                                                static_cast<std::uint8_t>(Reason::ChallengeGone)});
        return true;
    }
    case PacketType::IbChallengeCancelRequest: {
        Packets::IbChallengeCancelRequest request;
        request.Deserialize(body);
        if (!connection.InWorld) return true;
        const auto action =
            request.IsEvent ? Packets::IbChallengeAction::CancelBattle : Packets::IbChallengeAction::Withdraw;
        _output.Send(connection, PacketType::IbChallengeResult,
                     Packets::IbChallengeResult{static_cast<std::uint8_t>(action),
                                                static_cast<std::uint8_t>(Reason::ChallengeGone)});
        return true;
    }
    default:
        return false;
    }
}

// --- organisation ---------------------------------------------------------------

void LocalServerIslandBattle::HandleState(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleStateRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    // While the battle is Open no start time exists yet, as the first player to enter sets it. The
    // entry therefore reports the current time as its start, and afterwards the fixed start of
    // combat.
    const std::int64_t now = _output.NowMs();
    const Participant* self = Find(connection.PlayerId());
    Packets::IslandBattleEventEntry entry;
    entry.EventId = _eventId;
    entry.MapId = _config.IslandBattleMapId;
    entry.TeamSize = TeamSize;
    entry.StartUnixMs = _phase == Phase::Open ? now : _combatStartsAtMs;
    entry.Registered = _registered;
    entry.IsAttacker = _registered;
    // Shifted by one so that 0 can mean not signed up: an attacker (side 0) is sent as 1, a
    // defender (side 1) as 2.
    entry.MySignupSide = self ? static_cast<std::uint8_t>(self->Side + 1) : 0;
    entry.CanSignupAttack = _phase == Phase::Open && !self;
    entry.CanSignupDefend = entry.CanSignupAttack;
    entry.RegistrationOpen = _phase == Phase::Open;
    entry.SignupOpen = _phase == Phase::Open || _phase == Phase::Freeze || _phase == Phase::Fighting;
    entry.MatchLive = _phase == Phase::Freeze || _phase == Phase::Fighting;
    Packets::IslandBattleStateResponse response;
    response.Events = {entry};
    response.Rules = {1, 600000, 300000, 60, 40, 40};
    // Runs only when set, after this battle's own entry and the rules are in the response and
    // before it is sent.
    if (AddEvents) AddEvents(connection, response);
    _output.Send(connection, PacketType::IslandBattleStateResponse, response);
}

// Sets or clears the one registered flag of the battle. It is shared by all players, not kept for
// each of them, and can change only while the phase is Open; Reopen clears it for the next battle.
void LocalServerIslandBattle::HandleRegister(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRegisterRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    Reason reason = Reason::Ok;
    if (request.EventId != _eventId)
        reason = Reason::InvalidEvent;
    else if (_phase != Phase::Open)
        reason = Reason::DeadlinePassed;
    if (reason == Reason::Ok) _registered = request.Register;
    _output.Send(
        connection, PacketType::IslandBattleRegisterResult,
        Packets::IslandBattleRegisterResult{reason == Reason::Ok, request.Register, static_cast<std::uint8_t>(reason)});
    // Only the player who made the change is told that the state they hold is out of date.
    if (reason == Reason::Ok) _output.SendEmpty(connection, PacketType::IslandBattleStateStale);
}

// Signs a player up for a side, moves them to the other one or withdraws them. Sign-up stays
// possible during Freeze and Fighting, so latecomers can join a running battle, but a player who
// is inside can neither switch nor withdraw.
void LocalServerIslandBattle::HandleSignup(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleSignupRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    const std::int32_t id = connection.PlayerId();
    Participant* self = Find(id);
    Reason reason = Reason::Ok;
    if (request.EventId != _eventId)
        reason = Reason::InvalidEvent;
    else if (request.Side > 1)
        reason = Reason::InvalidAction;
    else if (_phase == Phase::Finale || _phase == Phase::Results)
        reason = Reason::SignupClosed;
    else if (self && self->InBattle)
        reason = Reason::InRosterCantSwitch;
    if (reason == Reason::Ok) {
        if (request.Register) {
            // Creates the entry for a new player or reuses the existing one. On a change of side
            // the other fields, points included, stay as they were.
            Participant& p = _participants[id];
            p.PlayerId = id;
            p.Side = request.Side;
        } else {
            // Erasing an absent entry does nothing, so withdrawing without a sign-up is answered
            // with Ok as well. After this line self may point at a removed entry and must not be
            // used.
            _participants.erase(id);
        }
    }
    _output.Send(
        connection, PacketType::IslandBattleSignupResult,
        Packets::IslandBattleSignupResult{reason == Reason::Ok, request.Register, static_cast<std::uint8_t>(reason)});
    if (reason != Reason::Ok) return;
    _output.SendEmpty(connection, PacketType::IslandBattleStateStale);
    if (request.Register) {
        SendPanel(connection, IbPanelMode::CanEnter, request.Side);
        engine::Log::Info("[LocalServer] " + PlayerText(id) + " signed up for island battle " +
                          std::to_string(_eventId) + " on side " + std::to_string(request.Side));
    } else {
        SendPanel(connection, IbPanelMode::Hidden, NoSide);
    }
}

void LocalServerIslandBattle::HandleRosterRequest(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRosterRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    Packets::IslandBattleRosterResponse response;
    // Event and side are echoed before they are checked, so a refusal still shows which request it
    // answers.
    response.EventId = request.EventId;
    response.Side = request.Side;
    response.TeamSize = TeamSize;
    if (request.EventId != _eventId || request.Side > 1) {
        response.ReasonCode = static_cast<std::uint8_t>(Reason::NotFound);
        response.EditMode = static_cast<std::uint8_t>(Packets::RosterEditMode::Closed);
        _output.Send(connection, PacketType::IslandBattleRosterResponse, response);
        return;
    }
    response.Ok = true;
    // Counts only members of the requested side, so each side's priorities run from 0 without
    // gaps.
    std::int16_t priority = 0;
    for (const auto& [id, p] : _participants) {
        if (p.Side != request.Side) continue;
        Packets::IbRosterMember member;
        member.PlayerId = id;
        // The nickname comes from the live connection, so a member who is offline is listed with
        // the name left unset.
        if (const ServerConnection* other = Connection(id)) member.Name = other->Account->Nickname;
        member.IsOwnGuild = true;
        member.Online = Connection(id) != nullptr;
        member.Priority = priority++;
        member.LevelPoints = static_cast<std::int32_t>(p.KillPoints + p.BastionPoints);
        response.Roster.push_back(std::move(member));
    }
    // Once the first player has entered, the phase is no longer Open and the roster is reported as
    // open to swaps only.
    response.EditMode = static_cast<std::uint8_t>(_phase == Phase::Open ? Packets::RosterEditMode::Full
                                                                        : Packets::RosterEditMode::SwapOnly);
    _output.Send(connection, PacketType::IslandBattleRosterResponse, response);
}

void LocalServerIslandBattle::HandleRosterSet(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRosterSetRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    // The order is the guild's business; this server only checks the size.
    const bool fits =
        request.OrderedPlayerIds.size() <= static_cast<std::size_t>(Network::IslandBattleRules::MaxRoster(TeamSize));
    _output.Send(
        connection, PacketType::IslandBattleRosterResult,
        Packets::IslandBattleRosterResult{fits, static_cast<std::uint8_t>(fits ? Reason::Ok : Reason::RosterTooLarge)});
}

// --- the match --------------------------------------------------------------------

void LocalServerIslandBattle::Reply(ServerConnection& connection, Reason code, bool success, std::uint8_t action) {
    _output.Send(connection, PacketType::IslandBattleEntryResult,
                 Packets::IslandBattleEntryResult{action, success, static_cast<std::uint8_t>(code)});
}

// Checks an enter, exit or cancel request against the participant's state. Enter needs a sign-up,
// a player who is not inside yet and a battle that is not in its finale or results; the two exit
// actions need a player who is inside.
void LocalServerIslandBattle::HandleEntry(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleEntryAction request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    Participant* self = Find(connection.PlayerId());
    const auto action = static_cast<IbEntryAction>(request.Action);
    if (!self) {
        Reply(connection, Reason::NotInRoster, false, request.Action);
        return;
    }
    switch (action) {
    case IbEntryAction::Enter:
        if (self->InBattle || (_phase != Phase::Open && _phase != Phase::Freeze && _phase != Phase::Fighting)) {
            Reply(connection, Reason::InvalidAction, false, request.Action);
            return;
        }
        // The result goes out before Enter runs, so the client has its Ok before the panel and the
        // teleport that follow.
        Reply(connection, Reason::Ok, true, request.Action);
        Enter(connection, *self);
        return;
    case IbEntryAction::BeginExit:
        // A countdown that is already running refuses a second BeginExit, so repeating the request
        // cannot push the exit time back.
        if (!self->InBattle || self->ExitAtMs) {
            Reply(connection, Reason::InvalidAction, false, request.Action);
            return;
        }
        Reply(connection, Reason::Ok, true, request.Action);
        BeginExit(connection, *self);
        return;
    case IbEntryAction::CancelExit:
        if (!self->InBattle || !self->ExitAtMs) {
            Reply(connection, Reason::InvalidAction, false, request.Action);
            return;
        }
        self->ExitAtMs.reset();
        Reply(connection, Reason::Ok, true, request.Action);
        SendPanel(connection, IbPanelMode::InBattle, self->Side);
        return;
    }
    // Reached by action values outside the enum, which the cast lets through and no case handles.
    Reply(connection, Reason::InvalidAction, false, request.Action);
}

// Puts the player on the battle's map and sends them its current state. Someone who left and
// enters again keeps the points from before, as only the exit timer, the return position and the
// buff are set anew.
void LocalServerIslandBattle::Enter(ServerConnection& connection, Participant& participant) {
    const std::int64_t now = _output.NowMs();
    if (_phase == Phase::Open) {
        // The first player in starts the battle's clock.
        _phase = Phase::Freeze;
        // All later deadlines hang on this moment. With a freeze of 30000 ms and a duration of
        // 600000 ms, combat starts 30 s after the first entry and ends 630 s after it.
        _combatStartsAtMs = now + _config.IslandBattleFreezeMs;
        _endsAtMs = _combatStartsAtMs + _config.IslandBattleDurationMs;
        _bastionHp.fill(BastionMaxHp);
        _captured = false;
        engine::Log::Info("[LocalServer] Island battle " + std::to_string(_eventId) + " begins on map " +
                          std::to_string(_config.IslandBattleMapId));
    }
    LocalAccount& account = *connection.Account;
    participant.InBattle = true;
    participant.ExitAtMs.reset();
    // Map and position have to be noted before MoveTo puts the ship on the battle's map, since
    // SendHome, MatchEnd and the exit teleport all rely on them.
    participant.ReturnMapId = account.MapId;
    connection.Ship.PositionAt(now, participant.ReturnX, participant.ReturnY);

    SendPanel(connection, IbPanelMode::InBattle, participant.Side);
    // Clamped at 0 for players who enter once combat has begun, when the difference is negative.
    const std::int32_t freezeLeft = static_cast<std::int32_t>(std::max<std::int64_t>(0, _combatStartsAtMs - now));
    Packets::IslandBattleMatchTeleport teleport;
    teleport.MapId = _config.IslandBattleMapId;
    const engine::Vector3 entry = EntryPoint(teleport.MapId, participant.Side);
    teleport.EntryX = entry.x;
    teleport.EntryZ = entry.z;
    teleport.Side = participant.Side;
    teleport.CombatStartsAtMs = _combatStartsAtMs;
    teleport.EndsAtMs = _endsAtMs;
    teleport.CombatStarted = _phase == Phase::Fighting;
    teleport.FreezeRemainingMs = freezeLeft;
    _output.Send(connection, PacketType::IslandBattleMatchTeleport, teleport);
    _world.MoveTo(connection, teleport.MapId, teleport.EntryX, teleport.EntryZ);

    // The buff lasts for the rest of the freeze and the configured time after it. With 20000 ms of
    // freeze left and a spawn buff of 5000 ms it runs 25000 ms; a player who enters during the
    // fight gets just the 5000.
    const std::int32_t buff = freezeLeft + _config.IslandBattleSpawnBuffMs;
    if (buff > 0) {
        participant.SpawnBuffEndsAtMs = now + buff;
        // InBattle is already true by now, so the others inside learn of the newcomer's buff along
        // with the newcomer.
        SendSpawnBuff(participant.PlayerId, buff);
    }
    _output.Send(connection, PacketType::IslandBattleBastionState, Bastions());
    _output.Send(connection, PacketType::IslandBattleStandings, Standings());
    engine::Log::Info("[LocalServer] " + PlayerText(participant.PlayerId) + " entered island battle " +
                      std::to_string(_eventId) + " on side " + std::to_string(participant.Side));
}

// Starts only the countdown. The player stays in the battle and can still score until Tick finds
// the time reached, unless CancelExit clears it first.
void LocalServerIslandBattle::BeginExit(ServerConnection& connection, Participant& participant) {
    participant.ExitAtMs = _output.NowMs() + _config.IslandBattleExitCountdownMs;
    SendPanel(connection, IbPanelMode::Leaving, participant.Side, *participant.ExitAtMs);
}

// Shared by the timed exit and the end of the match. The participant's entry stays, so side and
// points still count after the player has left.
void LocalServerIslandBattle::SendHome(ServerConnection& connection, Participant& participant) {
    participant.InBattle = false;
    participant.ExitAtMs.reset();
    if (participant.SpawnBuffEndsAtMs != 0) {
        participant.SpawnBuffEndsAtMs = 0;
        // InBattle is already false here, but SendSpawnBuff also sends to the buff's owner, so the
        // player who leaves sees it end too.
        SendSpawnBuff(participant.PlayerId, 0);
    }
    _world.MoveTo(connection, participant.ReturnMapId, participant.ReturnX, participant.ReturnY);
}

// Returns false and changes nothing outside the Fighting phase, for a player who is not inside or
// for negative points. Otherwise the points count, everyone inside gets the new scores, and the
// fall of the last bastion starts the finale at once.
bool LocalServerIslandBattle::Award(std::int32_t playerId, std::int64_t killPoints, std::int64_t bastionPoints) {
    Participant* p = Find(playerId);
    if (_phase != Phase::Fighting || !p || !p->InBattle || killPoints < 0 || bastionPoints < 0) return false;
    p->KillPoints += killPoints;
    p->BastionPoints += bastionPoints;
    // Bastion points wear the bastions down in order.
    std::int64_t damage = bastionPoints;
    for (auto& hp : _bastionHp) {
        // Takes at most what the bastion has left and carries the rest on. With 100 hit points
        // left on the first, 150 points empty it and take 50 from the second. What remains after
        // the last bastion is dropped, though the player's score keeps the full amount.
        const std::int64_t taken = std::min<std::int64_t>(hp, damage);
        hp -= static_cast<std::int32_t>(taken);
        damage -= taken;
    }
    // Sent before the finale, so the clients already have the final scores and empty bastions when
    // it starts.
    SendScores();
    if (!AnyBastionStanding()) {
        _captured = true;
        StartFinale(Packets::IbFinaleReason::BastionsDown);
    }
    return true;
}

void LocalServerIslandBattle::SendScores() {
    // Built once for all recipients, as bastions and standings are the same for everyone. The
    // score update below also carries each recipient's own points.
    const auto bastions = Bastions();
    const auto standings = Standings();
    for (const auto& [id, p] : _participants) {
        ServerConnection* connection = Connection(id);
        if (!p.InBattle || !connection) continue;
        _output.Send(*connection, PacketType::IslandBattleScoreUpdate,
                     Packets::IslandBattleScoreUpdate{SideScore(0), SideScore(1), p.KillPoints, p.BastionPoints});
        _output.Send(*connection, PacketType::IslandBattleBastionState, bastions);
        _output.Send(*connection, PacketType::IslandBattleStandings, standings);
    }
}

// Ends the fighting, either from Award when the bastions are down or from Tick when the time is
// up. Leaving Fighting makes Award refuse further points, so the winner announced here is still
// the winner in Finish.
void LocalServerIslandBattle::StartFinale(Packets::IbFinaleReason reason) {
    _phase = Phase::Finale;
    _finaleEndsAtMs = _output.NowMs() + _config.IslandBattleFinaleMs;
    Packets::IslandBattleFinale finale;
    finale.Reason = reason;
    finale.DurationMs = _config.IslandBattleFinaleMs;
    for (std::int32_t i = 0; i < BastionCount; ++i) {
        // Only fallen bastions become targets. Entity ids count downwards from the first and x
        // grows by 10 for each index, so the third bastion gets the first id minus 2 and x 20.
        // After a timeout the list may be empty.
        if (_bastionHp[static_cast<std::size_t>(i)] > 0) continue;
        finale.Targets.push_back({FirstBastionEntityId - i, BastionDesignId, 10.0f * static_cast<float>(i), 0.0f});
    }
    finale.WinnerSide = Winner();
    for (const auto& [id, p] : _participants) {
        if (ServerConnection* connection = Connection(id); connection && p.InBattle) {
            _output.Send(*connection, PacketType::IslandBattleFinale, finale);
        }
    }
}

// Stores the result, writes each participant's history and sends home those still inside. The
// phase then stays at Results until the window runs out and Tick calls Reopen.
void LocalServerIslandBattle::Finish() {
    const std::int64_t now = _output.NowMs();
    _phase = Phase::Results;
    _resultsExpireAtMs = now + _config.IslandBattleResultsWindowMs;
    const std::uint8_t winner = Winner();
    const bool isVoid = IsVoid();

    Packets::IslandBattleLastResultResponse board;
    board.HasResult = true;
    board.MapId = _config.IslandBattleMapId;
    board.FinishedAtMs = now;
    board.WinnerSide = winner;
    board.Void = isVoid;
    board.AttackerScore = SideScore(0);
    board.DefenderScore = SideScore(1);
    board.ResultsPersisted = true;
    board.EventId = _eventId;
    board.HostCaptured = _captured;
    // The rows are taken before anyone is sent home, because SendHome clears InBattle and the
    // board would otherwise show nobody inside at the end.
    board.Rows = Rows();
    _results[_eventId] = board;

    for (auto& [id, p] : _participants) {
        Packets::IbHistoryEntry entry{_eventId,
                                      now,
                                      board.MapId,
                                      p.Side,
                                      p.KillPoints + p.BastionPoints,
                                      winner,
                                      isVoid,
                                      board.AttackerScore,
                                      board.DefenderScore,
                                      "",
                                      ""};
        // Everyone signed up gets an entry, including players who never entered, left early or are
        // offline. The messages below go only to those who are connected and still inside.
        _history[id].push_back(entry);
        ServerConnection* connection = Connection(id);
        if (!connection || !p.InBattle) continue;
        Packets::IslandBattleMatchEnd end;
        end.WinnerSide = winner;
        end.Void = isVoid;
        end.IslandCaptured = _captured;
        end.AttackerScore = board.AttackerScore;
        end.DefenderScore = board.DefenderScore;
        end.ExitMapId = p.ReturnMapId;
        end.ExitX = p.ReturnX;
        end.ExitZ = p.ReturnY;
        end.ResultsExpireAtMs = _resultsExpireAtMs;
        end.ResultsPersisted = true;
        // MatchEnd goes out before SendHome moves the ship, so the client knows the exit map and
        // position first. The results panel follows last.
        _output.Send(*connection, PacketType::IslandBattleMatchEnd, end);
        SendHome(*connection, p);
        SendPanel(*connection, IbPanelMode::Results, p.Side);
    }
    engine::Log::Info("[LocalServer] Island battle " + std::to_string(_eventId) + " ended: winner " +
                      std::to_string(winner) + ", " + std::to_string(board.AttackerScore) + ":" +
                      std::to_string(board.DefenderScore));
}

// Clears the battle for the next one. Bastions and the captured flag are left alone, as Enter
// resets them when the next clock starts.
void LocalServerIslandBattle::Reopen() {
    // Has to run before the clear, which removes the list of players whose panels need hiding.
    for (const auto& [id, p] : _participants) {
        if (ServerConnection* connection = Connection(id)) SendPanel(*connection, IbPanelMode::Hidden, NoSide);
    }
    _participants.clear();
    _registered = false;
    _phase = Phase::Open;
    // The new id makes requests for the finished battle fail with InvalidEvent, while its stored
    // result can still be fetched under the old one.
    ++_eventId;
}

// Moves the phases and timers on by the current time. The checks run in the order of the phases,
// so one late call can pass through several: a freeze and a fight that are both over start the
// battle and its finale together.
void LocalServerIslandBattle::Tick() {
    const std::int64_t now = _output.NowMs();
    if (_phase == Phase::Freeze && now >= _combatStartsAtMs) {
        _phase = Phase::Fighting;
        for (const auto& [id, p] : _participants) {
            if (ServerConnection* connection = Connection(id); connection && p.InBattle) {
                _output.Send(*connection, PacketType::IslandBattleMatchStart,
                             Packets::IslandBattleMatchStart{_endsAtMs});
            }
        }
    }
    // Runs before the checks for the end of the match, so a player whose exit is due goes home by
    // the normal exit even when the fight ends in the same call.
    for (auto& [id, p] : _participants) {
        if (p.SpawnBuffEndsAtMs != 0 && now >= p.SpawnBuffEndsAtMs) {
            p.SpawnBuffEndsAtMs = 0;
            SendSpawnBuff(id, 0);
        }
        if (p.ExitAtMs && now >= *p.ExitAtMs) {
            ServerConnection* connection = Connection(id);
            // Without a connection in the world the exit stays pending and is tried again at the
            // next call.
            if (!connection) continue;
            Packets::IslandBattleExitTeleport exit{p.ReturnMapId, p.ReturnX, p.ReturnY};
            _output.Send(*connection, PacketType::IslandBattleExitTeleport, exit);
            SendHome(*connection, p);
            SendPanel(*connection, IbPanelMode::Hidden, NoSide);
            engine::Log::Info("[LocalServer] " + PlayerText(id) + " left island battle " + std::to_string(_eventId));
        }
    }
    if (_phase == Phase::Fighting && now >= _endsAtMs) StartFinale(Packets::IbFinaleReason::Timeout);
    if (_phase == Phase::Finale && now >= _finaleEndsAtMs) Finish();
    if (_phase == Phase::Results && now >= _resultsExpireAtMs) Reopen();
}

// Takes a player whose session ends out of the battle without sending them anything. The sign-up
// and points stay, so after a new login they can enter again while the battle still admits
// players.
void LocalServerIslandBattle::OnSessionEnded(ServerConnection& connection) {
    if (connection.Account == nullptr) return;
    Participant* p = Find(connection.PlayerId());
    if (!p || !p->InBattle) return;
    // The others in the battle see the ship go; the account is found where it
    // came from at the next login.
    _world.Leave(connection);
    p->InBattle = false;
    p->ExitAtMs.reset();
    p->SpawnBuffEndsAtMs = 0;
    // Written after Leave, which still finds the account as it was in the battle.
    connection.Account->MapId = p->ReturnMapId;
    connection.Ship = ShipMotion::At(p->ReturnX, p->ReturnY, _output.NowMs());
}

void LocalServerIslandBattle::HandleLastResult(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleLastResultRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    const std::int32_t id = connection.PlayerId();
    std::int64_t wanted = request.EventId;
    // Event id 0 asks for the player's most recent battle, which is the last entry as Finish
    // appends in order. Without any history it stays 0.
    if (wanted == 0) {
        const auto it = _history.find(id);
        if (it != _history.end() && !it->second.empty()) wanted = it->second.back().EventId;
    }
    Packets::IslandBattleLastResultResponse response;
    response.EventId = wanted;
    if (const auto it = _results.find(wanted); it != _results.end()) {
        // Works on a copy of the stored board, because MySide depends on who is asking. It stays
        // at NoSide for someone who has no row in that battle.
        response = it->second;
        response.MySide = NoSide;
        for (const auto& row : response.Rows) {
            if (row.PlayerId == id) response.MySide = row.Side;
        }
    }
    _output.Send(connection, PacketType::IslandBattleLastResultResponse, response);
}

// --- helpers -----------------------------------------------------------------------

void LocalServerIslandBattle::SendPanel(ServerConnection& connection, IbPanelMode mode, std::uint8_t side,
                                        std::int64_t exitEndsAtMs) {
    Packets::IslandBattlePanelState panel;
    panel.Mode = static_cast<std::uint8_t>(mode);
    panel.Side = side;
    panel.StartsAtMs = _combatStartsAtMs;
    panel.CombatStartsAtMs = _combatStartsAtMs;
    panel.EndsAtMs = _endsAtMs;
    panel.ExitEndsAtMs = exitEndsAtMs;
    // Sent only with the results panel; in every other mode it is 0, so an old deadline does not
    // show up.
    panel.ResultsExpireAtMs = mode == IbPanelMode::Results ? _resultsExpireAtMs : 0;
    if (mode == IbPanelMode::InBattle || mode == IbPanelMode::Leaving) panel.ReachMapIds = {_config.IslandBattleMapId};
    _output.Send(connection, PacketType::IslandBattlePanelState, panel);
}

// Tells the clients how long the buff of this player's ship still runs; 0 ends it.
void LocalServerIslandBattle::SendSpawnBuff(std::int32_t playerId, std::int32_t remainingMs) {
    // Everyone on the battle's map sees the buff of the ship.
    const Packets::IbSpawnBuffState buff{playerId, remainingMs};
    for (const auto& [id, p] : _participants) {
        ServerConnection* connection = Connection(id);
        if (connection && (p.InBattle || id == playerId)) _output.Send(*connection, PacketType::IbSpawnBuffState, buff);
    }
}

Packets::IslandBattleBastionState LocalServerIslandBattle::Bastions() const {
    Packets::IslandBattleBastionState state;
    for (std::int32_t i = 0; i < BastionCount; ++i) {
        state.Bastions.push_back({static_cast<std::uint8_t>(i), _bastionHp[static_cast<std::size_t>(i)], BastionMaxHp});
    }
    return state;
}

// Lists both sides together, including participants who are not inside at the moment, whose points
// still count. InBattle tells them apart.
std::vector<Packets::IbResultRow> LocalServerIslandBattle::Rows() const {
    std::vector<Packets::IbResultRow> rows;
    for (const auto& [id, p] : _participants) {
        Packets::IbResultRow row;
        row.PlayerId = id;
        if (const ServerConnection* connection = Connection(id)) row.Nick = connection->Account->Nickname;
        row.Side = p.Side;
        row.KillPoints = p.KillPoints;
        row.BastionPoints = p.BastionPoints;
        row.TotalPoints = p.KillPoints + p.BastionPoints;
        row.Deaths = p.Deaths;
        row.Sinks = -1;
        row.InBattle = p.InBattle;
        rows.push_back(std::move(row));
    }
    return rows;
}

Packets::IslandBattleStandings LocalServerIslandBattle::Standings() const {
    Packets::IslandBattleStandings standings;
    standings.AttackerScore = SideScore(0);
    standings.DefenderScore = SideScore(1);
    standings.ValidMinScore = _config.IslandBattleValidMinScore;
    standings.Rows = Rows();
    return standings;
}

// Summed afresh from the participants on each call, so no separate total has to be kept in step
// with Award and the sign-ups.
std::int64_t LocalServerIslandBattle::SideScore(std::uint8_t side) const {
    std::int64_t score = 0;
    for (const auto& [id, p] : _participants) {
        if (p.Side == side) score += p.KillPoints + p.BastionPoints;
    }
    return score;
}

// A battle is void when even the better side stays below the minimum. With a minimum of 100, a
// score of 99:40 is void and 100:0 counts. A minimum of 0 or less turns the rule off.
bool LocalServerIslandBattle::IsVoid() const {
    const std::int64_t threshold = _config.IslandBattleValidMinScore;
    return threshold > 0 && std::max(SideScore(0), SideScore(1)) < threshold;
}

// The order of the tests decides: a void battle has no winner even after a capture, and a capture
// wins for the attack whatever the score. A captured battle at 100:300 therefore gives 0, while
// 90:90 without a capture gives NoSide.
std::uint8_t LocalServerIslandBattle::Winner() const {
    if (IsVoid()) return NoSide;
    if (_captured) return 0;
    const std::int64_t attack = SideScore(0);
    const std::int64_t defend = SideScore(1);
    if (attack == defend) return NoSide;
    return attack > defend ? 0 : 1;
}

bool LocalServerIslandBattle::AnyBastionStanding() const {
    return std::any_of(_bastionHp.begin(), _bastionHp.end(), [](std::int32_t hp) { return hp > 0; });
}

// Finds a player only while they are in the world, so callers treat someone still logging in like
// someone offline. The account is tested before PlayerId is compared. The pointer belongs to the
// output's list and should not be kept.
ServerConnection* LocalServerIslandBattle::Connection(std::int32_t playerId) const {
    for (const auto& connection : _output.Connections()) {
        if (connection->InWorld && connection->Account != nullptr && connection->PlayerId() == playerId) {
            return connection.get();
        }
    }
    return nullptr;
}

// The pointer leads into the participants, so it is good only until HandleSignup erases the entry
// or Reopen clears them all.
LocalServerIslandBattle::Participant* LocalServerIslandBattle::Find(std::int32_t playerId) {
    const auto it = _participants.find(playerId);
    return it == _participants.end() ? nullptr : &it->second;
}

const LocalServerIslandBattle::Participant* LocalServerIslandBattle::Find(std::int32_t playerId) const {
    const auto it = _participants.find(playerId);
    return it == _participants.end() ? nullptr : &it->second;
}

// False both for players who never signed up and for those who signed up but are not inside.
bool LocalServerIslandBattle::IsInBattle(std::int32_t playerId) const {
    const Participant* p = Find(playerId);
    return p && p->InBattle;
}

// Gives the side as soon as the player has signed up, whether or not they are inside; empty means
// no sign-up, which keeps it distinct from side 0.
std::optional<std::uint8_t> LocalServerIslandBattle::SignupSide(std::int32_t playerId) const {
    const Participant* p = Find(playerId);
    return p ? std::optional<std::uint8_t>(p->Side) : std::nullopt;
}

}  // namespace QELT::Server
