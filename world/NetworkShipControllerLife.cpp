// NetworkShipController: identity and flags, a remote ship's spawn data, the
// reset of a pooled ship for its next entity, the per-frame step, the status
// effects and port channel the server switches, and the own ship's death,
// sinking and respawn (with the sinking visual remote ships share).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "input/ClickToMove.h"
#include "input/settings/SettingsData.h"
#include "world/GameConstants.h"
#include "world/HealthSystem.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipBobbing.h"
#include "world/ShipIdIndex.h"
#include "world/ShipPortChannel.h"
#include "world/ShipRuneAura.h"
#include "world/ShipSinkFoam.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStepEpoch.h"
#include "world/ShipSpeedTrail.h"
#include "world/ShipWake.h"
#include "world/WorldLog.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
using engine::Vector3;

namespace {
// _sunkHideAt is set and compared on this scaled clock, while _lastMoveSentAt and
// _lastServerTrajectoryAt use unscaled time, so the two kinds of stamp must not be mixed.
float Now() {
    return engine::Time::ScaledTime();
}
}  // namespace

// --- identity ----------------------------------------------------------------------------------

NetworkShipController::NetworkShipController() : _link(ShipLink::Acquire(this)) {}

NetworkShipController::~NetworkShipController() {
    // First of all: from here on no index hands the ship out.
    ShipLink::Release(_link);
}

// Runs for a new ship and, through PrepareForReuse, for a pooled one. The raised generation
// differs from a number remembered earlier, which shows that the object now stands for another
// entity.
void NetworkShipController::Initialize(std::int32_t playerId, bool local) {
    networkPlayerId = playerId;
    isLocalPlayer = local;
    ++_spawnGeneration;
    LogInfo("[NetworkShipController] Initialized - PlayerId: {0}, IsLocal: {1}", playerId, local);
}

void NetworkShipController::SetIdentity(const std::string& name, std::uint8_t faction, const std::string& tag) {
    displayName = name;
    factionId = faction;
    guildTag = tag;
}

// --- first frame -------------------------------------------------------------------------------

void NetworkShipController::Start() {
    ShipController::Start();
    // From here on ApplyRemoteSpawnData and ApplyDuplicateAOI act on the ship at once instead of
    // parking their data for this method.
    _shipStarted = true;
    _bobbing = GetComponent<ShipBobbing>();
    SpeedTrail();
    _healAura = GetComponent<ShipHealAura>();
    _wake = GetComponent<ShipWake>();
    // The cache holds plain pointers taken from these handles, so it is dropped once they have
    // been looked up.
    _stepSiblings = {};
    if (isLocalPlayer) return;
    if (auto* click = GetComponent<Input::ClickToMove>()) click->SetEnabled(false);
    rotationSmoothing = remoteRotationSmoothing;
    if (!_pendingRemoteSpawnData) return;
    RemoteSpawnData data = *_pendingRemoteSpawnData;
    // Copied out and cleared first, so the parked data is applied once.
    _pendingRemoteSpawnData.reset();
    // A hit that came after the entry already set newer hit points.
    if (const HealthSystem* health = Health(); health && health->ServerReports() != _pendingHpReports) data.MaxHp = 0;
    // When the report count has moved since parking, MaxHp is 0 by now: the hit points are
    // skipped, but speed, boost and destination still apply.
    ApplySpawnData(data);
    // The destination as engine::ToString writes a vector, in the line's own format.
    const float effective = EffectiveOrBase(data.EffectiveSpeed, data.BaseSpeed);
    if (const std::optional<Vector3>& to = data.Destination) {
        LogInfo(
            "[NetworkShipController] Remote player {0} spawn data applied in Start: speed={1}, eff={2}, "
            "dest=({3:F2}, {4:F2}, {5:F2}), boost={6}, hp={7}/{8}",
            networkPlayerId, data.BaseSpeed, effective, to->x, to->y, to->z, data.BoostActive, data.CurrentHp,
            data.MaxHp);
    } else {
        LogInfo(
            "[NetworkShipController] Remote player {0} spawn data applied in Start: speed={1}, eff={2}, dest=none, "
            "boost={3}, hp={4}/{5}",
            networkPlayerId, data.BaseSpeed, effective, data.BoostActive, data.CurrentHp, data.MaxHp);
    }
}

// --- spawn data --------------------------------------------------------------------------------

