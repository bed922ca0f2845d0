// The simulator as the local authority, and the player's own ship: the
// commands, the abilities, the book, regeneration and the wreck's salvage.
#include "guidance/first_battle/PrologueSimulator.h"

#include <algorithm>
#include <cmath>

#include "effects/ResourceGainFeed.h"
#include "engine/Rounding.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/CombatPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/WorldPackets.h"
#include "state/BookClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/LootClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeCatalog.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/SpeedBoostSystem.h"

namespace QELT::Prologue {

namespace Packets = Network::Packets;
using Network::PacketType;
using State::SkillTreeCatalog;

namespace {
// Passed to the SkillTreeCatalog lookups below, so durations, cooldowns and the heal amount do not
// depend on the player's own skill nodes.
constexpr std::uint64_t NoNodes = 0;

// Drops the height: the world's z becomes the y of the plane in which all distances here are
// measured.
engine::Vector2 Planar(engine::Vector3 p) {
    return {p.x, p.z};
}
std::int32_t WholeMs(float seconds) {
    // Rounds instead of truncating, because 2.6f is stored slightly below 2.6 and would otherwise
    // become 2599 ms instead of 2600.
    return static_cast<std::int32_t>(engine::Rounding::HalfToEven(static_cast<double>(seconds) * 1000.0));
}
}  // namespace

// The list of packet types that AllowIncoming lets through. The size must change together with the
// entries: one too many does not compile, while one too few leaves a zero-valued entry at the end
// that AllowIncoming would match as well.
const std::array<PacketType, 86> PrologueSimulator::AccountPackets{
    PacketType::ServerHello,
    PacketType::LoginQueueStatus,
    PacketType::LoginResponse,
    PacketType::RegisterAccountResponse,
    PacketType::PasswordResetCodeResponse,
    PacketType::PasswordResetConfirmResponse,
    PacketType::LogoutCancelled,
    PacketType::LogoutComplete,
    PacketType::ActionResult,
    PacketType::AdminCheatState,
    PacketType::AccountInfoResponse,
    PacketType::NicknameChangeResponse,
    PacketType::PasswordChangeResponse,
    PacketType::WalletUpdate,
    PacketType::ResourceGained,
    PacketType::EntitlementSnapshot,
    PacketType::BuyNowResponse,
    PacketType::CosmeticBuyResponse,
    PacketType::RuneSnapshot,
    PacketType::WorkshopSnapshot,
    PacketType::PlayerProgressionUpdate,
    PacketType::MissionState,
    PacketType::TutorialHint,
    PacketType::JournalResponse,
    PacketType::PlayerRankChanged,
    PacketType::RankDetailsResponse,
    PacketType::BanderaDetailsResponse,
    PacketType::BanderaPvpSkillState,
    PacketType::BanderaPvpActivateResponse,
    PacketType::PortPvpState,
    PacketType::SelfStatusUpdate,
    PacketType::EmoteWheelChanged,
    PacketType::DayNightCycleInfo,
    PacketType::ChatMessageBroadcast,
    PacketType::ChatMessageReportAck,
    PacketType::ChatModerationStateUpdate,
    PacketType::PlayerProfileResponse,
    PacketType::PlayerSearchResponse,
    PacketType::LeaderboardResponse,
    PacketType::GameEventCalendarResponse,
    PacketType::WorldMapOwners,
    PacketType::WorldMapLiveEvents,
    PacketType::FactionChangeResult,
    PacketType::FactionGuildUpdate,
    PacketType::FactionPopulationState,
    PacketType::FactionIslandState,
    PacketType::GuildCreateResult,
    PacketType::GuildCreateInfoResponse,
    PacketType::GuildActionResult,
    PacketType::GuildApplicationNotify,
    PacketType::GuildApplicationListResponse,
    PacketType::GuildMyApplicationListResponse,
    PacketType::GuildInviteListResponse,
    PacketType::GuildSentInviteListResponse,
    PacketType::GuildMemberListResponse,
    PacketType::GuildMemberPresence,
    PacketType::GuildRosterUpdate,
    PacketType::GuildPublicInfoResponse,
    PacketType::GuildFactionVoteState,
    PacketType::IslandTreasuryState,
    PacketType::IslandTreasuryResult,
    PacketType::IslandBattleStateResponse,
    PacketType::IslandBattleStateStale,
    PacketType::IslandBattleRegisterResult,
    PacketType::IslandBattleSignupResult,
    PacketType::IslandBattleRosterResponse,
    PacketType::IslandBattleRosterResult,
    PacketType::IslandBattleRankingResponse,
    PacketType::IslandBattleHistoryResponse,
    PacketType::IslandBattleLastResultResponse,
    PacketType::IslandBattlePanelState,
    PacketType::IslandBattleEntryResult,
    PacketType::IbChallengeListResponse,
    PacketType::IbChallengeResult,
    PacketType::IbChallengeNotify,
    PacketType::BountyRaidPanelState,
    PacketType::BountyRaidMyScore,
    PacketType::BountyRaidResultResponse,
    PacketType::GrandBattlePanelState,
    PacketType::GrandBattleMyScore,
    PacketType::GrandBattleResultResponse,
    PacketType::AuctionState,
    PacketType::AuctionBidResponse,
    PacketType::TimedEventStatus,
    PacketType::TimedEventLobbyState,
    PacketType::TimedEventInstanceState,
};

PrologueSimulator::PrologueSimulator(std::int32_t localId, const Packets::PlayerShipDataResponse& realData)
    : _localId(localId), _realData(realData) {
    // These reserves only save early reallocations; they are not limits, and the vectors may grow
    // past 16.
    _pending.reserve(16);
    _running.reserve(16);
    _ships.reserve(16);
    _zones.reserve(16);
}

PrologueSimulator::~PrologueSimulator() = default;

// --- the local authority ---------------------------------------------------------------------

bool PrologueSimulator::InterceptOutgoing(PacketType type, const Network::OutgoingMessage& message) {
    // Nothing is carried out here. A recognised command is put in the queue and Tick runs it, so
    // game state changes at one point of the frame. A message whose payload does not match its
    // type queues nothing, yet the result is still true.
    switch (type) {
        case PacketType::PrologueComplete:
            // The one type for which the result is false; all others, including the unlisted ones,
            // return true.
            return false;
        case PacketType::MoveCommand:
            // Moving breaks off the salvage. The test on the end time keeps ordinary moves from
            // publishing a cancellation when no salvage is running.
            if (message.Is<Packets::MoveCommand>() && _wreckLootEndsMs > 0) Queue(ActionKind::CancelWreckLoot);
            break;
        case PacketType::AttackCommand:
            if (const auto* attack = message.As<Packets::AttackCommand>()) Queue(ActionKind::Attack, attack->TargetId);
            break;
        case PacketType::InvisibilityCommand:
            if (const auto* cmd = message.As<Packets::InvisibilityCommand>()) {
                Queue(ActionKind::Invisibility, cmd->Action);
            }
            break;
        case PacketType::SpeedBoostCommand:
            if (message.Is<Packets::SpeedBoostCommand>()) Queue(ActionKind::SpeedBoost);
            break;
        case PacketType::RegenToggleCommand:
            if (const auto* cmd = message.As<Packets::RegenToggleCommand>()) {
                // An action carries a single integer, so the switch travels as 1 or 0 and Run
                // turns it back into a bool.
                Queue(ActionKind::RegenToggle, cmd->Enabled ? 1 : 0);
            }
            break;
        case PacketType::SlowFieldCommand:
            if (message.Is<Packets::SlowFieldCommand>()) Queue(ActionKind::SlowField);
            break;
        case PacketType::BookStanceCommand:
            if (const auto* cmd = message.As<Packets::BookStanceCommand>()) {
                Queue(ActionKind::Book, static_cast<std::int32_t>(cmd->Book));
            }
            break;
        case PacketType::WreckLootRequest:
            if (const auto* cmd = message.As<Packets::WreckLootRequest>()) Queue(ActionKind::WreckLoot, cmd->WreckId);
            break;
        case PacketType::SelfHealCommand:
            if (message.Is<Packets::SelfHealCommand>()) Queue(ActionKind::SelfHeal);
            break;
        default:
            break;
    }
    return true;
}

bool PrologueSimulator::AllowIncoming(PacketType type) {
    // Anything not in the list is refused, so a new packet type stays blocked until it is added
    // there.
    return std::find(AccountPackets.begin(), AccountPackets.end(), type) != AccountPackets.end();
}

void PrologueSimulator::Run(const Action& action) {
    switch (action.Kind) {
        case ActionKind::CancelWreckLoot:
            CancelWreckLoot();
            break;
        case ActionKind::Attack:
            OnPlayerAttack(action.Value);
            break;
        case ActionKind::Invisibility:
            OnInvisibility(static_cast<std::uint8_t>(action.Value));
            break;
        case ActionKind::SpeedBoost:
            OnSpeedBoost();
            break;
        case ActionKind::RegenToggle:
            OnRegenToggle(action.Value != 0);
            break;
        case ActionKind::SlowField:
            OnSlowField();
            break;
        case ActionKind::Book:
            OnBook(static_cast<Packets::BookStance>(action.Value));
            break;
        case ActionKind::WreckLoot:
            OnWreckLoot(action.Value);
            break;
        case ActionKind::SelfHeal:
            OnSelfHeal();
            break;
        case ActionKind::PatchHull:
            // Not a player command: OnPlayerAttack queues this after a hit on the stage-1 pirate,
            // with the ship's id as the value.
            PatchHull(action.Value);
            break;
    }
}

// --- the tick ----------------------------------------------------------------------------------

void PrologueSimulator::Tick() {
    // Commands queued while the queue runs (a hull patch after a hit) run in the same pass.
    while (!_pending.empty()) {
        // Swapping first means that actions queued by Run land in _pending and not in the vector
        // being iterated, where growth would invalidate the loop. The outer loop then picks them
        // up. Clearing keeps the capacity for the next swap.
        _running.swap(_pending);
        for (const Action& action : _running) Run(action);
        _running.clear();
    }

    const std::int64_t now = Now();
    World::NetworkShipController* own = Local();
    // Without the player's ship the rest of the tick is skipped, including the other ships and the
    // battle.
    if (!own) return;

    const engine::Vector2 p = Planar(own->GetObject().Position());
    // Adds up the path sailed, not the distance from the start. The flag skips the first tick,
    // when there is no earlier position to measure from.
    if (_hasLastPos) SailedDistance += (p - _lastPlayerPos).Magnitude();
    _lastPlayerPos = p;
    _hasLastPos = true;

    // Runs before SlowAt samples the zones below, so that the slow factor is taken from the zones
    // as they stand at this tick.
    ExpireZones(now);
    if (_invisible && now >= _invisibleUntilMs) EndInvisibility(Packets::InvisibilityEndReason::Expired, now);
    if (_boostEndsMs > 0 && now >= _boostEndsMs) {
        // Zero means no boost is running, which PlayerSpeedNow relies on. The speed pushed next
        // keeps the slow factor, so a boost that ends inside a slow field does not restore full
        // speed.
        _boostEndsMs = 0;
        PushOwnSpeed(_playerSlow * PrologueConfig::PlayerSpeed, now);
    }
    const float s = SlowAt(p, now, SideAttack);
    // A new speed is pushed only when the factor really changes, not on every tick. A factor of
    // 0.5 without boost gives 5.2 * 0.5 = 2.6.
    if (std::fabs(s - _playerSlow) > 0.001f) {
        _playerSlow = s;
        PushOwnSpeed(PlayerSpeedNow(), now);
    }
    RegenStep(now);
    if (_wreckLootEndsMs > 0 && now >= _wreckLootEndsMs) CompleteWreckLoot(now);

    // The size is read again on each pass and ships are reached by index, so the loop stays valid
    // if a call inside adds to _ships. Slots can be empty, hence the null test.
    for (std::size_t i = 0; i < _ships.size(); ++i) {
        SimShip* ship = _ships[i].get();
        if (!ship || !ship->Alive) continue;
        if (ship->Kind == ShipKind::Pirate) {
            Steer(*ship, now);
            TryShootPlayer(*ship, now, p);
        } else if (ship->Kind == ShipKind::Bot) {
            RefreshBotSpeed(*ship, now);
        }
    }
    // Comes last, so the battle sees the bots' refreshed speeds and the player position sampled in
    // this tick.
    if (Battle) Battle->Tick(now, p);
}

std::int64_t PrologueSimulator::Now() const {
    return Network::NetworkTime::ServerNowMs();
}

World::NetworkEntityManager* PrologueSimulator::Entities() const {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Null while there is no client. Local passes the null on, and its callers test for it.
    return client ? client->EntityManager() : nullptr;
}

World::NetworkShipController* PrologueSimulator::Local() const {
    World::NetworkEntityManager* entities = Entities();
    return entities ? entities->LocalPlayer() : nullptr;
}

float PrologueSimulator::PlayerSpeedNow() const {
    // The end time doubles as the flag for a running boost; Tick sets it back to zero when the
    // time is up.
    const float boost = _boostEndsMs > 0 ? _realData.SpeedBoostMultiplier : 1.0f;
    return PrologueConfig::PlayerSpeed * boost * _playerSlow;
}

Packets::PlayerShipDataResponse PrologueSimulator::BuildPlayerShipData() const {
    // Starts from the player's real ship data, so whatever is not overwritten below, such as the
    // boost and regeneration values, stays as the player has it. The overwritten fields give each
    // player the same hull, gun and starting point, with no cooldown left over.
    Packets::PlayerShipDataResponse data = _realData;
    data.MaxHP = PrologueConfig::PlayerMaxHp;
    data.CurrentHP = PrologueConfig::PlayerMaxHp;
    data.DefaultSpeed = PrologueConfig::PlayerSpeed;
    data.DefaultDamage = PrologueConfig::PlayerDamage;
    data.AttackRange = PrologueConfig::PlayerRange;
    data.ReloadTime = PrologueConfig::PlayerReload;
    data.MapId = PrologueConfig::MapId;
    data.BoostCooldownRemainingS = 0.0f;
    data.InitialX = PrologueConfig::PlayerStart.x;
    data.InitialY = PrologueConfig::PlayerStart.y;
    data.IsMoving = false;
    data.CritChance = PrologueConfig::PlayerCritChance;
    data.SlowFieldCooldownRemainingS = 0.0f;
    data.ActiveBook = static_cast<std::uint8_t>(Packets::BookStance::None);
    data.CritMultiplier = PrologueConfig::PlayerCritMultiplier;
    data.RegenEnabled = true;
    data.RespawnRemainingMs = 0;
    data.CombatTagRemainingMs = 0;
    data.InvisibilityCooldownRemainingS = 0.0f;
    return data;
}

void PrologueSimulator::RestorePlayerHull() {
    // The simulator's own count and the controller's display are separate, so both have to be set.
    // The count is restored even when there is no ship.
    _playerHp = PrologueConfig::PlayerMaxHp;
    if (World::NetworkShipController* own = Local()) {
        own->ApplyServerHeal(PrologueConfig::PlayerMaxHp, PrologueConfig::PlayerMaxHp);
    }
}

void PrologueSimulator::PushOwnSpeed(float speed, std::int64_t now) {
    World::NetworkShipController* own = Local();
    if (!own) return;
    const engine::Vector2 position = Planar(own->GetObject().Position());
    Packets::TrajectoryUpdate update;
    update.PlayerId = own->networkPlayerId;
    update.CurrentPos = position;
    // A speed change is delivered as a trajectory from the present position to the present target,
    // so the ship keeps its course. A ship at rest gets its own position as the end and stays put.
    update.EndPos = own->IsMoving() ? Planar(own->GetTargetPosition()) : position;
    update.NewSpeed = speed;
    // A negative time would wrap to a huge value in the unsigned field, so it is raised to 0
    // first.
    update.Timestamp = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0));
    update.AckCommandMs = 0;
    own->OnTrajectoryUpdate(update, false);
}