float NetworkShipController::EffectiveOrBase(float effectiveSpeed, float baseSpeed) {
    // Zero, a negative value or NaN means that no effective speed is known: (0, 12) gives 12, (9,
    // 12) gives 9.
    return effectiveSpeed > 0.0f ? effectiveSpeed : baseSpeed;
}

// A started ship takes the data at once; before Start it is parked, and a second call replaces the
// parked data as a whole.
void NetworkShipController::ApplyRemoteSpawnData(float baseSpeed, std::optional<Vector3> destination, bool boostActive,
                                                 float boostMultiplier, float boostDuration, std::int32_t maxHp,
                                                 std::int32_t currentHp, std::int64_t trajectoryStartMs,
                                                 float effectiveSpeed) {
    const RemoteSpawnData data{baseSpeed,     effectiveSpeed, destination, boostActive,      boostMultiplier,
                               boostDuration, maxHp,          currentHp,   trajectoryStartMs};
    if (_shipStarted) {
        _pendingRemoteSpawnData.reset();
        ApplySpawnData(data);
    } else {
        _pendingRemoteSpawnData = data;
        // Start compares this count with the current one to tell whether the server reported hit
        // points in the meantime. Without a HealthSystem it is taken as 0.
        _pendingHpReports = Health() ? Health()->ServerReports() : 0;
    }
}

// Each part applies only if its values are usable. The speed goes first, since the ship must have
// it before it is given a destination.
void NetworkShipController::ApplySpawnData(const RemoteSpawnData& data) {
    if (data.BaseSpeed > 0.0f) SetMoveSpeedFromServer(data.BaseSpeed);
    if (data.BoostActive) {
        SetSpeedBoostDataFromServer(data.BoostMultiplier, data.BoostDuration, 20.0f);
        ShipController::ActivateSpeedBoost();
    }
    // Without a base speed there is no movement, even if an effective speed came along: base 0
    // with effective 9 leaves the ship where it is.
    if (data.BaseSpeed > 0.0f && data.Destination) {
        ShipController::SetDestination(*data.Destination);
        // The order above sets the target, while this seeds the segment from which
        // FollowServerTrajectory places the ship. A segment at least as new is kept.
        SeedServerTrajectory(*data.Destination, EffectiveOrBase(data.EffectiveSpeed, data.BaseSpeed),
                             data.TrajectoryStartMs);
    }
    if (data.MaxHp > 0) SetHPFromServer(data.MaxHp, data.CurrentHp);
}

// Handles a repeated entry for a ship that already exists. Before Start it is folded into the
// parked data, whose base speed and boost stay; with nothing parked it is ignored.
void NetworkShipController::ApplyDuplicateAOI(const Network::Packets::TrajectoryUpdate& traj, std::int32_t maxHp,
                                              std::int32_t currentHp) {
    if (_shipStarted) {
        // False keeps the segment's age out of RecordStaleness: a repeated entry can describe a
        // segment that began long ago, which would raise the render delay.
        OnTrajectoryUpdate(traj, false);
        if (maxHp > 0) SetHPFromServer(maxHp, currentHp);
        return;
    }
    if (!_pendingRemoteSpawnData) return;
    RemoteSpawnData& pending = *_pendingRemoteSpawnData;
    // The packet is flat, its y being world z. The height 0 does not reach the seeded segment,
    // which takes the ship's own.
    pending.Destination = Vector3{traj.EndPos.x, 0.0f, traj.EndPos.y};
    pending.EffectiveSpeed = traj.NewSpeed;
    if (maxHp > 0) {
        pending.MaxHp = maxHp;
        pending.CurrentHp = currentHp;
        // These hit points are the newest as of now, so only reports after this point may override
        // them in Start.
        _pendingHpReports = Health() ? Health()->ServerReports() : 0;
    }
    pending.TrajectoryStartMs = static_cast<std::int64_t>(traj.Timestamp);
}

// Clears what the previous entity left behind. The ship's position at the time of the call becomes
// its server position, destination and target, so it has to be placed beforehand if it belongs
// elsewhere.
void NetworkShipController::PrepareForReuse(std::int32_t entityId) {
    Initialize(entityId, false);
    _isPooled = false;
    const Vector3 here = ShipPosition();
    ResetMovementSegments();  // segment, history, render delay, staleness, orders, visual speed
    _serverPosition = _serverDestination = here;
    _serverSpeed = 0.0f;
    _isReadyToPlay = false;
    _speedInitializedFromServer = false;
    _isLocalDead = false;
    // A ship may return to the pool sunk or hidden. This ends the sinking visual, which would
    // otherwise make BeginSinkVisual believe the next entity is already sinking.
    RestoreSunkHull();
    _pendingProjectileDeath = false;
    _heldForExplosion = false;
    _lastRegenSentTime = -999.0f;
    _lastConfirmedSlowFieldEffectId = 0;
    _pendingRemoteSpawnData.reset();
    // Far in the past, so neither stamp counts as recent for the new entity.
    _slowFieldConfirmedAt = _slowFieldPendingAt = -999.0f;
    // Tick calls Play only when this differs from the wanted state, so a stale true would leave a
    // moving ship without a started wake.
    _wakeOn = false;
    ResetForPoolReuse();
}

// --- per frame ---------------------------------------------------------------------------------

inline const NetworkShipController::StepSiblings& NetworkShipController::CurrentStepSiblings() {
    // Two stamps guard the cache. A changed destroy count means that a plain pointer may dangle; a
    // changed epoch means that the quiet flags may be out of date.
    if (_stepSiblings.at != engine::Engine::WatchedDestroyCount() ||
        _stepSiblings.quietAt != ShipStepEpoch::Current()) {
        RefreshStepSiblings();
    }
    return _stepSiblings;
}

// The own ship moves by its prediction and is then drawn towards the server's position; a remote
// ship is placed on its delayed segment. The visuals follow, because they depend on where the ship
// ended up.
void NetworkShipController::Tick(float dt) {
    if (isLocalPlayer) {
        ShipController::Tick(dt);
        ApplyServerCorrection(dt);
        RegenStep();
    } else {
        FollowServerTrajectory(dt);
    }
    // Has to come after the placement above, since it measures this frame's step; bobbing and wake
    // below use the result.
    UpdateVisualSpeed(dt);
    if (ShipBobbing* bobbing = CurrentStepSiblings().bobbing) {
        const bool apply = Settings::SettingsData::ShipBobbingEnabled();
        // Neither posed nor sinking, a bobbing step does nothing.
        if (apply || !(_quiet & QuietBobbing)) {
            bobbing->Tick(dt, _visualSpeed, apply);
            // A sinking ship is not marked quiet, or its sinking would freeze as soon as bobbing
            // is switched off in the settings.
            if (!bobbing->IsSinking()) _quiet |= QuietBobbing;
        }
        if (apply) {
            _bobbingReset = false;
        } else if (!_bobbingReset) {
            // With bobbing switched off the pose is put back once; _bobbingReset keeps this from
            // repeating every frame.
            bobbing->ResetToBase();
            _bobbingReset = true;
        }
    }
    // The siblings are asked for again instead of kept in a local, since a step above may have
    // destroyed one or started a new epoch.
    if (ShipSkillEffects* effects = CurrentStepSiblings().skillEffects) {
        // A negative step is passed on even to quiet effects, and it does not make them quiet.
        if (dt < 0.0f || !(_quiet & QuietSkillEffects)) {
            effects->Tick(dt);
            if (dt >= 0.0f && effects->SkipsTicks()) _quiet |= QuietSkillEffects;
        }
    }
    // The deadline has two meanings. While the ship sinks it marks the end, and the hull is
    // hidden; before that it is the wait set by OnLocalPlayerKilled, after which the sinking
    // starts without a shooter. A negative value means none.
    if (_sunkHideAt >= 0.0f && Now() >= _sunkHideAt) {
        if (_sunkVisual) {
            HideSunkHull();
        } else {
            BeginLocalSink(std::nullopt);
        }
    }
    if (ShipWake* wake = CurrentStepSiblings().wake) {
        const ShipAppearanceManager* appearance = CurrentStepSiblings().appearance;
        const bool wanted =
            IsMoving() && Settings::SettingsData::ExtraVfxEnabled() && !(appearance && appearance->CurrentAirborne());
        // Play and Stop are called only on a change, not on every frame.
        if (wanted != _wakeOn) {
            _wakeOn = wanted;
            if (wanted) {
                wake->Play();
            } else {
                wake->Stop();
            }
        }
        // Not emitting and with nothing left on the water, a wake step does nothing.
        // (A wake's Play may make a new instance; it also turns it on.)
        if (_wakeOn || !(_quiet & QuietWake)) {
            wake->Tick(dt, _visualSpeed, _wakeOn);
            // After Stop the wake is still stepped until it reports idle, so that what is left on
            // the water can run out.
            if (!_wakeOn && wake->Idle()) _quiet |= QuietWake;
        }
    }
}