void PrologueSimulator::RegenStep(std::int64_t now) {
    World::NetworkShipController* own = Local();
    if (!_regenEnabled || !own || own->IsDead() || _playerHp >= PrologueConfig::PlayerMaxHp) return;
    // Hit points return only after RegenDelay seconds without damage. The multiplication by 1000
    // is done in double and compared in milliseconds.
    if (static_cast<double>(now - _lastDamagedMs) < static_cast<double>(_realData.RegenDelay) * 1000.0) return;
    if (now < _nextRegenMs) return;
    // The interval is at least half a second: a RegenInterval of 0 heals every 500 ms instead of
    // on every tick.
    _nextRegenMs = now + static_cast<std::int64_t>(std::max(_realData.RegenInterval, 0.5f) * 1000.0f);
    // A negative amount counts as 0, and the sum is capped at the maximum: 12450 + 100 gives
    // 12500.
    _playerHp = std::min(PrologueConfig::PlayerMaxHp, _playerHp + std::max(_realData.RegenAmount, 0));
    own->ApplyServerHeal(_playerHp, PrologueConfig::PlayerMaxHp);
}

// --- the player's commands ------------------------------------------------------------------------

void PrologueSimulator::OnPlayerAttack(std::int32_t targetId) {
    World::NetworkShipController* own = Local();
    if (!own) return;
    const std::int64_t now = Now();
    SimShip* target = TryGetShip(targetId);
    // The null test stands before the side test because the target may no longer exist. In stage 1
    // there is no Battle and that condition passes. The tolerance accepts a command that comes
    // slightly before the reload is complete.
    bool accepted = !own->IsDead() && target && target->Side != SideAttack && !(Battle && Battle->Finished()) &&
                    now + ShotEarlyToleranceMs >= _playerNextShotMs;
    if (accepted) {
        // The range is checked only for a shot accepted so far, which guarantees that target is
        // not null here. The limit is the controller's current attack range, so a change made by
        // OnBook counts at once.
        const float distance = (Planar(own->RangeCheckPosition()) - target->PosAt(now)).Magnitude();
        accepted = distance <= own->GetAttackRange() + RangeTolerance;
    }
    if (!accepted) {
        // A rejected shot costs nothing: no reload starts and invisibility is kept.
        own->OnAttackRejected();
        return;
    }
    // The reload of 3500 ms counts from this shot, not from the moment the previous reload ended.
    _playerNextShotMs = now + static_cast<std::int64_t>(PrologueConfig::PlayerReload * 1000.0f);
    if (_invisible) EndInvisibility(Packets::InvisibilityEndReason::Broken, now);

    RollResult roll = Roll(_playerDamage, PrologueConfig::PlayerCritChance);
    // The spawn buff doubles damage against bots only, 1000 becoming 2000; towers and the stage-1
    // pirate take the normal amount.
    if (SpawnBuffActive && target->Kind == ShipKind::Bot) {
        roll.Damage = static_cast<std::int32_t>(engine::Rounding::HalfToEven(roll.Damage * 2.0));
    }
    ++PlayerHitsLanded;
    if (target->Id == PrologueConfig::PirateId) {
        PirateFleeing = true;
        // Until its death is allowed, the pirate must survive each hit. The threshold is 30% of
        // 6000, or 1800: at 2700 a hit of 1000 would leave 1700, so a patch is queued and the full
        // damage still lands.
        if (!AllowPirateDeath &&
            static_cast<float>(target->MaxHp) * PrologueConfig::PiratePatchBelow >
                static_cast<float>(target->Hp - roll.Damage)) {
            Queue(ActionKind::PatchHull, target->Id);
            // Leaves at least 1 hit point: at 600 a hit of 1000 is cut to 599. The queued patch
            // runs after this hit, in the same pass of Tick.
            roll.Damage = std::min(roll.Damage, target->Hp - 1);
        }
    }
    ApplyHit(_localId, *target, roll.Damage, roll.Crit);
}

void PrologueSimulator::OnInvisibility(std::uint8_t action) {
    const std::int64_t now = Now();
    // Cancelling is handled before the other tests, so it works even without a living ship. Any
    // other action value is taken as a request to become invisible.
    if (action == Packets::InvisibilityCommand::Cancel) {
        if (_invisible) EndInvisibility(Packets::InvisibilityEndReason::Toggled, now);
        return;
    }
    World::NetworkShipController* own = Local();
    if (_invisible || now < _invisibilityCooldownUntilMs || !own || own->IsDead()) return;
    const std::int32_t duration = WholeMs(SkillTreeCatalog::InvisibilityDurationSec(NoNodes));
    const std::int32_t cooldown = WholeMs(SkillTreeCatalog::InvisibilityCooldownSec(NoNodes));
    _invisible = true;
    _invisibleUntilMs = now + duration;
    // The cooldown starts with the activation, not with the end, so the time spent invisible
    // already counts towards it.
    _invisibilityCooldownUntilMs = now + cooldown;
    Packets::InvisibilityState state;
    state.Active = true;
    state.RemainingMs = duration;
    state.CooldownRemainingMs = cooldown;
    state.Reason = Packets::InvisibilityEndReason::None;
    // The state is applied straight to the client's store, so the interface shows the effect and
    // its cooldown as it would for a state from the server.
    State::InvisibilityClientState::Apply(state);
}