void NetworkShipController::RefreshStepSiblings() {
    // Read before the lookups: if something watched is destroyed during them, the next check sees
    // a different count and refreshes again.
    const std::uint64_t destroyed = engine::Engine::WatchedDestroyCount();
    if (_stepSiblings.at != destroyed) {
        // Kept across frames: their going (not that of anything else) drops them.
        auto watched = [](auto* kept) {
            if (kept) kept->WatchDestroy();
            return kept;
        };
        _stepSiblings = {watched(_bobbing.Get()), watched(_skillEffects.Get()), watched(_wake.Get()),
                         watched(Appearance()), destroyed};
    }
    _stepSiblings.quietAt = ShipStepEpoch::Current();
    // A new epoch alone keeps the pointers but lets every sibling step again; Tick then quiets
    // them anew.
    _quiet = 0;
}

// --- status effects and channels ---------------------------------------------------------------

ShipSkillEffects* NetworkShipController::SkillEffects() {
    if (!_skillEffects) {
        _skillEffects = GetComponent<ShipSkillEffects>();
        // The cache may hold a null for these effects from before they were found, so it must be
        // rebuilt.
        _stepSiblings = {};
    }
    return _skillEffects.Get();
}

// Zero means that the effect is not running and does not end one that is. The test is for non-zero
// because a negative Frost time is valid: -1 passes through and SetShipEffect keeps it as active.
void NetworkShipController::ApplyShipEffectSeed(std::int32_t frostMs, std::int32_t slowResistMs, std::int32_t counterMs,
                                                std::int32_t counterPercent) {
    using Kind = Network::Packets::ShipEffectKind;
    if (frostMs != 0) SetShipEffect(Kind::Frost, frostMs, 0);
    if (slowResistMs != 0) SetShipEffect(Kind::SlowResist, slowResistMs, 0);
    if (counterMs != 0) SetShipEffect(Kind::Counter, counterMs, counterPercent);
}

void NetworkShipController::SetIbSpawnBuff(std::int32_t remainingMs) {
    // Kept in the field as well, so the value is there even when the ship has no effects
    // component.
    _ibSpawnBuffMs = remainingMs;
    if (ShipSkillEffects* effects = SkillEffects()) effects->SetIbSpawnBuff(remainingMs);
}

void NetworkShipController::SetPortChannel(std::int32_t remainingMs) {
    // The stored time is held between 0 and PortChannelTotalMs and is set even if the ship has no
    // channel component.
    _portChannelRemainingMs = remainingMs > 0 ? std::min(remainingMs, PortChannelTotalMs) : 0;
    ShipPortChannel* channel = PortChannel();
    if (!channel) return;
    if (remainingMs <= 0) {
        channel->End();
    } else {
        channel->Begin(remainingMs, PortChannelTotalMs);
    }
}

void NetworkShipController::StopShipEffects() {
    // Only the component is told; the entries that Effect() returns stay as the server last set
    // them.
    if (ShipSkillEffects* effects = SkillEffects()) effects->StopAll();
}

// --- destruction, death, sinking and respawn -----------------------------------------------------

void NetworkShipController::OnShipDestroyed() {
    StopShipEffects();
    if (ShipPortChannel* channel = PortChannel()) channel->End();
    ShipController::OnShipDestroyed();
}

// First stage of the own ship's death: it stops and takes no more orders, but the hull stays
// visible until BeginLocalSink runs or the wait below is over.
void NetworkShipController::OnLocalPlayerKilled() {
    _isLocalDead = true;
    // The server sank the ship: its mirror reads 0 as well.
    EnsureMirrors();
    if (HealthSystem* health = Health(); health && health->CurrentHP() > 0) health->SetHPFromServer(GetMaxHP(), 0);
    _isMoving = false;
    _targetPosition = ShipPosition();
    // If no sinking is started within SunkHullSafetySec, Tick starts it. A ship that is already
    // sinking keeps its own deadline.
    if (!_sunkVisual) _sunkHideAt = Now() + SunkHullSafetySec;
    LogInfo("[NetworkShipController] Local player {0} killed — movement blocked", networkPlayerId);
}