void PrologueSimulator::EndInvisibility(Packets::InvisibilityEndReason reason, std::int64_t now) {
    // Shared by expiry, a shot and the player's own cancel; the reason tells the interface which
    // it was.
    _invisible = false;
    Packets::InvisibilityState state;
    state.Active = false;
    state.RemainingMs = 0;
    // Reports what is left of the cooldown that began at activation: with 60 s in total and 10 s
    // gone, 50000 ms. It is held at 0 when the cooldown has already run out.
    state.CooldownRemainingMs =
        static_cast<std::int32_t>(std::max<std::int64_t>(0, _invisibilityCooldownUntilMs - now));
    state.Reason = reason;
    State::InvisibilityClientState::Apply(state);
}

void PrologueSimulator::OnSpeedBoost() {
    World::NetworkShipController* own = Local();
    if (!own || own->IsDead() || !own->Boost()) return;
    const float multiplier = _realData.SpeedBoostMultiplier;
    const float duration = _realData.SpeedBoostDuration;
    // The component is given its multiplier, duration and cooldown before the confirmation starts
    // the boost.
    own->Boost()->SetDataFromServer(multiplier, duration, own->GetSpeedBoostCooldown());
    own->Boost()->ApplyServerConfirmed(multiplier, duration);
    const std::int64_t now = Now();
    _boostEndsMs = now + static_cast<std::int64_t>(duration * 1000.0f);
    // The slow factor is included, so boosting inside a slow field does not cancel the slowdown.
    // With a multiplier of 1.5 and no slowdown the speed is 5.2 * 1.5 = 7.8.
    PushOwnSpeed(multiplier * PrologueConfig::PlayerSpeed * _playerSlow, now);
    SpeedUsed = true;
}

void PrologueSimulator::OnRegenToggle(bool enabled) {
    // RegenStep reads this flag on each tick. It is stored even when there is no ship to confirm
    // the switch to.
    _regenEnabled = enabled;
    if (World::NetworkShipController* own = Local()) own->ApplyServerConfirmedRegen(enabled);
}

void PrologueSimulator::OnSlowField() {
    World::NetworkShipController* own = Local();
    if (!own || own->IsDead()) return;
    // The field is laid where the ship is now, on the attackers' side. Its id goes to the
    // controller together with the duration.
    const std::int32_t id = LaySlowField(Planar(own->GetObject().Position()), SideAttack, _localId, Now());
    own->ApplyServerConfirmedSlowField(id, SkillTreeCatalog::SlowFieldDurationSec(NoNodes));
    SlowFieldUsed = true;
}

void PrologueSimulator::OnBook(Packets::BookStance stance) {
    _book = stance;
    // Starts from the base values, so a stance sets range and damage outright and switching back
    // and forth never adds up. Any stance other than Damage and Range returns to 12.5 and 1000.
    float range = PrologueConfig::PlayerRange;
    std::int32_t damage = PrologueConfig::PlayerDamage;
    if (stance == Packets::BookStance::Damage) {
        range = 10.0f;
        damage = 1200;
    } else if (stance == Packets::BookStance::Range) {
        range = 15.0f;
        damage = 900;
    }
    _playerDamage = damage;
    // Range is held by the controller, where OnPlayerAttack reads it, and again in the player
    // cache; damage is held here and in the cache. All of them must change together or the display
    // and the shots would disagree.
    if (World::NetworkShipController* own = Local()) own->SetAttackRangeFromServer(range);
    State::LocalPlayerCache::SetAttackRange(range);
    State::LocalPlayerCache::SetDamage(damage);
    State::BookClientState::ApplyChanged(stance);
}