void NetworkShipController::BeginLocalSink(std::optional<Vector3> shooterPos) {
    _sunkHideAt = -1.0f;
    if (!isLocalPlayer || !_isLocalDead || _sunkVisual) return;
    // A ship that cannot sink (no bobbing, airborne or a structure) disappears at once.
    if (!BeginSinkVisual(shooterPos)) {
        HideSunkHull();
        return;
    }
    const ShipBobbing* bobbing = _bobbing.Get();
    // _sunkVisual is set by now, so when this time is over Tick hides the hull instead of starting
    // another sinking.
    _sunkHideAt = Now() + (bobbing ? bobbing->SinkSeconds() : 0.0f);
}

// Returns true if the ship is sinking, also when it already was, so a repeated call does not
// restart it. On false nothing visible has changed and the caller has to deal with the ship.
bool NetworkShipController::BeginSinkVisual(std::optional<Vector3> shooterPos) {
    if (_sunkVisual) return true;
    if (!_bobbing) {
        _bobbing = GetComponent<ShipBobbing>();
        _stepSiblings = {};
    }
    ShipBobbing* bobbing = _bobbing.Get();
    if (!bobbing || !Sinks()) return false;
    if (ShipRuneAura* aura = GetComponent<ShipRuneAura>()) aura->Vanish();
    // The presence of this object is the mark, tested throughout, that the ship is sinking or
    // sunk.
    _sunkVisual.emplace(*this, true, ShipTeleportVisual::ExtrasMode::Hide);
    bobbing->BeginSink(SinkSide(shooterPos));
    ShipSinkFoam::Spawn(this, bobbing->SinkSeconds(), 1.0f);
    return true;
}

// Steps the bobbing alone, at speed 0, so the sinking goes on without movement, effects or wake.
void NetworkShipController::TickSink(float dt) {
    if (ShipBobbing* bobbing = _bobbing.Get()) bobbing->Tick(dt, 0.0f, Settings::SettingsData::ShipBobbingEnabled());
}

void NetworkShipController::HideSunkHull() {
    _sunkHideAt = -1.0f;
    // If the ship respawned before the deadline, it must stay visible.
    if (!isLocalPlayer || !_isLocalDead) return;
    // A ship that never sank has no visual yet. It is needed here too, because RestoreSunkHull
    // brings the hull back through it.
    if (!_sunkVisual) _sunkVisual.emplace(*this, true, ShipTeleportVisual::ExtrasMode::Hide);
    _sunkVisual->SetScale(0.0f);
    _hullHidden = true;
}

// Also does its work on a ship that never sank. Restore must come before reset, since the visual
// itself gives back what it changed.
void NetworkShipController::RestoreSunkHull() {
    _sunkHideAt = -1.0f;
    _hullHidden = false;
    if (_sunkVisual) {
        _sunkVisual->Restore();
        _sunkVisual.reset();
    }
    if (ShipBobbing* bobbing = _bobbing.Get()) bobbing->ResetSink();
}

void NetworkShipController::OnLocalPlayerRespawned(bool afterDeath) {
    _isLocalDead = false;
    RestoreSunkHull();
    if (afterDeath) {
        if (HealthSystem* health = Health()) health->NotifyRespawned();
        // The regeneration wait counts from the respawn, not from a time before the death.
        _lastRegenSentTime = Now();
    }
    LogInfo("[NetworkShipController] Local player {0} respawned — movement enabled", networkPlayerId);
}

// Without an appearance component the ship counts as an ordinary one and sinks.
bool NetworkShipController::Sinks() {
    const ShipAppearanceManager* appearance = GetComponent<ShipAppearanceManager>();
    if (!appearance) return true;
    if (appearance->CurrentAirborne()) return false;
    return !GameConstants::DesignIds::IsStructure(appearance->GetCurrentDesignId());
}

// Gives 1 for a shooter to starboard, -1 for port and 0 for neither. The offset is projected onto
// the ship's right axis, ignoring height: with right (1, 0, 0) and the ship at the origin, a
// shooter at (5, 0, 20) gives x = 5 and so 1.
float NetworkShipController::SinkSide(std::optional<Vector3> shooterPos) const {
    if (!shooterPos) return 0.0f;
    const Vector3 toShooter = *shooterPos - GetObject().Position();
    const Vector3 right = GetObject().Right();
    const float x = toShooter.x * right.x + toShooter.z * right.z;
    // A shooter almost exactly ahead or astern has no clear side, and noise in the sign must not
    // pick one.
    if (std::fabs(x) < 0.01f) return 0.0f;
    return x > 0.0f ? 1.0f : -1.0f;
}

}  // namespace QELT::World