void PrologueSimulator::ApplyWreckUpdate(std::int32_t wreckId, Packets::WreckLootState state,
                                         Packets::WreckLootRejectReason reason, std::int32_t remainingMs) {
    Packets::WreckLootUpdate update;
    update.WreckId = wreckId;
    update.State = state;
    update.Reason = reason;
    update.RemainingMs = remainingMs;
    // The salvage steps below all publish through here, so the client sees one kind of update for
    // start, refusal, cancellation and completion.
    State::WreckLootClientState::Apply(update);
}

void PrologueSimulator::OnWreckLoot(std::int32_t wreckId) {
    using Packets::WreckLootRejectReason;
    using Packets::WreckLootState;
    World::NetworkShipController* own = Local();
    // Covers a wrong id, a wreck already looted and a missing ship. The refusal carries the
    // requested id, not the prologue's own.
    if (wreckId != PrologueConfig::WreckId || !_wreckAlive || !own) {
        ApplyWreckUpdate(wreckId, WreckLootState::Rejected, WreckLootRejectReason::Gone, 0);
        return;
    }
    // A repeated request during the salvage is ignored without an answer, so it neither restarts
    // the timer nor reports a refusal.
    if (_wreckLootEndsMs > 0) return;
    if ((Planar(own->GetObject().Position()) - _wreckPos).Magnitude() > WreckLootRange) {
        ApplyWreckUpdate(PrologueConfig::WreckId, WreckLootState::Rejected, WreckLootRejectReason::TooFar, 0);
        return;
    }
    // A time above zero marks the salvage as running. Tick completes it when the time is reached,
    // and a move command before then cancels it.
    _wreckLootEndsMs = Now() + WreckChannelMs;
    ApplyWreckUpdate(PrologueConfig::WreckId, WreckLootState::Started, WreckLootRejectReason::None, WreckChannelMs);
}

void PrologueSimulator::CancelWreckLoot() {
    // Zero means no salvage is running, so a new request can start again from the full time.
    _wreckLootEndsMs = 0;
    ApplyWreckUpdate(PrologueConfig::WreckId, Packets::WreckLootState::Cancelled, Packets::WreckLootRejectReason::None,
                     0);
}

void PrologueSimulator::CompleteWreckLoot(std::int64_t /*now*/) {
    // Both are cleared before anything is published: the zero keeps Tick from completing the
    // salvage again, and the wreck flag makes later requests end as Gone.
    _wreckLootEndsMs = 0;
    _wreckAlive = false;
    ApplyWreckUpdate(PrologueConfig::WreckId, Packets::WreckLootState::Completed, Packets::WreckLootRejectReason::None,
                     0);
    if (World::NetworkEntityManager* entities = Entities()) entities->DespawnEntities({PrologueConfig::WreckId});
    // An amount of zero shows no gain message, but the wreck still counts as looted.
    if (WreckSilver > 0) {
        if (World::NetworkShipController* own = Local()) {
            Effects::ResourceGainFeed::Push(&own->GetObject(), Packets::ResourceId::Silver, WreckSilver);
        }
    }
    WreckLooted = true;
}

void PrologueSimulator::OnSelfHeal() {
    World::NetworkShipController* own = Local();
    const std::int64_t now = Now();
    // Refused without an answer while dead or cooling down; the cooldown is left as it was.
    if (!own || own->IsDead() || now < _selfHealCooldownUntilMs) return;
    const std::int32_t cooldown = WholeMs(SkillTreeCatalog::SelfHealCooldownSec(NoNodes));
    const std::int32_t healed =
        std::min(SkillTreeCatalog::SelfHealAmount(NoNodes), PrologueConfig::PlayerMaxHp - _playerHp);
    _selfHealCooldownUntilMs = now + cooldown;
    _playerHp += healed;
    // The controller gets the new total, while the state below carries the amount healed and the
    // cooldown for the skill button.
    own->ApplyServerHeal(_playerHp, PrologueConfig::PlayerMaxHp);
    Packets::SelfHealState state;
    state.CooldownRemainingMs = cooldown;
    state.Healed = healed;
    State::SelfHealClientState::Apply(state);
    own->SetShipEffect(Packets::ShipEffectKind::RepairBurst, 1, 0);
    // Set only once the heal has gone through, not for a refused command.
    SelfHealUsed = true;
}

}  // namespace QELT::Prologue
